// The golden corpus of cidrova-cli: every subcommand and format, several
// languages, invalid input and usage errors, each command line run and its
// standard output, standard error and exit status compared byte for byte
// with the record kept in tests/cli/golden/expected. The corpus is run twice:
// through the built program, as a user runs it, and in process through
// cli::run, which the program's main() calls.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

namespace cidrova::testing {
namespace {

namespace fs = std::filesystem;

const fs::path GOLDEN = CIDROVA_GOLDEN_DIR;

struct Case {
    std::string name;
    std::string input;  // a file under input/, or "-"
    std::vector<std::string> args;
};

std::string slurp(const fs::path& path) { return file_text(path); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One argument of the case file with its escapes resolved.
std::string unescape(std::string_view word) {
    if (word == "\\e") return {};
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '\\' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const char next = word[++i];
        if (next == 's') {
            out += ' ';
        } else if (next == 't') {
            out += '\t';
        } else if (next == 'x' && i + 2 < word.size() && hex_digit(word[i + 1]) >= 0 && hex_digit(word[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(word[i + 1]) * 16 + hex_digit(word[i + 2]));
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

std::vector<Case> read_cases() {
    std::vector<Case> cases;
    std::istringstream lines(slurp(GOLDEN / "cases.tsv"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab1 = line.find('\t');
        const auto tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) {
            ADD_FAILURE() << "malformed case line: " << line;
            continue;
        }
        Case c{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), {}};
        std::istringstream words(line.substr(tab2 + 1));
        std::string word;
        while (words >> word) c.args.push_back(unescape(word));
        cases.push_back(std::move(c));
    }
    return cases;
}

// What the expected files hold: the status, then each stream with its
// length, so that a missing or extra final line break is a difference.
std::string record(const Outcome& o) {
    std::string r = "status " + std::to_string(o.status) + "\n";
    r += "stdout " + std::to_string(o.out.size()) + " bytes\n" + o.out + "\n";
    r += "stderr " + std::to_string(o.err.size()) + " bytes\n" + o.err + "\n";
    return r;
}

fs::path stdin_path(const Case& c) { return c.input == "-" ? fs::path("/dev/null") : GOLDEN / "input" / c.input; }

// The built program, in input/, with its output in files of a scratch folder.
Outcome run_in_folder(const Case& c, const fs::path& scratch) {
    return run_program(c.args, GOLDEN / "input", stdin_path(c), scratch);
}

// cli::run in this process, in input/, with its streams in temporary files.
Outcome run_in_process(const Case& c) {
    const fs::path previous = fs::current_path();
    fs::current_path(GOLDEN / "input");
    const int in = ::open(stdin_path(c).c_str(), O_RDONLY | O_CLOEXEC);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome o;
    if (in >= 0 && out && err) {
        const std::vector<std::string_view> args(c.args.begin(), c.args.end());
        o.status = cli::run(args, in, ::fileno(out), ::fileno(err));
        const auto read_back = [](std::FILE* f) {
            std::string text;
            std::rewind(f);
            char buf[1 << 14];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
            return text;
        };
        o.out = read_back(out);
        o.err = read_back(err);
    } else {
        ADD_FAILURE() << "cannot open the streams of " << c.name;
    }
    if (in >= 0) ::close(in);
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    fs::current_path(previous);
    return o;
}

void check_corpus(const std::function<Outcome(const Case&)>& run, bool may_update) {
    const std::vector<Case> cases = read_cases();
    ASSERT_GT(cases.size(), 100u);
    const bool update = may_update && std::getenv("CIDROVA_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases) {
        const fs::path expected_path = GOLDEN / "expected" / (c.name + ".txt");
        const std::string got = record(run(c));
        if (update) {
            std::ofstream(expected_path, std::ios::binary) << got;
            continue;
        }
        ASSERT_TRUE(fs::exists(expected_path)) << c.name << ": no expected record";
        EXPECT_EQ(got, slurp(expected_path)) << "case " << c.name;
    }
}

TEST(CliGolden, Program) {
    const testing::TempDir scratch("golden");
    check_corpus([&](const Case& c) { return run_in_folder(c, scratch.path()); }, true);
}

TEST(CliGolden, InProcess) {
    check_corpus(run_in_process, false);
}

// Every record in expected/ belongs to a case, so none is left behind when a
// case is renamed or removed.
TEST(CliGolden, NoStaleRecords) {
    std::vector<std::string> names;
    for (const Case& c : read_cases()) names.push_back(c.name + ".txt");
    for (const auto& entry : fs::directory_iterator(GOLDEN / "expected")) {
        const std::string file = entry.path().filename().string();
        EXPECT_NE(std::find(names.begin(), names.end(), file), names.end()) << file << " has no case";
    }
}

}  // namespace
}  // namespace cidrova::testing
