// The settings file cidrova.ini: the choices kept from one run to the next
// (theme, address family, work mode, interface language, then the cloud
// whose subnet rules apply). Reading accepts more than writing produces;
// every failure falls back to the defaults.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/cloud.hpp"
#include "text/modes.hpp"
#include "text/strings.hpp"

namespace cidrova {

// Key/value pairs of a settings text: lines split at LF (a CR before the LF
// is dropped), lines without "=" ignored, key and value trimmed, the last
// occurrence of a key wins.
std::map<std::string, std::string, std::less<>> parse_settings_text(std::string_view text);

// The choices a settings text stores. `found` is false when the text holds
// no key at all, in which case every field keeps its default and the
// language found from the locale stays.
// The theme and the page are kept by the names the window gives them
// ("Light", "Supernet"), which it reads back: empty when the file has no
// such line.
struct StoredChoices {
    bool found = false;
    std::string theme;
    IpVersion ip_version = IpVersion::V4;
    std::string page;  // the calc_mode line
    std::optional<Lang> lang;
    // The cloud line, by the code cidrova-cli's --cloud takes ("aws"); a
    // code no provider has reads as none.
    CloudProvider cloud = CloudProvider::None;
    // The plan files opened last (see read_recent_files).
    std::vector<std::filesystem::path> recent_files;
};

StoredChoices read_choices(std::string_view text);

// The four lines written on exit, joined by LF, without a final LF.
std::string format_settings(std::string_view theme, IpVersion ip_version, std::string_view page, Lang lang);

// The line after them: "cloud=" and the provider's code ("cloud=none"
// for a plain network).
std::string cloud_setting_line(CloudProvider cloud);

// Larger files are not ours and are ignored like unreadable ones.
inline constexpr std::size_t SETTINGS_MAX_BYTES = 1 << 20;

// Reads the settings file; defaults when it is missing, unreadable, too large
// or not UTF-8.
StoredChoices load_choices(const std::optional<std::filesystem::path>& path);
// Creates the folder chain (0777 before the umask) and replaces the file
// atomically. Returns false on any failure; callers stay silent about it.
bool save_settings_file(const std::filesystem::path& path, std::string_view content);

// [SECTION] Recent files

// The plan files opened last, kept in the same file as the choices, most
// recent first, one key each (recent_file_1 … recent_file_10).
inline constexpr std::size_t RECENT_FILES_MAX = 10;

// Whether a path can be a value of the settings file and read back the same:
// UTF-8 (the file is read only when it all is), no line break, no white
// space at either end (values are trimmed), not empty.
bool fits_settings_value(std::string_view value);

// The recent files of a settings text, in order, without duplicates and at
// most RECENT_FILES_MAX.
std::vector<std::filesystem::path> read_recent_files(std::string_view text);
// Their lines, each after a LF, to append to format_settings' text; paths
// that do not fit a value are left out.
std::string format_recent_files(const std::vector<std::filesystem::path>& files);
// The recent files of the settings file, read as load_choices reads it.
std::vector<std::filesystem::path> load_recent_files(const std::optional<std::filesystem::path>& path);

}  // namespace cidrova
