// The route summarisation page: a typed or loaded list of networks reduced
// to its summary routes. model/supernet_page reads and summarises the list;
// this draws what it holds.
#pragma once

#include "model/supernet_page.hpp"
#include "text/modes.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::supernet_panel {

// What the view keeps between frames: its list field's line index, and
// the route table's column widths, measured once per result.
struct ViewState {
    ListFieldState field;
    std::uint64_t widths_for = UINT64_MAX;  // the page's text_changes the widths belong to
    float widths[3] = {};
};

// Draws the page (supernet_page::update has brought it up to date).
void show(const PageFrame& frame, SupernetPage& page, ViewState& view);

}  // namespace cidrova::supernet_panel
