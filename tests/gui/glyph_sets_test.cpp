// The glyph-set policy against ImGui's own range builder, which the atlas
// used before: for every language, with and without typed characters, both
// sets hold exactly the characters ImGui's builder collects for the same
// texts and ranges.
#include <gtest/gtest.h>

#include <imgui.h>

#include <vector>

#include "fonts/glyph_sets.hpp"

namespace cidrova::testing {
namespace {

using Ranges = glyph_sets::Ranges;

// The sets as the atlas used to build them, with ImGuiFontGlyphRangesBuilder.
glyph_sets::GlyphSets reference(Lang lang, const std::vector<char32_t>& extra) {
    static constexpr ImWchar NARROW[] = {0x0020, 0x00FF, 0xFFFD, 0xFFFD, 0};
    static constexpr ImWchar BASE[] = {0x0020, 0x024F, 0x0300, 0x036F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x1E00,
                                       0x1EFF, 0x2000, 0x206F, 0x2190, 0x2193, 0xFFFD, 0xFFFD, 0};
    const auto add_common = [&](ImFontGlyphRangesBuilder& b) {
        b.AddRanges(NARROW);
        for (const Lang l : {lang, Lang::En}) {
            const Strings& str = strings_for(l);
            const char* const* texts = reinterpret_cast<const char* const*>(&str);
            for (std::size_t i = 0; i < STRING_KEY_COUNT; ++i) b.AddText(texts[i]);
        }
        for (const char* sym : {"\u2600", "\u26A0", "\u2705", "\u00D7", "\u2014", "\u2026", "\u2191", "\u2193"})
            b.AddText(sym);
        for (const char32_t c : extra) b.AddChar(static_cast<ImWchar>(c));
    };
    const auto ranges = [](ImFontGlyphRangesBuilder& b) {
        ImVector<ImWchar> r;
        b.BuildRanges(&r);
        return Ranges(r.begin(), r.end());
    };
    ImFontGlyphRangesBuilder narrow;
    add_common(narrow);
    ImFontGlyphRangesBuilder wide;
    add_common(wide);
    wide.AddRanges(BASE);
    for (std::size_t i = 0; i < LANG_COUNT; ++i) wide.AddText(lang_native_name(static_cast<Lang>(i)));
    return {ranges(narrow), ranges(wide)};
}

TEST(GlyphSets, SameAsImGuisBuilderInEveryLanguage) {
    const std::vector<char32_t> none;
    const std::vector<char32_t> typed = {0x4E2D, 0x0E01, 0xAC00, 0x0416, 0xFFFF};
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        for (const auto* extra : {&none, &typed}) {
            const auto got = glyph_sets::build(lang, *extra);
            const auto want = reference(lang, *extra);
            EXPECT_EQ(got.narrow, want.narrow) << lang_code(lang);
            EXPECT_EQ(got.wide, want.wide) << lang_code(lang);
            ASSERT_FALSE(got.narrow.empty());
            EXPECT_EQ(got.narrow.back(), 0) << "ended by a 0";
        }
    }
}

TEST(GlyphSets, ScriptsCovered) {
    const auto thai = glyph_sets::build(Lang::Th, {});
    const auto english = glyph_sets::build(Lang::En, {});
    EXPECT_TRUE(glyph_sets::covers_script(thai.narrow.data(), glyph_sets::Script::Thai));
    EXPECT_FALSE(glyph_sets::covers_script(english.narrow.data(), glyph_sets::Script::Thai));
    EXPECT_FALSE(glyph_sets::covers_script(english.narrow.data(), glyph_sets::Script::Cjk));
    EXPECT_TRUE(glyph_sets::covers_script(english.wide.data(), glyph_sets::Script::Cjk)) << "the menu's names";
    EXPECT_TRUE(glyph_sets::covers_script(english.narrow.data(), glyph_sets::Script::Any));
}

}  // namespace
}  // namespace cidrova::testing
