// [SECTION] Heading row
// [SECTION] Network list field
// [SECTION] Loading a list from a file
// [SECTION] The list group
// [SECTION] Result tables
#include "widgets/panel_parts.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // the editor's selection for a paste made here; ClearActiveID, as ImGui has no public way to end an edit

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cidrova/text.hpp"
#include "fonts.hpp"
#include "io/list_file.hpp"
#include "platform/platform.hpp"
#include "probe.hpp"
#include "widgets/common.hpp"

namespace cidrova::panel_parts {

namespace {

float line_height(FontFamily family, int size) { return font(family, size)->FontSize * ImGui::GetIO().FontGlobalScale; }

}  // namespace

// [SECTION] Heading row

HeadingRow begin_heading_row(std::string_view heading, int size, Rgba colour, const char* button_text) {
    return begin_heading_row(heading, size, colour, button_width(button_text));
}

HeadingRow begin_heading_row(std::string_view heading, int size, Rgba colour, float buttons_width) {
    const float label_h = line_height(FontFamily::Proportional, size);
    const float button_h = line_height(FontFamily::Proportional, 12) + 2 * 8;
    const HeadingRow row{ImGui::GetCursorPosY(), std::max(label_h, button_h)};
    const float left = ImGui::GetCursorPosX();
    const float avail = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorPosY(row.top + (row.height - label_h) * 0.5f);
    label(heading, size, colour);
    ImGui::SameLine();
    ImGui::SetCursorPos(ImVec2(left + avail - buttons_width, row.top + (row.height - button_h) * 0.5f));
    return row;
}

void end_heading_row(const HeadingRow& row) {
    ImGui::SetCursorPosY(row.top + row.height + ImGui::GetStyle().ItemSpacing.y);
}

// [SECTION] Network list field

namespace {

// The view's scroll range is capped where floats still hold whole points;
// beyond it the scroll position maps proportionally onto the lines.
constexpr double MAX_SCROLL_RANGE = 8'000'000;

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// A paste into the editor that takes the text past EDITOR_PASTE_BYTES is
// made here, at the editor's selection, and the editor is closed so that the
// read-only view shows the result: ImGui 1.86's editor draws the text from
// its first visible line to the end in one call, reserving four vertices
// for every character (about 90 bytes each, which the window keeps
// afterwards: a 60 MB paste took 8 GB). Smaller pastes past
// LARGE_TEXT_BYTES stay in the editor while it is in use, unless a line of
// the text or of the paste is longer than EDITOR_LINE_BYTES (the two
// together, as the paste may join them): the lines drawn are reserved for in
// full. Returns whether it pasted.
constexpr std::size_t EDITOR_PASTE_BYTES = 4 * LARGE_TEXT_BYTES;

bool paste_past_limit(const char* id, std::string& text) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool paste = (io.KeyCtrl && !io.KeyShift && !io.KeyAlt && key_pressed(ImGuiKey_V)) ||
                       (io.KeyShift && !io.KeyCtrl && key_pressed(ImGuiKey_Insert));
    if (!paste) return false;
    const ImGuiID editor = ImGui::GetID(id);
    if (ImGui::GetActiveID() != editor) return false;
    const ImGuiInputTextState* st = ImGui::GetInputTextState(editor);
    const char* clip = ImGui::GetClipboardText();
    if (!st || !clip) return false;
    const std::size_t clip_size = std::strlen(clip);
    if (text.size() + clip_size <= EDITOR_PASTE_BYTES &&
        longest_line(text) + longest_line(std::string_view(clip, clip_size)) <= EDITOR_LINE_BYTES) {
        return false;
    }
    // The selection, or the cursor, in the editor's 16-bit characters.
    const int chars = st->TextW.Size > 0 ? st->TextW.Size - 1 : 0;  // without the terminator
    int first = std::clamp(std::min(st->Stb.select_start, st->Stb.select_end), 0, chars);
    int last = std::clamp(std::max(st->Stb.select_start, st->Stb.select_end), 0, chars);
    if (first == last) first = last = std::clamp(st->Stb.cursor, 0, chars);
    const ImWchar* w = st->TextW.Data;
    const auto from = std::min(text.size(), static_cast<std::size_t>(w ? ImTextCountUtf8BytesFromStr(w, w + first) : 0));
    const auto to =
        std::min(text.size(), from + static_cast<std::size_t>(w ? ImTextCountUtf8BytesFromStr(w + first, w + last) : 0));
    text.replace(from, to - from, to_valid_utf8(std::string_view(clip, clip_size)));
    ImGui::ClearActiveID();
    return true;
}

// Draws the text as ImGui's editor draws it while inactive, in the same
// child window (so the scroll position carries over between the two), but
// only the visible lines. Read-only texts also take the whole-text keys.
bool text_view(const Palette& p, const char* id, std::string& text, ListFieldState& st, int rows, bool read_only,
               std::string_view probe_name) {
    ensure_indexed(text, st);

    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushFont(mono(13));
    ImFont* f = ImGui::GetFont();
    const float fs = ImGui::GetFontSize();
    const ImVec2 pad = style.FramePadding;
    const ImVec2 size(ImGui::GetContentRegionAvail().x,
                      ImGui::GetTextLineHeight() * static_cast<float>(rows) + pad.y * 2);

    // The child window InputTextMultiline opens for the same label, framed
    // and (not) padded the same way.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, style.Colors[ImGuiCol_FrameBg]);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, style.FrameRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, style.FrameBorderSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginChild(id, size, true, ImGuiWindowFlags_NoMove);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();

    const std::size_t lines = st.line_starts.size();
    const double line_h = static_cast<double>(fs);
    const double content_h = static_cast<double>(lines) * line_h + static_cast<double>(pad.y);
    const double range_h = std::min(content_h, MAX_SCROLL_RANGE);
    const ImVec2 origin = ImGui::GetCursorScreenPos();  // scrolled
    ImGui::SetCursorScreenPos(ImVec2(origin.x + pad.x, origin.y + pad.y));
    ImGui::Dummy(ImVec2(0, static_cast<float>(range_h)));

    const double scroll = static_cast<double>(ImGui::GetScrollY());
    const double scroll_max = static_cast<double>(ImGui::GetScrollMaxY());
    const double hidden = content_h - range_h;  // what the capped range leaves out
    const double true_scroll = hidden > 0 && scroll_max > 0 ? scroll * (scroll_max + hidden) / scroll_max : scroll;
    const double top = static_cast<double>(origin.y) + scroll + static_cast<double>(pad.y);  // line 0, unscrolled
    const double view_h = static_cast<double>(ImGui::GetWindowHeight());
    // From one line early: the clip rectangle may start above the text.
    const auto first = static_cast<std::size_t>(std::max(0.0, (true_scroll - static_cast<double>(pad.y)) / line_h - 1));
    const double bottom = static_cast<double>(ImGui::GetWindowPos().y) + view_h;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 text_colour = col(p.widget_text);
    const ImU32 selection = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
    for (std::size_t k = first; k < lines; ++k) {
        const double y = top + static_cast<double>(k) * line_h - true_scroll;
        if (y > bottom) break;
        const std::string_view line = line_at(text, st, k);
        const ImVec2 at(origin.x + pad.x, static_cast<float>(y));
        if (read_only && st.all_selected) {
            const float w = f->CalcTextSizeA(fs, FLT_MAX, 0, line.data(), line.data() + line.size()).x;
            dl->AddRectFilled(at, ImVec2(at.x + std::max(w, fs * 0.4f), at.y + fs), selection);
        }
        dl->AddText(f, fs, at, text_colour, line.data(), line.data() + line.size());
    }
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    ImGui::EndChild();
    ImGui::PopFont();
    // ImGui paints the child window's frame in this window's draw list, so
    // the outline lands over it.
    if (read_only && st.view_focused) {
        focus_outline(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), p);
    }
    probe::item(probe_name);
    if (!read_only) return false;

