// The font atlas kept in the cache folder: a start that takes it from there
// has exactly the texture and glyphs of a start that builds it, and a file
// that is damaged, cut short, made for other fonts or another language, or
// cannot be written is never used and never stops the build.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fonts.hpp"
#include "fonts/atlas_cache.hpp"
#include "io/file_io.hpp"
#include "temp_dir.hpp"

namespace cidrova::testing {
namespace {

namespace fs = std::filesystem;

// What the renderer and the text layout take from an atlas.
struct AtlasImage {
    std::string pixels;
    std::vector<std::string> glyphs;  // each font's glyph records
    std::vector<std::string> metrics; // each font's size, ascent, descent, fallback, ellipsis, advances
    bool operator==(const AtlasImage&) const = default;
};

AtlasImage image_of(ImFontAtlas& atlas) {
    AtlasImage image;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    image.pixels = std::to_string(w) + "x" + std::to_string(h) + ":" +
                   std::string(reinterpret_cast<const char*>(pixels), static_cast<std::size_t>(w * h * 4));
    for (const ImFont* f : atlas.Fonts) {
        image.glyphs.emplace_back(reinterpret_cast<const char*>(f->Glyphs.Data),
                                  sizeof(ImFontGlyph) * static_cast<std::size_t>(f->Glyphs.Size));
        std::string m = std::to_string(f->FontSize) + " " + std::to_string(f->Ascent) + " " +
                        std::to_string(f->Descent) + " " + std::to_string(f->FallbackChar) + " " +
                        std::to_string(f->EllipsisChar) + " " + std::to_string(f->DotChar) + " " +
                        std::to_string(f->FallbackAdvanceX) + " " +
                        std::to_string(f->FindGlyph(static_cast<ImWchar>(0x4E2D)) - f->Glyphs.Data) + " ";
        m.append(reinterpret_cast<const char*>(f->IndexAdvanceX.Data),
                 sizeof(float) * static_cast<std::size_t>(f->IndexAdvanceX.Size));
        m.append(reinterpret_cast<const char*>(f->IndexLookup.Data),
                 sizeof(ImWchar) * static_cast<std::size_t>(f->IndexLookup.Size));
        image.metrics.push_back(std::move(m));
    }
    return image;
}

// A fresh ImGui context with the fonts configured, as the program starts.
struct Start {
    AtlasImage image;
    bool from_cache = false;
    ImVec2 white;
    ImVec4 line;
};

Start start(Lang lang, float scale = 1.0f) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    configure_fonts(io, lang, scale);
    Start s{image_of(*io.Fonts), fonts_from_cache(), io.Fonts->TexUvWhitePixel, io.Fonts->TexUvLines[3]};
    ImGui::DestroyContext();
    return s;
}

// XDG_CACHE_HOME set for one test.
class CacheHome {
public:
    explicit CacheHome(const fs::path& path) {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) old_ = old;
        ::setenv("XDG_CACHE_HOME", path.c_str(), 1);
    }
    ~CacheHome() {
        if (old_) {
            ::setenv("XDG_CACHE_HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CACHE_HOME");
        }
    }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;

private:
    std::optional<std::string> old_;
};

std::vector<fs::path> cache_files(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    return files;
}

TEST(AtlasCache, ASecondStartTakesTheSameAtlasFromTheCache) {
    TempDir dir;
    const CacheHome home(dir.path());
    const fs::path folder = dir.path() / "cidrova";
    for (const Lang lang : {Lang::En, Lang::ZhCn, Lang::Th}) {
        const Start built = start(lang);
        EXPECT_FALSE(built.from_cache) << lang_code(lang);
        const Start cached = start(lang);
        EXPECT_TRUE(cached.from_cache) << lang_code(lang);
        EXPECT_TRUE(cached.image == built.image) << "texture, glyphs and metrics, " << lang_code(lang);
        EXPECT_EQ(cached.white.x, built.white.x);
        EXPECT_EQ(cached.white.y, built.white.y);
        EXPECT_EQ(cached.line.z, built.line.z);
    }
    EXPECT_EQ(cache_files(folder).size(), 3u) << "one file per language";
    // Another scale is another atlas.
    EXPECT_FALSE(start(Lang::En, 2.0f).from_cache);
    EXPECT_TRUE(start(Lang::En, 2.0f).from_cache);
}

TEST(AtlasCache, DamagedOrForeignFilesAreIgnoredAndReplaced) {
    TempDir dir;
    const CacheHome home(dir.path());
    const fs::path folder = dir.path() / "cidrova";
    const Start reference = start(Lang::El);
    const auto files = cache_files(folder);
    ASSERT_EQ(files.size(), 1u);
    const fs::path file = files[0];
    const std::string good = *read_whole_file(file);

    const struct {
        const char* why;
        std::string content;
    } cases[] = {
        {"a byte of the texture changed", [&] { std::string c = good; c[c.size() - 100] ^= 0x40; return c; }()},
        {"a byte of a glyph changed", [&] { std::string c = good; c[c.size() / 3] ^= 0x01; return c; }()},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a byte too many", good + "x"},
        {"empty", ""},
        {"another format", "CIDROVA-ATLAS 2\n" + good.substr(16)},
        {"another key in the file of this one",
         [&] { std::string c = good; c[good.find("lang el") + 5] = 'x'; return c; }()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write_file_atomically(file, c.content)) << c.why;
        const Start s = start(Lang::El);
        EXPECT_FALSE(s.from_cache) << c.why;
        EXPECT_TRUE(s.image == reference.image) << c.why;
        EXPECT_TRUE(*read_whole_file(file) == good) << "rewritten whole: " << c.why;
    }
}

TEST(AtlasCache, NoCacheFolderStillBuilds) {
    TempDir dir;
    // A file where the folder should be: nothing can be written there.
    dir.write("cidrova", "not a folder");
    const CacheHome home(dir.path());
    const Start a = start(Lang::Vi);
    const Start b = start(Lang::Vi);
    EXPECT_FALSE(b.from_cache);
    EXPECT_TRUE(a.image == b.image);
    EXPECT_EQ(dir.read("cidrova"), "not a folder");
}

// The reader refuses anything but its own content for its own key, before
// touching the atlas.
TEST(AtlasCache, ContentIsReadOnlyForItsKey) {
    ImFontAtlas atlas;
    atlas.AddFontDefault();
    atlas.Build();
    const std::string content = atlas_cache::serialise(atlas, "key A");
    ASSERT_FALSE(content.empty());
    ImFontAtlas other;
    EXPECT_FALSE(atlas_cache::deserialise(other, content, "key B"));
    EXPECT_EQ(other.Fonts.Size, 0);
    for (std::size_t cut = 0; cut < content.size(); cut += 997) {
        EXPECT_FALSE(atlas_cache::deserialise(other, std::string_view(content).substr(0, cut), "key A")) << cut;
    }
    EXPECT_EQ(other.Fonts.Size, 0);
    ASSERT_TRUE(atlas_cache::deserialise(other, content, "key A"));
    EXPECT_TRUE(image_of(other) == image_of(atlas));
    EXPECT_NE(atlas_cache::file_for("c", "key A"), atlas_cache::file_for("c", "key B"));
}

}  // namespace
}  // namespace cidrova::testing
