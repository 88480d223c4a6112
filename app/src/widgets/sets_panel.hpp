// The Sets page: two typed or loaded lists A and B, their union,
// intersection or difference, listed as the fewest networks or as aligned
// /N blocks, with counts, Copy and Export, and a picture of A, B and the
// result as bars on one axis per address family. model/sets_page reads the
// lists and makes the result; this draws what it holds.
#pragma once

#include "model/sets_page.hpp"
#include "text/modes.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::sets_panel {

// Draws the page (sets_page::update has brought it up to date).
void show(const PageFrame& frame, SetsPage& page);

}  // namespace cidrova::sets_panel
