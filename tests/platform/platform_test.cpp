// The platform layer's rules that hold on any machine: where each platform
// keeps the settings file, and the settings file at that place when the home
// folder is missing or cannot be one.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "io/settings.hpp"
#include "platform/settings_paths.hpp"

namespace cidrova::platform {
namespace {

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

TEST(SettingsPath, HomeThatDoesNotExist) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "cidrova-home.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    // The first run: nothing to read; closing creates the whole folder chain.
    const auto path = linux_settings_path((dir / "no" / "such" / "home").c_str(), nullptr);
    ASSERT_TRUE(path.has_value());
    EXPECT_FALSE(load_choices(path).found);
    ASSERT_TRUE(save_settings_file(*path, "theme=Light"));
    EXPECT_EQ(load_choices(path).theme, Theme::Light);

    // A home that can never be a folder: defaults, and the save gives up.
    const auto under_file = linux_settings_path("/dev/null", nullptr);
    EXPECT_FALSE(load_choices(under_file).found);
    EXPECT_FALSE(save_settings_file(*under_file, "theme=Light"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cidrova::platform
