// The browser's rasteriser: ImGui's own stb_truetype, for the atlas (ImGui's
// default builder) and the symbols above U+FFFF. The one copy of
// stb_truetype's code is built with ImGui (web/stb_truetype.cpp).
#include <imgui.h>
#include <imstb_truetype.h>

#include <cmath>
#include <string>

#include "fonts/rasteriser.hpp"
#include "fonts/symbols.hpp"

namespace cidrova {

void rasteriser::use_for(ImFontAtlas& atlas) {
    atlas.FontBuilderIO = nullptr;  // ImGui's stb_truetype builder
    atlas.FontBuilderFlags = 0;
}

std::string rasteriser::describe() { return "stb_truetype"; }

namespace symbols {

namespace {

// The face parsed last; the symbols of every size come from the same face.
struct Parsed {
    const std::byte* data = nullptr;
    int index = -1;
    bool ok = false;
    stbtt_fontinfo info{};
};

}  // namespace

Renderer::Renderer() : state_(new Parsed) {}

Renderer::~Renderer() { delete static_cast<Parsed*>(state_); }

std::optional<SymbolBitmap> Renderer::render(const faces::LoadedFace& face, char32_t symbol, float pixels) const {
    Parsed& parsed = *static_cast<Parsed*>(state_);
    if (parsed.data != face.data.data() || parsed.index != face.face.index) {
        const auto* data = reinterpret_cast<const unsigned char*>(face.data.data());
        const int offset = stbtt_GetFontOffsetForIndex(data, face.face.index);
        parsed.data = face.data.data();
        parsed.index = face.face.index;
        parsed.ok = offset >= 0 && stbtt_InitFont(&parsed.info, data, offset) != 0;
    }
    if (!parsed.ok) return std::nullopt;
    const stbtt_fontinfo& info = parsed.info;
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(symbol));
    if (glyph == 0) return std::nullopt;
    // Pixels per em, as FreeType's pixel sizes on the desktop.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, std::round(pixels));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    int advance = 0, left_bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &left_bearing);
    SymbolBitmap sb;
    sb.width = x1 - x0;
    sb.rows = y1 - y0;
    sb.left = x0;
    sb.top = -y0;  // stb_truetype's y grows downwards from the baseline
    sb.advance = std::round(static_cast<float>(advance) * scale);
    sb.alpha.resize(static_cast<std::size_t>(sb.width * sb.rows));
    if (!sb.alpha.empty()) {
        stbtt_MakeGlyphBitmap(&info, sb.alpha.data(), sb.width, sb.rows, sb.width, scale, scale, glyph);
    }
    return sb;
}

}  // namespace symbols

}  // namespace cidrova
