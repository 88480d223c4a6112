// The network address bit by bit: one painted cell per bit (network bits in
// the accent colour, host bits neutral), grouped by octet or 16-bit group,
// with the octets or groups written out beneath, each copyable.
#include "widgets/binary_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "probe.hpp"
#include "widgets/common.hpp"

namespace cidrova::binary_view {

namespace {

constexpr float GROUP_GAP = 4;
constexpr float SEPARATOR_WIDTH = 2;

// One row of bit cells, painted directly on the draw list.
struct CellRow {
    ImVec2 origin;       // top-left corner of the row
    float cell;          // cell width
    float height;        // row height
    unsigned group;      // bits per group
    int digit_size;      // font size of the digits; 0 for none
};

// Paints bits [first, first + 32) of `address` (width 32 or 128, bit 0 the
// most significant), the bits below `prefix` as network bits.
void paint_cells(ImDrawList* dl, const CellRow& row, const Palette& p, u128 address, unsigned width,
                 unsigned first, unsigned prefix) {
    const ImU32 net_fill = col(p.network_bits);
    const ImU32 host_fill = col(p.host_bits);
    const ImU32 outline = col(p.group_border);
    const ImU32 net_text = col(p.network_bits_text);
    const ImU32 host_text = col(p.host_bits_text);
    const ImU32 separator = col(p.bit_separator);

    ImFont* digit_font = row.digit_size > 0 ? mono(row.digit_size) : nullptr;
    const float digit_h = digit_font ? digit_font->FontSize * ImGui::GetIO().FontGlobalScale : 0;
    // "0" and "1" have the same advance in the monospace font.
    const float digit_w = digit_font ? digit_font->CalcTextSizeA(digit_h, FLT_MAX, 0, "0").x : 0;

    const float top = row.origin.y;
    const float bottom = top + row.height;
    for (unsigned i = 0; i < 32; ++i) {
        const unsigned bit = first + i;
        const unsigned group = i / row.group;
        const float x0 = row.origin.x + static_cast<float>(i) * row.cell + static_cast<float>(group) * GROUP_GAP;
        const float x1 = x0 + row.cell;
        const bool network = bit < prefix;
        dl->AddRectFilled(ImVec2(x0, top), ImVec2(x1, bottom), network ? net_fill : host_fill);
        // A 0.5-point outline inside the cell's edge (AddRect strokes the
        // rectangle inset by half a point).
        dl->AddRect(ImVec2(x0 - 0.25f, top - 0.25f), ImVec2(x1 + 0.25f, bottom + 0.25f), outline, 0, 0, 0.5f);
        if (digit_font) {
            const bool one = ((address >> (width - 1 - bit)) & 1) != 0;
            dl->AddText(digit_font, digit_h,
                        ImVec2(x0 + (row.cell - digit_w) * 0.5f, top + (row.height - digit_h) * 0.5f),
                        network ? net_text : host_text, one ? "1" : "0");
        }
        if ((i + 1) % row.group == 0 && i + 1 < 32) {
            // The separator's 2-point line is centred 1 point right of the cell.
            dl->AddRectFilled(ImVec2(x1, top), ImVec2(x1 + SEPARATOR_WIDTH, bottom), separator);
        }
    }
}

// [SECTION] IPv4

void draw_ipv4_bits(const Palette& p, const Subnet& n, const Strings& s) {
    const float avail = ImGui::GetContentRegionAvail().x;
    const float c = std::clamp((avail - 16 - 12) / 32, 14.0f, 28.0f);
    const float row_w = 32 * c + 3 * GROUP_GAP;
    constexpr float ROW_H = 24;
    constexpr float BAR_H = 6;
    const unsigned prefix = n.prefix();

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The row of cells and, directly below it, the prefix bar.
    ImGui::Dummy(ImVec2(row_w, ROW_H + BAR_H));
    paint_cells(dl, CellRow{origin, c, ROW_H, 8, 11}, p, n.address(), 32, 0, prefix);
    probe::rect("binary/row/0", origin, ImVec2(origin.x + row_w, origin.y + ROW_H));

    const float bar_top = origin.y + ROW_H;
    if (prefix >= 1 && prefix <= 31) {
        const float split = origin.x + c * static_cast<float>(prefix) + GROUP_GAP * static_cast<float>(prefix / 8);
        dl->AddRectFilled(ImVec2(origin.x, bar_top), ImVec2(split, bar_top + BAR_H), col(p.network_bits));
        dl->AddRectFilled(ImVec2(split, bar_top), ImVec2(origin.x + row_w, bar_top + BAR_H), col(p.host_bits));
        probe::rect("binary/bar/network", ImVec2(origin.x, bar_top), ImVec2(split, bar_top + BAR_H));
    }

    space(2);
    const Ipv4Address address = n.v4_address();
    for (unsigned i = 0; i < 4; ++i) {
        if (i > 0) {
            ImGui::SameLine();
            label(".", 12, p.muted_text, true);
            ImGui::SameLine();
        }
        const std::string octet = std::to_string(address.octet(i));
        label(octet, 12, p.strong_text, true);
        if (probe::enabled) probe::item("binary/octet/" + std::to_string(i));
        ImGui::PushID(static_cast<int>(i));
        copy_menu("copy_octet", octet, s.button_copy);
        ImGui::PopID();
    }
}

// [SECTION] IPv6

void draw_ipv6_bits(const Palette& p, const Subnet& n, const Strings& s) {
    constexpr float ROW_H = 20;
    const unsigned prefix = n.prefix();
    const auto groups = n.v6_address().hextets();
    ImDrawList* dl = ImGui::GetWindowDrawList();

    for (unsigned r = 0; r < 4; ++r) {
        const float avail = ImGui::GetContentRegionAvail().x;
        const float c = std::clamp((avail - 16 - 4) / 32, 10.0f, 20.0f);
        const float row_w = 32 * c + GROUP_GAP;
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(row_w, ROW_H));
        paint_cells(dl, CellRow{origin, c, ROW_H, 16, c >= 12 ? 9 : 0}, p, n.address(), 128, 32 * r, prefix);
        if (probe::enabled) {
            probe::rect("binary/row/" + std::to_string(r), origin, ImVec2(origin.x + row_w, origin.y + ROW_H));
        }

        std::array<char, 16> text{};
        std::snprintf(text.data(), text.size(), "%04x:%04x", groups[2 * r], groups[2 * r + 1]);
        label(text.data(), 11, p.strong_text, true);
        if (probe::enabled) probe::item("binary/group/" + std::to_string(r));
        ImGui::PushID(static_cast<int>(r));
        copy_menu("copy_group", text.data(), s.button_copy);
        ImGui::PopID();
        if (r < 3) space(2);
    }

    space(2);
    std::string legend = "[===";
    legend.append(fill(s.binary_prefix_bits, std::to_string(prefix)));
    legend.append("===][---");
    legend.append(fill(s.binary_interface_bits, std::to_string(128 - prefix)));
    legend.append("---]");
    label(legend, 10, p.muted_text);
}

}  // namespace

void show(const Palette& p, const CalcResult& result, const Strings& s) {
    const GroupFrame frame(p);
    ImGui::PushID("binary");
    label(s.heading_binary, 15, p.heading_text);
    space(4);
    if (result.subnet.is_v4()) {
        draw_ipv4_bits(p, result.subnet, s);
    } else {
        draw_ipv6_bits(p, result.subnet, s);
    }
    ImGui::PopID();
}

}  // namespace cidrova::binary_view
