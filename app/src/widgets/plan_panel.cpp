// [SECTION] The file group
// [SECTION] The table
// [SECTION] The selected block
// [SECTION] Prompts
// [SECTION] Page
#include "widgets/plan_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts.hpp"
#include "platform/platform.hpp"
#include "probe.hpp"
#include "text/plan_text.hpp"
#include "widgets/common.hpp"
#include "widgets/field_controls.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::plan_panel {

namespace {

constexpr float ROW_HEIGHT = 24;
constexpr float INDENT = 14;          // per level of the tree
constexpr float TOGGLE = 14;          // the expand/collapse triangle's room
constexpr float MARK = 10;            // the room of a finding's mark
constexpr float MAX_TABLE_HEIGHT = 420;
constexpr float USED_BAR = 48;

// A cell's text from `at`, cut to `width` and to its first line (a field
// of the file may hold line breaks); recorded for the tests as the other
// tables' texts are. True when something was left out.
bool clipped_text(ImDrawList* dl, ImVec2 at, float width, std::string_view text, ImFont* f, ImU32 colour) {
    const std::size_t line_end = text.find_first_of("\r\n");
    const std::string_view first = text.substr(0, line_end);
    if (probe::enabled && !first.empty()) {
        probe::rect(std::string("text:").append(first), at, ImVec2(at.x + std::max(0.0f, width), at.y + 12));
    }
    if (line_end == std::string_view::npos) return cut_text(dl, at, width, first, f, colour);
    const std::string shown = std::string(first) + " \xE2\x80\xA6";
    cut_text(dl, at, width, shown, f, colour);
    return true;
}

float font_height(ImFont* f) { return f->FontSize * ImGui::GetIO().FontGlobalScale; }

// A button that does nothing while `enabled` is false, drawn in the
// disabled text colour. button() paints its text in the palette's
// widget_text, so a copy of the palette carries the disabled colour; ImGui's
// disabled state keeps it from lighting up under the pointer or a press,
// its fill kept as it is (DisabledAlpha 1) rather than faded.
bool button_if(bool enabled, const char* text, const Palette& p, std::string_view probe_name) {
    if (enabled) {
        const bool clicked = button(text, p);
        probe::item(probe_name);
        return clicked;
    }
    Palette look = p;
    look.widget_text = p.disabled_text;
    ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
    ImGui::BeginDisabled();
    button(text, look);
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    probe::item(probe_name);
    return false;
}

// [SECTION] The file group

// How many findings of rows outside the tree the file group lists: enough
// to lead to the rows to mend, the first in the file's order; few enough
// that a sheet with thousands of rows without a network (notes, headings
// between its sections) keeps the table in sight. An ellipsis says there
// are more; the count on the title's row has them all.
constexpr std::size_t LOOSE_SHOWN = 5;

struct FileButtons {
    bool new_plan = false;
    bool open = false;
    std::optional<std::filesystem::path> recent;
    bool save = false;
    bool save_as = false;
    bool undo = false;
    bool redo = false;
    bool copy_link = false;
};

FileButtons file_group(const Palette& p, const Strings& s, const PlanPage& page) {
    FileButtons b;
    const GroupFrame frame(p);
    ImGui::PushID("file");
    // The file's name, with the unsaved mark, and the count of findings.
    const std::string name = plan_page::title(page, s);
    label(name, 15, p.heading_text);
    probe::item("plan/title");
    if (page.view.errors + page.view.warnings > 0) {
        ImGui::SameLine(0, 16);
        const std::string count =
            fill(s.plan_findings, std::to_string(page.view.errors), std::to_string(page.view.warnings));
        label(count, 12, page.view.errors > 0 ? p.error : p.warning);
        probe::item("plan/findings");
    }
    // A link that carries the plan needs an address to carry it: the
    // browser's page has one, a desktop window none (the button is absent).
    // At the right end of the title's row: the row of file buttons has no
    // room left for it in the longer languages.
    if (platform::makes_links()) {
        ImGui::SameLine(0, 16);
        const float room = ImGui::GetContentRegionAvail().x - button_width(s.plan_copy_link);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, room));
        b.copy_link = button_if(!page.view.lines.empty(), s.plan_copy_link, p, "plan/copy_link");
    }
    // The findings of rows that are no block of the tree (a row without a
    // network, the header) have no row of the table to be marked on: they
    // are listed under the count, "Line N: ..." in their severity's colour
    // as the table's marks are.
    const std::vector<std::uint32_t>& loose = page.view.loose;
    for (std::size_t i = 0; i < std::min(loose.size(), LOOSE_SHOWN); ++i) {
        const Finding& f = page.view.findings[loose[i]];
        wrapped_label(fill(s.plan_finding_line, std::to_string(f.line), plan_finding_message(s, f)), 12,
                      f.severity == Severity::Error ? p.error : p.warning);
    }
    if (loose.size() > LOOSE_SHOWN) {
        label("\xE2\x80\xA6", 12, p.muted_text);
        probe::item("plan/loose_more");
    }
    space(4);
    b.new_plan = button(s.plan_new, p);
    probe::item("plan/new");
    ImGui::SameLine();
    b.open = button(s.plan_open, p);
    probe::item("plan/open");
    ImGui::SameLine();
    if (button(s.plan_recent, p)) ImGui::OpenPopup("recent");
    probe::item("plan/recent");
    if (ImGui::BeginPopup("recent")) {
        if (page.recent.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, col(p.muted_text));
            ImGui::TextUnformatted(s.plan_recent_none);
            ImGui::PopStyleColor();
        }
        for (std::size_t i = 0; i < page.recent.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            const std::string entry = page.recent[i].string();
            if (list_entry(entry.c_str())) b.recent = page.recent[i];
            if (probe::enabled) probe::item("plan/recent/" + std::to_string(i));
            ImGui::PopID();
        }
        ImGui::EndPopup();
    }
    ImGui::SameLine();
    b.save = button(s.plan_save, p);
    probe::item("plan/save");
    ImGui::SameLine();
    b.save_as = button(s.plan_save_as, p);
    probe::item("plan/save_as");
    ImGui::SameLine(0, 16);
    b.undo = button_if(plan_page::can_undo(page), s.plan_undo, p, "plan/undo");
    ImGui::SameLine();
    b.redo = button_if(plan_page::can_redo(page), s.plan_redo, p, "plan/redo");
    ImGui::PopID();
    return b;
}

