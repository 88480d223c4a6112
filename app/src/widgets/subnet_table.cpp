// [SECTION] Controls
// [SECTION] Table
//
// The subnet enumeration of the calculator page: the "Split into /" field
// with its count, and the table of map_subnets in a scrolling area where
// only the visible rows are built, so 65,536 rows cost what 15 do.
#include "widgets/subnet_table.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cidrova/text.hpp"
#include "model/calculator_page.hpp"
#include "probe.hpp"
#include "text/address_tools.hpp"
#include "widgets/common.hpp"
#include "widgets/field_controls.hpp"

namespace cidrova::subnet_table {

namespace {

constexpr float ROW_HEIGHT = 28;
constexpr float CELL_HEIGHT = 24;
constexpr float MAX_AREA_HEIGHT = 400;
constexpr float CELL_TEXT_PAD = 4;

}  // namespace

// [SECTION] Controls

std::string show_controls(const Palette& p, const Subnet& network, bool nibble, CloudProvider cloud,
                          std::string split_text, const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_enumeration, 15, p.heading_text);
    space(4);

    row_label(s.label_split_into, 12, p.muted_text);
    ImGui::SameLine();
    text_field(p, "##split", split_text, 40, FontFamily::Monospace, 13);
    probe::item("calculator/split");
    const auto request = calculator_page::split_request(split_text, network, nibble, cloud);
    if (!request) return split_text;
    if (const auto count = split_count(network, request->target); count && !request->cloud_refuses) {
        ImGui::SameLine();
        label(fill(s.split_count, std::to_string(*count)), 12, p.muted_text);
    }
    if (request->rounded_from) {
        wrapped_label(fill(s.note_nibble_rounded, std::to_string(*request->rounded_from), std::to_string(request->target)),
                      12, p.muted_text);
    }
    if (request->cloud_refuses) {
        if (const auto refused = cloud_split_error(network, request->target, cloud, s)) wrapped_label(*refused, 12, p.error);
    }
    return split_text;
}

// [SECTION] Table

