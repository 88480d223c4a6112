// [SECTION] Heights
// [SECTION] Fields and answers
// [SECTION] Boxes
//
// The EUI-64 and NAT64 boxes of the calculator page.
#include "widgets/address_builder_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "fonts.hpp"
#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/details_panel.hpp"
#include "widgets/field_controls.hpp"
#include "widgets/input_panel.hpp"

namespace cidrova::address_builder_panel {

namespace {

// What the fields show while empty: for the prefixes, what an empty field
// stands for.
constexpr const char* EUI64_PREFIX_EXAMPLE = "2001:db8::/64";
constexpr const char* MAC_EXAMPLE = "00:1a:2b:3c:4d:5e";
constexpr const char* IPV4_EXAMPLE = "192.0.2.33";
constexpr const char* IPV6_EXAMPLE = "64:ff9b::192.0.2.33";

// What a box shows under its fields: the rows of the answer, or the
// sentence of what is wrong, or nothing while the tool has nothing to read.
struct Answer {
    std::vector<DetailRow> rows;
    std::optional<std::string> error;
};

// [SECTION] Heights
//
// Both boxes are as tall as the taller one, as the details boxes are: the
// heights of what each holds are known before drawing, item by item, each
// with the item spacing after it.

float spacing() { return ImGui::GetStyle().ItemSpacing.y; }
float scale() { return ImGui::GetIO().FontGlobalScale; }

float heading_height() { return prop(15)->FontSize * scale() + spacing() + 4; }

float field_row_height() { return field_height() + spacing(); }

float answer_height(const Answer& a, float width) {
    if (a.error) {
        ImFont* f = prop(12);
        const std::string& e = *a.error;
        return f->CalcTextSizeA(f->FontSize * scale(), FLT_MAX, width, e.data(), e.data() + e.size()).y + spacing();
    }
    return details_panel::rows_height(a.rows, width);
}

// [SECTION] Fields and answers

// A label in a column `label_width` wide, then a field to the box's right
// edge.
void field_row(const Palette& p, const char* text, float label_width, const char* id, std::string& value,
               const char* example, std::string_view probe_name) {
    const float left = ImGui::GetCursorScreenPos().x;
    row_label(text, 12, p.muted_text);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(
        ImVec2(left + label_width + ImGui::GetStyle().ItemSpacing.x, ImGui::GetCursorScreenPos().y));
    text_field(p, id, value, std::max(40.0f, ImGui::GetContentRegionAvail().x), FontFamily::Monospace, 13, example);
    probe::item(probe_name);
}

float label_column(std::initializer_list<const char*> labels) {
    float w = 0;
    for (const char* l : labels) w = std::max(w, text_width(l, FontFamily::Proportional, 12));
    return std::ceil(w);
}

void show_answer(const Palette& p, const Answer& a, float width, const Strings& s) {
    if (a.error) {
        wrapped_label(*a.error, 12, p.error);
        return;
    }
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        details_panel::row(a.rows[i], width, p, s, "builder/");
        ImGui::PopID();
    }
}

// The padding after the last item that brings a box to `height`.
void pad_to(float height, float content) {
    const float extra = height - content - spacing();
    if (extra > 0) ImGui::Dummy(ImVec2(1, extra));
}

Answer eui64_answer(const AddressBuilder& b, const Strings& s) {
    Answer a;
    if (b.eui64) a.rows = eui64_rows(*b.eui64, s);
    a.error = b.eui64_error;
    return a;
}

Answer nat64_answer(const AddressBuilder& b, const Strings& s) {
    Answer a;
    if (b.nat64) {
        if (b.nat64_extract) {
            a.rows.push_back({s.label_nat64, b.nat64->ipv4.to_string(), true});
        } else {
            a.rows.push_back({s.label_nat64_address, nat64_address_text(*b.nat64), true});
        }
    }
    a.error = b.nat64_error;
    return a;
}

}  // namespace

// [SECTION] Boxes

void show(const Palette& p, AddressBuilder& b, std::string_view network, const Strings& s) {
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float left_w = std::floor((avail - gap) * 0.5f);
    const float right_w = avail - gap - left_w;
    const float left_inner = left_w - 2 * GROUP_MARGIN;
    const float right_inner = right_w - 2 * GROUP_MARGIN;

    const Answer eui64 = eui64_answer(b, s);
    const Answer nat64 = nat64_answer(b, s);
    const float left_h = heading_height() + 2 * field_row_height() + answer_height(eui64, left_inner);
    const float right_h = heading_height() + 2 * field_row_height() + SEGMENT_HEIGHT + spacing() +
                          answer_height(nat64, right_inner);
    const float height = std::max(left_h, right_h);
    const std::string network_text(network);

    ImGui::PushID("builder");
    {
        ImGui::PushID("eui64");
        const GroupFrame frame(p, left_w);
        label(s.heading_eui64, 15, p.heading_text);
        space(4);
        const float column = label_column({s.label_network_prefix, s.label_mac_address});
        field_row(p, s.label_network_prefix, column, "##prefix", b.eui64_prefix,
                  network.empty() ? EUI64_PREFIX_EXAMPLE : network_text.c_str(), "builder/eui64/prefix");
        field_row(p, s.label_mac_address, column, "##mac", b.mac, MAC_EXAMPLE, "builder/eui64/mac");
        show_answer(p, eui64, frame.inner_width(), s);
        pad_to(height, left_h);
        ImGui::PopID();
    }
    probe::item("builder/box/eui64");
    ImGui::SameLine(0, gap);
    {
        ImGui::PushID("nat64");
        const GroupFrame frame(p, right_w);
        label(s.heading_nat64, 15, p.heading_text);
        space(4);
        const float column = label_column({s.label_network_prefix, s.label_address});
        field_row(p, s.label_network_prefix, column, "##prefix", b.nat64_prefix,
                  std::string(address_builder::NAT64_WELL_KNOWN_PREFIX).c_str(), "builder/nat64/prefix");
        int direction = b.nat64_extract ? 1 : 0;
        const std::pair<int, const char*> directions[] = {{0, s.nat64_embed}, {1, s.nat64_extract}};
        if (segmented_control(p, direction, directions, {})) b.nat64_extract = direction == 1;
        field_row(p, s.label_address, column, "##address", b.nat64_address, b.nat64_extract ? IPV6_EXAMPLE : IPV4_EXAMPLE,
                  "builder/nat64/address");
        show_answer(p, nat64, frame.inner_width(), s);
        pad_to(height, right_h);
        ImGui::PopID();
    }
    probe::item("builder/box/nat64");
    ImGui::PopID();
}

}  // namespace cidrova::address_builder_panel
