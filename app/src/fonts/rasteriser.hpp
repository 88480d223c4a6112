// The rasteriser behind the font atlas and the symbols above U+FFFF
// (symbols::Renderer), one source file each: FreeType on the desktop
// (rasteriser_freetype.cpp); ImGui's own stb_truetype in the browser
// (rasteriser_stb.cpp), where emscripten's FreeType would have to be
// downloaded.
#pragma once

#include <string>

struct ImFontAtlas;

namespace cidrova::rasteriser {

// Makes the atlas rasterise with this build's rasteriser.
void use_for(ImFontAtlas& atlas);

// The rasteriser, its version and settings, as text: part of the key of a
// cached atlas, so an atlas made by another one is never used.
std::string describe();

}  // namespace cidrova::rasteriser
