#include <gtest/gtest.h>

#include <fstream>

#include "full_disk.hpp"
#include "io/file_io.hpp"
#include "io/settings.hpp"
#include "temp_dir.hpp"

namespace cidrova {
namespace {

// The file keeps the theme and the page by the window's names for them,
// which the window reads back (pages_test: a name no page has, or a theme's
// name in another case, gives the default).
TEST(SettingsRead, Table) {
    struct Case {
        const char* text;
        bool found;
        const char* theme;
        IpVersion ip;
        const char* page;
        std::optional<Lang> lang;
        const char* why;
    };
    const Case cases[] = {
        {"", false, "", IpVersion::V4, "", std::nullopt, "empty file"},
        {"theme=Light\nip_version=V6\ncalc_mode=Supernet\nlanguage=de", true, "Light", IpVersion::V6, "Supernet",
         Lang::De, "the four lines as written"},
        {"language=de", true, "", IpVersion::V4, "", Lang::De, "language only"},
        {"theme=light", true, "light", IpVersion::V4, "", std::nullopt, "the value as written"},
        {"theme = Light ", true, "Light", IpVersion::V4, "", std::nullopt, "trimmed"},
        {"calc_mode=Vlsm\nip_version=V6", true, "", IpVersion::V6, "Vlsm", std::nullopt, "VLSM with IPv6 is kept"},
        {"calc_mode=Overlap\r\ntheme=Light\r\n", true, "Light", IpVersion::V4, "Overlap", std::nullopt,
         "CRLF line ends"},
        {"ip_version=v6", true, "", IpVersion::V4, "", std::nullopt, "v6 is not V6"},
        {"language=de\nlanguage=fr", true, "", IpVersion::V4, "", Lang::Fr, "last wins"},
        {"no equals sign", false, "", IpVersion::V4, "", std::nullopt, "a line without = is ignored"},
        {"# theme=Light", true, "", IpVersion::V4, "", std::nullopt, "no comments: the key is '# theme'"},
        {"THEME=Light", true, "", IpVersion::V4, "", std::nullopt, "keys are case-sensitive"},
        {"language=nb", true, "", IpVersion::V4, "", Lang::En, "unknown code is English"},
        {"language=zh_tw\nextra=a=b", true, "", IpVersion::V4, "", Lang::ZhTw, "values may hold ="},
        {"=\n", true, "", IpVersion::V4, "", std::nullopt, "an empty key still counts"},
    };
    for (const Case& c : cases) {
        const StoredChoices got = read_choices(c.text);
        EXPECT_EQ(got.found, c.found) << c.why;
        EXPECT_EQ(got.theme, c.theme) << c.why;
        EXPECT_EQ(got.ip_version, c.ip) << c.why;
        EXPECT_EQ(got.page, c.page) << c.why;
        EXPECT_EQ(got.lang, c.lang) << c.why;
    }
}

TEST(SettingsWrite, FourLinesReadBack) {
    const std::string text = format_settings("Light", IpVersion::V6, "Supernet", Lang::De);
    EXPECT_EQ(text, "theme=Light\nip_version=V6\ncalc_mode=Supernet\nlanguage=de");
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        const auto back = read_choices(format_settings("Dark", IpVersion::V4, "Overlap", lang));
        EXPECT_EQ(back.lang, lang) << lang_code(lang);
        EXPECT_EQ(back.page, "Overlap");
        EXPECT_EQ(back.theme, "Dark");
    }
}

// The cloud line comes after the four and reads back for every choice; a
// file from before it (or one naming no provider) gives a plain network.
TEST(SettingsCloud, LineReadsBack) {
    const struct {
        const char* text;
        CloudProvider want;
        const char* why;
    } cases[] = {
        {"theme=Light\nip_version=V6\ncalc_mode=Supernet\nlanguage=de", CloudProvider::None, "a file of four lines"},
        {"cloud=aws", CloudProvider::Aws, "by its code"},
        {"cloud = gcp ", CloudProvider::Gcp, "trimmed"},
        {"cloud=AWS", CloudProvider::None, "codes are lower case, as --cloud takes them"},
        {"cloud=amazon", CloudProvider::None, "no such provider"},
        {"cloud=", CloudProvider::None, "empty"},
        {"cloud=oci\ncloud=azure", CloudProvider::Azure, "last wins"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_choices(c.text).cloud, c.want) << c.why;

    for (const CloudProvider cloud : CLOUD_PROVIDERS) {
        const std::string text = format_settings("Dark", IpVersion::V4, "Vlsm", Lang::Fr) + "\n" + cloud_setting_line(cloud);
        const StoredChoices back = read_choices(text);
        EXPECT_EQ(back.cloud, cloud) << text;
        EXPECT_EQ(back.page, "Vlsm") << "the four lines are read as before";
        EXPECT_EQ(back.lang, Lang::Fr);
    }
    EXPECT_EQ(cloud_setting_line(CloudProvider::None), "cloud=none");
    EXPECT_EQ(cloud_setting_line(CloudProvider::Oci), "cloud=oci");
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

// The recent plan files: their own keys beside the four choices, which
// read as before.
TEST(SettingsRecentFiles, Table) {
    using Paths = std::vector<std::filesystem::path>;
    const struct {
        std::string text;
        Paths want;
        const char* why;
    } cases[] = {
        {"recent_file_1=/p/a.csv\nrecent_file_2=/p/b.csv", {"/p/a.csv", "/p/b.csv"}, "in the order of their keys"},
        {"recent_file_2=/p/b.csv\nrecent_file_1=/p/a.csv\r\n", {"/p/a.csv", "/p/b.csv"}, "keys in any order, CRLF"},
        {"recent_file_1=/p/a.csv\nrecent_file_3=/p/c.csv", {"/p/a.csv", "/p/c.csv"}, "a gap"},
        {"recent_file_1=/p/a.csv\nrecent_file_2=/p/a.csv", {"/p/a.csv"}, "a duplicate once"},
        {"recent_file_1=\nrecent_file_2=/p/b=c.csv", {"/p/b=c.csv"}, "an empty value skipped; a value may hold ="},
        {"recent_file_11=/p/k.csv\nrecent_file_0=/p/z.csv\nrecent=/p/y.csv", {}, "only keys 1 to 10"},
        {"theme=Light\nlanguage=de", {}, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_recent_files(c.text), c.want) << c.why;

    const Paths files = {"/home/u/hq.csv", "/home/u/new\nline.csv", " /lead.csv", "/home/u/b.csv"};
    // After the lines of the choices (written without a final LF).
    const std::string text = "theme=Light\nlanguage=de" + format_recent_files(files);
    EXPECT_EQ(text.substr(text.find("\nrecent")),
              "\nrecent_file_1=/home/u/hq.csv\nrecent_file_2=/home/u/b.csv") << "what a value cannot hold left out";
    EXPECT_EQ(read_recent_files(text), (Paths{"/home/u/hq.csv", "/home/u/b.csv"}));
    const StoredChoices choices = read_choices(text);
    EXPECT_EQ(choices.theme, "Light");
    EXPECT_EQ(choices.lang, Lang::De);
    Paths many;
    for (int i = 0; i < 12; ++i) many.push_back("/p/" + std::to_string(i));
    EXPECT_EQ(read_recent_files(format_recent_files(many)).size(), RECENT_FILES_MAX);
}

TEST_F(SettingsFiles, SaveCreatesTheFolderChainAndLoadReadsIt) {
    const auto path = dir_ / "a" / "b" / "cidrova.ini";
    ASSERT_TRUE(save_settings_file(path, "theme=Light\nlanguage=th"));
    EXPECT_EQ(read_whole_file(path).value(), "theme=Light\nlanguage=th");
    const auto c = load_choices(path);
    EXPECT_EQ(c.theme, "Light");
    EXPECT_EQ(c.lang, Lang::Th);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST_F(SettingsFiles, RecentFilesLoadAsTheChoicesDo) {
    const auto path = dir_ / "cidrova.ini";
    write(path, "theme=Light\nrecent_file_1=/p/a.csv\n");
    EXPECT_EQ(load_recent_files(path), std::vector<std::filesystem::path>{"/p/a.csv"});
    write(path, std::string("recent_file_1=/p/a.csv\n\xFF", 24));
    EXPECT_TRUE(load_recent_files(path).empty()) << "not UTF-8";
    EXPECT_TRUE(load_recent_files(dir_ / "missing.ini").empty());
    EXPECT_TRUE(load_recent_files(std::nullopt).empty());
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
    bool saved = false;
    {
        const testing::FullDisk disk(4);
        ASSERT_TRUE(disk.ok());
        saved = save_settings_file(path, "theme=Dark\nip_version=V6");
    }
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
