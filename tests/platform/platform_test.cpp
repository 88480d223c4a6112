// The platform layer's rules that hold on any machine: the locale that
// chooses the interface language, where each platform keeps the settings
// file, and the settings file at that place when the home folder is missing
// or cannot be one.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "io/settings.hpp"
#include "platform/platform.hpp"
#include "platform/settings_paths.hpp"
#include "temp_dir.hpp"
#include "text/strings.hpp"

namespace cidrova::platform {
namespace {

TEST(PreferredLocale, GettextsOrder) {
    // The first non-empty entry of LANGUAGE (gettext skips empty ones),
    // then LC_ALL, LC_MESSAGES and LANG. nullptr: the variable is unset.
    struct Case {
        const char* language;
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        std::optional<std::string> want;
        Lang want_lang;
        const char* why;
    };
    const Case cases[] = {
        {":it", nullptr, nullptr, "C", "it", Lang::It, "an empty first entry is skipped"},
        {"::de:fr", nullptr, nullptr, nullptr, "de", Lang::De, "several empty entries"},
        {"pt_BR:it", "fr_FR", nullptr, nullptr, "pt_BR", Lang::Pt, "LANGUAGE before LC_ALL"},
        {":", "fr_FR.UTF-8", "de_DE", "C", "fr_FR.UTF-8", Lang::Fr, "only empty entries: LC_ALL"},
        {"", "", "de_DE", "C", "de_DE", Lang::De, "empty variables count as unset"},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja_JP.UTF-8", Lang::Ja, "LANG last"},
        {nullptr, nullptr, nullptr, nullptr, std::nullopt, Lang::En, "nothing set"},
    };
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    const auto set_variables = [&](const std::array<const char*, 4>& values) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
    };
    std::array<std::string, 4> saved_text;
    std::array<const char*, 4> saved{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (const char* v = std::getenv(names[i])) saved[i] = (saved_text[i] = v).c_str();
    }
    for (const Case& c : cases) {
        set_variables({c.language, c.lc_all, c.lc_messages, c.lang});
        const auto got = preferred_locale();
        EXPECT_EQ(got, c.want) << c.why;
        EXPECT_EQ(got ? lang_from_locale(*got) : Lang::En, c.want_lang) << c.why;
    }
    set_variables(saved);
}

TEST(SettingsPath, LinuxAndMacos) {
    EXPECT_EQ(linux_settings_path("/home/ana", nullptr), "/home/ana/.config/Brenmoor/Cidrova/cidrova.ini");
    EXPECT_EQ(linux_settings_path("/home/ana", ""), "/home/ana/.config/Brenmoor/Cidrova/cidrova.ini");
    EXPECT_EQ(linux_settings_path("/home/ana", "/xdg"), "/xdg/Brenmoor/Cidrova/cidrova.ini");
    EXPECT_EQ(linux_settings_path(nullptr, "/xdg"), "/xdg/Brenmoor/Cidrova/cidrova.ini");
    EXPECT_EQ(linux_settings_path(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(linux_settings_path("", nullptr), ".config/Brenmoor/Cidrova/cidrova.ini") << "empty HOME is relative";
    EXPECT_EQ(macos_settings_path("/Users/ana"),
              "/Users/ana/Library/Application Support/Brenmoor/Cidrova/cidrova.ini");
    EXPECT_EQ(macos_settings_path(nullptr), std::nullopt);
}

TEST(CacheFolder, Linux) {
    const struct {
        const char* home;
        const char* xdg;
        std::optional<std::filesystem::path> want;
        const char* why;
    } cases[] = {
        {"/home/ana", nullptr, "/home/ana/.cache/cidrova", "the default"},
        {"/home/ana", "", "/home/ana/.cache/cidrova", "empty counts as unset"},
        {"/home/ana", "/xdg", "/xdg/cidrova", "XDG_CACHE_HOME wins"},
        {"/home/ana", "xdg", "/home/ana/.cache/cidrova", "a relative XDG_CACHE_HOME is ignored"},
        {nullptr, "/xdg", "/xdg/cidrova", "no HOME needed"},
        {nullptr, nullptr, std::nullopt, "nowhere"},
        {"", nullptr, std::nullopt, "no cache in the working folder"},
    };
    for (const auto& c : cases) EXPECT_EQ(linux_cache_folder(c.home, c.xdg), c.want) << c.why;
}

TEST(SettingsPath, HomeThatDoesNotExist) {
    const testing::TempDir dir("home");

    // The first run: nothing to read; closing creates the whole folder chain.
    const auto path = linux_settings_path((dir / "no" / "such" / "home").c_str(), nullptr);
    ASSERT_TRUE(path.has_value());
    EXPECT_FALSE(load_choices(path).found);
    ASSERT_TRUE(save_settings_file(*path, "theme=Light"));
    EXPECT_EQ(load_choices(path).theme, "Light");

    // A home that can never be a folder: defaults, and the save gives up.
    const auto under_file = linux_settings_path("/dev/null", nullptr);
    EXPECT_FALSE(load_choices(under_file).found);
    EXPECT_FALSE(save_settings_file(*under_file, "theme=Light"));
}

// A face's characters agree with the faces the system finds for them.
TEST(Fonts, FaceHasTheCharactersItWasFoundFor) {
    const auto broad = find_font(FontRole::Fallback);
    const auto han = find_font_for(U'\u4E2D');
    if (!broad || !han) GTEST_SKIP() << "the system lacks the fonts";
    EXPECT_TRUE(font_has_char(*broad, U'A'));
    EXPECT_FALSE(font_has_char(*broad, U'\u4E2D'));
    EXPECT_TRUE(font_has_char(*han, U'\u4E2D'));
    EXPECT_TRUE(font_has_char(*han, U'\u4E2D')) << "the same answer from the face's kept character set";
    EXPECT_FALSE(font_has_char(FontFace{"no-such-font.ttf", 0}, U'A'));
}

}  // namespace
}  // namespace cidrova::platform
