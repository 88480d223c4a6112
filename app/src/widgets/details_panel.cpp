// The details boxes of the calculator page: every value of the network as a
// label and a copyable value, in two equal columns.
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

struct Row {
    const char* label;
    std::string value;
    bool mono;
};

std::string with_unit(std::string value, const char* unit) { return value.append(" ").append(unit); }

// [SECTION] Rows

std::vector<Row> network_rows(const CalcResult& r, bool is_v4, const Strings& s) {
    const Subnet& n = r.subnet;
    std::vector<Row> rows;
    if (is_v4) {
        rows.push_back({s.label_cidr, n.cidr(), true});
        rows.push_back({s.label_network, n.network_addr_str(), true});
        if (const auto broadcast = n.broadcast_str()) {
            rows.push_back({s.label_broadcast, *broadcast, true});
        } else {
            rows.push_back({s.label_broadcast, n.prefix() == 31 ? s.na_point_to_point : s.na_host_route, false});
        }
        rows.push_back({s.label_first_host, n.first_host_str(), true});
        rows.push_back({s.label_last_host, n.last_host_str(), true});
        rows.push_back({s.label_usable_hosts, with_unit(n.usable_hosts_str(), s.unit_hosts), false});
        rows.push_back({s.label_total, with_unit(n.total_addresses_str(), s.unit_addresses), false});
        rows.push_back({s.label_decimal, to_decimal(n.v4_address().value()), true});
        return rows;
    }
    const Ipv6Address address = n.v6_address();
    rows.push_back({s.label_compressed, address.to_compressed(), true});
    rows.push_back({s.label_expanded, address.to_expanded(), true});
    const u128 low = address.value() & ((static_cast<u128>(1) << 64) - 1);
    if (low != 0) rows.push_back({s.label_interface_id, Ipv6Address(low).to_compressed(), true});
    const unsigned host_bits = 128u - n.prefix();
    // Exact counts up to 39 host bits; beyond that a power of two reads better.
    std::string total = "2^";
    if (host_bits < 40) {
        total = n.total_addresses_str();
    } else {
        total.append(std::to_string(host_bits));
    }
    rows.push_back({s.label_total, with_unit(std::move(total), s.unit_addresses), false});
    return rows;
}

std::vector<Row> mask_rows(const CalcResult& r, bool is_v4, const Strings& s) {
    const Subnet& n = r.subnet;
    std::vector<Row> rows;
    if (is_v4) {
        rows.push_back({s.label_subnet_mask, n.mask_str().value_or(""), true});
        rows.push_back({s.label_wildcard, n.wildcard_str().value_or(""), true});
        rows.push_back({s.label_hex_mask, n.hex_mask(), true});
        rows.push_back({s.label_mask_bits, std::to_string(n.prefix()), false});
        rows.push_back({s.label_host_bits, std::to_string(32 - n.prefix()), false});
        rows.push_back({s.label_scope, r.scope_text, false});
        if (r.class_text) rows.push_back({s.label_class, *r.class_text, false});
        if (r.default_mask_text) rows.push_back({s.label_default_mask, *r.default_mask_text, true});
        return rows;
    }
    std::string prefix = "/";
    prefix.append(std::to_string(n.prefix()));
    rows.push_back({s.label_prefix, std::move(prefix), false});
    rows.push_back({s.label_host_bits, std::to_string(128 - n.prefix()), false});
    rows.push_back({s.label_scope, r.scope_text, false});
    if (n.prefix() <= 48) rows.push_back({s.label_subnets_48, to_decimal(static_cast<u128>(1) << (48 - n.prefix())), false});
    if (n.prefix() <= 64) rows.push_back({s.label_subnets_64, to_decimal(static_cast<u128>(1) << (64 - n.prefix())), false});
    return rows;
}

// [SECTION] Drawing

float value_width(const Row& row) {
    return text_width(row.value, row.mono ? FontFamily::Monospace : FontFamily::Proportional, 13);
}

// A value that does not fit beside its label goes on the line below it, so
// a long value (an expanded IPv6 address in a narrow window, a long label in
// some languages) never runs into the next box.
bool wraps(const Row& row, float width) {
    return text_width(row.label, FontFamily::Proportional, 12) + ImGui::GetStyle().ItemSpacing.x + value_width(row) >
           width;
}

// The height the rows take, to give both boxes the same height.
float rows_height(const std::vector<Row>& rows, float width) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float label_h = prop(12)->FontSize * ImGui::GetIO().FontGlobalScale;
    float h = 0;
    for (const Row& row : rows) {
        const float value_h = font(row.mono ? FontFamily::Monospace : FontFamily::Proportional, 13)->FontSize *
                              ImGui::GetIO().FontGlobalScale;
        h += (wraps(row, width) ? label_h + spacing + value_h : std::max(label_h, value_h)) + spacing;
    }
    return h;
}

void detail_row(const Row& row, float width, const Palette& p, const Strings& s) {
    label(row.label, 12, p.muted_text);
    if (!wraps(row, width)) ImGui::SameLine();
    label(row.value, 13, p.strong_text, row.mono);
    if (probe::enabled) probe::item(std::string("details/").append(row.label));
    copy_menu("copy", row.value, s.button_copy);
}

void show_box(const Palette& p, const char* heading, const std::vector<Row>& rows, float width, float pad,
              const Strings& s) {
    const GroupFrame frame(p, width);
    label(heading, 15, p.heading_text);
    space(4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        detail_row(rows[i], frame.inner_width(), p, s);
        ImGui::PopID();
    }
    // The item spacing after the last row is part of the padding.
    const float extra = pad - ImGui::GetStyle().ItemSpacing.y;
    if (extra > 0) ImGui::Dummy(ImVec2(1, extra));
}

}  // namespace

void show(const Palette& p, const CalcResult& result, bool is_v4, const Strings& s) {
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float left_w = std::floor((avail - gap) * 0.5f);
    const float right_w = avail - gap - left_w;

    const std::vector<Row> left = network_rows(result, is_v4, s);
    const std::vector<Row> right = mask_rows(result, is_v4, s);
    const float left_h = rows_height(left, left_w - 2 * GROUP_MARGIN);
    const float right_h = rows_height(right, right_w - 2 * GROUP_MARGIN);

    ImGui::PushID("details");
    ImGui::PushID("left");
    show_box(p, is_v4 ? s.heading_network_details : s.heading_address_details, left, left_w,
             std::max(0.0f, right_h - left_h), s);
    probe::item("details/box/left");
    ImGui::PopID();
    ImGui::SameLine(0, gap);
    ImGui::PushID("right");
    show_box(p, is_v4 ? s.heading_mask_details : s.heading_prefix_details, right, right_w,
             std::max(0.0f, left_h - right_h), s);
    probe::item("details/box/right");
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace cidrova::details_panel
