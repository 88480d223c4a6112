// [SECTION] Drawing the results
// [SECTION] Drawing the bars
// [SECTION] Page
#include "widgets/overlap_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::overlap_panel {

using overlap_bars::BarGroup;
using overlap_bars::BarLayout;

// [SECTION] Drawing the results

namespace {

// Returns true when Export was clicked.
bool show_results(const Palette& p, const std::vector<OverlapResult>& results, const Strings& s) {
    const GroupFrame frame(p);
    const auto heading =
        panel_parts::begin_heading_row(s.heading_relationships, 13, p.heading_text, s.button_export);
    const bool export_clicked = export_button("overlap_export", p, s);
    probe::item("overlap/export");
    panel_parts::end_heading_row(heading);
    space(4);

    // Sentences are built for the visible rows only, every frame, so they
    // follow the interface language at once.
    std::string sentence;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(std::min<std::size_t>(results.size(), INT_MAX)));
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            const OverlapResult& r = results[static_cast<std::size_t>(k)];
            const bool apart = r.relationship == Relationship::NoOverlap;
            sentence = apart ? "\xE2\x9C\x85 " : "\xE2\x9A\xA0 ";
            sentence += s.overlap_description(r);
            label(sentence, 12, apart ? p.success : p.error);
        }
    }
    clipper.End();
    return export_clicked;
}

// [SECTION] Drawing the bars

constexpr float ROW_PITCH = 24;
constexpr float BAR_HEIGHT = 20;

