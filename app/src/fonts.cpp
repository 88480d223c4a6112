// Font discovery, glyph-set building and the atlas.
//
// The browser build has no FreeType (emscripten would have to download it):
// there ImGui's own stb_truetype builder rasterises, and the two symbols
// above U+FFFF come from the symbol font itself, which the build gives
// their private-use code points (web/build_fonts.py).
#include "fonts.hpp"

#include <imgui.h>
#ifndef __EMSCRIPTEN__
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <bitset>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <span>

#include "platform/platform.hpp"

namespace cidrova {

namespace {

// Private-use code points for the two symbols above U+FFFF.
struct MappedSymbol {
    char32_t real;
    const char* utf8;
    ImWchar mapped;
    const char* mapped_utf8;
};
constexpr std::array<MappedSymbol, 2> MAPPED_SYMBOLS = {{
    {0x1F319, "\xF0\x9F\x8C\x99", 0xE000, "\xEE\x80\x80"},  // 🌙
    {0x1F4C2, "\xF0\x9F\x93\x82", 0xE001, "\xEE\x80\x81"},  // 📂
}};

// Scripts users type and read in every language: Latin with its extensions
// (Vietnamese included), Greek, Cyrillic, general punctuation, and the
// replacement character for what no font has.
constexpr ImWchar NARROW_RANGES[] = {0x0020, 0x00FF, 0xFFFD, 0xFFFD, 0};

constexpr ImWchar BASE_RANGES[] = {
    0x0020, 0x024F, 0x0300, 0x036F, 0x0370, 0x03FF, 0x0400, 0x04FF,
    0x1E00, 0x1EFF, 0x2000, 0x206F, 0x2190, 0x2193, 0xFFFD, 0xFFFD, 0,
};

struct LoadedFace {
    platform::FontFace face;
    std::span<const std::byte> data;
};

struct State {
    bool configured = false;
    Lang lang = Lang::En;
    float scale = 1;
    bool dirty = false;
    std::optional<LoadedFace> base[2];
    std::vector<LoadedFace> fallbacks_fixed;  // found once at start-up
    std::optional<LoadedFace> symbols;
    std::optional<LoadedFace> cjk[4];  // SC, TC, JA, KO
    std::optional<LoadedFace> thai;
    std::optional<LoadedFace> broad;
    std::vector<LoadedFace> dynamic_faces;
    std::vector<ImWchar> extra_chars;
    std::bitset<0x10000> checked;
    ImVector<ImWchar> ranges;         // the wide set
    ImVector<ImWchar> narrow_ranges;  // the narrow set
    ImFont* fonts[2][std::size(FONT_SIZES)] = {};
    FontStats stats;
};

State& state() {
    static State s;
    return s;
}

std::optional<LoadedFace> load(platform::FontRole role) {
    const auto face = platform::find_font(role);
    if (!face) return std::nullopt;
    const auto data = platform::map_file(face->file);
    if (!data) return std::nullopt;
    return LoadedFace{*face, *data};
}

bool same_face(const LoadedFace& a, const LoadedFace& b) {
    return a.face.file == b.face.file && a.face.index == b.face.index;
}

enum class Script { Any, Thai, Cjk };

constexpr float THAI_SCALE = 1.3f;

// The merge order of fallbacks for a language: a broad face first (Greek,
// Cyrillic, ☀ ⚠), then Thai, then the CJK face of the language's own region
// so that shared Han characters take its shapes, then the other CJK faces
// that live in other files (the faces of one collection cover the same
// characters), then the symbol face, then faces found for characters users
// typed.
std::vector<std::pair<const LoadedFace*, Script>> fallback_order(const State& s) {
    std::vector<std::pair<const LoadedFace*, Script>> order;
    const auto add = [&](const std::optional<LoadedFace>& f, Script script) {
        if (!f) return;
        for (const auto& [o, unused] : order) {
            if (o->face.file == f->face.file && (script == Script::Cjk || same_face(*o, *f))) return;
        }
        order.emplace_back(&*f, script);
    };
    add(s.broad, Script::Any);
    add(s.thai, Script::Thai);
    int first = 0;
    if (s.lang == Lang::ZhTw) first = 1;
    if (s.lang == Lang::Ja) first = 2;
    if (s.lang == Lang::Ko) first = 3;
    add(s.cjk[first], Script::Cjk);
    for (int i = 0; i < 4; ++i) add(s.cjk[i], Script::Cjk);
    add(s.symbols, Script::Any);
    for (const auto& f : s.dynamic_faces) {
        bool dup = false;
        for (const auto& [o, unused] : order) dup = dup || same_face(*o, f);
        if (!dup) order.emplace_back(&f, Script::Any);
    }
    return order;
}

// Whether a glyph set holds any character of a script; merging a face costs
// a face load per font, so faces of scripts a font never shows are skipped.
bool covers_script(const ImWchar* ranges, Script script) {
    if (script == Script::Any) return true;
    static constexpr ImWchar THAI[] = {0x0E00, 0x0E7F};
    static constexpr ImWchar CJK[] = {0x1100, 0x11FF, 0x2E80, 0x9FFF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF, 0xFF00, 0xFFEF};
    const std::span<const ImWchar> wanted = script == Script::Thai ? std::span<const ImWchar>(THAI)
                                                                   : std::span<const ImWchar>(CJK);
    for (const ImWchar* r = ranges; r[0]; r += 2) {
        for (std::size_t i = 0; i < wanted.size(); i += 2) {
            if (r[0] <= wanted[i + 1] && wanted[i] <= r[1]) return true;
        }
    }
    return false;
}

// Two glyph sets. Every font gets the characters of the interface (the
// current language and English) and of everything typed so far; the fonts of
// text fields and of the texts that echo what users type (proportional 12
// and 13, monospace 13) also get whole scripts and the language menu's names.
void build_ranges(State& s) {
    const auto add_common = [&](ImFontGlyphRangesBuilder& b) {
        b.AddRanges(NARROW_RANGES);
        for (const Lang l : {s.lang, Lang::En}) {
            const Strings& str = strings_for(l);
            const char* const* texts = reinterpret_cast<const char* const*>(&str);
            for (std::size_t i = 0; i < STRING_KEY_COUNT; ++i) b.AddText(texts[i]);
        }
        for (const char* sym : {"\u2600", "\u26A0", "\u2705", "\u00D7", "\u2014", "\u2026", "\u2191", "\u2193"})
            b.AddText(sym);
        for (const ImWchar c : s.extra_chars) b.AddChar(c);
#ifdef __EMSCRIPTEN__
        for (const MappedSymbol& m : MAPPED_SYMBOLS) b.AddChar(m.mapped);
#endif
    };
    ImFontGlyphRangesBuilder narrow;
    add_common(narrow);
    s.narrow_ranges.clear();
    narrow.BuildRanges(&s.narrow_ranges);

    ImFontGlyphRangesBuilder wide;
    add_common(wide);
    wide.AddRanges(BASE_RANGES);
    for (std::size_t i = 0; i < LANG_COUNT; ++i) wide.AddText(lang_native_name(static_cast<Lang>(i)));
    s.ranges.clear();
    wide.BuildRanges(&s.ranges);
}

bool uses_wide_set(int family, int size) {
    return family == 0 ? (size == 12 || size == 13) : size == 13;
}

#ifndef __EMSCRIPTEN__
// Renders one symbol from the symbol face into a custom atlas rectangle.
struct SymbolBitmap {
    int width = 0, rows = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<unsigned char> alpha;
};

std::optional<SymbolBitmap> render_symbol(FT_Library lib, const LoadedFace& face, char32_t cp, float px) {
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(face.data.data()),
                           static_cast<FT_Long>(face.data.size()), face.face.index, &ft) != 0)
        return std::nullopt;
    std::optional<SymbolBitmap> out;
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(std::lround(px))) == 0 &&
        FT_Get_Char_Index(ft, cp) != 0 && FT_Load_Char(ft, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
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
#endif

// ImGui copies a font's bytes for every font that uses them unless the
// atlas owns them, and then frees them when the atlas is cleared. The CJK
// collection alone is 19 MB and is merged into several sizes, so instead the
// atlas is told it owns the mapped files, and ImGui's free function leaves
// them alone. Everything else ImGui allocates goes to malloc and free as
// with ImGui's defaults, so memory from either source is interchangeable.
std::vector<const void*>& shared_buffers() {
    // Never destroyed: ImGui frees memory through imgui_free until the very
    // end of the program, also from the destructors of other statics (the
    // ImVectors of State), which may run after this list would be gone.
    static auto* const buffers = new std::vector<const void*>;
    return *buffers;
}

void* imgui_alloc(std::size_t size, void*) { return std::malloc(size); }

void imgui_free(void* ptr, void*) {
    for (const void* shared : shared_buffers()) {
        if (ptr == shared) return;
    }
    std::free(ptr);
}

void* font_bytes(const LoadedFace& f) {
    const void* p = f.data.data();
    auto& shared = shared_buffers();
    if (std::find(shared.begin(), shared.end(), p) == shared.end()) shared.push_back(p);
    return const_cast<std::byte*>(f.data.data());
}

void build_atlas(ImGuiIO& io) {
    State& s = state();
    const auto started = std::chrono::steady_clock::now();
    ImGui::SetAllocatorFunctions(imgui_alloc, imgui_free);
    ImFontAtlas* atlas = io.Fonts;
    atlas->Clear();
#ifndef __EMSCRIPTEN__
    atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
#endif
    atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;
    build_ranges(s);

    s.stats = {};
    const auto fallbacks = fallback_order(s);
    for (int fam = 0; fam < 2; ++fam) {
        for (std::size_t i = 0; i < std::size(FONT_SIZES); ++i) {
            const float px = static_cast<float>(FONT_SIZES[i]) * s.scale;
            const ImWchar* glyphs = uses_wide_set(fam, FONT_SIZES[i]) ? s.ranges.Data : s.narrow_ranges.Data;
            ImFontConfig cfg;
            cfg.SizePixels = px;
            cfg.PixelSnapH = true;
            ImFont* f = nullptr;
            if (s.base[fam]) {
                f = atlas->AddFontFromMemoryTTF(font_bytes(*s.base[fam]), static_cast<int>(s.base[fam]->data.size()),
                                                px, &cfg, glyphs);
            } else {
                cfg.GlyphRanges = glyphs;
                f = atlas->AddFontDefault(&cfg);  // built in; Latin only
            }
            for (const auto& [fb, script] : fallbacks) {
                if (!covers_script(glyphs, script)) continue;
                ImFontConfig merge;
                merge.MergeMode = true;
                merge.FontNo = fb->face.index;
                merge.PixelSnapH = true;
                // Thai faces draw their letters small for the em size; scale
                // them so Thai reads as large as the Latin around it.
                const float merged_px = script == Script::Thai ? std::round(px * THAI_SCALE) : px;
                atlas->AddFontFromMemoryTTF(font_bytes(*fb), static_cast<int>(fb->data.size()), merged_px, &merge,
                                            glyphs);
            }
            s.fonts[fam][i] = f;
        }
    }

#ifndef __EMSCRIPTEN__
    // The symbols above U+FFFF, drawn from the symbol face into rectangles of
    // the atlas under private-use code points.
    struct Pending {
        int rect;
        ImFont* font;
        SymbolBitmap bitmap;
    };
    std::vector<Pending> pending;
    FT_Library lib = nullptr;
    if (s.symbols && FT_Init_FreeType(&lib) == 0) {
        for (int fam = 0; fam < 2; ++fam) {
            for (std::size_t i = 0; i < std::size(FONT_SIZES); ++i) {
                const float px = static_cast<float>(FONT_SIZES[i]) * s.scale;
                for (const MappedSymbol& m : MAPPED_SYMBOLS) {
                    auto bm = render_symbol(lib, *s.symbols, m.real, px);
                    if (!bm || bm->width == 0) continue;
                    const int id = atlas->AddCustomRectFontGlyph(
                        s.fonts[fam][i], m.mapped, bm->width, bm->rows, bm->advance,
                        ImVec2(static_cast<float>(bm->left), 0));
                    pending.push_back({id, s.fonts[fam][i], std::move(*bm)});
                }
            }
        }
        FT_Done_FreeType(lib);
    }
#endif

    atlas->Build();

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
#ifndef __EMSCRIPTEN__
    for (const Pending& p : pending) {
        const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(p.rect);
        for (int y = 0; y < p.bitmap.rows; ++y) {
            for (int x = 0; x < p.bitmap.width; ++x) {
                unsigned char* px = pixels + ((r->Y + y) * w + (r->X + x)) * 4;
                px[0] = px[1] = px[2] = 255;
                px[3] = p.bitmap.alpha[static_cast<std::size_t>(y * p.bitmap.width + x)];
            }
        }
        // Place the symbol on the text's baseline like a real glyph.
        for (ImFontGlyph& g : p.font->Glyphs) {
            if (g.Codepoint != r->GlyphID) continue;
            const float top = p.font->Ascent - static_cast<float>(p.bitmap.top);
            g.Y0 = top;
            g.Y1 = top + static_cast<float>(p.bitmap.rows);
        }
    }
#endif

    io.FontGlobalScale = 1.0f / s.scale;
    configure_text_styles(io);
    s.dirty = false;

    s.stats.atlas_width = w;
    s.stats.atlas_height = h;
    for (int fam = 0; fam < 2; ++fam) {
        for (ImFont* f : s.fonts[fam]) s.stats.glyphs += f ? f->Glyphs.Size : 0;
    }
    for (int fam = 0; fam < 2; ++fam) {
        if (s.base[fam]) s.stats.faces.push_back(s.base[fam]->face.file.string());
    }
    for (const auto& [fb, script] : fallbacks)
        s.stats.faces.push_back(fb->face.file.string() + "#" + std::to_string(fb->face.index));
    s.stats.build_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

char32_t decode(std::string_view t, std::size_t& i) {
    const auto b = static_cast<unsigned char>(t[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + static_cast<std::size_t>(len) > t.size()) len = 1;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    i += static_cast<std::size_t>(len);
    return cp;
}

}  // namespace

ImFont* font(FontFamily family, int size) {
    State& s = state();
    const int fam = family == FontFamily::Monospace ? 1 : 0;
    std::size_t best = 0;
    for (std::size_t i = 0; i < std::size(FONT_SIZES); ++i) {
        if (std::abs(FONT_SIZES[i] - size) < std::abs(FONT_SIZES[best] - size)) best = i;
    }
    ImFont* f = s.fonts[fam][best];
    return f ? f : ImGui::GetFont();
}

bool needs_display_mapping(std::string_view text) {
    return text.find('\xF0') != std::string_view::npos;
}

std::string display_text(std::string_view text) {
    std::string out(text);
    for (const MappedSymbol& m : MAPPED_SYMBOLS) {
        for (std::size_t at = out.find(m.utf8); at != std::string::npos; at = out.find(m.utf8, at)) {
            out.replace(at, 4, m.mapped_utf8);
        }
    }
    return out;
}

void configure_fonts(ImGuiIO& io, Lang lang, float content_scale) {
    State& s = state();
    if (!s.configured) {
        s.base[0] = load(platform::FontRole::Proportional);
        s.base[1] = load(platform::FontRole::Monospace);
        s.broad = load(platform::FontRole::Fallback);
        s.thai = load(platform::FontRole::Thai);
        s.cjk[0] = load(platform::FontRole::ChineseSimplified);
        s.cjk[1] = load(platform::FontRole::ChineseTraditional);
        s.cjk[2] = load(platform::FontRole::Japanese);
        s.cjk[3] = load(platform::FontRole::Korean);
        s.symbols = load(platform::FontRole::Symbols);
        s.configured = true;
    }
    s.lang = lang;
    s.scale = content_scale > 0 ? content_scale : 1.0f;
    build_atlas(io);
}

void configure_text_styles(ImGuiIO& io) { io.FontDefault = prop(13); }

void fonts_find_faces_again(ImGuiIO& io) {
    State& s = state();
    s.configured = false;
    configure_fonts(io, s.lang, s.scale);
}

void fonts_set_language(Lang lang) {
    State& s = state();
    if (s.lang == lang) return;
    s.lang = lang;
    s.dirty = true;
}

void fonts_note_text(std::string_view text) {
    State& s = state();
    ImFont* probe = s.fonts[0][4];
    if (!probe) return;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t cp = decode(text, i);
        if (cp >= 0x10000 || s.checked.test(cp)) continue;
        s.checked.set(cp);
        if (probe->FindGlyphNoFallback(static_cast<ImWchar>(cp))) continue;
        const auto face = platform::find_font_for(cp);
        if (!face) continue;
        const auto data = platform::map_file(face->file);
        if (!data) continue;
        s.extra_chars.push_back(static_cast<ImWchar>(cp));
        const LoadedFace loaded{*face, *data};
        bool known = false;
        for (const auto& f : s.dynamic_faces) known = known || same_face(f, loaded);
        if (!known) s.dynamic_faces.push_back(loaded);
        s.dirty = true;
    }
}

bool fonts_rebuild_if_needed(ImGuiIO& io) {
    if (!state().dirty) return false;
    build_atlas(io);
    return true;
}

FontStats font_stats() { return state().stats; }

}  // namespace cidrova
