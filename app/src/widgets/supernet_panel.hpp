// The route summarisation page: a typed or loaded list of networks reduced
// to its summary routes. model/supernet_page reads and summarises the list;
// this draws what it holds.
#pragma once

#include "model/supernet_page.hpp"
#include "text/modes.hpp"
#include "theme.hpp"

namespace cidrova::supernet_panel {

// Draws the page. Returns true while a long list is still being read, so
// that the frame loop runs the next frame without waiting for an event.
bool show(const Palette& p, SupernetPage& page, IpVersion ip_version, const Strings& s);

}  // namespace cidrova::supernet_panel
