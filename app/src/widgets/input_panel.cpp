// [SECTION] Toggle rows (segmented_control_ex)
// [SECTION] Input panel
#include "widgets/input_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <numeric>
#include <string>

#include <imgui_stdlib.h>

#include "cidrova/text.hpp"
#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/field_controls.hpp"

namespace cidrova {

// [SECTION] Toggle rows (segmented_control_ex)

namespace {

float segment_width(const char* text, float pad) { return text_width(text, FontFamily::Proportional, 12) + pad; }

}  // namespace

float segmented_control_width(std::span<const std::pair<int, const char*>> segments, float pad) {
    float w = 0;
    for (const auto& seg : segments) w += segment_width(seg.second, pad);
    return w + static_cast<float>(segments.size() > 0 ? segments.size() - 1 : 0);
}

bool segmented_control(const Palette& p, int& value, std::span<const std::pair<int, const char*>> segments,
                       std::span<const int> disabled, float pad) {
    ImGuiStyle& style = ImGui::GetStyle();
    const float saved_spacing = style.ItemSpacing.x;
    style.ItemSpacing.x = 1;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float track_width = segmented_control_width(segments, pad);
    dl->AddRectFilled(origin, ImVec2(origin.x + track_width, origin.y + SEGMENT_HEIGHT), col(p.group_border), 8);

    bool changed = false;
    float x = origin.x;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& [seg_value, text] = segments[i];
        const float w = segment_width(text, pad);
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

namespace {

// The prefix field's arrow keys: Up adds one below the family's maximum,
// then Down takes one off above 0; text that is not a prefix stays as it is.
std::string stepped_prefix(std::string text, unsigned max, bool up, bool down) {
    if (up) {
        const auto v = parse_u8_decimal(trim_white_space(text));
        if (v && *v < max) text = std::to_string(*v + 1);
    }
    if (down) {
        const auto v = parse_u8_decimal(trim_white_space(text));
        if (v && *v > 0) text = std::to_string(*v - 1);
    }
    return text;
}

// Runs every frame while the prefix field has keyboard focus. Changing the
// text through the callback is the public way to edit a field that is being
// edited: ImGui keeps its own copy of an active field's text.
int prefix_arrows(ImGuiInputTextCallbackData* data) {
    const bool up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
    const bool down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
    if (!up && !down) return 0;
    const unsigned max = *static_cast<const unsigned*>(data->UserData);
    const std::string before(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    const std::string after = stepped_prefix(before, max, up, down);
    if (after != before) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, after.c_str());
    }
    return 0;
}

bool prefix_field(const Palette& p, std::string& text, unsigned max, const char* example) {
    return text_field(p, "##prefix", text, 40, FontFamily::Monospace, 13, example, prefix_arrows, &max);
}

}  // namespace

void show(const Palette& p, CalculatorPage& page, IpVersion ip_version, CloudProvider& cloud, const Strings& s) {
    const bool v4 = ip_version == IpVersion::V4;
    const GroupFrame frame(p);

    row_label(s.label_address, 12, p.muted_text);
    ImGui::SameLine();
    text_field(p, "##address", page.address_input, 260, FontFamily::Monospace, 13, v4 ? "192.168.1.0" : "2001:db8::1");
    probe::item("calculator/address");
    ImGui::SameLine();
    row_label("/", 13, p.muted_text);
    ImGui::SameLine();
    prefix_field(p, page.prefix_input, v4 ? 32 : 128, v4 ? "24" : "64");
    probe::item("calculator/prefix");

    // IPv6 counts subnets but not hosts (a /64 holds more than anyone
    // counts); the hosts mode, kept from IPv4, reads as the prefix there.
    space(4);
    row_label(s.label_mode, 12, p.muted_text);
    int mode = static_cast<int>(page.input_mode);
    if (!v4 && page.input_mode == InputMode::HostsNeeded) mode = static_cast<int>(InputMode::Prefix);
    const int shown_mode = mode;
    const auto radio = [&](const char* text, InputMode value, const char* probe_name) {
        ImGui::SameLine();
        ImGui::PushFont(prop(13));
        ImGui::PushStyleColor(ImGuiCol_Text, col(p.strong_text));
        ImGui::RadioButton(display_text(text).c_str(), &mode, static_cast<int>(value));
        ImGui::PopStyleColor();
        ImGui::PopFont();
        probe::item(probe_name);
    };
    radio(s.input_mode_prefix, InputMode::Prefix, "calculator/mode/prefix");
    if (v4) {
        radio(s.input_mode_hosts, InputMode::HostsNeeded, "calculator/mode/hosts");
        if (mode == static_cast<int>(InputMode::HostsNeeded)) {
            ImGui::SameLine();
            text_field(p, "##hosts", page.hosts_input, 60, FontFamily::Monospace, 13, "254");
            probe::item("calculator/hosts");
        }
    }
    radio(s.input_mode_subnets, InputMode::SubnetsNeeded, "calculator/mode/subnets");
    if (mode == static_cast<int>(InputMode::SubnetsNeeded)) {
        ImGui::SameLine();
        text_field(p, "##subnets", page.subnets_input, 60, FontFamily::Monospace, 13, v4 ? "4" : "300");
        probe::item("calculator/subnets");
    }
    if (mode != shown_mode) page.input_mode = static_cast<InputMode>(mode);

    // The cloud's subnet rules and, for IPv6, nibble-aligned splits.
    space(4);
    cloud_choice(p, cloud, s, "calculator/cloud");
    if (!v4) {
        ImGui::SameLine(0, 16);
        option_box(p, s.option_nibble, page.nibble, "calculator/nibble");
    }
}

}  // namespace input_panel
}  // namespace cidrova
