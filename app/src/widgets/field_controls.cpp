// The cloud choice, the option box and wrapped sentences.
#include "widgets/field_controls.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fonts.hpp"
#include "probe.hpp"
#include "widgets/common.hpp"

namespace cidrova {

namespace {

// Room left and right of the chosen text inside the list's face.
constexpr float CHOICE_PAD = 8;

std::string choice_text(CloudProvider cloud, const Strings& s) {
    return cloud == CloudProvider::None ? std::string(s.cloud_plain) : std::string(cloud_rules(cloud).name);
}

// The face as wide as the longest choice, with the arrow beside it.
float list_width(const Strings& s) {
    float widest = 0;
    for (const CloudProvider c : CLOUD_PROVIDERS) widest = std::max(widest, text_width(choice_text(c, s), FontFamily::Proportional, 13));
    return std::ceil(widest + 2 * CHOICE_PAD + field_height());
}

}  // namespace

float field_height() {
    return mono(13)->FontSize * ImGui::GetIO().FontGlobalScale + 2 * ImGui::GetStyle().FramePadding.y;
}

bool cloud_choice(const Palette& p, CloudProvider& cloud, const Strings& s, std::string_view probe_name) {
    row_label(s.label_cloud, 12, p.muted_text);
    ImGui::SameLine();
    const float width = list_width(s);
    const float height = field_height();
    ImGui::PushFont(prop(13));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(CHOICE_PAD, std::max(0.0f, (height - ImGui::GetFontSize()) * 0.5f)));
    // A widget's colours, as the language list of the toolbar has them.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, col(p.widget_fill));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, col(p.widget_hover_fill));
    ImGui::PushStyleColor(ImGuiCol_Text, col(p.widget_text));
    ImGui::SetNextItemWidth(width);
    bool changed = false;
    const std::string shown = choice_text(cloud, s);
    const bool open = ImGui::BeginCombo("##cloud", shown.c_str());
    probe::item(probe_name);
    if (probe::enabled) probe::rect("text:" + shown, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (open) {
        // Keyboard navigation is off, so Escape does not close lists by itself.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) ImGui::CloseCurrentPopup();
        for (const CloudProvider c : CLOUD_PROVIDERS) {
            const std::string text = choice_text(c, s);
            const bool chosen = list_entry(text.c_str(), c == cloud);
            if (probe::enabled) probe::item(std::string("cloud:").append(cloud_rules(c).code));
            if (chosen && c != cloud) {
                cloud = c;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    ImGui::PopFont();
    return changed;
}

bool option_box(const Palette& p, const char* text, bool& value, std::string_view probe_name) {
    // The box sits centred on the row of text fields it shares.
    const float top = ImGui::GetCursorPosY();
    const float row = field_height();
    ImGui::PushFont(prop(12));
    const float box = ImGui::GetFrameHeight();
    ImGui::SetCursorPosY(top + std::max(0.0f, (row - box) * 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Text, col(p.strong_text));
    const std::string id = display_text(text) + "##" + std::string(probe_name);
    const bool clicked = ImGui::Checkbox(id.c_str(), &value);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    probe::item(probe_name);
    if (probe::enabled) probe::rect(std::string("text:").append(text), ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    return clicked;
}

void wrapped_label(std::string_view text, int size, Rgba colour) {
    ImGui::PushTextWrapPos(0.0f);
    label(text, size, colour);
    ImGui::PopTextWrapPos();
}

}  // namespace cidrova
