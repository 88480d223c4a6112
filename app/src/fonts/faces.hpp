// The font faces of the atlas: the base faces and the system fallbacks found
// through the platform layer at start-up, faces found later for characters
// users type, and the order in which fallbacks are merged for a language.
// No window code.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "fonts/glyph_sets.hpp"
#include "platform/platform.hpp"
#include "text/strings.hpp"

namespace cidrova::faces {

// A face and its file's bytes, mapped for the program's life.
struct LoadedFace {
    platform::FontFace face;
    std::span<const std::byte> data;
};

bool same_face(const LoadedFace& a, const LoadedFace& b);

// The faces found once at start-up; any may be missing.
struct FaceSet {
    std::optional<LoadedFace> base[2];  // proportional, monospace
    std::optional<LoadedFace> broad;    // Greek, Cyrillic, ☀ ⚠ and what the others lack
    std::optional<LoadedFace> thai;
    std::optional<LoadedFace> cjk[4];   // Simplified and Traditional Chinese, Japanese, Korean
    std::optional<LoadedFace> symbols;  // the symbols above U+FFFF among others
};

FaceSet find_faces();

// A face that has a character no face of the set has; nothing when the
// system has none.
std::optional<LoadedFace> face_for(char32_t character);

// The merge order of fallbacks for a language: the broad face first, then
// Thai, then the CJK face of the language's own region so that shared Han
// characters take its shapes, then the other CJK faces that live in other
// files (the faces of one collection cover the same characters), then the
// symbol face, then the faces found for characters users typed.
std::vector<std::pair<const LoadedFace*, glyph_sets::Script>> fallback_order(const FaceSet& set, Lang lang,
                                                                             std::span<const LoadedFace> typed);

}  // namespace cidrova::faces
