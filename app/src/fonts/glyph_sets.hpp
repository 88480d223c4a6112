// Which characters the font atlas holds: the glyph-set policy. The atlas
// keeps only the characters in use, so this decides them from the texts of
// the current language, the language menu and what users typed, and says
// which fonts need which set. Plain code-point lists, no window code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "text/strings.hpp"

namespace cidrova::glyph_sets {

// Ranges as ImGui takes them: pairs of first and last code point, ended by
// a 0. ImGui keeps characters in 16 bits; those above U+FFFF count as the
// replacement character U+FFFD.
using Ranges = std::vector<std::uint16_t>;

struct GlyphSets {
    Ranges narrow;  // every font
    Ranges wide;    // the fonts of text fields and of texts that echo them
};

// Every font gets the characters of the interface (the current language and
// English), a few symbols and everything typed so far (`extra`); the wide
// set adds whole scripts users type (Latin with its extensions, Greek,
// Cyrillic, general punctuation) and the language menu's names.
GlyphSets build(Lang lang, std::span<const char32_t> extra);

// Whether proportional (family 0) or monospace (family 1) at `size` points
// takes the wide set: proportional 12 and 13, monospace 13.
bool uses_wide_set(int family, int size);

enum class Script { Any, Thai, Cjk };

// Whether a glyph set holds any character of a script; merging a face costs
// a face load per font, so faces of scripts a font never shows are skipped.
bool covers_script(const std::uint16_t* ranges, Script script);

}  // namespace cidrova::glyph_sets
