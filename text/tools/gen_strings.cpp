// Build tool: turns the language files of text/lang into the constant text
// records compiled into the program. It stops the build with a message that
// names the file and line when a file is missing a key, repeats one, has a
// key the record does not know, or is malformed.
//
// usage: gen_strings OUTPUT.cpp KEYS.inc LANG_FILE...   (files in Lang order)
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot read file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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

std::vector<std::string> read_keys(const std::string& path) {
    std::vector<std::string> keys;
    const std::string prefix = "CIDROVA_STRING_KEY(";
    for (const std::string& line : split_lines(read_file(path))) {
        if (line.rfind(prefix, 0) != 0) continue;
        const auto close = line.find(')');
        keys.push_back(line.substr(prefix.size(), close - prefix.size()));
    }
    if (keys.empty()) fail(path, "no keys");
    return keys;
}

// `key = "text"` with \" and \\ as the only escapes.
std::map<std::string, std::string> read_lang(const std::string& path, const std::set<std::string>& known) {
    std::map<std::string, std::string> texts;
    const auto lines = split_lines(read_file(path));
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string where = path + ":" + std::to_string(n + 1);
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) fail(where, "expected key = \"text\"");
        std::string key = line.substr(first, eq - first);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        if (!known.count(key)) fail(where, "unknown key '" + key + "'");
        if (texts.count(key)) fail(where, "key '" + key + "' defined twice");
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
                text += line[++i];
            } else if (ch == '"') {
                closed = true;
                ++i;
                break;
            } else {
                text += ch;
            }
        }
        if (!closed) fail(where, "unterminated text");
        if (line.find_first_not_of(" \t", i) != std::string::npos) fail(where, "text after the closing quote");
        texts.emplace(key, text);
    }
    for (const auto& key : known) {
        if (!texts.count(key)) fail(path, "missing key '" + key + "'");
    }
    return texts;
}

std::string cpp_literal(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", u);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) fail("gen_strings", "usage: gen_strings OUTPUT.cpp KEYS.inc LANG_FILE...");
    const std::vector<std::string> keys = read_keys(argv[2]);
    const std::set<std::string> known(keys.begin(), keys.end());

    std::ostringstream out;
    out << "// Generated from text/lang/*.lang by gen_strings; edit those files instead.\n"
        << "#include \"text/strings.hpp\"\n\nnamespace cidrova {\nnamespace {\n\n";
    std::vector<std::string> names;
    for (int f = 3; f < argc; ++f) {
        const auto texts = read_lang(argv[f], known);
        const std::string name = "RECORD_" + std::to_string(f - 3);
        names.push_back(name);
        out << "constexpr Strings " << name << " = {\n";
        for (const auto& key : keys) out << "    " << cpp_literal(texts.at(key)) << ",\n";
        out << "};\n\n";
    }
    out << "}  // namespace\n\n"
        << "extern const std::array<const Strings*, LANG_COUNT> STRINGS_TABLE;\n"
        << "const std::array<const Strings*, LANG_COUNT> STRINGS_TABLE = {\n";
    for (const auto& n : names) out << "    &" << n << ",\n";
    out << "};\n\n}  // namespace cidrova\n";

    // Write only when the content changed, so an unchanged language set does
    // not rebuild what depends on it.
    const std::string content = out.str();
    {
        std::ifstream old(argv[1], std::ios::binary);
        if (old) {
            std::ostringstream ss;
            ss << old.rdbuf();
            if (ss.str() == content) return 0;
        }
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << content;
    if (!file) fail(argv[1], "cannot write");
    return 0;
}
