// Build tool: turns the language files of text/lang into the list of
// interface languages and the constant text records compiled into the
// program. The files are the list: one language per file, its code the
// file's name, its menu name and locales in the block at the top of the
// file. It stops the build with a message that names the file and line when
// a file is missing a key, repeats one, has a key the record does not know,
// lacks the language block, has a malformed code or locale entry, names a
// locale another file names too, or is malformed.
//
// usage: gen_strings OUTPUT.cpp OUTPUT.hpp KEYS.inc LANG_FILE...
// The header declares Lang, the languages in the order of their codes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends the process with status 1, so callers need no error path and may rely on the checked
// condition afterwards. The argument where is a path, a path with ":" and a line number, or the
// tool's name.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// Binary mode keeps the bytes as they are on every platform; split_lines deals with the carriage
// returns.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot read file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keeps blank lines, because read_lang derives the line numbers in its messages from the index. A
// last line without a newline counts too, and CRLF files give the same lines as LF files.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Returns the keys in file order. That order matters: main writes the texts as positional
// initialisers, so it must be the order of the fields in Strings.
std::vector<std::string> read_keys(const std::string& path) {
    std::vector<std::string> keys;
    const std::string prefix = "CIDROVA_STRING_KEY(";
    for (const std::string& line : split_lines(read_file(path))) {
        // Only a macro call at the very start of a line counts; indented lines, comments and a
        // #define of the macro are passed over. In "CIDROVA_STRING_KEY(perr_empty)" the prefix is
        // 19 characters and the bracket is at 29, so the key is the 10 characters between.
        if (line.rfind(prefix, 0) != 0) continue;
        const auto close = line.find(')');
        keys.push_back(line.substr(prefix.size(), close - prefix.size()));
    }
    if (keys.empty()) fail(path, "no keys");
    return keys;
}

// Tests the half-open range from..to. An empty range is false, which makes valid_locale reject
// "zh-", and so is a range past the end, so callers may pass fixed positions without checking the
// length first.
bool lower_letters(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to || to > s.size()) return false;
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] < 'a' || s[i] > 'z') return false;
    }
    return true;
}

// "de", "zh_cn": two letters, optionally "_" and two more.
bool valid_code(const std::string& code) {
    // The code later becomes part of C++ identifiers (the enumerator and RECORD_ names), so
    // nothing but lower-case letters and the one underscore may pass.
    return (code.size() == 2 && lower_letters(code, 0, 2)) ||
           (code.size() == 5 && lower_letters(code, 0, 2) && code[2] == '_' && lower_letters(code, 3, 5));
}

// "de", "zh-hant", "sr@latin": a two-letter language, optionally "-" or "@"
// and a lower-case word.
bool valid_locale(const std::string& entry) {
    // Also proves that the entry has at least two characters; after the size check on the next
    // line, entry[2] exists.
    if (!lower_letters(entry, 0, 2)) return false;
    if (entry.size() == 2) return true;
    return (entry[2] == '-' || entry[2] == '@') && lower_letters(entry, 3, entry.size());
}

// "zh_cn" → "ZhCn", the enumeration value's name.
std::string enum_name(const std::string& code) {
    std::string out;
    bool upper = true;
    for (const char ch : code) {
        if (ch == '_') {
            upper = true;
            continue;
        }
        // The arithmetic holds only for 'a' to 'z', which valid_code has ensured for every code
        // that reaches main's output.
        out += upper ? static_cast<char>(ch - 'a' + 'A') : ch;
        upper = false;
    }
    return out;
}

// One parsed language file. When read_lang returns it, texts holds exactly the known keys and
// locales has at least one entry, so the output code in main needs no further checks.
struct Language {
    std::string code;
    std::string name;
    std::vector<std::string> locales;
    std::map<std::string, std::string> texts;
};

