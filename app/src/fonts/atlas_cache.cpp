// The font atlas's cache file. Layout (native byte order; the key names the
// ImGui version and the glyph record's size, so a file from another build
// never matches):
//
//   "CIDROVA-ATLAS 1\n", key length (u32), key, checksum of the rest (u64),
//   texture width and height (i32), white pixel UV, baked line UVs,
//   font count (i32), then per font: size, ascent, descent, scale (f32),
//   fallback, ellipsis and dot characters (u16), glyph count (i32) and the
//   glyph records; last, the texture's alpha channel (width × height bytes).
#include "fonts/atlas_cache.hpp"

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "io/file_stamp.hpp"

namespace cidrova::atlas_cache {

namespace {

constexpr std::string_view MAGIC = "CIDROVA-ATLAS 1\n";

template <typename T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Reads values in order, refusing to read past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    template <typename T>
    bool get(T& value) {
        if (rest_.size() < sizeof(T)) return false;
        std::memcpy(&value, rest_.data(), sizeof(T));
        rest_.remove_prefix(sizeof(T));
        return true;
    }
    bool bytes(void* out, std::size_t size) {
        if (rest_.size() < size) return false;
        std::memcpy(out, rest_.data(), size);
        rest_.remove_prefix(size);
        return true;
    }
    bool take(std::size_t size, std::string_view& out) {
        if (rest_.size() < size) return false;
        out = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return true;
    }
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace

std::filesystem::path file_for(const std::filesystem::path& folder, std::string_view key) {
    char name[32];
    std::snprintf(name, sizeof name, "atlas-%016llx.bin", static_cast<unsigned long long>(content_hash(key)));
    return folder / name;
}

std::string serialise(const ImFontAtlas& atlas, std::string_view key) {
    const int w = atlas.TexWidth, h = atlas.TexHeight;
    if (!atlas.TexReady || w <= 0 || h <= 0 || atlas.TexPixelsUseColors) return {};
    std::string body;
    put(body, w);
    put(body, h);
    put(body, atlas.TexUvWhitePixel);
    put(body, atlas.TexUvLines);
    put(body, static_cast<std::int32_t>(atlas.Fonts.Size));
    for (const ImFont* f : atlas.Fonts) {
        put(body, f->FontSize);
        put(body, f->Ascent);
        put(body, f->Descent);
        put(body, f->Scale);
        put(body, f->FallbackChar);
        put(body, f->EllipsisChar);
        put(body, f->DotChar);
        put(body, static_cast<std::int32_t>(f->Glyphs.Size));
        body.append(reinterpret_cast<const char*>(f->Glyphs.Data), sizeof(ImFontGlyph) * static_cast<std::size_t>(f->Glyphs.Size));
    }
    // The texture as the renderer takes it is white with an alpha channel;
    // only the alpha is kept.
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::size_t alpha_at = body.size();
    body.resize(alpha_at + pixels);
    if (atlas.TexPixelsRGBA32 != nullptr) {
        const auto* rgba = reinterpret_cast<const unsigned char*>(atlas.TexPixelsRGBA32);
        for (std::size_t i = 0; i < pixels; ++i) {
            if (rgba[4 * i] != 255 || rgba[4 * i + 1] != 255 || rgba[4 * i + 2] != 255) return {};
            body[alpha_at + i] = static_cast<char>(rgba[4 * i + 3]);
        }
    } else if (atlas.TexPixelsAlpha8 != nullptr) {
        std::memcpy(body.data() + alpha_at, atlas.TexPixelsAlpha8, pixels);
    } else {
        return {};
    }

    std::string out(MAGIC);
    put(out, static_cast<std::uint32_t>(key.size()));
    out += key;
    put(out, content_hash(body));
    out += body;
    return out;
}

bool deserialise(ImFontAtlas& atlas, std::string_view content, std::string_view key) {
    if (!content.starts_with(MAGIC)) return false;
    Reader r(content.substr(MAGIC.size()));
    std::uint32_t key_size = 0;
    std::string_view stored_key;
    std::uint64_t checksum = 0;
    if (!r.get(key_size) || !r.take(key_size, stored_key) || stored_key != key || !r.get(checksum)) return false;
    if (content_hash(r.rest()) != checksum) return false;

    std::int32_t w = 0, h = 0, font_count = 0;
    ImVec2 white;
    ImVec4 lines[IM_ARRAYSIZE(atlas.TexUvLines)];
    if (!r.get(w) || !r.get(h) || !r.get(white) || !r.bytes(lines, sizeof lines) || !r.get(font_count)) return false;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || font_count <= 0 || font_count > 256) return false;

    // Every font read in full before the atlas is touched.
    struct FontData {
        float size, ascent, descent, scale;
        ImWchar fallback, ellipsis, dot;
        std::string_view glyphs;
        std::int32_t glyph_count;
    };
    ImVector<FontData> fonts;
    for (std::int32_t i = 0; i < font_count; ++i) {
        FontData f{};
        if (!r.get(f.size) || !r.get(f.ascent) || !r.get(f.descent) || !r.get(f.scale) || !r.get(f.fallback) ||
            !r.get(f.ellipsis) || !r.get(f.dot) || !r.get(f.glyph_count)) {
            return false;
        }
        if (f.glyph_count <= 0 || f.glyph_count >= 0xFFFF || !(f.size > 0) || !(f.scale > 0)) return false;
        if (!r.take(sizeof(ImFontGlyph) * static_cast<std::size_t>(f.glyph_count), f.glyphs)) return false;
        fonts.push_back(f);
    }
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::string_view alpha;
    if (!r.take(pixels, alpha) || !r.rest().empty()) return false;

    atlas.Clear();
    for (const FontData& d : fonts) {
        ImFont* f = IM_NEW(ImFont)();
        f->ContainerAtlas = &atlas;
        f->FontSize = d.size;
        f->Ascent = d.ascent;
        f->Descent = d.descent;
        f->Scale = d.scale;
        f->FallbackChar = d.fallback;
        f->EllipsisChar = d.ellipsis;
        f->DotChar = d.dot;
        f->Glyphs.resize(d.glyph_count);
        std::memcpy(f->Glyphs.Data, d.glyphs.data(), d.glyphs.size());
        // Every code point must index within ImGui's 16-bit lookup.
        for (const ImFontGlyph& g : f->Glyphs) {
            if (g.Codepoint > IM_UNICODE_CODEPOINT_MAX) {
                IM_DELETE(f);
                atlas.Clear();
                return false;
            }
        }
        f->BuildLookupTable();
        atlas.Fonts.push_back(f);
    }
    atlas.TexWidth = w;
    atlas.TexHeight = h;
    atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    atlas.TexUvWhitePixel = white;
    std::memcpy(atlas.TexUvLines, lines, sizeof lines);
    auto* rgba = static_cast<unsigned char*>(IM_ALLOC(pixels * 4));
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = static_cast<unsigned char>(alpha[i]);
    }
    atlas.TexPixelsRGBA32 = reinterpret_cast<unsigned int*>(rgba);
    atlas.TexPixelsUseColors = false;
    atlas.TexReady = true;
    return true;
}

}  // namespace cidrova::atlas_cache
