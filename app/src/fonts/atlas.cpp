// [SECTION] State
// [SECTION] Building the atlas
// [SECTION] The cached atlas
// [SECTION] Fonts and configuration
//
// The font atlas: the fonts of both families at every size, built from the
// faces (fonts/faces) with the glyph sets (fonts/glyph_sets) and the symbols
// above U+FFFF (fonts/symbols), and rebuilt between frames when the language
// changes or users type characters it lacks. A start-up atlas is kept in
// the cache folder (fonts/atlas_cache) and taken from there next time.
#include "fonts.hpp"

#include <imgui.h>

#include <bitset>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include <system_error>
#include <type_traits>

#include "cidrova/text.hpp"
#include "fonts/atlas_cache.hpp"
#include "fonts/faces.hpp"
#include "fonts/glyph_sets.hpp"
#include "fonts/rasteriser.hpp"
#include "fonts/symbols.hpp"
#include "io/file_io.hpp"
#include "io/file_stamp.hpp"
#include "platform/platform.hpp"

namespace cidrova {

namespace {

static_assert(std::is_same_v<ImWchar, std::uint16_t>, "glyph sets are 16-bit, as Debian's ImGui keeps characters");

using faces::LoadedFace;
using glyph_sets::Script;

// Thai faces draw their letters small for the em size; they are merged
// larger so that Thai reads as large as the Latin around it.
constexpr float THAI_SCALE = 1.3f;

// [SECTION] State

struct State {
    bool configured = false;
    Lang lang = Lang::En;
    float scale = 1;
    bool dirty = false;
    bool from_cache = false;              // the atlas in use came from the cache
    faces::FaceSet faces;                 // found once at start-up
    std::future<faces::FaceSet> finding;  // the search started before the window opened
    std::vector<LoadedFace> typed_faces;  // found for characters users typed
    std::vector<char32_t> extra_chars;    // those characters
    std::bitset<0x10000> checked;         // characters already looked for
    glyph_sets::GlyphSets glyphs;         // must outlive the atlas's build
    ImFont* fonts[2][std::size(FONT_SIZES)] = {};
};

State& state() {
    static State s;
    return s;
}

// [SECTION] Building the atlas

// Adds a font from a mapped face without a copy. ImGui copies a font's
// bytes unless the atlas owns them, and frees what it owns when the atlas is
// cleared; the CJK collection alone is 19 MB and is merged into several
// sizes. So the atlas takes the mapped bytes as its own (no copy), and its
// record of them is then marked as not owned, so that nothing frees them:
// they stay mapped for the program's life.
ImFont* add_mapped_face(ImFontAtlas* atlas, const LoadedFace& face, float pixels, const ImFontConfig& config,
                        const ImWchar* glyphs) {
    ImFontConfig cfg = config;
    cfg.FontDataOwnedByAtlas = true;
    ImFont* font = atlas->AddFontFromMemoryTTF(const_cast<std::byte*>(face.data.data()),
                                               static_cast<int>(face.data.size()), pixels, &cfg, glyphs);
    atlas->ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

void set_builder(ImFontAtlas* atlas) {
    rasteriser::use_for(*atlas);
    atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;
}

// [SECTION] The cached atlas

// Everything the atlas is made from, as text: the builder and its version,
// the sizes, the language's glyph sets, the scale, and each face's file
// (path, face, size and modification time). A change to any of them makes a
// new key, so a stale file is never used.
std::string cache_key(const State& s) {
    std::string key;
    // Appends each piece, numbers in decimal.
    const auto add = [&key](const auto&... pieces) {
        const auto one = [&key](const auto& piece) {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(piece)>>) {
                key += std::to_string(piece);
            } else {
                key += piece;
            }
        };
        (one(pieces), ...);
    };
    add("imgui ", IMGUI_VERSION_NUM, " glyph ", sizeof(ImFontGlyph), " ", rasteriser::describe(), " thai ", THAI_SCALE,
        "\nsizes");
    for (const int size : FONT_SIZES) add(" ", size);
    char scale[32];
    std::snprintf(scale, sizeof scale, "%a", static_cast<double>(s.scale));
    add("\nlang ", lang_code(s.lang), " scale ", static_cast<const char*>(scale), "\n");
    const auto ranges = [](const glyph_sets::Ranges& r) {
        return content_hash(std::string_view(reinterpret_cast<const char*>(r.data()), r.size() * sizeof(r[0])));
    };
    add("glyphs ", ranges(s.glyphs.narrow), " ", ranges(s.glyphs.wide), "\n");
    const auto face = [&](const char* role, const std::optional<LoadedFace>& f) {
        add(role);
        if (f) {
            std::error_code ec;
            const auto time = std::filesystem::last_write_time(f->face.file, ec);
            add(" ", f->face.file.string(), " #", f->face.index, " ", f->data.size(), " bytes, modified ",
                ec ? 0 : static_cast<long long>(time.time_since_epoch().count()));
        }
        add("\n");
    };
    face("proportional", s.faces.base[0]);
    face("monospace", s.faces.base[1]);
    face("broad", s.faces.broad);
    face("thai", s.faces.thai);
    for (const auto& cjk : s.faces.cjk) face("cjk", cjk);
    face("symbols", s.faces.symbols);
    return key;
}

// Only the start-up atlas is kept: one with characters users typed is made
// again from the faces.
std::optional<std::filesystem::path> cache_file(const State& s, const std::string& key) {
    if (!s.extra_chars.empty()) return std::nullopt;
    const auto folder = platform::cache_folder();
    if (!folder) return std::nullopt;
    return atlas_cache::file_for(*folder, key);
}

void save_to_cache(const ImFontAtlas& atlas, const State& s) {
    const std::string key = cache_key(s);
    const auto file = cache_file(s, key);
    if (!file) return;
    const std::string content = atlas_cache::serialise(atlas, key);
    if (content.empty()) return;
    // A cache that cannot be written costs the next start its time, nothing else.
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    if (!ec) (void)write_file_atomically(*file, content);
}

bool load_from_cache(ImGuiIO& io) {
    State& s = state();
    s.glyphs = glyph_sets::build(s.lang, s.extra_chars);
    const std::string key = cache_key(s);
    const auto file = cache_file(s, key);
    if (!file) return false;
    const auto content = read_whole_file(*file, std::size_t{256} << 20);
    if (!content || !atlas_cache::deserialise(*io.Fonts, *content, key)) return false;
    if (io.Fonts->Fonts.Size != static_cast<int>(2 * std::size(FONT_SIZES))) {
        io.Fonts->Clear();
        return false;
    }
    set_builder(io.Fonts);
    for (int fam = 0; fam < 2; ++fam) {
        for (std::size_t i = 0; i < std::size(FONT_SIZES); ++i) {
            s.fonts[fam][i] = io.Fonts->Fonts[fam * static_cast<int>(std::size(FONT_SIZES)) + static_cast<int>(i)];
        }
    }
    io.FontGlobalScale = 1.0f / s.scale;
    configure_text_styles(io);
    s.dirty = false;
    s.from_cache = true;
    return true;
}

void build_atlas(ImGuiIO& io) {
    State& s = state();
    ImFontAtlas* atlas = io.Fonts;
    atlas->Clear();
    set_builder(atlas);
    s.glyphs = glyph_sets::build(s.lang, s.extra_chars);

    const auto fallbacks = faces::fallback_order(s.faces, s.lang, s.typed_faces);
    for (int fam = 0; fam < 2; ++fam) {
        for (std::size_t i = 0; i < std::size(FONT_SIZES); ++i) {
            const float px = static_cast<float>(FONT_SIZES[i]) * s.scale;
            const ImWchar* glyphs =
                glyph_sets::uses_wide_set(fam, FONT_SIZES[i]) ? s.glyphs.wide.data() : s.glyphs.narrow.data();
            ImFontConfig cfg;
            cfg.SizePixels = px;
            cfg.PixelSnapH = true;
            ImFont* f = nullptr;
            if (s.faces.base[fam]) {
                f = add_mapped_face(atlas, *s.faces.base[fam], px, cfg, glyphs);
            } else {
                cfg.GlyphRanges = glyphs;
                f = atlas->AddFontDefault(&cfg);  // built in; Latin only
            }
            for (const auto& [fb, script] : fallbacks) {
                if (!glyph_sets::covers_script(glyphs, script)) continue;
                ImFontConfig merge;
                merge.MergeMode = true;
                merge.FontNo = fb->face.index;
                merge.PixelSnapH = true;
                const float merged_px = script == Script::Thai ? std::round(px * THAI_SCALE) : px;
                add_mapped_face(atlas, *fb, merged_px, merge, glyphs);
            }
            s.fonts[fam][i] = f;
        }
    }

    // The symbols above U+FFFF, drawn from the symbol face into rectangles of
    // the atlas under private-use code points.
    struct Pending {
        int rect;
        ImFont* font;
        symbols::SymbolBitmap bitmap;
    };
    std::vector<Pending> pending;
    if (s.faces.symbols) {
        const symbols::Renderer renderer;
        for (int fam = 0; fam < 2; ++fam) {
            for (std::size_t i = 0; i < std::size(FONT_SIZES); ++i) {
                const float px = static_cast<float>(FONT_SIZES[i]) * s.scale;
                for (const symbols::MappedSymbol& m : symbols::MAPPED_SYMBOLS) {
                    auto bm = renderer.render(*s.faces.symbols, m.real, px);
                    if (!bm || bm->width == 0) continue;
                    const int id = atlas->AddCustomRectFontGlyph(s.fonts[fam][i], m.mapped, bm->width, bm->rows,
                                                                  bm->advance, ImVec2(static_cast<float>(bm->left), 0));
                    pending.push_back({id, s.fonts[fam][i], std::move(*bm)});
                }
            }
        }
    }

    atlas->Build();

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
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

    io.FontGlobalScale = 1.0f / s.scale;
    configure_text_styles(io);
    s.dirty = false;
    s.from_cache = false;
    save_to_cache(*atlas, s);
}

}  // namespace

// [SECTION] Fonts and configuration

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

void fonts_start_finding_faces() {
    State& s = state();
    if (s.configured || s.finding.valid()) return;
    try {
        s.finding = std::async(std::launch::async, faces::find_faces);
    } catch (const std::system_error&) {
        // No thread to be had: configure_fonts searches on its own.
    }
}

void configure_fonts(ImGuiIO& io, Lang lang, float content_scale) {
    State& s = state();
    if (!s.configured) {
        s.faces = s.finding.valid() ? s.finding.get() : faces::find_faces();
        s.configured = true;
    }
    s.lang = lang;
    s.scale = content_scale > 0 ? content_scale : 1.0f;
    if (!load_from_cache(io)) build_atlas(io);
}

void configure_text_styles(ImGuiIO& io) { io.FontDefault = prop(13); }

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
        char32_t cp = 0;
        const std::size_t len = decode_utf8_at(text, i, cp);
        i += len == 0 ? 1 : len;
        if (len == 0 || cp >= 0x10000 || s.checked.test(cp)) continue;
        s.checked.set(cp);
        if (probe->FindGlyphNoFallback(static_cast<ImWchar>(cp))) continue;
        if (s.extra_chars.size() >= MAX_TYPED_CHARS) return;
        // A face already found for typed characters is merged into every
        // font, so a character it has needs no search of the system's fonts
        // (a search costs a fraction of a millisecond; a loaded file can
        // hold thousands of new characters).
        bool in_typed_face = false;
        for (const auto& f : s.typed_faces) in_typed_face = in_typed_face || platform::font_has_char(f.face, cp);
        if (in_typed_face) {
            s.extra_chars.push_back(cp);
            s.dirty = true;
            continue;
        }
        auto face = faces::face_for(cp);
        if (!face) continue;
        s.extra_chars.push_back(cp);
        bool known = false;
        for (const auto& f : s.typed_faces) known = known || faces::same_face(f, *face);
        if (!known) s.typed_faces.push_back(std::move(*face));
        s.dirty = true;
    }
}

bool fonts_from_cache() { return state().from_cache; }

void fonts_find_faces_again() {
    State& s = state();
    if (!s.configured) return;
    s.faces = faces::find_faces();
    s.dirty = true;
}

bool fonts_rebuild_if_needed(ImGuiIO& io) {
    if (!state().dirty) return false;
    build_atlas(io);
    return true;
}

}  // namespace cidrova
