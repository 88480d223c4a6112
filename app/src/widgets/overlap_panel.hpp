// The overlap page: every pair of a typed or loaded list classified, and the
// networks drawn as nested bars per address family. model/overlap_page
// reads the list; this draws what it holds.
#pragma once

#include "model/overlap_page.hpp"
#include "text/modes.hpp"
#include "theme.hpp"

namespace cidrova::overlap_panel {

// Draws the page. Returns true while a long list is still being read, so
// that the frame loop runs the next frame without waiting for an event.
bool show(const Palette& p, OverlapPage& page, IpVersion ip_version, const Strings& s);

}  // namespace cidrova::overlap_panel
