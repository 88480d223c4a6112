// The details boxes of the calculator page: every value of the network as a
// label and a copyable value, in two equal columns. The rows are the
// calculator's detail_rows, the ones cidrova-cli calc prints.
#include "widgets/details_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "probe.hpp"
#include "widgets/common.hpp"

namespace cidrova::details_panel {

namespace {

using Row = DetailRow;

// [SECTION] Drawing

float value_width(const Row& row) {
    return text_width(row.value, row.monospace ? FontFamily::Monospace : FontFamily::Proportional, 13);
}

// A value that does not fit beside its label goes on the line below it, so
// a long value (an expanded IPv6 address in a narrow window, a long label in
// some languages) never runs into the next box.
bool wraps(const Row& row, float width) {
    return text_width(row.label, FontFamily::Proportional, 12) + ImGui::GetStyle().ItemSpacing.x + value_width(row) >
           width;
}

}  // namespace

// The height the rows take, to give both boxes the same height.
float rows_height(const std::vector<Row>& rows, float width) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float label_h = prop(12)->FontSize * ImGui::GetIO().FontGlobalScale;
    float h = 0;
    for (const Row& row : rows) {
        const float value_h = font(row.monospace ? FontFamily::Monospace : FontFamily::Proportional, 13)->FontSize *
                              ImGui::GetIO().FontGlobalScale;
        h += (wraps(row, width) ? label_h + spacing + value_h : std::max(label_h, value_h)) + spacing;
    }
    return h;
}

void row(const Row& r, float width, const Palette& p, const Strings& s, std::string_view probe_prefix) {
    label(r.label, 12, p.muted_text);
    if (!wraps(r, width)) ImGui::SameLine();
    label(r.value, 13, p.strong_text, r.monospace);
    if (probe::enabled) probe::item(std::string(probe_prefix).append(r.label));
    copy_menu("copy", r.value, s.button_copy);
}

namespace {

void show_box(const Palette& p, const char* heading, const std::vector<Row>& rows, float width, float pad,
              const Strings& s) {
    const GroupFrame frame(p, width);
    label(heading, 15, p.heading_text);
    space(4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        row(rows[i], frame.inner_width(), p, s);
        ImGui::PopID();
    }
    // The item spacing after the last row is part of the padding.
    const float extra = pad - ImGui::GetStyle().ItemSpacing.y;
    if (extra > 0) ImGui::Dummy(ImVec2(1, extra));
}

}  // namespace

void show(const Palette& p, const CalcResult& result, const Strings& s) {
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float left_w = std::floor((avail - gap) * 0.5f);
    const float right_w = avail - gap - left_w;

    const auto [left_box, right_box] = detail_rows(result, s);
    const std::vector<Row>& left = left_box.rows;
    const std::vector<Row>& right = right_box.rows;
    const float left_h = rows_height(left, left_w - 2 * GROUP_MARGIN);
    const float right_h = rows_height(right, right_w - 2 * GROUP_MARGIN);

    ImGui::PushID("details");
    ImGui::PushID("left");
    show_box(p, left_box.heading, left, left_w,
             std::max(0.0f, right_h - left_h), s);
    probe::item("details/box/left");
    ImGui::PopID();
    ImGui::SameLine(0, gap);
    ImGui::PushID("right");
    show_box(p, right_box.heading, right, right_w,
             std::max(0.0f, left_h - right_h), s);
    probe::item("details/box/right");
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace cidrova::details_panel