// [SECTION] The table

struct Column {
    const char* header;
    float width;
};

// The findings of a line as the tooltip lists them.
std::string findings_text(const PlanPage& page, std::size_t line, const Strings& s) {
    std::string out;
    for (const Finding& f : plan_page::findings_of(page, line)) {
        if (!out.empty()) out += '\n';
        out += fill(f.severity == Severity::Error ? s.plan_error : s.plan_warning, plan_finding_message(s, f));
    }
    return out;
}

// The network column is as wide as its deepest, longest line needs: the
// addresses are monospace, so their lengths give it without measuring.
float network_column_width(const PlanPage& page, ViewState& view) {
    if (view.widest_revision != page.view.built_for) {
        std::size_t widest = 0;
        char buf[64];
        for (const PlanLine& l : page.view.lines) {
            const Subnet& n = l.kind == PlanLine::Kind::Free ? l.free : page.doc.plan.network(l.node);
            const std::size_t chars = n.is_v4() ? 18 : 43;
            widest = std::max(widest, static_cast<std::size_t>(l.depth) * 100 + std::min(chars, n.write_cidr(buf)));
        }
        view.widest = widest;
        view.widest_revision = page.view.built_for;
    }
    const std::size_t widest = view.widest;
    const float advance = mono(12)->GetCharAdvance('0') * ImGui::GetIO().FontGlobalScale;
    const float depth = static_cast<float>(widest / 100);
    return std::ceil(depth * INDENT + TOGGLE + MARK + 10 + static_cast<float>(widest % 100) * advance);
}

// Returns the line clicked, and the line whose triangle was clicked.
struct TableClicks {
    std::optional<std::size_t> select;
    std::optional<std::size_t> toggle;
};

