// The route summarisation page: a typed or loaded list of networks reduced
// to its summary routes. model/supernet_page reads and summarises the list;
// this draws what it holds.
#pragma once

#include "model/supernet_page.hpp"
#include "text/modes.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::supernet_panel {

// Draws the page (supernet_page::update has brought it up to date).
void show(const PageFrame& frame, SupernetPage& page);

}  // namespace cidrova::supernet_panel
