// [SECTION] The lists and the operation
// [SECTION] The result
// [SECTION] The picture
// [SECTION] Page
#include "widgets/sets_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

#include "probe.hpp"
#include "text/export_format.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"
#include "widgets/input_panel.hpp"
#include "widgets/network_table.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::sets_panel {

namespace {

// The letters of the lists are the same in every language, like the
// operations' signs that use them.
constexpr const char* LIST_NAMES[] = {"A", "B"};

const char* operation_label(SetOperation op, const Strings& s) {
    switch (op) {
        case SetOperation::Union: return s.op_union;
        case SetOperation::Intersection: return s.op_intersection;
        case SetOperation::Difference: return s.op_difference;
    }
    return s.op_union;
}

// [SECTION] The lists and the operation

// The two list groups side by side, each half the page wide.
void show_lists(const Palette& p, SetsPage& page, SetsCache& cache, IpVersion ip_version, const Strings& s) {
    constexpr float GAP = 8;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float half = std::floor((avail - GAP) / 2);
    const bool v6 = ip_version == IpVersion::V6;
    // Each group in an ID scope of its own: their Load File buttons share a label.
    ImGui::PushID("a");
    panel_parts::network_list_group(p, s.heading_list_a, v6 ? "2001:db8::/32" : "10.0.0.0/16",
                                    {"##sets_a", "sets/load_a", "sets/input_a"}, page.sets_input_a, cache.field_a, s,
                                    s.hint_one_entry_per_line, half);
    ImGui::PopID();
    ImGui::SameLine(0, avail - 2 * half);
    ImGui::PushID("b");
    panel_parts::network_list_group(p, s.heading_list_b, v6 ? "2001:db8:8000::/33" : "10.0.128.0/17\n10.0.0.1-10.0.0.99",
                                    {"##sets_b", "sets/load_b", "sets/input_b"}, page.sets_input_b, cache.field_b, s,
                                    s.hint_one_entry_per_line, half);
    ImGui::PopID();
}

// The operation toggles and the block field on one row, every item
// vertically centred on the toggles.
void show_operation(const Palette& p, SetsPage& page, const Strings& s) {
    constexpr float ROW_HEIGHT = 28;  // the toggles' height
    const GroupFrame frame(p);
    const float top = ImGui::GetCursorPosY();
    const auto centre = [&](float height) { ImGui::SetCursorPosY(top + std::floor((ROW_HEIGHT - height) * 0.5f)); };
    const float label_h = prop(12)->FontSize * ImGui::GetIO().FontGlobalScale;
    const float field_h = mono(13)->FontSize * ImGui::GetIO().FontGlobalScale + 2 * ImGui::GetStyle().FramePadding.y;

    centre(label_h);
    label(s.label_operation, 12, p.muted_text);
    ImGui::SameLine();
    centre(ROW_HEIGHT);
    const std::pair<int, const char*> segments[] = {
        {static_cast<int>(SetOperation::Union), s.op_union},
        {static_cast<int>(SetOperation::Intersection), s.op_intersection},
        {static_cast<int>(SetOperation::Difference), s.op_difference},
    };
    const char* tips[] = {s.tip_union, s.tip_intersection, s.tip_difference};
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    int op = static_cast<int>(page.sets_operation);
    segmented_control(p, op, segments, {});
    page.sets_operation = static_cast<SetOperation>(op);
    // Each sign with its meaning in words, for those who do not read them.
    float x = origin.x;
    for (std::size_t i = 0; i < std::size(segments); ++i) {
        const float w = segmented_control_width(std::span(&segments[i], 1));
        if (ImGui::IsWindowHovered() &&
            ImGui::IsMouseHoveringRect(ImVec2(x, origin.y), ImVec2(x + w, origin.y + ROW_HEIGHT))) {
            ImGui::BeginTooltip();
            label(tips[i], 13, p.strong_text);
            ImGui::EndTooltip();
        }
        x += w + 1;
    }

    ImGui::SameLine(0, 24);
    centre(label_h);
    label(s.label_as_blocks, 12, p.muted_text);
    ImGui::SameLine(0, 2);
    centre(field_h);
    text_field(p, "##blocks", page.sets_block_input, 40, FontFamily::Monospace, 13);
    probe::item("sets/blocks");
}

// [SECTION] The result

// The widest text of the table's columns, measured once per result: all of
// a list of networks, the first and last rows of a list of blocks (which
// all have one size, so their texts differ little).
void measure_columns(const SetsResult& r, SetsCache& cache) {
    constexpr u128 SAMPLE = 2048;
    network_table::ColumnMeasure measure;
    if (r.blocks && r.rows > 2 * SAMPLE) {
        for (u128 i = 0; i < SAMPLE; ++i) measure.add(r.row(i));
        for (u128 i = r.rows.saturated() - SAMPLE; i < r.rows; ++i) measure.add(r.row(i));
    } else {
        r.for_each_row([&](const Subnet& n) { measure.add(n); });
    }
    measure.finish(r.rows, cache.widths);
    cache.widths_for = cache.generation;
}

// The counts, side by side while they fit, each on a line of its own where
// they do not.
void show_counts(const Palette& p, const SetsResult& r, const Strings& s) {
    std::vector<std::string> counts;
    if (r.blocks) {
        counts.push_back(fill(s.count_blocks, std::to_string(r.blocks->prefix()), format_with_commas(r.rows)));
    } else {
        counts.push_back(fill(s.count_networks, format_with_commas(r.rows)));
    }
    if (r.has_v4) counts.push_back(fill(s.count_ipv4_addresses, format_with_commas(r.addresses_v4)));
    if (r.has_v6) counts.push_back(fill(s.count_ipv6_addresses, format_with_commas(r.addresses_v6)));
    constexpr float GAP = 24;
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) {
            const float after = ImGui::GetItemRectMax().x + GAP;
            if (after + text_width(counts[i], FontFamily::Proportional, 12) <= right) ImGui::SameLine(0, GAP);
        }
        label(counts[i], 12, p.strong_text);
    }
}

