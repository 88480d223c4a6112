// The two interface symbols above U+FFFF (🌙 and 📂). ImGui keeps characters
// in 16 bits, so they are drawn from glyphs of our own at private-use code
// points: rendered from the symbol face by the atlas's rasteriser
// (fonts/rasteriser.hpp), and mapped in texts for display and measurement.
// No window code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fonts/faces.hpp"

namespace cidrova::symbols {

struct MappedSymbol {
    char32_t real;
    const char* utf8;
    std::uint16_t mapped;  // the private-use code point it is drawn at
    const char* mapped_utf8;
};

inline constexpr std::array<MappedSymbol, 2> MAPPED_SYMBOLS = {{
    {0x1F319, "\xF0\x9F\x8C\x99", 0xE000, "\xEE\x80\x80"},  // 🌙
    {0x1F4C2, "\xF0\x9F\x93\x82", 0xE001, "\xEE\x80\x81"},  // 📂
}};

// One symbol rendered as an alpha bitmap, with its placement.
struct SymbolBitmap {
    int width = 0, rows = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<unsigned char> alpha;
};

// Renders the symbols at pixel sizes (the em size) from the symbol face,
// through one instance of the rasteriser for all of them.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Nothing when the rasteriser did not start, the face does not load or
    // has no such glyph.
    std::optional<SymbolBitmap> render(const faces::LoadedFace& face, char32_t symbol, float pixels) const;

private:
    void* state_ = nullptr;  // the rasteriser's own: FreeType's FT_Library, or stb_truetype's parsed face
};

}  // namespace cidrova::symbols
