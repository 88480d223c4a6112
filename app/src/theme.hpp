// Light and dark themes: the 27-colour Palette every view paints with, its
// application to ImGui's style, and the text styles.
#pragma once

#include <cstdint>

#include <optional>
#include <string_view>

struct ImGuiStyle;

namespace cidrova {

enum class Theme : std::uint8_t { Light, Dark };

// The names the settings file keeps them by.
constexpr std::string_view to_string(Theme t) noexcept { return t == Theme::Light ? "Light" : "Dark"; }
constexpr std::optional<Theme> theme_from_name(std::string_view name) noexcept {
    if (name == "Light") return Theme::Light;
    if (name == "Dark") return Theme::Dark;
    return std::nullopt;
}

// 8-bit RGBA as the palette stores it: premultiplied alpha for the
// translucent entries, exactly as listed (not derived from an opaque colour).
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(Rgba, Rgba) = default;
};

constexpr Rgba rgb(std::uint32_t hex) noexcept {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            255};
}

struct Palette {
    Rgba background;
    Rgba group_fill;
    Rgba group_border;
    Rgba heading_text;
    Rgba muted_text;
    Rgba strong_text;
    Rgba accent;
    Rgba hover_fill;
    Rgba widget_fill;
    Rgba widget_text;
    Rgba widget_border;
    Rgba widget_hover_fill;
    Rgba text_field_fill;
    Rgba hint_text;
    Rgba row_stripe;
    Rgba row_selected;
    Rgba selection_fill;
    Rgba network_bits;
    Rgba host_bits;
    Rgba network_bits_text;
    Rgba host_bits_text;
    Rgba bit_separator;
    Rgba map_strip;
    Rgba disabled_text;
    Rgba error;
    Rgba success;
    Rgba warning;
};

// A constant record per theme.
const Palette& palette_for(Theme theme) noexcept;

// The ten block colours of the subnet map and the overlap bars.
inline constexpr Rgba CATEGORY_COLOURS[10] = {
    rgb(0x4E79A7), rgb(0xF28E2B), rgb(0xE15759), rgb(0x76B7B2), rgb(0x59A14F),
    rgb(0xEDC948), rgb(0xB07AA1), rgb(0xFF9DA7), rgb(0x9C755F), rgb(0xBAB0AC),
};

inline constexpr Rgba WHITE = rgb(0xFFFFFF);

// ImGui's packed colour for a palette colour: its bytes as stored. Opaque
// colours blend the same either way. A translucent entry is premultiplied,
// and the dark theme's blues carry more colour than their alpha (59, 138,
// 240 at alpha 96): no straight-alpha colour blends to the same result, so
// they are drawn with premultiplied blending (fill_premultiplied) or, for
// ImGui's own style, painted over their known backdrop first (over).
std::uint32_t to_imgui(Rgba c) noexcept;

// The opaque colour a premultiplied colour gives over an opaque backdrop:
// top + backdrop × (1 − alpha), per channel, at most 255.
constexpr Rgba over(Rgba top, Rgba backdrop) noexcept {
    const auto channel = [&](std::uint8_t t, std::uint8_t b) {
        const int v = t + (b * (255 - top.a) + 127) / 255;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    return {channel(top.r, backdrop.r), channel(top.g, backdrop.g), channel(top.b, backdrop.b), 255};
}

// Starts from ImGui's standard dark or light style, maps the palette onto
// its colours and sets the spacing, rounding and borders. Starting afresh
// each time means switching back and forth never accumulates changes. Fonts
// live in the atlas, not in the style, so the text styles are unaffected.
void apply_theme(ImGuiStyle& style, Theme theme);

}  // namespace cidrova
