// Palettes and their mapping onto ImGui's style.
#include "theme.hpp"

#include <imgui.h>

namespace cidrova {

namespace {

constexpr Rgba rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) noexcept { return {r, g, b, a}; }

constexpr Palette DARK = {
    rgb(0x1E1E1E), rgb(0x2A2A2A), rgb(0x3A3A3A), rgb(0xE0E0E0), rgb(0x999999), rgb(0xF0F0F0),
    rgb(0x3B8AF0), rgb(0x484848), rgb(0x333333), rgb(0xE0E0E0), rgb(0x4A4A4A), rgb(0x3D3D3D),
    rgb(0x333333), rgb(0x555555), rgb(0x262626), rgba(59, 138, 240, 38), rgba(59, 138, 240, 96),
    rgb(0x3B8AF0), rgb(0x3A3A3A), rgb(0xFFFFFF), rgb(0xCCCCCC), rgb(0x505050), rgb(0x3A3A3A),
    rgb(0x555555), rgb(0xE15759), rgb(0x59A14F), rgb(0xF28E2B),
};

constexpr Palette LIGHT = {
    rgb(0xF5F5F5), rgb(0xFFFFFF), rgb(0xE0E0E0), rgb(0x333333), rgb(0x666666), rgb(0x111111),
    rgb(0x2B7AE0), rgb(0xD8D8D8), rgb(0xFFFFFF), rgb(0x333333), rgb(0xD0D0D0), rgb(0xF0F0F0),
    rgb(0xFFFFFF), rgb(0xDDDDDD), rgb(0xF8F8F8), rgba(0, 16, 40, 64), rgba(0, 24, 60, 96),
    rgb(0x2B7AE0), rgb(0xE8E8E8), rgb(0xFFFFFF), rgb(0x333333), rgb(0xC0C0C0), rgb(0xE8E8E8),
    rgb(0xBBBBBB), rgb(0xE15759), rgb(0x59A14F), rgb(0xF28E2B),
};

// ImGui's style blends straight alpha: only opaque colours go in directly.
ImVec4 vec(Rgba c) {
    IM_ASSERT(c.a == 255 && "translucent palette colours go through over()");
    return ImGui::ColorConvertU32ToFloat4(to_imgui(c));
}

}  // namespace

const Palette& palette_for(Theme theme) noexcept { return theme == Theme::Dark ? DARK : LIGHT; }

std::uint32_t to_imgui(Rgba c) noexcept { return IM_COL32(c.r, c.g, c.b, c.a); }

void apply_theme(ImGuiStyle& style, Theme theme) {
    const Palette& p = palette_for(theme);
    ImGuiStyle fresh;
    if (theme == Theme::Dark) {
        ImGui::StyleColorsDark(&fresh);
    } else {
        ImGui::StyleColorsLight(&fresh);
    }
    ImVec4* c = fresh.Colors;

    c[ImGuiCol_Text] = vec(p.strong_text);
    c[ImGuiCol_TextDisabled] = vec(p.hint_text);
    c[ImGuiCol_WindowBg] = vec(p.group_fill);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = vec(p.group_fill);
    c[ImGuiCol_Border] = vec(p.widget_border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    // Text fields.
    c[ImGuiCol_FrameBg] = vec(p.text_field_fill);
    c[ImGuiCol_FrameBgHovered] = vec(p.text_field_fill);
    c[ImGuiCol_FrameBgActive] = vec(p.text_field_fill);
    // Buttons: idle, hovered, pressed.
    c[ImGuiCol_Button] = vec(p.widget_fill);
    c[ImGuiCol_ButtonHovered] = vec(p.widget_hover_fill);
    c[ImGuiCol_ButtonActive] = vec(p.accent);
    // Selectables, menu entries, combo items.
    // The chosen entry of a list, over the popup's fill.
    c[ImGuiCol_Header] = vec(over(p.selection_fill, p.group_fill));
    c[ImGuiCol_HeaderHovered] = vec(p.hover_fill);
    c[ImGuiCol_HeaderActive] = vec(p.accent);
    c[ImGuiCol_CheckMark] = vec(p.accent);
    c[ImGuiCol_SliderGrab] = vec(p.accent);
    c[ImGuiCol_SliderGrabActive] = vec(p.accent);
    c[ImGuiCol_Separator] = vec(p.group_border);
    c[ImGuiCol_SeparatorHovered] = vec(p.widget_border);
    c[ImGuiCol_SeparatorActive] = vec(p.accent);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    // Selected text, over the text field's fill.
    c[ImGuiCol_TextSelectedBg] = vec(over(p.selection_fill, p.text_field_fill));
    c[ImGuiCol_NavHighlight] = vec(p.accent);
    // Tables: the faint background of striped rows.
    c[ImGuiCol_TableHeaderBg] = vec(p.group_fill);
    c[ImGuiCol_TableBorderStrong] = vec(p.group_border);
    c[ImGuiCol_TableBorderLight] = vec(p.group_border);
    c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TableRowBgAlt] = vec(p.row_stripe);

    fresh.WindowRounding = 6;
    fresh.ChildRounding = 6;
    fresh.PopupRounding = 6;
    fresh.FrameRounding = 6;
    fresh.GrabRounding = 6;
    fresh.ScrollbarRounding = 6;
    fresh.FrameBorderSize = 1;
    fresh.PopupBorderSize = 1;
    fresh.WindowBorderSize = 0;

    // Spacing: items 8 × 6, window margin 16, indent 16. Buttons get 16 × 8
    // through the button helper; text fields keep a compact padding so a
    // 13-point field stays one line high.
    fresh.ItemSpacing = ImVec2(8, 6);
    fresh.ItemInnerSpacing = ImVec2(6, 4);
    fresh.FramePadding = ImVec2(6, 4);
    fresh.WindowPadding = ImVec2(16, 16);
    fresh.IndentSpacing = 16;
    fresh.CellPadding = ImVec2(6, 3);
    fresh.ScrollbarSize = 12;

    style = fresh;
}

}  // namespace cidrova
