// [SECTION] Layout
// [SECTION] Painting and interaction
//
// The subnet map: a list of subnets as one strip of coloured blocks in
// address order, each as wide as its share of the parent network (with a
// minimum so small blocks stay visible). Blocks can be selected, split,
// joined with their sibling and copied; the edit is returned, not applied.
#include "widgets/subnet_map.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "probe.hpp"
#include "widgets/common.hpp"

namespace cidrova::subnet_map {

namespace {

constexpr std::size_t MAX_DRAWN_BLOCKS = 512;
constexpr float STRIP_HEIGHT = 32;
constexpr float MIN_STRIP_WIDTH = 200;
constexpr double MIN_BLOCK_UNITS = 6;
constexpr float HATCH_STEP = 8;

bool can_split(const Subnet& n) { return n.prefix() < n.width(); }

// [SECTION] Layout

struct Block {
    std::size_t index;  // position in the list
    float width;        // on the strip
};

// Blocks in address order with their widths, which always add up to the
// strip's width however the list covers the parent.
std::vector<Block> layout(const Subnet& parent, const std::vector<Subnet>& subnets, float strip_width) {
    std::vector<Block> blocks(subnets.size());
    for (std::size_t i = 0; i < subnets.size(); ++i) blocks[i].index = i;
    std::stable_sort(blocks.begin(), blocks.end(),
                     [&](const Block& a, const Block& b) { return subnets[a.index] < subnets[b.index]; });
    const auto size = [](const Subnet& n) { return std::ldexp(1.0, static_cast<int>(n.width() - n.prefix())); };
    const double parent_size = size(parent);
    std::vector<double> w(blocks.size());
    double total = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const double raw = size(subnets[blocks[k].index]) / parent_size * static_cast<double>(strip_width);
        w[k] = std::max(raw, MIN_BLOCK_UNITS);
        total += w[k];
    }
    const double scale = static_cast<double>(strip_width) / total;
    for (std::size_t k = 0; k < blocks.size(); ++k) blocks[k].width = static_cast<float>(w[k] * scale);
    return blocks;
}

// [SECTION] Painting and interaction

// Diagonal hatching over the strip; it shows only where blocks too narrow
// to draw leave the strip uncovered.
void paint_hatching(ImDrawList* dl, ImVec2 a, ImVec2 b, const Palette& p) {
    const float w = b.x - a.x;
    const float h = b.y - a.y;
    const Rgba c{p.bit_separator.r, p.bit_separator.g, p.bit_separator.b, 40};
    const bool premultiplied = premultiplied_blend_callback != nullptr;
    if (premultiplied) dl->AddCallback(premultiplied_blend_callback, nullptr);
    const ImU32 colour = col(c);
    for (float d = 0; d < w + h; d += HATCH_STEP) {
        const float top_x = std::min(d, w);
        const float left_y = std::min(d, h);
        // Parallel 45-degree lines from the top edge down to the left edge
        // (or the bottom edge, past the strip's height).
        dl->AddLine(ImVec2(a.x + top_x, a.y + (d - top_x)), ImVec2(a.x + (d - left_y), a.y + left_y), colour, 1);
    }
    if (premultiplied) dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void tooltip(const Subnet& n, const Palette& p, const Strings& s) {
    ImGui::BeginTooltip();
    const Rgba text = p.strong_text;
    label(n.cidr(), 12, text, true);
    std::string range = n.first_host_str();
    range.append(" \xE2\x80\x94 ").append(n.last_addr_str());
    label(range, 13, text);
    label(fill(s.map_usable_hosts, n.usable_hosts_str()), 13, text);
    ImGui::EndTooltip();
}

bool menu_item(const char* text, const char* probe_name, bool enabled = true) {
    const bool chosen = ImGui::MenuItem(display_text(text).c_str(), nullptr, false, enabled);
    probe::item(probe_name);
    return chosen;
}

}  // namespace

MapAction show(const Palette& p, const Subnet& parent, const std::vector<Subnet>& subnets,
               std::optional<std::size_t>& selection, const Strings& s) {
    MapAction action;
    if (subnets.empty()) return action;
    const GroupFrame frame(p);
    ImGui::PushID("subnet_map");
    label(s.heading_subnet_map, 13, p.heading_text);
    space(4);

    if (subnets.size() > MAX_DRAWN_BLOCKS) {
        // Thousands of blocks would be narrower than a point: a count instead.
        label(fill(s.split_count, format_with_commas(subnets.size())), 12, p.muted_text);
        ImGui::PopID();
        return action;
    }

    const float strip_w = std::max(ImGui::GetContentRegionAvail().x, MIN_STRIP_WIDTH);
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const ImVec2 b(a.x + strip_w, a.y + STRIP_HEIGHT);
    probe::rect("map/strip", a, b);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(a, b, true);
    dl->AddRectFilled(a, b, col(p.map_strip), 4);
    paint_hatching(dl, a, b, p);

    const std::vector<Block> blocks = layout(parent, subnets, strip_w);
    const ImU32 label_colour = col(WHITE);
    ImFont* label_font = mono(10);
    const float label_h = label_font->FontSize * ImGui::GetIO().FontGlobalScale;
    float x = a.x;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const Block& block = blocks[k];
        const Subnet& n = subnets[block.index];
        const float x0 = std::max(x, a.x);
        const float x1 = std::min(x + block.width, b.x);
        x += block.width;
        if (x1 - x0 < 1) continue;
        const ImVec2 ba(x0, a.y);
        const ImVec2 bb(x1, b.y);

        dl->AddRectFilled(ba, bb, col(CATEGORY_COLOURS[k % 10]));
        if (selection == block.index) {
            dl->AddRect(ImVec2(x0 + 0.5f, a.y + 0.5f), ImVec2(x1 - 0.5f, b.y - 0.5f), col(p.accent), 0, 0, 2);
        }
        const std::string cidr = n.cidr();
        const float text_w = label_font->CalcTextSizeA(label_h, FLT_MAX, 0, cidr.c_str()).x;
        if (x1 - x0 > text_w + 8) {
            dl->AddText(label_font, label_h,
                        ImVec2(x0 + (x1 - x0 - text_w) * 0.5f, a.y + (STRIP_HEIGHT - label_h) * 0.5f), label_colour,
                        cidr.c_str());
        }

        ImGui::SetCursorScreenPos(ba);
        ImGui::PushID(static_cast<int>(block.index));
        if (ImGui::InvisibleButton("block", ImVec2(x1 - x0, STRIP_HEIGHT))) selection = block.index;
        if (probe::enabled) probe::item("map/block/" + std::to_string(block.index));
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && can_split(n)) {
            action = {MapAction::Kind::Split, block.index, 0};
        }
        if (ImGui::BeginPopupContextItem("block_menu")) {
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) ImGui::CloseCurrentPopup();
            if (menu_item(s.menu_copy_cidr, "map/menu/copy_cidr")) ImGui::SetClipboardText(cidr.c_str());
            ImGui::Separator();
            if (menu_item(s.menu_split, "map/menu/split", can_split(n))) {
                action = {MapAction::Kind::Split, block.index, 0};
            }
            if (k + 1 < blocks.size() && are_siblings(n, subnets[blocks[k + 1].index]) &&
                menu_item(s.menu_join_next, "map/menu/join_next")) {
                action = {MapAction::Kind::Join, block.index, blocks[k + 1].index};
            }
            if (k > 0 && are_siblings(subnets[blocks[k - 1].index], n) &&
                menu_item(s.menu_join_previous, "map/menu/join_previous")) {
                action = {MapAction::Kind::Join, blocks[k - 1].index, block.index};
            }
            ImGui::EndPopup();
        } else if (ImGui::IsItemHovered()) {
            tooltip(n, p, s);
        }
        ImGui::PopID();
    }

    // Round the strip's corners by painting the frame's fill over them, then
    // the 1-point outline.
    dl->AddRect(ImVec2(a.x - 2.5f, a.y - 2.5f), ImVec2(b.x + 2.5f, b.y + 2.5f), col(p.group_fill), 6, 0, 4);
    dl->AddRect(a, b, col(p.group_border), 4, 0, 1);
    dl->PopClipRect();

    // The strip's place in the layout, registered last so it does not take
    // the blocks' hover.
    ImGui::SetCursorScreenPos(a);
    ImGui::Dummy(ImVec2(strip_w, STRIP_HEIGHT));
    ImGui::PopID();
    return action;
}

}  // namespace cidrova::subnet_map