    // The read-only view takes the keyboard once clicked, until a click
    // elsewhere.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        st.view_focused = hovered;
        st.all_selected = false;
    }
    if (!st.view_focused) return false;

    const ImGuiIO& io = ImGui::GetIO();
    if (key_pressed(ImGuiKey_Escape)) st.all_selected = false;
    if (io.KeyCtrl && key_pressed(ImGuiKey_A)) st.all_selected = true;
    if (!st.all_selected) return false;

    bool changed = false;
    if (io.KeyCtrl && (key_pressed(ImGuiKey_C) || key_pressed(ImGuiKey_X))) ImGui::SetClipboardText(text.c_str());
    if ((io.KeyCtrl && key_pressed(ImGuiKey_X)) || key_pressed(ImGuiKey_Delete) || key_pressed(ImGuiKey_Backspace)) {
        text.clear();
        changed = true;
    } else if (io.KeyCtrl && key_pressed(ImGuiKey_V)) {
        // As ImGui's own paste does: bytes that are not UTF-8 become U+FFFD.
        // (ImGui's editor counts a text's bytes as it decodes them and
        // recounts them encoded: a stray byte counted once and recounted as
        // three would take the length it keeps below zero.)
        const char* clip = ImGui::GetClipboardText();
        text = to_valid_utf8(clip ? clip : "");
        fonts_note_text(text);
        changed = true;
    }
    if (changed) {
        st.all_selected = false;
        st.view_focused = false;
        st.indexed_data = nullptr;  // the buffer may be the same one
    }
    return changed;
}

}  // namespace