struct ResultActions {
    bool copy = false;
    bool exported = false;
};

ResultActions show_result(const Palette& p, SetsPage& page, SetsCache& cache, const Strings& s) {
    const SetsResult& r = *page.sets_result;
    ResultActions actions;
    const GroupFrame frame(p);
    if (r.listed()) {
        const float buttons = button_width(s.button_copy) + ImGui::GetStyle().ItemSpacing.x + button_width(s.button_export);
        const auto heading = panel_parts::begin_heading_row(s.heading_result, 13, p.heading_text, buttons);
        actions.copy = button(s.button_copy, p);
        probe::item("sets/copy");
        ImGui::SameLine();
        actions.exported = export_button("sets_export", p, s);
        probe::item("sets/export");
        panel_parts::end_heading_row(heading);
    } else {
        label(s.heading_result, 13, p.heading_text);
    }
    space(4);
    show_counts(p, r, s);

    if (r.rows == 0) {
        space(4);
        label(s.text_empty_result, 12, p.muted_text);
        return actions;
    }
    if (!r.listed()) {
        space(4);
        label(fill(s.warn_too_many_blocks, format_with_commas(MAX_LISTED_BLOCKS)), 12, p.warning);
        return actions;
    }

    space(4);
    if (cache.widths_for != cache.generation) measure_columns(r, cache);
    network_table::show("sets_rows", s.col_network, r.rows, cache.widths, [&](u128 row) { return r.row(row); }, p, s);
    return actions;
}

// The file of an export: the networks one a line for a text file, their
// table otherwise.
std::string export_content(const SetsResult& r, const std::filesystem::path& path, const Strings& s) {
    if (is_text_export_path(path)) return sets_page::rows_text(r);
    std::string out;
    TableWriter table = begin_set_table(out, s, export_format_for_path(path));
    u128 number = 0;
    r.for_each_row([&](const Subnet& n) { add_set_row(table, ++number, n); });
    table.finish();
    return out;
}

// [SECTION] The picture

constexpr float ROW_PITCH = 24;
constexpr float BAR_HEIGHT = 20;
constexpr float AXIS_HEIGHT = 14;
constexpr Rgba ROW_COLOURS[3] = {CATEGORY_COLOURS[0], CATEGORY_COLOURS[1], CATEGORY_COLOURS[4]};