TableClicks show_table(const Palette& p, const Strings& s, PlanPage& page, float network_width) {
    TableClicks clicks;
    const GroupFrame frame(p);
    ImGui::PushID("table");
    const float avail = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize;
    const std::string site_role = std::string(s.col_site) + " / " + s.col_role;
    std::array<Column, 8> columns = {{
        {s.col_network, std::max(120.0f, network_width)},
        {s.col_name, 120},
        {s.col_status, 84},
        {s.col_vlan, 48},
        {site_role.c_str(), 110},
        {s.col_description, 0},
        {s.col_used, USED_BAR + 52},
        {s.col_free, 96},
    }};
    float fixed = 0;
    for (const Column& c : columns) fixed += c.width;
    // The description takes what the others leave; in a narrow window the
    // name and site give up room too, their texts cut with a tooltip.
    columns[5].width = std::max(60.0f, std::floor(avail - fixed));
    if (fixed + columns[5].width > avail) {
        const float over = fixed + columns[5].width - avail;
        const float share = std::min(over, 120.0f);
        columns[1].width = std::max(60.0f, columns[1].width - share * 0.5f);
        columns[4].width = std::max(60.0f, columns[4].width - share * 0.5f);
    }

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 header_at = ImGui::GetCursorScreenPos();
    const float full_width = ImGui::GetContentRegionAvail().x;
    ImFont* header_font = prop(11);
    float x = header_at.x;
    for (const Column& c : columns) {
        clipped_text(dl, ImVec2(x + 4, header_at.y + (ROW_HEIGHT - font_height(header_font)) * 0.5f), c.width - 8,
                     c.header, header_font, col(p.muted_text));
        x += c.width;
    }
    ImGui::Dummy(ImVec2(full_width, ROW_HEIGHT));
    const float rule_y = ImGui::GetItemRectMax().y + 1;
    dl->AddRectFilled(ImVec2(header_at.x, rule_y), ImVec2(header_at.x + full_width, rule_y + 1), col(p.group_border));
    ImGui::SetCursorScreenPos(ImVec2(header_at.x, rule_y + 2));

    const std::size_t rows = page.view.visible.size();
    const float height = std::min(MAX_TABLE_HEIGHT, std::max(ROW_HEIGHT, ROW_HEIGHT * static_cast<float>(rows)));
    ImGui::BeginChild("rows", ImVec2(full_width, height), false);
    probe::rect("plan/table", ImGui::GetWindowPos(),
                ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                       ImGui::GetWindowPos().y + ImGui::GetWindowSize().y));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImDrawList* rows_dl = ImGui::GetWindowDrawList();
    const float row_width = ImGui::GetContentRegionAvail().x;
    ImFont* mono_font = mono(12);
    ImFont* prop_font = prop(12);
    const float mono_top = (ROW_HEIGHT - font_height(mono_font)) * 0.5f;
    const float prop_top = (ROW_HEIGHT - font_height(prop_font)) * 0.5f;

    const std::optional<std::size_t> selected = plan_page::selected_row(page);
    if (page.view.scroll_to_selection && selected) {
        const float y = ROW_HEIGHT * static_cast<float>(*selected);
        if (y < ImGui::GetScrollY() || y + ROW_HEIGHT > ImGui::GetScrollY() + height) {
            ImGui::SetScrollY(std::max(0.0f, y - height * 0.5f));
        }
        page.view.scroll_to_selection = false;
    }

    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(std::min<std::size_t>(rows, INT32_MAX)), ROW_HEIGHT);
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const auto row = static_cast<std::size_t>(r);
            const std::size_t line = page.view.visible[row];
            const PlanLine& l = page.view.lines[line];
            const plan_page::PlanCells c = plan_page::cells(page, line, s);
            const ImVec2 top = ImGui::GetCursorScreenPos();
            ImGui::PushID(r);

            if (selected == row) {
                fill_premultiplied(rows_dl, top, ImVec2(top.x + row_width, top.y + ROW_HEIGHT), p.row_selected);
            } else if (row % 2 == 1) {
                rows_dl->AddRectFilled(top, ImVec2(top.x + row_width, top.y + ROW_HEIGHT), col(p.row_stripe));
            }
            const ImU32 text = col(c.is_free ? p.muted_text : p.strong_text);

            // Network: indented by depth, the triangle of a block with
            // lines below it, a mark for the worst finding on its row.
            const float indent = static_cast<float>(l.depth) * INDENT;
            float cx = top.x + 4 + indent;
            const bool parent = plan_page::has_children(page, line);
            if (parent) {
                const bool collapsed = plan_page::is_collapsed(page, line);
                const float cy = top.y + ROW_HEIGHT * 0.5f;
                const ImU32 colour = col(p.muted_text);
                if (collapsed) {
                    rows_dl->AddTriangleFilled(ImVec2(cx + 3, cy - 4.5f), ImVec2(cx + 3, cy + 4.5f), ImVec2(cx + 8, cy),
                                               colour);
                } else {
                    rows_dl->AddTriangleFilled(ImVec2(cx + 1, cy - 2.5f), ImVec2(cx + 10, cy - 2.5f),
                                               ImVec2(cx + 5.5f, cy + 3), colour);
                }
            }
            cx += TOGGLE;
            if (const auto severity = plan_page::severity_of(page, line)) {
                const ImVec2 centre(cx + 3, top.y + ROW_HEIGHT * 0.5f);
                rows_dl->AddCircleFilled(centre, 3, col(*severity == Severity::Error ? p.error : p.warning));
            }
            cx += MARK;
            const float network_end = top.x + columns[0].width;
            const bool network_cut = clipped_text(rows_dl, ImVec2(cx, top.y + mono_top), network_end - cx - 6, c.network,
                                                  mono_font, text);

            float at = network_end;
            const auto cell = [&](std::size_t column, const std::string& value, bool monospace, ImU32 colour) {
                const bool cut = clipped_text(rows_dl, ImVec2(at + 4, top.y + (monospace ? mono_top : prop_top)),
                                              columns[column].width - 10, value, monospace ? mono_font : prop_font,
                                              colour);
                at += columns[column].width;
                return cut;
            };
            bool cut = cell(1, c.name, false, text);
            cut = cell(2, c.status, false, col(c.is_free ? p.muted_text : p.strong_text)) || cut;
            cut = cell(3, c.vlan, true, text) || cut;
            std::string site_and_role = c.site;
            if (!c.role.empty()) site_and_role += (c.site.empty() ? "" : " / ") + c.role;
            cut = cell(4, site_and_role, false, text) || cut;
            cut = cell(5, c.description, false, col(p.muted_text)) || cut;
            // Used: a bar and the share, for blocks that hold blocks.
            if (c.used) {
                const float bar_y = top.y + ROW_HEIGHT * 0.5f - 3;
                const ImVec2 a(at + 4, bar_y);
                const ImVec2 b(at + 4 + USED_BAR, bar_y + 6);
                rows_dl->AddRectFilled(a, b, col(p.map_strip), 3);
                const float share = static_cast<float>(std::clamp(*c.used, 0.0, 1.0));
                if (share > 0) {
                    rows_dl->AddRectFilled(a, ImVec2(a.x + std::max(2.0f, USED_BAR * share), b.y),
                                           col(*c.used > 0.9 ? p.warning : p.accent), 3);
                }
                const std::string percent = percent_text(*c.used);
                clipped_text(rows_dl, ImVec2(b.x + 6, top.y + prop_top), columns[6].width - USED_BAR - 12, percent,
                             prop_font, col(p.muted_text));
            }
            at += columns[6].width;
            cut = cell(7, c.free, true, col(p.muted_text)) || cut;

            // The row takes clicks over its whole width; the triangle's
            // room toggles.
            ImGui::SetCursorScreenPos(top);
            if (ImGui::InvisibleButton("row", ImVec2(row_width, ROW_HEIGHT))) {
                const float mx = ImGui::GetIO().MousePos.x;
                if (parent && mx >= top.x + 4 + indent && mx < top.x + 4 + indent + TOGGLE) {
                    clicks.toggle = line;
                } else {
                    clicks.select = line;
                }
            }
            if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0) && parent) clicks.toggle = line;
            if (probe::enabled) {
                probe::item("plan/row/" + std::to_string(row));
                if (parent) {
                    const ImVec2 t(top.x + 4 + indent, top.y);
                    probe::rect("plan/toggle/" + std::to_string(row), t, ImVec2(t.x + TOGGLE, t.y + ROW_HEIGHT));
                }
            }
            if (ImGui::IsItemHovered()) {
                const std::string findings = findings_text(page, line, s);
                if (!findings.empty() || network_cut || cut) {
                    std::string tip = c.network;
                    if (!c.name.empty()) tip += "  " + c.name;
                    if (!c.description.empty()) tip += "\n" + c.description;
                    if (!findings.empty()) tip += "\n" + findings;
                    ImGui::SetTooltip("%s", tip.c_str());
                }
            }
            ImGui::PopID();
        }
    }
    clipper.End();
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopID();
    return clicks;
}