bool network_list_field(const Palette& p, const char* id, std::string& text, ListFieldState& state, int rows,
                        const char* example, std::string_view probe_name) {
    if (!state.editor_active) {
        release_spare_room(text);  // not while ImGui's editor writes into the buffer
        if (!text.empty()) ensure_indexed(text, state);
    }
    const bool read_only = is_read_only(text, state);
    bool editor = text.empty() || state.editor_active;
    if (!editor && !read_only) {
        // A press on the view opens the editor in the same frame, so that
        // the editor itself takes the press and places the cursor.
        ImGui::PushFont(mono(13));
        const ImVec2 size(ImGui::GetContentRegionAvail().x,
                          ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2);
        ImGui::PopFont();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        editor = ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                 ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) &&
                 ImGui::IsMouseHoveringRect(at, ImVec2(at.x + size.x, at.y + size.y));
    }
    if (!editor) return text_view(p, id, text, state, rows, read_only, probe_name);

    state.view_focused = false;
    state.all_selected = false;
    if (state.editor_active && paste_past_limit(id, text)) {
        state.editor_active = false;
        state.indexed_data = nullptr;
        fonts_note_text(text);
        ensure_indexed(text, state);
        text_view(p, id, text, state, rows, is_read_only(text, state), probe_name);
        return true;
    }
    const bool changed =
        text_area(p, id, text, ImGui::GetContentRegionAvail().x, rows, FontFamily::Monospace, 13, example);
    // While the user edits, the editor stays, even when a paste takes the
    // text past the limit; the view takes over once the field is left.
    state.editor_active = ImGui::IsItemActive();
    state.indexed_data = nullptr;  // edits happen in place
    probe::item(probe_name);
    if (changed) fonts_note_text(text);
    return changed;
}

// [SECTION] Loading a list from a file

namespace {

// The chosen file's content in place of the text, when it reads; true then.
bool replace_with_file(std::string& text, const std::optional<std::filesystem::path>& path,
                       std::optional<ListSource>& source) {
    if (!path) return false;
    auto content = read_network_list_file(*path);
    if (!content) return false;
    fonts_note_text(*content);
    text = std::move(*content);
    source = list_source(path->filename().string(), text);
    return true;
}

// The open dialog for the field `requester` (which names it for answers
// that come late, platform::take_late_answer), and the file it gives.
bool load_network_file(std::string& text, const Strings& s, std::string_view requester,
                       std::optional<ListSource>& source) {
    const platform::FileFilter filters[] = {{s.filter_text, {"txt", "csv"}}, {s.filter_all, {}}};
    return replace_with_file(text, platform::open_file_dialog(filters, requester), source);
}

}  // namespace

// [SECTION] The list group

void network_list_group(const Palette& p, std::string_view heading, const char* example, const ListGroupIds& ids,
                        std::string& text, ListFieldState& state, std::optional<ListSource>& source, const Strings& s,
                        const char* hint, float width) {
    bool load = false;
    {
        const GroupFrame frame(p, width);
        const auto row = begin_heading_row(heading, 15, p.heading_text, s.button_load_file);
        load = button(s.button_load_file, p);
        probe::item(ids.load_probe);
        end_heading_row(row);
        space(4);
        label(hint ? hint : s.hint_one_network_per_line, 12, p.muted_text);
        space(4);
        network_list_field(p, ids.field, text, state, 6, example, ids.field_probe);
    }
    if (load) {
        load_network_file(text, s, ids.field, source);
    } else if (replace_with_file(text, platform::take_late_answer(ids.field), source)) {
        // In the browser the chosen file arrives on a later frame, perhaps
        // while the user edits the field: ImGui's editor keeps its own copy
        // of the text, which would hide the file and overwrite it at the
        // next key, so the edit ends.
        if (state.editor_active) ImGui::ClearActiveID();
        state.editor_active = false;
    }
}

// [SECTION] Result tables

bool begin_table(const char* id, std::span<const TableColumn> columns, const Palette& p) {
    constexpr ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings;
    if (!ImGui::BeginTable(id, static_cast<int>(columns.size()), flags)) return false;
    for (const TableColumn& c : columns) {
        ImGui::TableSetupColumn(c.header, ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize, c.width);
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, TABLE_ROW_HEIGHT);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        table_cell(static_cast<int>(i), columns[i].header, 11, p.muted_text, false);
    }
    return true;
}

void end_table() { ImGui::EndTable(); }

void table_row(const Palette& p) {
    ImGui::TableNextRow(0, TABLE_ROW_HEIGHT);
    // The row is lit across the table's whole width: the work rectangle of
    // the first cell starts at the table's left, the window's ends at its right.
    ImGui::TableSetColumnIndex(0);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 cell = ImGui::GetStyle().CellPadding;
    const ImVec2 a(at.x - cell.x, at.y - cell.y);
    const ImVec2 b(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x, a.y + TABLE_ROW_HEIGHT);
    if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(a, b, false)) {
        ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, col(p.hover_fill));
    }
}

void table_cell(int column, std::string_view text, int size, Rgba colour, bool monospace) {
    ImGui::TableSetColumnIndex(column);
    const float h = line_height(monospace ? FontFamily::Monospace : FontFamily::Proportional, size);
    const float inner = TABLE_ROW_HEIGHT - 2 * ImGui::GetStyle().CellPadding.y;
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (inner - h) * 0.5f));
    label(text, size, colour, monospace);
}

float column_width(float min_width, const char* header, float widest_cell) {
    return std::max({min_width, text_width(header, FontFamily::Proportional, 11), widest_cell});
}

}  // namespace cidrova::panel_parts
