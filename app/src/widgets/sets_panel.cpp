// [SECTION] The lists and the operation
// [SECTION] The result
// [SECTION] The picture
// [SECTION] Page
#include "widgets/sets_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>
#include <vector>

#include "probe.hpp"
#include "text/export_format.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"
#include "widgets/field_controls.hpp"
#include "widgets/input_panel.hpp"
#include "widgets/network_table.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::sets_panel {

namespace {

// The letters of the lists are the same in every language, like the
// operations' signs that use them.
constexpr const char* LIST_NAMES[] = {"A", "B"};

// Gives the sign that stands for the operation; show_picture uses it to name the result's row. The
// return after the switch covers a value that is none of the three enumerators and falls back to
// the union's sign.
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
void show_lists(const Palette& p, SetsPage& page, ViewState& view, IpVersion ip_version, const Strings& s) {
    constexpr float GAP = 8;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float half = std::floor((avail - GAP) / 2);
    const bool v6 = ip_version == IpVersion::V6;
    // Each group in an ID scope of its own: their Load File buttons share a label.
    ImGui::PushID("a");
    panel_parts::network_list_group(p, s.heading_list_a, v6 ? "2001:db8::/32" : "10.0.0.0/16",
                                    {"##sets_a", "sets/load_a", "sets/input_a"}, page.input_a, view.fields[0],
                                    page.sources[0], s, s.hint_one_entry_per_line, half);
    ImGui::PopID();
    ImGui::SameLine(0, avail - 2 * half);
    ImGui::PushID("b");
    panel_parts::network_list_group(p, s.heading_list_b, v6 ? "2001:db8:8000::/33" : "10.0.128.0/17\n10.0.0.1-10.0.0.99",
                                    {"##sets_b", "sets/load_b", "sets/input_b"}, page.input_b, view.fields[1],
                                    page.sources[1], s, s.hint_one_entry_per_line, half);
    ImGui::PopID();
}

// The operation toggles and the block field on one row, every item
// vertically centred on the toggles.
void show_operation(const Palette& p, SetsPage& page, const Strings& s) {
    const GroupFrame frame(p);
    const float top = ImGui::GetCursorPosY();
    const auto centre = [&](float height) { ImGui::SetCursorPosY(top + std::floor((SEGMENT_HEIGHT - height) * 0.5f)); };
    const float label_h = prop(12)->FontSize * ImGui::GetIO().FontGlobalScale;
    const float field_h = field_height();

    centre(label_h);
    label(s.label_operation, 12, p.muted_text);
    ImGui::SameLine();
    centre(SEGMENT_HEIGHT);
    const std::pair<int, const char*> segments[] = {
        {static_cast<int>(SetOperation::Union), s.op_union},
        {static_cast<int>(SetOperation::Intersection), s.op_intersection},
        {static_cast<int>(SetOperation::Difference), s.op_difference},
    };
    const char* tips[] = {s.tip_union, s.tip_intersection, s.tip_difference};
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    int op = static_cast<int>(page.operation);
    segmented_control(p, op, segments, {});
    page.operation = static_cast<SetOperation>(op);
    // Each sign with its meaning in words, for those who do not read them.
    float x = origin.x;
    for (std::size_t i = 0; i < std::size(segments); ++i) {
        const float w = segmented_control_width(std::span(&segments[i], 1));
        if (ImGui::IsWindowHovered() &&
            ImGui::IsMouseHoveringRect(ImVec2(x, origin.y), ImVec2(x + w, origin.y + SEGMENT_HEIGHT))) {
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
    text_field(p, "##blocks", page.block_input, 40, FontFamily::Monospace, 13);
    probe::item("sets/blocks");
}

// [SECTION] The result

// The widest text of the table's columns, measured once per result: all of
// a list of networks, the first and last rows of a list of blocks (which
// all have one size, so their texts differ little).
void measure_columns(const SetsResult& r, ViewState& view, std::uint64_t result) {
    constexpr u128 SAMPLE = 2048;
    network_table::ColumnMeasure measure;
    if (r.blocks && r.rows > 2 * SAMPLE) {
        for (u128 i = 0; i < SAMPLE; ++i) measure.add(r.row(i));
        for (u128 i = r.rows.saturated() - SAMPLE; i < r.rows; ++i) measure.add(r.row(i));
    } else {
        r.for_each_row([&](const Subnet& n) { measure.add(n); });
    }
    measure.finish(r.rows, view.widths);
    view.widths_for = result;
}

// The counts, side by side while they fit, each on a line of its own where
// they do not.
void show_counts(const Palette& p, const SetsResult& r, const Strings& s) {
    std::vector<std::string> counts;
    if (r.blocks) {
        // A result in blocks states their prefix length beside the number of rows, while a list of
        // networks has no single prefix to name.
        counts.push_back(fill(s.count_blocks, std::to_string(r.blocks->prefix()), format_with_commas(r.rows)));
    } else {
        counts.push_back(fill(s.count_networks, format_with_commas(r.rows)));
    }
    // The families are counted apart, and a result that holds both gets a line of text for each.
    if (r.has_v4) counts.push_back(fill(s.count_ipv4_addresses, format_with_commas(r.addresses_v4)));
    if (r.has_v6) counts.push_back(fill(s.count_ipv6_addresses, format_with_commas(r.addresses_v6)));
    constexpr float GAP = 24;
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) {
            // The last item is the label drawn in the previous pass, and its right edge is in
            // screen coordinates like `right`. If it ends at 300 and `right` is 500, a text 170
            // wide ends at 494 and stays on the line; one 180 wide would end at 504 and starts a
            // new line.
            const float after = ImGui::GetItemRectMax().x + GAP;
            if (after + text_width(counts[i], FontFamily::Proportional, 12) <= right) ImGui::SameLine(0, GAP);
        }
        label(counts[i], 12, p.strong_text);
    }
}

// The clicks of one frame. show_result only reports them; show carries them out once the page is
// drawn and its ID scope is closed.
struct ResultActions {
    bool copy = false;
    bool exported = false;
};

ResultActions show_result(const Palette& p, SetsPage& page, ViewState& view, const Strings& s) {
    const SetsCache& cache = *page.cache;
    const SetsResult& r = *page.result;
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
    // Among the counts, as it says what they leave out.
    if (const auto note = sets_page::left_out_note(r, s)) label(*note, 12, p.warning);

    if (r.rows == 0) {
        // No row may still mean addresses: IPv4 ones left out, or none in a
        // block of the size. The counts say that.
        if (r.set.range_count() == 0) {
            space(4);
            label(s.text_empty_result, 12, p.muted_text);
        }
        return actions;
    }
    if (!r.listed()) {
        space(4);
        label(fill(s.warn_too_many_blocks, format_with_commas(MAX_LISTED_BLOCKS)), 12, p.warning);
        return actions;
    }

    space(4);
    if (view.widths_for != cache.generation) measure_columns(r, view, cache.generation);
    network_table::show("sets_rows", s.col_network, r.rows, view.widths, [&](u128 row) { return r.row(row); }, p, s);
    return actions;
}

// The file of an export: the networks one a line for a text file, their
// table otherwise.
std::string export_content(const SetsResult& r, const std::filesystem::path& path, const Strings& s) {
    // The same text as Copy puts on the clipboard. For other paths, the extension decides the
    // table's format.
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
constexpr float ROWS_HEIGHT = 2 * ROW_PITCH + BAR_HEIGHT;  // the three rows, top of A to bottom of the result
constexpr float AXIS_TOP = ROWS_HEIGHT + 2;                // the labels of the axis, under the rows
constexpr float AXIS_HEIGHT = 14;
constexpr float LABEL_GAP = 12;  // the least room between two labels of the axis
// In the order of the rows: A, B, result. draw_family indexes this, the names and FamilyBars::rows
// with the same number.
constexpr Rgba ROW_COLOURS[3] = {CATEGORY_COLOURS[0], CATEGORY_COLOURS[1], CATEGORY_COLOURS[4]};

// The column of the rows' names: the widest name and a gap.
float names_width(const char* result_name) {
    float w = 0;
    for (const char* n : {LIST_NAMES[0], LIST_NAMES[1], result_name}) {
        w = std::max(w, text_width(n, FontFamily::Monospace, 12));
    }
    return w + 12;
}

// A break of the axis across a row: the row's track stops on either side,
// and two slanted strokes mark the addresses left out.
void draw_break_mark(ImDrawList* dl, float x0, float x1, float top, ImU32 colour) {
    const float mid = (x0 + x1) * 0.5f;
    const float lean = std::min(3.0f, (x1 - x0) * 0.25f);
    for (const float at : {mid - 2.0f, mid + 2.0f}) {
        dl->AddLine(ImVec2(at - lean, top + BAR_HEIGHT), ImVec2(at + lean, top), colour, 1.5f);
    }
}

// The labels under the axis: its two ends always, then around each break
// the last address before it and the first after it, where each fits
// without touching a label already placed.
void draw_axis_labels(const Palette& p, const set_axis::Axis& axis, float track_left, float track_w, float top) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImFont* f = mono(10);
    const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    struct Placed {
        float x0, x1;
    };
    std::vector<Placed> placed;
    const auto place = [&](u128 address, float at, bool right_aligned, bool always) {
        char buf[48];
        const std::string_view text(buf, write_address(axis.family, address, buf));
        const float w = f->CalcTextSizeA(h, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
        const float x0 = std::max(0.0f, right_aligned ? at - w : at);
        const float x1 = x0 + w;
        if (!always) {
            if (x1 > track_w) return;
            for (const Placed& q : placed) {
                if (x0 < q.x1 + LABEL_GAP && q.x0 < x1 + LABEL_GAP) return;
            }
        }
        placed.push_back({x0, x1});
        const ImVec2 a(track_left + x0, top);
        dl->AddText(f, h, a, col(p.muted_text), text.data(), text.data() + text.size());
        if (probe::enabled) probe::rect(std::string("text:").append(text), a, ImVec2(a.x + w, a.y + h));
    };
    place(axis.segments.front().first, 0, false, true);
    place(axis.segments.back().last, track_w, true, true);
    for (std::size_t i = 1; i + 1 < axis.segments.size(); ++i) {
        const set_axis::Segment& s = axis.segments[i];
        if (!s.is_break) continue;
        place(s.last + 1, s.x1, false, false);
        place(s.first - 1, s.x0, true, false);
    }
}

// The stretch of addresses under the pointer, from the first of its segment
// to the last, and how many they are: the width of a run says little of its
// size once breaks and least widths bend the scale.
void segment_tooltip(const Palette& p, const set_axis::Axis& axis, float track_left, float top, const Strings& s) {
    if (!ImGui::IsWindowHovered()) return;
    const ImVec2 mouse = ImGui::GetMousePos();
    if (mouse.y < top || mouse.y >= top + ROWS_HEIGHT) return;
    const float x = mouse.x - track_left;
    const auto it = std::find_if(axis.segments.begin(), axis.segments.end(),
                                 [&](const set_axis::Segment& seg) { return x >= seg.x0 && x < seg.x1; });
    if (it == axis.segments.end()) return;
    const AddressRange range{axis.family, it->first, it->last};
    const char* count = axis.family == Family::V4 ? s.count_ipv4_addresses : s.count_ipv6_addresses;
    ImGui::BeginTooltip();
    label(range.to_string(), 13, p.strong_text, true);
    label(fill(count, format_with_commas(range.address_count())), 12, p.muted_text);
    ImGui::EndTooltip();
}

// One family: the rows A, B and the result, each a track with its bars,
// named at the left in a column `name_w` wide (names_width), the breaks of
// the axis marked across them, and under them the labels of the axis.
void draw_family(const Palette& p, const set_axis::FamilyRows& f, const char* result_name, float name_w,
                 const Strings& s) {
    const char* names[3] = {LIST_NAMES[0], LIST_NAMES[1], result_name};
    const std::vector<set_axis::Segment>& segments = f.axis.segments;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float track_left = origin.x + name_w;
    const float track_w = segments.back().x1;  // the width the axis was laid out for
    ImGui::Dummy(ImVec2(name_w + track_w, 3 * ROW_PITCH + AXIS_HEIGHT));
    if (!ImGui::IsItemVisible()) return;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImFont* name_font = mono(12);
    const float name_h = name_font->FontSize * ImGui::GetIO().FontGlobalScale;
    const char* family = f.axis.family == Family::V4 ? "v4" : "v6";
    const ImU32 mark = col(p.muted_text);
    for (std::size_t row = 0; row < 3; ++row) {
        const float top = origin.y + ROW_PITCH * static_cast<float>(row);
        dl->AddText(name_font, name_h, ImVec2(origin.x, top + (BAR_HEIGHT - name_h) * 0.5f), col(p.muted_text),
                    names[row]);
        // The track in pieces between the breaks.
        float piece = 0;
        for (std::size_t i = 0; i <= segments.size(); ++i) {
            if (i < segments.size() && !segments[i].is_break) continue;
            const float end = i < segments.size() ? segments[i].x0 : track_w;
            if (end > piece) {
                dl->AddRectFilled(ImVec2(track_left + piece, top), ImVec2(track_left + end, top + BAR_HEIGHT),
                                  col(p.map_strip), 2);
            }
            if (i < segments.size()) {
                draw_break_mark(dl, track_left + segments[i].x0, track_left + segments[i].x1, top, mark);
                piece = segments[i].x1;
            }
        }
        const std::string track = std::string("sets/track/") + family + "/" + std::to_string(row);
        probe::rect(track, ImVec2(track_left, top), ImVec2(track_left + track_w, top + BAR_HEIGHT));
        const ImU32 fill_colour = col(ROW_COLOURS[row]);
        for (std::size_t i = 0; i < f.rows[row].size(); ++i) {
            const set_axis::Bar& bar = f.rows[row][i];
            const ImVec2 ba(track_left + bar.x0, top);
            const ImVec2 bb(track_left + bar.x1, top + BAR_HEIGHT);
            dl->AddRectFilled(ba, bb, fill_colour, std::min(2.0f, (bar.x1 - bar.x0) * 0.5f));
            if (probe::enabled) probe::rect(track + "/bar/" + std::to_string(i), ba, bb);
        }
    }
    if (probe::enabled) {
        std::size_t k = 0;
        for (const set_axis::Segment& seg : segments) {
            if (!seg.is_break) continue;
            probe::rect(std::string("sets/break/") + family + "/" + std::to_string(k++),
                        ImVec2(track_left + seg.x0, origin.y), ImVec2(track_left + seg.x1, origin.y + ROWS_HEIGHT));
        }
    }
    draw_axis_labels(p, f.axis, track_left, track_w, origin.y + AXIS_TOP);
    segment_tooltip(p, f.axis, track_left, origin.y, s);
}

void show_picture(const Palette& p, const SetsPage& page, ViewState& view, const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_network_visualisation, 13, p.heading_text);
    space(4);
    const float width = std::max(ImGui::GetContentRegionAvail().x, 200.0f);
    const char* result_name = operation_label(page.operation, s);
    const float name_w = names_width(result_name);
    const float picture_width = width - name_w;
    if (view.picture_for != page.cache->generation || view.picture_width != picture_width) {
        view.picture = sets_page::picture(page, picture_width);
        view.picture_for = page.cache->generation;
        view.picture_width = picture_width;
    }
    const std::vector<set_axis::FamilyRows>& families = view.picture;
    for (std::size_t i = 0; i < families.size(); ++i) {
        if (i > 0) space(8);
        draw_family(p, families[i], result_name, name_w, s);
    }
}

}  // namespace

// [SECTION] Page

void show(const PageFrame& f, SetsPage& page, ViewState& view) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    const SetsCache& cache = sets_page::cache(page);
    follow_text_changes(view.fields[0], cache.text_changes[0]);
    follow_text_changes(view.fields[1], cache.text_changes[1]);
    ImGui::PushID("sets");
    show_lists(p, page, view, f.family, s);
    space(8);
    show_operation(p, page, s);

    space(8);
    if (page.error) {
        // Wrapped at the page's edge: a range's error quotes two addresses
        // and the reason of one of them, longer than a row in some languages.
        wrapped_label(*page.error, 13, p.error);
        space(4);
    }
    ResultActions actions;
    if (page.result) {
        actions = show_result(p, page, view, s);
        if (cache.a.set.range_count() + cache.b.set.range_count() > 0) {
            space(8);
            show_picture(p, page, view, s);
        }
    }
    ImGui::PopID();
    if (actions.copy) ImGui::SetClipboardText(sets_page::rows_text(*page.result).c_str());
    if (actions.exported) {
        const SetsResult& r = *page.result;
        run_list_export(s, f.status, [&](const std::filesystem::path& path) { return export_content(r, path, s); });
    }
}

}  // namespace cidrova::sets_panel