void draw_bar_group(const Palette& p, const BarGroup& g, const std::vector<BarLayout>& layout, float width,
                    bool outlines) {
    const ImVec2 area_min = ImGui::GetCursorScreenPos();
    const auto row_count = static_cast<std::uint32_t>(g.rows.size());
    const ImVec2 area_max(area_min.x + width, area_min.y + ROW_PITCH * static_cast<float>(row_count));
    ImGui::Dummy(ImVec2(width, area_max.y - area_min.y));
    if (!ImGui::IsItemVisible()) return;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(area_min, area_max, true);
    // Only the rows inside the visible part of the area are drawn.
    const ImVec2 clip_min = dl->GetClipRectMin();
    const ImVec2 clip_max = dl->GetClipRectMax();
    const auto first = static_cast<std::uint32_t>(std::max(0.0f, std::floor((clip_min.y - area_min.y) / ROW_PITCH)));
    const auto last = static_cast<std::uint32_t>(
        std::clamp(std::ceil((clip_max.y - area_min.y) / ROW_PITCH), 0.0f, static_cast<float>(row_count)));

    ImFont* f = mono(10);
    const float text_h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    const char* family = g.family == Family::V4 ? "v4/" : "v6/";
    std::array<char, 64> cidr{};
    for (std::uint32_t r = first; r < last; ++r) {
        const std::uint32_t pos = g.rows[r];
        const std::uint32_t index = g.sorted[pos];
        const BarLayout& l = layout[pos];
        const float top = area_min.y + ROW_PITCH * static_cast<float>(r);
        const ImVec2 a(std::max(area_min.x, area_min.x + l.x), top);
        const ImVec2 b(std::min(area_max.x, area_min.x + l.x + l.width), top + BAR_HEIGHT);
        const ImU32 fill = col(CATEGORY_COLOURS[index % 10]);
        const bool outlined = outlines && g.overlaps_another(pos);
        if (!outlined) {
            dl->AddRectFilled(a, b, fill, corner_radius(a, b, 2));
        } else {
            // The fill stops where the outline starts: under the outline's
            // anti-aliased corners it would show as a fringe of bar colour.
            // AddRect strokes half a pixel inside the rectangle it is given,
            // so this path runs 1 point inside the bar: the 2-point line
            // covers exactly the bar's outer 2 points, and its corners
            // (radius 1 on the path) round like the bar's.
            if (b.x - a.x > 4 && b.y - a.y > 4) {
                dl->AddRectFilled(ImVec2(a.x + 2, a.y + 2), ImVec2(b.x - 2, b.y - 2), fill);
            }
            const ImVec2 inner_min(a.x + 0.5f, a.y + 0.5f);
            const ImVec2 inner_max(b.x - 0.5f, b.y - 0.5f);
            // AddRect paths its outline half a point inside what it is given.
            const float radius =
                corner_radius(ImVec2(inner_min.x + 0.5f, inner_min.y + 0.5f), ImVec2(inner_max.x - 0.5f, inner_max.y - 0.5f), 1);
            dl->AddRect(inner_min, inner_max, col(p.error), radius, 0, 2);
        }

        const std::string_view text(cidr.data(), g.networks[index].write_cidr(cidr.data()));
        const float text_w = f->CalcTextSizeA(text_h, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
        ImVec2 at;
        if (b.x - a.x > text_w + 4) {
            at = ImVec2(a.x + (b.x - a.x - text_w) * 0.5f, a.y + (BAR_HEIGHT - text_h) * 0.5f);
            dl->AddText(f, text_h, at, col(WHITE), text.data(), text.data() + text.size());
        } else {
            at = ImVec2(b.x + 4, a.y + (BAR_HEIGHT - text_h) * 0.5f);
            // A narrow bar at the right end of the area would have its label
            // clipped away entirely; that label goes left of the bar instead.
            if (at.x + text_w > area_max.x && a.x - 4 - text_w >= area_min.x) at.x = a.x - 4 - text_w;
            dl->AddText(f, text_h, at, col(p.strong_text), text.data(), text.data() + text.size());
        }
        if (probe::enabled) {
            const std::string id = std::string(family) + std::to_string(index);
            probe::rect("overlap/bar/" + id, a, b);
            probe::rect("overlap/label/" + id, at, ImVec2(at.x + text_w, at.y + text_h));
            probe::rect(std::string("text:").append(text), at, ImVec2(at.x + text_w, at.y + text_h));
            if (outlined) probe::rect("overlap/outline/" + id, a, b);
        }
    }
    dl->PopClipRect();
}

void draw_overlap_bars(const Palette& p, const OverlapCache& cache, ViewState& view, bool outlines,
                       const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_network_visualisation, 13, p.heading_text);
    space(4);
    // The bars are laid out once per list and width, not every frame.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 200.0f);
    if (view.layout_for != cache.text_changes || view.layout_width != width) {
        view.layouts.clear();
        for (const BarGroup& g : cache.groups) view.layouts.push_back(overlap_bars::layout_bar_group(g, width));
        view.layout_for = cache.text_changes;
        view.layout_width = width;
    }
    for (std::size_t i = 0; i < cache.groups.size(); ++i) {
        if (i > 0) space(8);
        draw_bar_group(p, cache.groups[i], view.layouts[i], width, outlines);
    }
}

}  // namespace

// [SECTION] Page

void show(const PageFrame& f, OverlapPage& page, ViewState& view) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    const OverlapCache& cache = overlap_page::cache(page);
    follow_text_changes(view.field, cache.text_changes);
    ImGui::PushID("overlap");

    const char* example = f.family == IpVersion::V6 ? "2001:db8::/32\n2001:db8:1::/48\nfd00::/8"
                                                       : "10.0.0.0/8\n10.1.0.0/16\n192.168.1.0/24";
    panel_parts::network_list_group(p, s.heading_overlap, example, {"##overlap_input", "overlap/load", "overlap/input"},
                                    page.input, view.field, page.source, s);

    space(8);
    if (page.error) {
        label(*page.error, 13, p.error);
        space(4);
    }
    const std::vector<OverlapResult>& results = page.results;
    const bool export_clicked = !results.empty() && show_results(p, results, s);
    if (cache.network_count >= 2) {
        space(8);
        draw_overlap_bars(p, cache, view, !results.empty(), s);
    }
    ImGui::PopID();
    if (export_clicked) {
        run_export(s, f.status, [&](ExportFormat format) { return export_overlap_results(results, s, format); });
    }
}

}  // namespace cidrova::overlap_panel
