// Build tool: writes the desktop entry and the AppStream metainfo from their
// templates in app/resources, with the texts of every interface language of
// text/lang, so that application menus and software centres speak the same
// languages as the window.
//
// usage: gen_desktop_files TEMPLATE OUTPUT VERSION DATE
//
// In the template, lines starting with "##" are notes for its readers and are
// left out; @version@ and @release_date@ are replaced by VERSION and
// DATE, and a line holding @key@ (a key of the language files) is repeated
// for every language:
// - in a desktop entry (TEMPLATE ends in .desktop.in), "Name=@key@" becomes
//   "Name=English" followed by "Name[de]=Deutsch" and so on;
// - in XML, "<summary>@key@</summary>" becomes the English element followed
//   by one element with xml:lang="de" and so on per language. A key whose
//   name ends in _keywords holds a ";"-terminated list: each entry becomes
//   an element of its own.
// An unknown key, or a text that cannot be written safely, stops the build
// with a message, and the output is replaced only by a complete file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/export_format.hpp"
#include "text/strings.hpp"

namespace {

using cidrova::Lang;
using cidrova::StringKey;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// The locale name of a language as desktop entries and AppStream use it:
// Norwegian Bokmål is "nb" there, and a region ("zh_cn") is written in upper
// case ("zh_CN").
std::string locale_name(Lang lang) {
    const std::string_view code = cidrova::lang_code(lang);
    if (code == "no") return "nb";
    std::string name(code);
    const std::size_t underscore = name.find('_');
    if (underscore != std::string::npos) {
        for (std::size_t i = underscore + 1; i < name.size(); ++i) {
            if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 'a' + 'A');
        }
    }
    return name;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string desktop_escaped(std::string_view text) { return replace_all(std::string(text), "\\", "\\\\"); }

std::string xml_escaped(std::string_view text) {
    std::string out;
    cidrova::append_html_escaped(out, text);
    return out;
}

std::vector<std::string_view> list_entries(std::string_view list) {
    std::vector<std::string_view> out;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        out.push_back(list.substr(0, end));
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return out;
}

// Expands one template line holding @key@ into the lines of every language.
std::string expand(const std::string& line, const StringKey& key, bool desktop, const std::string& where) {
    const std::string placeholder = std::string("@") + key.name + "@";
    const bool list = std::string_view(key.name).ends_with("_keywords");
    std::string out;
    // English first: the untranslated form every reader falls back to.
    std::vector<Lang> order{Lang::En};
    for (std::size_t i = 0; i < cidrova::LANG_COUNT; ++i) {
        if (static_cast<Lang>(i) != Lang::En) order.push_back(static_cast<Lang>(i));
    }
    for (const Lang lang : order) {
        const std::string_view text = cidrova::strings_for(lang).*key.field;
        for (const char ch : text) {
            if (static_cast<unsigned char>(ch) < 0x20) fail(where, std::string("control character in ") + key.name);
        }
        const std::string locale = locale_name(lang);
        if (desktop) {
            std::string l = replace_all(line, placeholder, desktop_escaped(text));
            if (lang != Lang::En) {
                const std::size_t eq = l.find('=');
                if (eq == std::string::npos) fail(where, "a translated line needs the form Key=@key@");
                l.insert(eq, "[" + locale + "]");
            }
            out += l + "\n";
            continue;
        }
        const std::size_t close = line.find('>');
        if (line.find('<') == std::string::npos || close == std::string::npos)
            fail(where, "a translated line needs the form <element>@key@</element>");
        std::string element = line;
        if (lang != Lang::En) element.insert(close, " xml:lang=\"" + locale + "\"");
        const auto entries = list ? list_entries(text) : std::vector<std::string_view>{text};
        for (const std::string_view entry : entries) out += replace_all(element, placeholder, xml_escaped(entry)) + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) fail("gen_desktop_files", "usage: gen_desktop_files TEMPLATE OUTPUT VERSION DATE");
    const std::string template_path = argv[1];
    const bool desktop = std::string_view(template_path).ends_with(".desktop.in");

    std::ifstream in(template_path, std::ios::binary);
    if (!in) fail(template_path, "cannot read file");
    std::string out;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = template_path + ":" + std::to_string(number);
        if (line.starts_with("##")) continue;
        line = replace_all(replace_all(line, "@version@", argv[3]), "@release_date@", argv[4]);
        const std::size_t at = line.find('@');
        const std::size_t end = at == std::string::npos ? at : line.find('@', at + 1);
        const std::string name = end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
        if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
            out += line + "\n";  // no placeholder: an "@" of the text itself
            continue;
        }
        const StringKey* key = nullptr;
        for (const StringKey& k : cidrova::STRING_KEYS) {
            if (name == k.name) key = &k;
        }
        if (key == nullptr) fail(where, "unknown key '" + name + "'");
        out += expand(line, *key, desktop, where);
    }

    const std::string output = argv[2];
    const std::string temporary = output + ".tmp";
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out;
    file.close();
    if (!file || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        fail(output, "cannot write file");
    }
    return 0;
}