// [SECTION] The selected block

// The fields the edit area shows, in order, with their labels.
struct EditField {
    PlanColumn column;
    const char* Strings::*label;
    float width;
    bool monospace;
};
constexpr EditField EDIT_FIELDS[] = {
    {PlanColumn::Network, &Strings::col_network, 190, true},
    {PlanColumn::Name, &Strings::col_name, 150, false},
    {PlanColumn::Status, &Strings::col_status, 110, false},
    {PlanColumn::Vlan, &Strings::col_vlan, 60, true},
    {PlanColumn::Site, &Strings::col_site, 120, false},
    {PlanColumn::Role, &Strings::col_role, 120, false},
    {PlanColumn::Description, &Strings::col_description, 300, false},
    {PlanColumn::Tags, &Strings::col_tags, 200, false},
};

// The entries of the status list: none, then each status under the plan's
// word for it.
constexpr std::optional<BlockStatus> STATUS_ENTRIES[] = {std::nullopt, BlockStatus::Container, BlockStatus::Active,
                                                         BlockStatus::Reserved, BlockStatus::Deprecated};

// What the user did in the edit area.
struct Edits {
    std::optional<std::pair<PlanColumn, std::string>> field;
    bool add = false;
    bool add_network = false;
    bool split = false;
    bool remove = false;
    bool remove_all = false;
};

