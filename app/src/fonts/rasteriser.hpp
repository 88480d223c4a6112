// The rasteriser behind the font atlas and the symbols above U+FFFF
// (symbols::Renderer), one source file each: FreeType on the desktop
// (rasteriser_freetype.cpp); ImGui's own stb_truetype in the browser
// (rasteriser_stb.cpp), where emscripten's FreeType would have to be
// downloaded.
#pragma once

struct ImFontAtlas;

namespace cidrova::rasteriser {

// Makes the atlas rasterise with this build's rasteriser.
void use_for(ImFontAtlas& atlas);

}  // namespace cidrova::rasteriser
