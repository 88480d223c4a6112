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

}  // namespace cidrova