// A labelled field: the label above, the field below.
bool labelled_field(const Palette& p, const char* text, const char* id, std::string& value, float width,
                    bool monospace, std::string_view probe_name) {
    ImGui::BeginGroup();
    label(text, 11, p.muted_text);
    const bool changed = text_field(p, id, value, width, monospace ? FontFamily::Monospace : FontFamily::Proportional,
                                    monospace ? 13 : 12);
    probe::item(probe_name);
    ImGui::EndGroup();
    return changed;
}

Edits edit_group(const Palette& p, const Strings& s, PlanPage& page, ViewState& view) {
    Edits e;
    const GroupFrame frame(p);
    ImGui::PushID("edit");
    const std::optional<std::uint32_t> node = plan_page::selected_node(page);
    // The fields follow the selection, and the plan when it changes under
    // them (an undo, a reload).
    if (view.fields_for != page.view.selection || view.fields_revision != page.revision) {
        view.fields_for = page.view.selection;
        view.fields_revision = page.revision;
        for (const EditField& f : EDIT_FIELDS) {
            view.fields[static_cast<std::size_t>(f.column)] = node ? plan_page::field_value(page, f.column) : "";
        }
    }

    if (node) {
        label(s.plan_heading_block, 13, p.heading_text);
        space(2);
        const float right = ImGui::GetContentRegionAvail().x;
        float used = 0;
        for (std::size_t i = 0; i < std::size(EDIT_FIELDS); ++i) {
            const EditField& f = EDIT_FIELDS[i];
            std::string& value = view.fields[static_cast<std::size_t>(f.column)];
            const float width = std::min(f.width, right);
            if (i > 0 && used + width <= right) {
                ImGui::SameLine();
            } else {
                used = 0;
            }
            used += width + ImGui::GetStyle().ItemSpacing.x;
            ImGui::PushID(static_cast<int>(i));
            const std::string probe_name = std::string("plan/field/") + std::string(plan_column_name(f.column));
            if (f.column == PlanColumn::Status) {
                ImGui::BeginGroup();
                label(s.*f.label, 11, p.muted_text);
                ImGui::SetNextItemWidth(width);
                ImGui::PushStyleColor(ImGuiCol_FrameBg, col(p.text_field_fill));
                ImGui::PushStyleColor(ImGuiCol_Text, col(p.widget_text));
                const bool open = ImGui::BeginCombo("##status", value.c_str());
                probe::item(probe_name);
                if (open) {
                    for (std::size_t w = 0; w < std::size(STATUS_ENTRIES); ++w) {
                        const std::string word(STATUS_ENTRIES[w] ? block_status_name(*STATUS_ENTRIES[w]) : "");
                        ImGui::PushID(static_cast<int>(w));
                        if (list_entry(word.empty() ? " " : word.c_str(), word == value)) {
                            value = word;
                            e.field = {f.column, value};
                        }
                        if (probe::enabled) probe::item(probe_name + "/" + (word.empty() ? "none" : word));
                        ImGui::PopID();
                    }
                    ImGui::EndCombo();
                }
                ImGui::PopStyleColor(2);
                ImGui::EndGroup();
            } else {
                labelled_field(p, s.*f.label, "##field", value, width, f.monospace, probe_name);
                // Applied when the field is left or Return is pressed, not
                // at every key: each edit is a step of undo and a check of
                // the plan.
                if (ImGui::IsItemDeactivatedAfterEdit()) e.field = {f.column, value};
            }
            ImGui::PopID();
        }
        space(6);
    }

    // The edits: the next free /N under the selection (or at the top of a
    // new plan's first block), a network of one's own, a split, a delete.
    row_label(s.plan_label_next_free, 12, p.muted_text);
    ImGui::SameLine(0, 2);
    text_field(p, "##add_prefix", page.add_prefix_input, 44, FontFamily::Monospace, 13, "24");
    probe::item("plan/add_prefix");
    ImGui::SameLine();
    row_label(s.plan_label_name, 12, p.muted_text);
    ImGui::SameLine();
    text_field(p, "##add_name", page.add_name_input, 150, FontFamily::Proportional, 12);
    probe::item("plan/add_name");
    ImGui::SameLine();
    e.add = button_if(node.has_value() || page.view.selection.has_value(), s.plan_add, p, "plan/add");
    ImGui::SameLine(0, 16);
    text_field(p, "##network", page.add_network_input, 170, FontFamily::Monospace, 13, "10.0.0.0/16");
    probe::item("plan/network");
    ImGui::SameLine();
    e.add_network = button_if(!page.add_network_input.empty(), s.plan_add_network, p, "plan/add_network");

    space(2);
    e.split = button_if(node.has_value(), s.plan_split, p, "plan/split");
    ImGui::SameLine(0, 2);
    row_label("/", 12, p.muted_text);
    ImGui::SameLine(0, 2);
    text_field(p, "##split_prefix", page.split_prefix_input, 44, FontFamily::Monospace, 13, "26");
    probe::item("plan/split_prefix");
    ImGui::SameLine(0, 16);
    e.remove = button_if(node.has_value(), s.plan_delete, p, "plan/delete");
    ImGui::SameLine();
    e.remove_all = button_if(node.has_value(), s.plan_delete_all, p, "plan/delete_all");
    ImGui::PopID();
    return e;
}

