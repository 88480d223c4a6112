// Reading and writing cidrova.ini.
#include "io/settings.hpp"

#include <algorithm>
#include <system_error>

#include "cidrova/text.hpp"
#include "io/file_io.hpp"

namespace cidrova {

namespace {

using SettingsMap = std::map<std::string, std::string, std::less<>>;

std::vector<std::filesystem::path> recent_files_of(const SettingsMap& map);

// The settings file's text: none when it is missing, unreadable, too large
// or not UTF-8. Only a regular file (or a link to one) is read: opening a
// named pipe would wait for a writer forever, and a device may never end.
std::optional<std::string> read_settings_file(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    auto text = read_whole_file(*path, SETTINGS_MAX_BYTES);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

}  // namespace

std::map<std::string, std::string, std::less<>> parse_settings_text(std::string_view text) {
    std::map<std::string, std::string, std::less<>> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const auto eq = line.find('='); eq != std::string_view::npos) {
            const auto key = trim_white_space(line.substr(0, eq));
            const auto value = trim_white_space(line.substr(eq + 1));
            out.insert_or_assign(std::string(key), std::string(value));
        }
        if (last) break;
        start = end + 1;
    }
    return out;
}

StoredChoices read_choices(std::string_view text) {
    const auto map = parse_settings_text(text);
    StoredChoices c;
    if (map.empty()) return c;
    c.found = true;
    const auto get = [&](std::string_view key) -> const std::string* {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    };
    if (const auto* theme = get("theme")) c.theme = *theme;
    const auto* ip = get("ip_version");
    c.ip_version = ip && *ip == "V6" ? IpVersion::V6 : IpVersion::V4;
    if (const auto* page = get("calc_mode")) c.page = *page;
    if (const auto* lang = get("language")) c.lang = lang_from_code(*lang);
    if (const auto* cloud = get("cloud")) c.cloud = cloud_from_code(*cloud).value_or(CloudProvider::None);
    c.recent_files = recent_files_of(map);
    return c;
}

std::string format_settings(std::string_view theme, IpVersion ip_version, std::string_view page, Lang lang) {
    std::string out;
    out.append("theme=").append(theme);
    out.append("\nip_version=").append(to_string(ip_version));
    out.append("\ncalc_mode=").append(page);
    out.append("\nlanguage=").append(lang_code(lang));
    return out;
}

std::string cloud_setting_line(CloudProvider cloud) {
    std::string line = "cloud=";
    line.append(cloud_rules(cloud).code);
    return line;
}

StoredChoices load_choices(const std::optional<std::filesystem::path>& path) {
    const auto text = read_settings_file(path);
    return text ? read_choices(*text) : StoredChoices{};
}

bool save_settings_file(const std::filesystem::path& path, std::string_view content) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        // An error here is not final: the folder may exist already.
    }
    // Whatever is in the way that is not a regular file (a folder, a named
    // pipe with no reader, a device) is left alone rather than written into.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return false;
    return write_file_atomically(path, content).has_value();
}

// [SECTION] Recent files

namespace {

std::string recent_key(std::size_t i) { return "recent_file_" + std::to_string(i + 1); }

std::vector<std::filesystem::path> recent_files_of(const SettingsMap& map) {
    std::vector<std::filesystem::path> out;
    for (std::size_t i = 0; i < RECENT_FILES_MAX; ++i) {
        const auto it = map.find(recent_key(i));
        if (it == map.end() || !fits_settings_value(it->second)) continue;
        std::filesystem::path path(it->second);
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
    }
    return out;
}

}  // namespace

bool fits_settings_value(std::string_view value) {
    return !value.empty() && is_valid_utf8(value) && value.find_first_of("\r\n") == std::string_view::npos &&
           trim_white_space(value).size() == value.size();
}

std::vector<std::filesystem::path> read_recent_files(std::string_view text) {
    return recent_files_of(parse_settings_text(text));
}

std::string format_recent_files(const std::vector<std::filesystem::path>& files) {
    std::string out;
    std::size_t written = 0;
    for (const auto& file : files) {
        if (written == RECENT_FILES_MAX) break;
        if (!fits_settings_value(file.native())) continue;
        out.append("\n").append(recent_key(written++)).append("=").append(file.native());
    }
    return out;
}

std::vector<std::filesystem::path> load_recent_files(const std::optional<std::filesystem::path>& path) {
    const auto text = read_settings_file(path);
    return text ? read_recent_files(*text) : std::vector<std::filesystem::path>{};
}

}  // namespace cidrova
