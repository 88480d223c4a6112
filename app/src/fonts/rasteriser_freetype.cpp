// The desktop's rasteriser: FreeType, with light hinting, for the atlas and
// the symbols above U+FFFF.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <cmath>
#include <string>

#include "fonts/rasteriser.hpp"
#include "fonts/symbols.hpp"

namespace cidrova {

void rasteriser::use_for(ImFontAtlas& atlas) {
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
}

std::string rasteriser::describe() {
    return "freetype " + std::to_string(FREETYPE_MAJOR) + "." + std::to_string(FREETYPE_MINOR) + "." +
           std::to_string(FREETYPE_PATCH) + " flags " + std::to_string(ImGuiFreeTypeBuilderFlags_LightHinting);
}

namespace symbols {

Renderer::Renderer() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) state_ = lib;
}

Renderer::~Renderer() {
    if (state_) FT_Done_FreeType(static_cast<FT_Library>(state_));
}

std::optional<SymbolBitmap> Renderer::render(const faces::LoadedFace& face, char32_t symbol, float pixels) const {
    if (!state_) return std::nullopt;
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(state_), reinterpret_cast<const FT_Byte*>(face.data.data()),
                           static_cast<FT_Long>(face.data.size()), face.face.index, &ft) != 0)
        return std::nullopt;
    std::optional<SymbolBitmap> out;
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(std::lround(pixels))) == 0 &&
        FT_Get_Char_Index(ft, symbol) != 0 && FT_Load_Char(ft, symbol, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Bitmap& bm = ft->glyph->bitmap;
        SymbolBitmap sb;
        sb.width = static_cast<int>(bm.width);
        sb.rows = static_cast<int>(bm.rows);
        sb.left = ft->glyph->bitmap_left;
        sb.top = ft->glyph->bitmap_top;
        sb.advance = static_cast<float>(ft->glyph->advance.x) / 64.0f;
        sb.alpha.resize(static_cast<std::size_t>(sb.width * sb.rows));
        for (int y = 0; y < sb.rows; ++y) {
            for (int x = 0; x < sb.width; ++x) {
                sb.alpha[static_cast<std::size_t>(y * sb.width + x)] = bm.buffer[y * bm.pitch + x];
            }
        }
        out = std::move(sb);
    }
    FT_Done_Face(ft);
    return out;
}

}  // namespace symbols

}  // namespace cidrova
