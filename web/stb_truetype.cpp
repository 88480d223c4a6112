// The one copy of stb_truetype (with stb_rect_pack, which its packing uses)
// in the browser build, from ImGui's source package: ImGui's font builder
// (imgui_draw.cpp, built with IMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION and
// IMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION) and the symbol renderer
// (app/src/fonts/rasteriser_stb.cpp) both use it.
#define STB_RECT_PACK_IMPLEMENTATION
#include <imstb_rectpack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
