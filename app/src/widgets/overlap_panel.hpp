// The overlap page: every pair of a typed or loaded list classified, and the
// networks drawn as nested bars per address family. model/overlap_page
// reads the list; this draws what it holds.
#pragma once

#include "model/overlap_page.hpp"
#include "text/modes.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::overlap_panel {

// What the view keeps between frames: its list field's line index, and the
// bars of each family group laid out for the width they were drawn at.
struct ViewState {
    ListFieldState field;
    std::vector<std::vector<overlap_bars::BarLayout>> layouts;  // by group
    float layout_width = -1;
    std::uint64_t layout_for = UINT64_MAX;  // the page's text_changes the layouts belong to
};

// Draws the page (overlap_page::update has brought it up to date).
void show(const PageFrame& frame, OverlapPage& page, ViewState& view);

}  // namespace cidrova::overlap_panel
