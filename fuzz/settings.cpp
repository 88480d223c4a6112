// The settings reader on any text: the key/value map agrees with a plain
// line-by-line reading, and the four lines the program writes, appended to
// any text, are read back exactly, the cloud line after them too.
#include <iterator>
#include <map>

#include "cidrova/text.hpp"
#include "fuzz_support.hpp"
#include "io/settings.hpp"

namespace {

using namespace cidrova;

std::map<std::string, std::string, std::less<>> slow_parse(std::string_view text) {
    std::map<std::string, std::string, std::less<>> out;
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            std::string_view line = text.substr(start, i - start);
            if (i < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            start = i + 1;
        }
    }
    for (const std::string_view line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        out[std::string(trim_white_space(line.substr(0, eq)))] = std::string(trim_white_space(line.substr(eq + 1)));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the choices written after the text.
    const std::uint8_t pick = data[0];
    const std::string_view text = fuzz::as_text(data + 1, size - 1);

    const auto map = parse_settings_text(text);
    FUZZ_CHECK(map == slow_parse(text));
    for (const auto& [key, value] : map) {
        FUZZ_CHECK(key.find('=') == std::string::npos && key.find('\n') == std::string::npos);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
        FUZZ_CHECK(trim_white_space(key) == key && trim_white_space(value) == value);
    }

    const StoredChoices c = read_choices(text);
    FUZZ_CHECK(c.found == !map.empty());
    FUZZ_CHECK(c.lang.has_value() == map.contains("language"));
    FUZZ_CHECK(c.theme == (map.contains("theme") ? map.find("theme")->second : ""));
    FUZZ_CHECK(c.page == (map.contains("calc_mode") ? map.find("calc_mode")->second : ""));

    // What the program writes wins over anything before it.
    const std::string_view theme = (pick & 1) ? "Light" : "Dark";
    const IpVersion ip = (pick & 2) ? IpVersion::V6 : IpVersion::V4;
    constexpr std::string_view PAGE_NAMES[] = {"Calculator", "Vlsm", "Supernet", "Overlap"};
    const std::string_view page = PAGE_NAMES[(pick >> 2) & 3];
    const auto lang = static_cast<Lang>((pick >> 4) % LANG_COUNT);
    std::string both(text);
    both += '\n';
    both += format_settings(theme, ip, page, lang);
    const CloudProvider cloud = CLOUD_PROVIDERS[static_cast<std::size_t>(pick) % std::size(CLOUD_PROVIDERS)];
    both += '\n';
    both += cloud_setting_line(cloud);
    const StoredChoices back = read_choices(both);
    FUZZ_CHECK(back.found);
    FUZZ_CHECK(back.theme == theme && back.ip_version == ip && back.page == page && back.lang == lang);
    FUZZ_CHECK(back.cloud == cloud);
    return 0;
}