// `key = "text"` with \" and \\ as the only escapes. The language block
// (language.name, language.locales) comes before the first text.
Language read_lang(const std::string& path, const std::set<std::string>& known) {
    Language lang;
    // The stem drops directory and extension: "text/lang/zh_cn.lang" gives "zh_cn".
    lang.code = std::filesystem::path(path).stem().string();
    if (!valid_code(lang.code)) fail(path, "the file name must be a language code such as de or zh_cn");
    // Language block values are kept apart from the texts, so that they never count as record
    // keys.
    std::map<std::string, std::string> meta;
    const auto lines = split_lines(read_file(path));
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string where = path + ":" + std::to_string(n + 1);
        const auto first = line.find_first_not_of(" \t");
        // A '#' starts a comment only as the first non-blank character of a line. Behind a text it
        // is an error, and inside the quotes it is ordinary text.
        if (first == std::string::npos || line[first] == '#') continue;
        // Splits at the first '=', so the text itself may contain more of them.
        const auto eq = line.find('=');
        if (eq == std::string::npos) fail(where, "expected key = \"text\"");
        std::string key = line.substr(first, eq - first);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        const bool is_meta = key.rfind("language.", 0) == 0;
        if (is_meta && key != "language.name" && key != "language.locales") fail(where, "unknown key '" + key + "'");
        if (is_meta && !lang.texts.empty()) fail(where, "the language block comes before the texts");
        if (!is_meta && !known.count(key)) fail(where, "unknown key '" + key + "'");
        // Has to come before the emplace below, which would silently keep the first text and drop
        // the second.
        if (lang.texts.count(key) || meta.count(key)) fail(where, "key '" + key + "' defined twice");
        auto q = line.find_first_not_of(" \t", eq + 1);
        if (q == std::string::npos || line[q] != '"') fail(where, "text must start with a double quote");
        std::string text;
        bool closed = false;
        std::size_t i = q + 1;
        for (; i < line.size(); ++i) {
            const char ch = line[i];
            if (ch == '\\') {
                if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
                    fail(where, "only \\\" and \\\\ are escapes");
                // Steps over the backslash and takes the next character as it is, so an escaped
                // quote does not reach the branch that closes the text: a\"b is read as a"b.
                text += line[++i];
            } else if (ch == '"') {
                closed = true;
                // Leaves i just behind the closing quote, where the check for trailing text
                // starts.
                ++i;
                break;
            } else {
                text += ch;
            }
        }
        if (!closed) fail(where, "unterminated text");
        if (line.find_first_not_of(" \t", i) != std::string::npos) fail(where, "text after the closing quote");
        (is_meta ? meta : lang.texts).emplace(key, text);
        if (key == "language.locales") {
            for (const std::string& entry : split_words(text)) {
                if (!valid_locale(entry)) fail(where, "locale entry '" + entry + "' is not like de, zh-hant or sr@latin");
                lang.locales.push_back(entry);
            }
        }
    }
    if (!meta.count("language.name") || meta.at("language.name").empty()) fail(path, "missing key 'language.name'");
    // Catches both an absent key and one whose text is blank, since split_words then yields
    // nothing.
    if (lang.locales.empty()) fail(path, "missing key 'language.locales'");
    lang.name = meta.at("language.name");
    // Together with the unknown-key check this makes the keys of texts equal to known, so
    // texts.at(key) in main cannot throw.
    for (const auto& key : known) {
        if (!lang.texts.count(key)) fail(path, "missing key '" + key + "'");
    }
    return lang;
}

