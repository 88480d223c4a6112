// The Plan page: the plan's file (its name, New, Open, Open Recent, Save,
// Save As, Undo, Redo, in the browser Copy Link, the count of findings and
// the findings of rows outside the tree), the tree of its blocks as a
// table with the free space between them and the findings marked on their
// rows, the selected block's fields to edit, and the edits (the next free
// /N, a network, a split, a delete); the prompts before unsaved changes are
// lost, for an autosave left by a crash and for a file changed on disk.
// model/plan_page holds and does all of it; this draws it and asks.
#pragma once

#include <array>
#include <string>

#include "model/plan_page.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::plan_panel {

// What the view keeps between frames: the edit fields of the selected
// block, as typed, and the block they were filled from.
struct ViewState {
    std::optional<PlanSelection> fields_for;
    std::uint64_t fields_revision = UINT64_MAX;
    std::array<std::string, PLAN_COLUMN_COUNT> fields;
    // The network column's widest line (100 × its depth + its characters),
    // found once for the lines of each revision of the plan (the lines'
    // built_for): looking at every line each frame cost a frame of a
    // 10^6-row plan 31 ms.
    std::uint64_t widest_revision = UINT64_MAX;
    std::size_t widest = 0;
};

// What the user asked of the file that needs the window (a dialog, the
// window closing): the app carries it out after the frame is drawn.
struct FileAction {
    PlanNext next = PlanNext::None;
    // Copy Link (only where the platform makes links): a link that holds
    // the plan, for the clipboard.
    bool copy_link = false;
};

FileAction show(const PageFrame& frame, PlanPage& page, ViewState& view);

}  // namespace cidrova::plan_panel
