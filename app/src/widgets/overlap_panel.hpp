// The overlap page: every pair of a typed or loaded list classified, and the
// networks drawn as nested bars per address family. model/overlap_page
// reads the list; this draws what it holds.
#pragma once

#include "model/overlap_page.hpp"
#include "text/modes.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::overlap_panel {

// Draws the page (overlap_page::update has brought it up to date).
void show(const PageFrame& frame, OverlapPage& page);

}  // namespace cidrova::overlap_panel