std::string cpp_literal(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        // UTF-8 bytes from 0x80 up are negative where char is signed and would pass for control
        // characters below; as unsigned values they are copied unchanged.
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char buf[8];
            // Always three digits, because an octal escape ends after three: a tab followed by "1"
            // becomes \0111, read back as tab and "1". A shorter escape could swallow a digit that
            // follows.
            std::snprintf(buf, sizeof buf, "\\%03o", u);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Puts exactly one space between words, the separator lang_from_locale splits the list at.
std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// Writes only when the content changed, so that an unchanged language set
// does not rebuild what depends on it.
void write_if_changed(const std::string& path, const std::string& content) {
    {
        // The inner block closes this stream before the same path is opened for writing. A file
        // that does not exist yet skips the comparison and is written.
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::ostringstream ss;
            ss << old.rdbuf();
            if (ss.str() == content) return;
        }
    }
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file) fail(path, "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    // Five is the program name, the three fixed paths and at least one language file.
    if (argc < 5) fail("gen_strings", "usage: gen_strings OUTPUT.cpp OUTPUT.hpp KEYS.inc LANG_FILE...");
    const std::vector<std::string> keys = read_keys(argv[3]);
    // The set serves lookups, while the vector keeps the field order that the set's sorting loses.
    const std::set<std::string> known(keys.begin(), keys.end());

    std::vector<Language> langs;
    std::map<std::string, std::string> locale_owner;
    for (int f = 4; f < argc; ++f) {
        langs.push_back(read_lang(argv[f], known));
        const Language& l = langs.back();
        for (const auto& entry : l.locales) {
            // If the entry is already there, emplace leaves it and returns it, so the message can
            // name the first owner. This also stops an entry repeated within one file, and it
            // means that no locale entry can point to two languages.
            const auto [it, fresh] = locale_owner.emplace(entry, l.code);
            if (!fresh) fail(argv[f], "locale entry '" + entry + "' is named by " + it->second + ".lang too");
        }
    }
    // Makes the output independent of the argument order. Enumeration, text table and LANGUAGES
    // are all written from this sorted vector, which is what keeps their indexes equal: en, zh_cn,
    // de become de = 0, en = 1, zh_cn = 2.
    std::sort(langs.begin(), langs.end(), [](const Language& a, const Language& b) { return a.code < b.code; });
    // Sorting has put equal codes side by side, so comparing neighbours is enough. Two files of
    // the same name in different directories get this far if their locales differ.
    for (std::size_t i = 1; i < langs.size(); ++i) {
        if (langs[i - 1].code == langs[i].code) fail(langs[i].code + ".lang", "given twice");
    }
    if (langs.size() > 255) fail("gen_strings", "more languages than Lang can number");
    bool has_english = false;
    for (const auto& l : langs) has_english = has_english || l.code == "en";
    // The lookups in strings.cpp return Lang::En by name, so that enumerator has to exist.
    if (!has_english) fail("gen_strings", "en.lang is missing: English is the language of last resort");

    std::ostringstream hpp;
    hpp << "// Generated from text/lang/*.lang by gen_strings; edit those files instead.\n"
        << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\nnamespace cidrova {\n\n"
        << "// The interface languages, one per file of text/lang, in the order of their codes.\n"
        << "enum class Lang : std::uint8_t {\n";
    for (const auto& l : langs) hpp << "    " << enum_name(l.code) << ",  // " << l.code << "\n";
    hpp << "};\n\ninline constexpr std::size_t LANG_COUNT = " << langs.size() << ";\n\n}  // namespace cidrova\n";

    std::ostringstream cpp;
    cpp << "// Generated from text/lang/*.lang by gen_strings; edit those files instead.\n"
        << "#include \"text/strings.hpp\"\n\nnamespace cidrova {\nnamespace {\n\n";
    for (std::size_t i = 0; i < langs.size(); ++i) {
        cpp << "constexpr Strings RECORD_" << langs[i].code << " = {\n";
        // Walks keys, not the texts map, whose alphabetical order would put texts into the wrong
        // fields.
        for (const auto& key : keys) cpp << "    " << cpp_literal(langs[i].texts.at(key)) << ",\n";
        cpp << "};\n\n";
    }
    // A const object at namespace scope has internal linkage by default. The extern declaration
    // written before each definition makes the table visible to strings.cpp.
    cpp << "}  // namespace\n\n"
        << "extern const std::array<const Strings*, LANG_COUNT> STRINGS_TABLE;\n"
        << "const std::array<const Strings*, LANG_COUNT> STRINGS_TABLE = {\n";
    for (const auto& l : langs) cpp << "    &RECORD_" << l.code << ",\n";
    // The elements here are braced themselves, so the array inside std::array needs its own pair
    // of braces; the pointer table above does without.
    cpp << "};\n\n"
        << "extern const std::array<LanguageInfo, LANG_COUNT> LANGUAGES;\n"
        << "const std::array<LanguageInfo, LANG_COUNT> LANGUAGES = {{\n";
    for (const auto& l : langs) {
        cpp << "    {" << cpp_literal(l.code) << ", " << cpp_literal(l.name) << ", " << cpp_literal(join(l.locales))
            << "},\n";
    }
    cpp << "}};\n\n}  // namespace cidrova\n";

    // Both outputs are built in memory and written only after every input check has passed, so a
    // rejected language file leaves the previous outputs as they were.
    write_if_changed(argv[2], hpp.str());
    write_if_changed(argv[1], cpp.str());
    return 0;
}
