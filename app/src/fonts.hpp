// Fonts: Inter and JetBrains Mono at every size the views use, with system
// fallbacks merged in for Thai, Chinese, Japanese, Korean and the symbols of
// the interface. The atlas holds only the characters in use (the current
// language, the language menu, the scripts users type) and grows when the
// user types or loads a character it lacks. The parts live in fonts/: the
// faces, the glyph sets, the symbols above U+FFFF and the atlas itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/strings.hpp"

struct ImFont;
struct ImGuiIO;

namespace cidrova {

enum class FontFamily { Proportional, Monospace };

// The sizes in points the views use.
inline constexpr int FONT_SIZES[] = {9, 10, 11, 12, 13, 15};

// The font of a family at a size in points (the nearest size installed).
ImFont* font(FontFamily family, int size);
inline ImFont* prop(int size) { return font(FontFamily::Proportional, size); }
inline ImFont* mono(int size) { return font(FontFamily::Monospace, size); }

// ImGui keeps characters in 16 bits, so the two interface symbols above
// U+FFFF are drawn from glyphs of our own at private-use code points. Texts
// keep the real characters; this maps them for display and measurement.
std::string display_text(std::string_view text);
bool needs_display_mapping(std::string_view text);

// Starts finding the faces on a thread of its own, so that the search of
// the system's fonts runs while the window opens; configure_fonts takes its
// result. Optional: without it configure_fonts finds them itself.
void fonts_start_finding_faces();
// Finds the faces, installs the fonts and text styles on the current ImGui
// context and builds the atlas. content_scale is the monitor's scale: glyphs
// are rasterised at size × scale and drawn at 1 / scale, so sizes stay in
// points and text stays sharp.
void configure_fonts(ImGuiIO& io, Lang lang, float content_scale);
// Sets the default font (body text, 13 points).
void configure_text_styles(ImGuiIO& io);

// The language changed: the next rebuild covers its characters.
void fonts_set_language(Lang lang);
// Characters in `text` that no installed face has but a system font does
// are queued for the next rebuild, up to MAX_TYPED_CHARS in all: each costs
// a glyph in every font of the atlas, and a loaded file can hold tens of
// thousands (every ideograph would take seconds to rasterise and a texture
// larger than graphics cards take). Characters past it show as the
// replacement glyph.
inline constexpr std::size_t MAX_TYPED_CHARS = 2048;
void fonts_note_text(std::string_view text);
// Whether the atlas in use was taken from the cache folder rather than built.
bool fonts_from_cache();
// A font file became available after start-up (the browser fetches a
// language's font when that language is chosen): the faces are looked for
// again, and the next rebuild uses them.
void fonts_find_faces_again();
// Rebuilds the atlas between frames when something was queued. Returns true
// when it did; the renderer must then upload the new texture.
bool fonts_rebuild_if_needed(ImGuiIO& io);

}  // namespace cidrova