// [SECTION] Prompts

// The one question the page asks at a time: unsaved changes first, then a
// file changed on disk, then an autosave a crash left.
enum class Question { None, Unsaved, Disk, Recovery };

Question question_of(const PlanPage& page) {
    if (plan_page::asking(page)) return Question::Unsaved;
    if (page.disk.asking) return Question::Disk;
    if (!page.recoveries.empty() && page.prompt.stage == PlanPrompt::Stage::Idle) return Question::Recovery;
    return Question::None;
}

// Draws the question as a modal window over the page; the answer's
// buttons, left to right, return their index.
std::optional<std::size_t> prompt(const Palette& p, const char* title, const std::string& text,
                                  std::initializer_list<std::pair<const char*, const char*>> buttons) {
    std::optional<std::size_t> chosen;
    ImGui::OpenPopup("##plan_prompt");
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(360, 0), ImVec2(std::min(560.0f, display.x - 40), FLT_MAX));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, col(p.group_fill));
    ImGui::PushStyleColor(ImGuiCol_Border, col(p.group_border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(GROUP_MARGIN + 4, GROUP_MARGIN + 4));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::BeginPopupModal("##plan_prompt", nullptr, flags)) {
        probe::rect("prompt", ImGui::GetWindowPos(),
                    ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                           ImGui::GetWindowPos().y + ImGui::GetWindowSize().y));
        label(title, 15, p.heading_text);
        space(4);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::min(520.0f, display.x - 80));
        label(text, 12, p.strong_text);
        ImGui::PopTextWrapPos();
        space(8);
        std::size_t i = 0;
        for (const auto& [text_of_button, probe_name] : buttons) {
            if (i > 0) ImGui::SameLine();
            if (button(text_of_button, p)) chosen = i;
            probe::item(probe_name);
            ++i;
        }
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) chosen = buttons.size() - 1;
        if (chosen) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return chosen;
}

}  // namespace

