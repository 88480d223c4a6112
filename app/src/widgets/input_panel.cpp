// [SECTION] Toggle rows (segmented_control_ex)
// [SECTION] Input panel
#include "widgets/input_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <numeric>

#include "probe.hpp"
#include "widgets/common.hpp"

namespace cidrova {

// [SECTION] Toggle rows (segmented_control_ex)

namespace {

constexpr float SEGMENT_HEIGHT = 28;
constexpr float SEGMENT_PAD = 24;

float segment_width(const char* text) { return text_width(text, FontFamily::Proportional, 12) + SEGMENT_PAD; }

}  // namespace

float segmented_control_width(std::span<const std::pair<int, const char*>> segments) {
    float w = 0;
    for (const auto& seg : segments) w += segment_width(seg.second);
    return w + static_cast<float>(segments.size() > 0 ? segments.size() - 1 : 0);
}

bool segmented_control(const Palette& p, int& value, std::span<const std::pair<int, const char*>> segments,
                       std::span<const int> disabled) {
    ImGuiStyle& style = ImGui::GetStyle();
    const float saved_spacing = style.ItemSpacing.x;
    style.ItemSpacing.x = 1;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float track_width = segmented_control_width(segments);
    dl->AddRectFilled(origin, ImVec2(origin.x + track_width, origin.y + SEGMENT_HEIGHT), col(p.group_border), 8);

    bool changed = false;
    float x = origin.x;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& [seg_value, text] = segments[i];
        const float w = segment_width(text);
        const bool is_disabled = std::find(disabled.begin(), disabled.end(), seg_value) != disabled.end();
        const bool selected = !is_disabled && value == seg_value;

        ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
        ImGui::PushID(static_cast<int>(i));
        const bool clicked = ImGui::InvisibleButton("##segment", ImVec2(w, SEGMENT_HEIGHT));
        const bool hovered = !is_disabled && ImGui::IsItemHovered();
        ImGui::PopID();
        if (probe::enabled) probe::item(std::string("segment:") + text);
        if (clicked && !is_disabled && value != seg_value) {
            value = seg_value;
            changed = true;
        }

        Rgba text_colour = p.muted_text;
        const Rgba* fill = nullptr;
        if (is_disabled) {
            text_colour = p.disabled_text;
        } else if (selected) {
            fill = &p.accent;
            text_colour = WHITE;
        } else if (hovered) {
            fill = &p.hover_fill;
            text_colour = p.strong_text;
        }
        const ImVec2 a(x, origin.y);
        const ImVec2 b(x + w, origin.y + SEGMENT_HEIGHT);
        if (fill) dl->AddRectFilled(a, b, col(*fill), 8);
        const std::string shown = display_text(text);
        centred_text(dl, a, b, shown, FontFamily::Proportional, 12, col(text_colour));
        x += w + 1;
    }

    // Register the row once for layout, at the track's size.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(track_width, SEGMENT_HEIGHT));
    style.ItemSpacing.x = saved_spacing;
    return changed;
}

// [SECTION] Input panel

namespace input_panel {

void show(const Palette& p, CidrovaApp& app, const Strings& s) {
    const GroupFrame frame(p);
    ImGui::AlignTextToFramePadding();
    label(s.label_address, 12, p.muted_text);
    ImGui::SameLine();
    text_field("##address", app.address_input, 260, FontFamily::Monospace, 13,
               app.ip_version == IpVersion::V4 ? "192.168.1.0" : "2001:db8::1");
    probe::item("calculator/address");
}

}  // namespace input_panel
}  // namespace cidrova
