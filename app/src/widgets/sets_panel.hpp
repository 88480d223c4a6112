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

// What the view keeps between frames: its two list fields' line indexes,
// the table's column widths, measured once per result, and the picture,
// laid out once per result and width.
struct ViewState {
    ListFieldState fields[2];
    std::uint64_t widths_for = UINT64_MAX;  // the page's result (SetsCache::generation)
    float widths[3] = {};
    std::vector<set_axis::FamilyRows> picture;
    std::uint64_t picture_for = UINT64_MAX;
    float picture_width = -1;
};

// Draws the page (sets_page::update has brought it up to date).
void show(const PageFrame& frame, SetsPage& page, ViewState& view);

}  // namespace cidrova::sets_panel
