#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>

#include <csignal>

#include "io/file_io.hpp"
#include "io/settings.hpp"
#include "temp_dir.hpp"
#include "text/pages.hpp"

namespace cidrova {
namespace {

TEST(SettingsRead, Table) {
    struct Case {
        const char* text;
        bool found;
        Theme theme;
        IpVersion ip;
        CalcMode mode;
        std::optional<Lang> lang;
        const char* why;
    };
    const Case cases[] = {
        {"", false, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt, "empty file"},
        {"theme=Light\nip_version=V6\ncalc_mode=Supernet\nlanguage=de", true, Theme::Light, IpVersion::V6,
         CalcMode::Supernet, Lang::De, "the four lines as written"},
        {"language=de", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, Lang::De, "language only"},
        {"theme=light", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt, "case-sensitive value"},
        {"theme = Light ", true, Theme::Light, IpVersion::V4, CalcMode::Calculator, std::nullopt, "trimmed"},
        {"calc_mode=VLSM", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt, "VLSM is not Vlsm"},
        {"calc_mode=Vlsm\nip_version=V6", true, Theme::Dark, IpVersion::V6, CalcMode::Vlsm, std::nullopt,
         "VLSM with IPv6 is accepted"},
        {"calc_mode=Overlap\r\ntheme=Light\r\n", true, Theme::Light, IpVersion::V4, CalcMode::Overlap, std::nullopt,
         "CRLF line ends"},
        {"calc_mode=Sets\nip_version=V6", true, Theme::Dark, IpVersion::V6, CalcMode::Sets, std::nullopt,
         "the fifth page, with IPv6"},
        {"calc_mode=sets", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt,
         "sets is not Sets"},
        {"language=de\nlanguage=fr", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, Lang::Fr, "last wins"},
        {"no equals sign", false, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt,
         "a line without = is ignored"},
        {"# theme=Light", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt,
         "no comments: the key is '# theme'"},
        {"THEME=Light", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt, "keys are case-sensitive"},
        {"language=nb", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, Lang::En, "unknown code is English"},
        {"language=zh_tw\nextra=a=b", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, Lang::ZhTw,
         "values may hold ="},
        {"=\n", true, Theme::Dark, IpVersion::V4, CalcMode::Calculator, std::nullopt, "an empty key still counts"},
    };
    for (const Case& c : cases) {
        const StoredChoices got = read_choices(c.text);
        EXPECT_EQ(got.found, c.found) << c.why;
        EXPECT_EQ(got.theme, c.theme) << c.why;
        EXPECT_EQ(got.ip_version, c.ip) << c.why;
        EXPECT_EQ(got.calc_mode, c.mode) << c.why;
        EXPECT_EQ(got.lang, c.lang) << c.why;
    }
}

TEST(SettingsWrite, FourLinesReadBack) {
    const std::string text = format_settings(Theme::Light, IpVersion::V6, CalcMode::Supernet, Lang::De);
    EXPECT_EQ(text, "theme=Light\nip_version=V6\ncalc_mode=Supernet\nlanguage=de");
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        const auto back = read_choices(format_settings(Theme::Dark, IpVersion::V4, CalcMode::Overlap, lang));
        EXPECT_EQ(back.lang, lang) << lang_code(lang);
        EXPECT_EQ(back.calc_mode, CalcMode::Overlap);
    }
    for (const Page& page : PAGES) {
        const std::string written = format_settings(Theme::Dark, IpVersion::V4, page.mode, Lang::En);
        EXPECT_NE(written.find("calc_mode=" + std::string(page.settings_name) + "\n"), std::string::npos);
        EXPECT_EQ(read_choices(written).calc_mode, page.mode) << page.settings_name;
    }
}

class SettingsFiles : public ::testing::Test {
protected:
    static void write(const std::filesystem::path& p, std::string_view content) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    const testing::TempDir scratch_{"settings"};
    const std::filesystem::path dir_ = scratch_.path();
};

TEST_F(SettingsFiles, SaveCreatesTheFolderChainAndLoadReadsIt) {
    const auto path = dir_ / "a" / "b" / "cidrova.ini";
    ASSERT_TRUE(save_settings_file(path, "theme=Light\nlanguage=th"));
    EXPECT_EQ(read_whole_file(path).value(), "theme=Light\nlanguage=th");
    const auto c = load_choices(path);
    EXPECT_EQ(c.theme, Theme::Light);
    EXPECT_EQ(c.lang, Lang::Th);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST_F(SettingsFiles, BadFilesGiveDefaults) {
    const auto binary = dir_ / "binary.ini";
    write(binary, std::string("theme=Light\n\xFF\xFE\x00", 15));
    EXPECT_FALSE(load_choices(binary).found) << "not UTF-8";

    const auto huge = dir_ / "huge.ini";
    write(huge, "theme=Light\n" + std::string(SETTINGS_MAX_BYTES, 'x'));
    EXPECT_FALSE(load_choices(huge).found) << "larger than any settings file we write";

    EXPECT_FALSE(load_choices(dir_ / "missing.ini").found);
    EXPECT_FALSE(load_choices(std::nullopt).found);
    EXPECT_FALSE(load_choices(dir_).found) << "a folder";
}

TEST_F(SettingsFiles, FailedSaveLeavesTheOldFileWhole) {
    // A file-size limit makes the write fail part-way, for root too.
    const auto path = dir_ / "cidrova.ini";
    write(path, "theme=Light");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = save_settings_file(path, "theme=Dark\nip_version=V6");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(read_whole_file(path).value(), "theme=Light");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

TEST_F(SettingsFiles, SaveUnderAFileFails) {
    const auto blocker = dir_ / "blocker";
    write(blocker, "x");
    EXPECT_FALSE(save_settings_file(blocker / "sub" / "cidrova.ini", "theme=Dark"));
    EXPECT_FALSE(save_settings_file("/dev/full/cidrova.ini", "theme=Dark"));
}

}  // namespace
}  // namespace cidrova
