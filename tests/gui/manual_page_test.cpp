// The manual page cidrova(1) against the real application: every Control
// shortcut the window answers to has an entry under KEYBOARD that names what
// it does, no entry names a shortcut that does nothing, and the language
// table lists every interface language with its code and name. A new page
// with its shortcut, or a new language, fails here until the page says so.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"
#include "io/file_io.hpp"
#include "pages.hpp"
#include "text/strings.hpp"

#ifndef CIDROVA_MANUAL_DIR
#error "CIDROVA_MANUAL_DIR must name the folder of the configured manual pages"
#endif

namespace cidrova::testing {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The lines of a section of the page (between ".SH NAME" and the next .SH).
std::vector<std::string> section(const std::string& page, const std::string& name) {
    std::vector<std::string> out;
    std::istringstream in(page);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.starts_with(".SH ")) {
            inside = line == ".SH " + name;
            continue;
        }
        if (inside) out.push_back(line);
    }
    return out;
}

// A roff line without its macro, escapes, quotes and commas.
std::string plain(std::string line) {
    if (line.starts_with(".")) {
        const auto space = line.find(' ');
        line = space == std::string::npos ? "" : line.substr(space + 1);
    }
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            if (line[i] == '-') out += '-';
            if (line[i] == 'f') ++i;  // a font change: \fB, \fR, …
            continue;
        }
        if (line[i] != '"' && line[i] != ',') out += line[i];
    }
    return out;
}

// The .TP entries of a section: each word of a tag, mapped to the entry's
// text (lower case).
std::map<std::string, std::string> entries(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> out;
    std::vector<std::string> tags;
    bool tag_next = false;
    for (const std::string& line : lines) {
        if (line.starts_with(".TP") || line.starts_with(".PP") || line.starts_with(".SS")) {
            tags.clear();
            tag_next = line.starts_with(".TP");
            continue;
        }
        if (tag_next) {
            std::istringstream words(plain(line));
            for (std::string w; words >> w;) tags.push_back(w);
            tag_next = false;
            continue;
        }
        for (const std::string& t : tags) out[t] += lower(plain(line)) + " ";
    }
    return out;
}

std::string manual_page() {
    const auto text = read_whole_file(std::string(CIDROVA_MANUAL_DIR) + "/cidrova.1");
    EXPECT_TRUE(text.has_value()) << "cannot read " << CIDROVA_MANUAL_DIR << "/cidrova.1";
    return text.value_or("");
}

// What a shortcut changed, as the word its manual entry must contain.
struct Observed {
    CalcMode mode;
    IpVersion version;
    Theme theme;
    Lang lang;
    std::size_t undo;
    std::size_t redo;
};

Observed observe(const CidrovaApp& app) {
    return {app.calc_mode, app.ip_version, app.theme, app.lang, app.calculator.undo_stack.size(), app.calculator.redo_stack.size()};
}

std::vector<std::string> effects(const Observed& before, const Observed& after) {
    std::vector<std::string> out;
    if (after.mode != before.mode) out.push_back(lower(std::string(page_of(after.mode).settings_name)));
    if (after.version != before.version) out.push_back(after.version == IpVersion::V4 ? "ipv4" : "ipv6");
    if (after.theme != before.theme) out.push_back("theme");
    if (after.lang != before.lang) out.push_back("language");
    if (after.undo < before.undo) out.push_back("undo");
    if (after.redo < before.redo) out.push_back("redo");
    return out;
}

TEST(ManualPage, EveryControlShortcutHasAnEntryThatSaysWhatItDoes) {
    const auto keyboard = entries(section(manual_page(), "KEYBOARD"));
    ASSERT_FALSE(keyboard.empty()) << "cidrova(1) has no KEYBOARD section with .TP entries";

    // Every digit and letter with Control, from two starting states so that
    // each shortcut changes something in one of them; the undo and redo
    // histories hold one snapshot each.
    const std::pair<CalcMode, IpVersion> starts[] = {{CalcMode::Calculator, IpVersion::V4},
                                                     {CalcMode::Supernet, IpVersion::V6}};
    std::vector<std::pair<int, std::string>> keys;
    for (int d = 0; d <= 9; ++d) keys.emplace_back(GLFW_KEY_0 + d, std::string(1, static_cast<char>('0' + d)));
    for (int l = 0; l < 26; ++l) keys.emplace_back(GLFW_KEY_A + l, std::string(1, static_cast<char>('A' + l)));

    std::set<std::string> answered;
    Harness h;
    for (const auto& [key, name] : keys) {
        const std::string chord = "Control+" + name;
        for (const auto& [mode, version] : starts) {
            CidrovaApp& app = h.app();
            app.calc_mode = mode;
            app.ip_version = version;
            app.calculator.undo_stack.assign(1, {});
            app.calculator.redo_stack.assign(1, {});
            h.frame();
            const Observed before = observe(app);
            h.key(key, true);
            for (const std::string& effect : effects(before, observe(h.app()))) {
                answered.insert(chord);
                const auto entry = keyboard.find(chord);
                if (entry == keyboard.end()) {
                    ADD_FAILURE() << chord << " (" << effect << ") has no entry under KEYBOARD in cidrova(1)";
                } else {
                    EXPECT_NE(entry->second.find(effect), std::string::npos)
                        << "the entry of " << chord << " does not say '" << effect << "': " << entry->second;
                }
            }
        }
    }
    EXPECT_GE(answered.size(), 8u) << "the sweep found too few shortcuts; has the harness changed?";
    for (const auto& [tag, text] : keyboard) {
        if (tag.starts_with("Control+")) {
            EXPECT_TRUE(answered.count(tag)) << "cidrova(1) documents " << tag << ", which does nothing";
        }
    }
}

TEST(ManualPage, LanguageTableListsEveryLanguage) {
    // The table between .TS and .TE: rows of "code|name" pairs.
    std::set<std::pair<std::string, std::string>> listed;
    bool table = false;
    for (const std::string& line : section(manual_page(), "LANGUAGES")) {
        if (line == ".TS" || line == ".TE") {
            table = line == ".TS";
            continue;
        }
        // Skip the options line ("tab(|);") and the column formats ("l l l l.").
        if (!table || line.ends_with(";") || line.ends_with(".")) continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream in(line);
        while (std::getline(in, cell, '|')) cells.push_back(cell);
        for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
            if (!cells[i].empty()) listed.emplace(cells[i], cells[i + 1]);
        }
    }
    std::set<std::pair<std::string, std::string>> languages;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        languages.emplace(std::string(lang_code(lang)), lang_native_name(lang));
    }
    EXPECT_EQ(listed, languages) << "the LANGUAGES table of cidrova(1) and the interface languages differ";
}

}  // namespace
}  // namespace cidrova::testing