// One family: the rows A, B and the result, each a track with its bars,
// named at the left, and under them the two ends of the axis.
void draw_family(const Palette& p, set_bars::FamilyBars& f, const char* result_name) {
    const char* names[3] = {LIST_NAMES[0], LIST_NAMES[1], result_name};
    float name_w = 0;
    for (const char* n : names) name_w = std::max(name_w, text_width(n, FontFamily::Monospace, 12));
    name_w += 12;

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 200.0f);
    const float track_left = origin.x + name_w;
    const float track_w = width - name_w;
    const float height = 3 * ROW_PITCH + AXIS_HEIGHT;
    ImGui::Dummy(ImVec2(width, height));
    if (!ImGui::IsItemVisible()) return;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImFont* name_font = mono(12);
    const float name_h = name_font->FontSize * ImGui::GetIO().FontGlobalScale;
    const char* family = f.family == Family::V4 ? "v4" : "v6";
    for (std::size_t row = 0; row < 3; ++row) {
        const float top = origin.y + ROW_PITCH * static_cast<float>(row);
        dl->AddText(name_font, name_h, ImVec2(origin.x, top + (BAR_HEIGHT - name_h) * 0.5f), col(p.muted_text),
                    names[row]);
        const ImVec2 a(track_left, top);
        const ImVec2 b(track_left + track_w, top + BAR_HEIGHT);
        dl->AddRectFilled(a, b, col(p.map_strip), 2);
        const std::string track = std::string("sets/track/") + family + "/" + std::to_string(row);
        probe::rect(track, a, b);
        const ImU32 fill = col(ROW_COLOURS[row]);
        for (std::size_t i = 0; i < f.rows[row].size(); ++i) {
            const set_bars::Bar& bar = f.rows[row][i];
            const ImVec2 ba(track_left + bar.x0, top);
            const ImVec2 bb(track_left + bar.x1, top + BAR_HEIGHT);
            dl->AddRectFilled(ba, bb, fill, std::min(2.0f, (bar.x1 - bar.x0) * 0.5f));
            if (probe::enabled) probe::rect(track + "/bar/" + std::to_string(i), ba, bb);
        }
    }
    // The ends of the axis: its first address and its last.
    ImFont* axis_font = mono(10);
    const float axis_h = axis_font->FontSize * ImGui::GetIO().FontGlobalScale;
    const float axis_top = origin.y + 3 * ROW_PITCH - 2;
    char buf[48];
    const std::string_view first(buf, write_address(f.family, f.first, buf));
    dl->AddText(axis_font, axis_h, ImVec2(track_left, axis_top), col(p.muted_text), first.data(),
                first.data() + first.size());
    if (probe::enabled) probe::rect(std::string("text:").append(first), ImVec2(track_left, axis_top), ImVec2(track_left, axis_top + axis_h));
    const std::string_view last(buf, write_address(f.family, f.last, buf));
    const float last_w = axis_font->CalcTextSizeA(axis_h, FLT_MAX, 0, last.data(), last.data() + last.size()).x;
    dl->AddText(axis_font, axis_h, ImVec2(track_left + track_w - last_w, axis_top), col(p.muted_text), last.data(),
                last.data() + last.size());
    if (probe::enabled) {
        probe::rect(std::string("text:").append(last), ImVec2(track_left + track_w - last_w, axis_top),
                    ImVec2(track_left + track_w, axis_top + axis_h));
    }
}

void show_picture(const Palette& p, SetsPage& page, SetsCache& cache, const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_network_visualisation, 13, p.heading_text);
    space(4);
    const float width = std::max(ImGui::GetContentRegionAvail().x, 200.0f);
    const char* result_name = operation_label(page.sets_operation, s);
    float name_w = 0;
    for (const char* n : {LIST_NAMES[0], LIST_NAMES[1], result_name}) {
        name_w = std::max(name_w, text_width(n, FontFamily::Monospace, 12));
    }
    const float track_w = width - name_w - 12;
    if (cache.bars_width != track_w) {
        for (set_bars::FamilyBars& f : cache.bars) {
            set_bars::layout(f, cache.a.set, cache.b.set, page.sets_result->set, track_w);
        }
        cache.bars_width = track_w;
    }
    for (std::size_t i = 0; i < cache.bars.size(); ++i) {
        if (i > 0) space(8);
        draw_family(p, cache.bars[i], result_name);
    }
}

}  // namespace

// [SECTION] Page

bool show(const Palette& p, SetsPage& page, IpVersion ip_version, const Strings& s) {
    SetsCache& cache = sets_page::cache(page);
    ImGui::PushID("sets");
    show_lists(p, page, cache, ip_version, s);
    space(8);
    show_operation(p, page, s);
    const bool reading = sets_page::update(page, s);

    space(8);
    if (page.sets_error) {
        // Wrapped at the page's edge: a range's error quotes two addresses
        // and the reason of one of them, longer than a row in some languages.
        ImGui::PushTextWrapPos(0);
        label(*page.sets_error, 13, p.error);
        ImGui::PopTextWrapPos();
        space(4);
    }
    ResultActions actions;
    if (page.sets_result) {
        actions = show_result(p, page, cache, s);
        if (!cache.bars.empty()) {
            space(8);
            show_picture(p, page, cache, s);
        }
    }
    ImGui::PopID();
    if (actions.copy) ImGui::SetClipboardText(sets_page::rows_text(*page.sets_result).c_str());
    if (actions.exported) {
        const SetsResult& r = *page.sets_result;
        run_list_export(s, [&](const std::filesystem::path& path) { return export_content(r, path, s); });
    }
    return reading;
}

}  // namespace cidrova::sets_panel