namespace {

struct Column {
    const char* header;
    float width;
    bool mono;
};

// Paints `text` left-aligned and vertically centred in a cell. A text too
// long for its cell is cut and ends in "…". Returns whether it was cut.
bool cell_text(ImDrawList* dl, ImVec2 a, ImVec2 b, std::string_view text, ImFont* f, ImU32 colour) {
    const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    const float room = b.x - a.x - 2 * CELL_TEXT_PAD;
    const ImVec2 pos(a.x + CELL_TEXT_PAD, a.y + (b.y - a.y - h) * 0.5f);
    if (probe::enabled) probe::rect(std::string("text:").append(text), a, b);
    return cut_text(dl, pos, room, text, f, colour);
}

void header_cell(ImDrawList* dl, ImVec2 at, Rgba colour, const char* text, float width) {
    if (width <= 0) return;
    const ImVec2 b(at.x + width, at.y + CELL_HEIGHT);
    const std::string shown = display_text(text);
    cell_text(dl, at, b, shown, prop(12), col(colour));
}

// One body cell: its text and its Copy menu.
void data_cell(ImDrawList* dl, ImVec2 at, const Palette& p, const std::string& text, bool monospace,
               const char* copy_text, float width, int column) {
    if (width <= 0) return;
    const ImVec2 b(at.x + width, at.y + CELL_HEIGHT);
    const bool cut = cell_text(dl, at, b, text, monospace ? mono(12) : prop(12), col(p.strong_text));
    ImGui::SetCursorScreenPos(at);
    ImGui::PushID(column);
    ImGui::Dummy(ImVec2(width, CELL_HEIGHT));
    if (cut && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
    copy_menu("copy", text, copy_text);
    ImGui::PopID();
}

}  // namespace

void show_table(const Palette& p, const std::vector<Subnet>& subnets, std::optional<std::size_t>& selection,
                bool is_v4, CloudProvider cloud, const Strings& s) {
    if (subnets.empty()) return;
    const GroupFrame frame(p);
    ImGui::PushID("subnet_table");
    label(fill(s.enumeration_total, std::to_string(subnets.size())), 15, p.heading_text);
    space(4);

    std::array<Column, 6> columns = {{
        {s.col_index, 40, false},
        {s.col_network, is_v4 ? 140.0f : 200.0f, true},
        {s.col_first_host, is_v4 ? 120.0f : 200.0f, true},
        {s.col_last_host, is_v4 ? 120.0f : 200.0f, true},
        {s.col_broadcast, is_v4 ? 120.0f : 0.0f, true},
        {s.col_hosts, 80, false},
    }};
    // In a window narrower than the columns the address columns give up
    // width (their texts are cut, with the whole text in a tooltip) rather
    // than run past the frame.
    const float avail = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize;
    float total = 0;
    for (const Column& c : columns) total += c.width;
    if (total > avail) {
        float address_width = 0;
        for (std::size_t i = 1; i <= 4; ++i) address_width += columns[i].width;
        const float scale = std::max(0.0f, address_width - (total - avail)) / address_width;
        for (std::size_t i = 1; i <= 4; ++i) columns[i].width = std::floor(columns[i].width * scale);
    } else {
        // Host counts of IPv6 networks run to 39 digits: the last column
        // takes the room the others leave.
        columns.back().width += std::floor(avail - total);
    }

    // Header, then a 1-point rule with a point of space on each side.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 header_at = ImGui::GetCursorScreenPos();
    const float full_width = ImGui::GetContentRegionAvail().x;
    float x = header_at.x;
    for (const Column& c : columns) {
        header_cell(dl, ImVec2(x, header_at.y), p.heading_text, c.header, c.width);
        x += std::max(0.0f, c.width);
    }
    ImGui::Dummy(ImVec2(full_width, CELL_HEIGHT));
    const float rule_y = ImGui::GetItemRectMax().y + 1;
    dl->AddRectFilled(ImVec2(header_at.x, rule_y), ImVec2(header_at.x + full_width, rule_y + 1),
                      col(p.group_border));
    ImGui::SetCursorScreenPos(ImVec2(header_at.x, rule_y + 2));

    // Rows of exactly 28 points: no item spacing between them, so the
    // stripes and the selection touch.
    const float content_height = ROW_HEIGHT * static_cast<float>(subnets.size());
    const float area_height = std::min(MAX_AREA_HEIGHT, content_height);
    ImGui::BeginChild("rows", ImVec2(full_width, area_height), false);
    probe::rect("table/area", ImGui::GetWindowPos(),
                ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                       ImGui::GetWindowPos().y + ImGui::GetWindowSize().y));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImDrawList* rows_dl = ImGui::GetWindowDrawList();
    const float row_width = ImGui::GetContentRegionAvail().x;

    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(std::min<std::size_t>(subnets.size(), INT32_MAX)), ROW_HEIGHT);
    std::array<char, 48> index_text{};
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const auto i = static_cast<std::size_t>(row);
            const Subnet& n = subnets[i];
            const ImVec2 top = ImGui::GetCursorScreenPos();
            ImGui::PushID(row);

            if (selection == i) {
                fill_premultiplied(rows_dl, top, ImVec2(top.x + row_width, top.y + ROW_HEIGHT), p.row_selected);
            } else if (i % 2 == 1) {
                rows_dl->AddRectFilled(top, ImVec2(top.x + row_width, top.y + ROW_HEIGHT), col(p.row_stripe));
            }

            std::snprintf(index_text.data(), index_text.size(), "%zu", i + 1);
            char first[48], last[48];
            const std::string texts[6] = {
                index_text.data(),
                n.cidr(),
                std::string(first, n.write_address(cloud_first_host(n, cloud), first)),
                std::string(last, n.write_address(cloud_last_host(n, cloud), last)),
                is_v4 ? n.broadcast_str().value_or(s.text_na) : std::string(),
                format_with_commas(cloud_usable_hosts(n, cloud)),
            };
            const float cell_top = top.y + (ROW_HEIGHT - CELL_HEIGHT) * 0.5f;
            float cx = top.x;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                data_cell(rows_dl, ImVec2(cx, cell_top), p, texts[c], columns[c].mono, s.button_copy,
                          columns[c].width, static_cast<int>(c));
                if (probe::enabled && columns[c].width > 0) {
                    probe::item("table/cell/" + std::to_string(i) + "/" + std::to_string(c));
                }
                cx += std::max(0.0f, columns[c].width);
            }

            // The row is clickable over its whole area; cells keep their
            // menus because they were submitted first.
            ImGui::SetCursorScreenPos(top);
            if (ImGui::InvisibleButton("subnet_row", ImVec2(row_width, ROW_HEIGHT))) selection = i;
            if (probe::enabled) probe::item("table/row/" + std::to_string(i));
            ImGui::PopID();
        }
    }
    clipper.End();
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopID();
}

}  // namespace cidrova::subnet_table
