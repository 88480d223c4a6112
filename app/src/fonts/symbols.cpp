// Rendering the symbols above U+FFFF with FreeType, and mapping them in texts.
#include "fonts/symbols.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <string_view>

#include "fonts.hpp"

namespace cidrova {

namespace symbols {

Renderer::Renderer() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

Renderer::~Renderer() {
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::optional<SymbolBitmap> Renderer::render(const faces::LoadedFace& face, char32_t symbol, float pixels) const {
    if (!library_) return std::nullopt;
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(library_), reinterpret_cast<const FT_Byte*>(face.data.data()),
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

bool needs_display_mapping(std::string_view text) { return text.find('\xF0') != std::string_view::npos; }

std::string display_text(std::string_view text) {
    std::string out(text);
    for (const symbols::MappedSymbol& m : symbols::MAPPED_SYMBOLS) {
        for (std::size_t at = out.find(m.utf8); at != std::string::npos; at = out.find(m.utf8, at)) {
            out.replace(at, 4, m.mapped_utf8);
        }
    }
    return out;
}

}  // namespace cidrova