// [SECTION] Page

FileAction show(const PageFrame& f, PlanPage& page, ViewState& view) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    FileAction action;
    ImGui::PushID("plan");

    const FileButtons file = file_group(p, s, page);
    space(8);
    TableClicks clicks;
    if (!page.view.visible.empty()) {
        clicks = show_table(p, s, page, network_column_width(page, view));
        space(8);
    }
    const Edits edits = edit_group(p, s, page, view);
    const auto message = [&](const std::string& text, Rgba colour, const char* probe_name) {
        space(6);
        wrapped_label(text, 13, colour);
        probe::item(probe_name);
    };
    if (page.error) {
        message(*page.error, p.error, "plan/error");
    } else if (page.notice) {
        message(*page.notice, p.success, "plan/notice");
    }

    switch (question_of(page)) {
        case Question::Unsaved: {
            const auto a = prompt(p, s.plan_unsaved_title, plan_page::question(page, s),
                                  {{s.plan_save, "prompt/save"}, {s.plan_discard, "prompt/discard"},
                                   {s.plan_cancel, "prompt/cancel"}});
            if (a) {
                constexpr PlanAnswer ANSWERS[] = {PlanAnswer::Save, PlanAnswer::Discard, PlanAnswer::Cancel};
                action.next = plan_page::answer(page, ANSWERS[*a], s);
            }
            break;
        }
        case Question::Disk: {
            const auto a = prompt(p, s.plan_changed_title, plan_page::disk_question(page, s),
                                  {{s.plan_reload, "prompt/reload"}, {s.plan_ignore, "prompt/ignore"}});
            if (a) static_cast<void>(plan_page::answer_disk(page, *a == 0, s));
            break;
        }
        case Question::Recovery: {
            const auto a = prompt(p, s.plan_recovery_title, plan_page::recovery_question(page, s),
                                  {{s.plan_restore, "prompt/restore"}, {s.plan_discard, "prompt/discard"}});
            if (a && *a == 0) action.next = plan_page::request(page, {PlanRequest::Kind::Restore, {}}, s);
            if (a && *a == 1) plan_page::discard_recovery(page);
            break;
        }
        case Question::None: break;
    }
    ImGui::PopID();

    // What was asked, once the page is drawn.
    if (clicks.toggle) {
        plan_page::set_collapsed(page, *clicks.toggle, !plan_page::is_collapsed(page, *clicks.toggle));
    } else if (clicks.select) {
        plan_page::select_line(page, *clicks.select);
    }
    if (edits.field) static_cast<void>(plan_page::set_field(page, edits.field->first, edits.field->second, s));
    if (edits.add) static_cast<void>(plan_page::add_next_free(page, page.add_prefix_input, page.add_name_input, s));
    if (edits.add_network) {
        if (plan_page::add_network(page, page.add_network_input, page.add_name_input, s)) page.add_network_input.clear();
    }
    if (edits.split) static_cast<void>(plan_page::split(page, page.split_prefix_input, s));
    if (edits.remove || edits.remove_all) static_cast<void>(plan_page::remove(page, edits.remove_all, s));
    if (file.undo) plan_page::undo(page);
    if (file.redo) plan_page::redo(page);
    if (file.new_plan) action.next = plan_page::request(page, {PlanRequest::Kind::New, {}}, s);
    if (file.open) action.next = plan_page::request(page, {PlanRequest::Kind::Open, {}}, s);
    if (file.recent) action.next = plan_page::request(page, {PlanRequest::Kind::OpenRecent, *file.recent}, s);
    if (file.save) action.next = plan_page::save_command(page, s);
    if (file.save_as) action.next = PlanNext::ChooseSavePath;
    action.copy_link = file.copy_link;
    return action;
}

}  // namespace cidrova::plan_panel
