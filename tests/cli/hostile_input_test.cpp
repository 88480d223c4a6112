// cidrova-cli against hostile input: huge, binary, endless and malformed
// files, invisible characters around addresses, lists whose pair listing
// would never end, output to a full disk, and a home folder that does not
// exist. Each case must end with a result or a clear error, never a crash or
// a hang. Large files are made here at run time.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/file_io.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // the exit status; -1 after a signal or when stopped as hung
    int signal = 0;   // the signal that ended it
    bool hung = false;
    std::string out;
    std::string err;
};

std::string read_file(const fs::path& path) { return cidrova::read_whole_file(path).value_or(std::string()); }

void write_file(const fs::path& path, std::string_view content) {
    ASSERT_TRUE(cidrova::write_file_atomically(path, content)) << path;
}

struct Invocation {
    std::vector<std::string> args;
    std::string stdin_path = "/dev/null";
    std::string stdout_path = "";  // a file in the scratch folder unless given
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/root"};
    rlim_t address_space = RLIM_INFINITY;
    // Standard output a pipe whose reader has gone (`| head` after its
    // lines), and whether the program starts with SIGPIPE ignored, as some
    // shells, services and language runtimes start their children.
    bool closed_pipe = false;
    bool sigpipe_ignored = false;
};

class HostileInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_.emplace("hostile");
        dir_ = scratch_->path();

        // 52 MB: the 2^21 host routes of 10.0.0.0/11, one per line, padded
        // with trailing spaces to 25 bytes.
        {
            std::ofstream big(dir_ / "big.txt", std::ios::binary);
            std::string line;
            for (std::uint32_t i = 0; i < (1u << 21); ++i) {
                line = "10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 0xFF) + "." +
                       std::to_string(i & 0xFF) + "/32";
                line.resize(24, ' ');
                line += '\n';
                big << line;
            }
        }
        std::string copies;
        for (int i = 0; i < 100000; ++i) copies += "10.0.0.0/8\n";
        write_file(dir_ / "copies.txt", copies);
        write_file(dir_ / "long-line.txt", std::string(10'000'000, '1') + "\n10.0.0.0/8\n");
        write_file(dir_ / "long-blank-line.txt", "10.0.0.0/8" + std::string(10'000'000, ' ') + "\n");
        std::string binary = std::string("\x7F" "ELF\x02\x01\x01\0", 8);
        for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
        write_file(dir_ / "binary.dat", binary);
        write_file(dir_ / "latin1.txt", "10.0.0.0/8\n# R\xE9seau 10.1.0.0/16\n");
        write_file(dir_ / "nul.txt", std::string("10.0.0.0/8\n10.1\0.0.0/16\n", 25));
        write_file(dir_ / "unicode-space.txt",
                   "\u00A010.0.0.0/8\u2003\n"
                   "\u300010.1.0.0/16\u205F\r\n"
                   "\u2028192.168.0.0/24\u0085\n");
        write_file(dir_ / "rlo.txt", "\u202E10.0.0.0/8\u202C\n");
        write_file(dir_ / "lrm.txt", "10.0.0.0/8\n\u200E10.1.0.0/16\u200F\n");
        write_file(dir_ / "isolate.txt", "\u206610.0.0.0/8\u2069\n");
        write_file(dir_ / "bom.txt", "\uFEFF10.0.0.0/8\n10.1.0.0/16\n");
        write_file(dir_ / "bom-inside.txt", "10.0.0.0/8\n\uFEFF10.1.0.0/16\n");
        // Lists read a block at a time: an invalid line early does not end
        // the reading, since a NUL or a byte that is not UTF-8 far behind it
        // (beyond the first blocks) makes the file no text at all.
        std::string valid_lines;
        for (int i = 0; i < 100000; ++i) valid_lines += "192.168.0.0/24\n";
        write_file(dir_ / "late-nul.txt", "10.0.0.0/33\n" + valid_lines + std::string("10.0.0.0/8\0\n", 12));
        write_file(dir_ / "late-latin1.txt", "10.0.0.0/33\n" + valid_lines + "# R\xE9seau\n");
        write_file(dir_ / "late-invalid.txt", valid_lines + valid_lines + "10.0.0.0/33\n" + valid_lines);
        // An invalid first line in a file above the input limit: the limit
        // speaks first. Sparse: it takes no room on the disk.
        write_file(dir_ / "bad-then-huge.txt", "not a network\n");
        fs::resize_file(dir_ / "bad-then-huge.txt", (std::uintmax_t{256} << 20) + 1);
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    // Runs the program in the scratch folder. A run still going after the
    // watchdog's generous limit is stopped and reported as hung: the limit
    // only turns a hang into a failure, it measures nothing.
    static Outcome run(Invocation r) {
        const fs::path out = r.stdout_path.empty() ? dir_ / "stdout" : fs::path(r.stdout_path);
        std::vector<char*> argv;
        std::string program = CIDROVA_CLI_PATH;
        argv.push_back(program.data());
        for (std::string& a : r.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : r.env) envp.push_back(e.data());
        envp.push_back(nullptr);

        int pipe_ends[2] = {-1, -1};
        if (r.closed_pipe) {
            EXPECT_EQ(::pipe(pipe_ends), 0);
            ::close(pipe_ends[0]);  // nobody will read
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir_.c_str()) != 0) ::_exit(126);
            if (r.sigpipe_ignored) ::signal(SIGPIPE, SIG_IGN);
            const int in = ::open(r.stdin_path.c_str(), O_RDONLY);
            const int o = r.closed_pipe ? pipe_ends[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(e, 2);
            if (r.address_space != RLIM_INFINITY) {
                const rlimit limit{r.address_space, r.address_space};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        if (r.closed_pipe) ::close(pipe_ends[1]);
        Outcome o;
        if (pid < 0) {
            ADD_FAILURE() << "cannot start " << program;
            return o;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        int wstatus = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
            if (done == pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wstatus, 0);
                o.hung = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        o.status = !o.hung && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        o.signal = !o.hung && WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
        if (r.stdout_path.empty() && !r.closed_pipe) o.out = read_file(out);
        o.err = read_file(dir_ / "stderr");
        return o;
    }

    static inline std::optional<cidrova::testing::TempDir> scratch_;
    static inline fs::path dir_;
};

std::string describe(const Invocation& r) {
    std::string s = "cidrova-cli";
    for (const std::string& a : r.args) s += " " + a;
    if (r.stdin_path != "/dev/null") s += " < " + r.stdin_path;
    if (!r.stdout_path.empty()) s += " > " + r.stdout_path;
    return s;
}

// Inputs that are read to the end and give a result.
TEST_F(HostileInput, ReadToTheEnd) {
    const struct {
        Invocation run;
        const char* out;
    } cases[] = {
        // 52 MB: two million host routes summarise to their one block.
        {{.args = {"summarise", "big.txt"}}, "10.0.0.0/11\n"},
        {{.args = {"summarise", "-"}, .stdin_path = "big.txt"}, "10.0.0.0/11\n"},
        // Two million networks and not one overlapping pair.
        {{.args = {"overlap", "--only-overlapping", "big.txt"}}, ""},
        // A 10 MB line that is an address and white space.
        {{.args = {"summarise", "long-blank-line.txt"}}, "10.0.0.0/8\n"},
        // No-break, em and ideographic spaces, line and paragraph separators
        // and NEL are white space and trimmed like blanks.
        {{.args = {"summarise", "unicode-space.txt"}}, "10.0.0.0/8\n192.168.0.0/24\n"},
        // A byte-order mark before the first line (Windows Notepad writes
        // one) is no part of the list.
        {{.args = {"summarise", "bom.txt"}}, "10.0.0.0/8\n"},
        {{.args = {"summarise"}, .stdin_path = "bom.txt"}, "10.0.0.0/8\n"},
        // 100,000 copies of one network are one route.
        {{.args = {"summarise", "copies.txt"}}, "10.0.0.0/8\n"},
        // The command line tool reads no settings: a missing home changes nothing.
        {{.args = {"summarise", "copies.txt"}, .env = {"PATH=/usr/bin:/bin", "HOME=/nonexistent/home"}},
         "10.0.0.0/8\n"},
        {{.args = {"summarise", "copies.txt"}, .env = {"PATH=/usr/bin:/bin"}}, "10.0.0.0/8\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.run);
        EXPECT_FALSE(o.hung) << describe(c.run);
        EXPECT_EQ(o.status, 0) << describe(c.run) << "\n" << o.err;
        EXPECT_EQ(o.out, c.out) << describe(c.run);
        EXPECT_EQ(o.err, "") << describe(c.run);
    }
}

// Inputs refused with one clear line on standard error and nothing on
// standard output.
TEST_F(HostileInput, RefusedWithAClearError) {
    const std::string too_many_pairs =
        "cidrova-cli: 4,999,950,000 pairs are too many to list (at most 10,000,000); --only-overlapping lists "
        "only the pairs that overlap\n";
    const struct {
        Invocation run;
        std::string err;
    } cases[] = {
        {{.args = {"summarise", "binary.dat"}}, "cidrova-cli: 'binary.dat' is not UTF-8 text\n"},
        {{.args = {"overlap", "-"}, .stdin_path = "binary.dat"}, "cidrova-cli: standard input is not UTF-8 text\n"},
        {{.args = {"summarise", "latin1.txt"}}, "cidrova-cli: 'latin1.txt' is not UTF-8 text\n"},
        // No text file holds a NUL byte.
        {{.args = {"summarise", "nul.txt"}}, "cidrova-cli: 'nul.txt' is not UTF-8 text\n"},
        // A 10 MB line is quoted by its first 64 characters only.
        {{.args = {"summarise", "long-line.txt"}},
         "long-line.txt:1: Invalid network '" + std::string(64, '1') + "\u2026': IPv4: too few octets (expected 4)\n"},
        // Invisible and direction-changing characters are not white space;
        // the message shows them, so the line cannot look valid (or read
        // backwards) in a terminal.
        {{.args = {"summarise", "rlo.txt"}},
         "rlo.txt:1: Invalid network '<U+202E>10.0.0.0/8<U+202C>': IPv4: invalid IPv4 address format\n"},
        {{.args = {"overlap", "lrm.txt"}},
         "lrm.txt:2: Invalid network '<U+200E>10.1.0.0/16<U+200F>': IPv4: invalid IPv4 address format\n"},
        {{.args = {"summarise", "isolate.txt"}},
         "isolate.txt:1: Invalid network '<U+2066>10.0.0.0/8<U+2069>': IPv4: invalid IPv4 address format\n"},
        // Only a mark before the first line is skipped.
        {{.args = {"summarise", "bom-inside.txt"}},
         "bom-inside.txt:2: Invalid network '<U+FEFF>10.1.0.0/16': IPv4: invalid IPv4 address format\n"},
        {{.args = {"summarise", "late-nul.txt"}}, "cidrova-cli: 'late-nul.txt' is not UTF-8 text\n"},
        {{.args = {"summarise"}, .stdin_path = "late-latin1.txt"}, "cidrova-cli: standard input is not UTF-8 text\n"},
        // The first invalid line of a long list, whichever block it is in.
        {{.args = {"summarise", "late-invalid.txt"}},
         "late-invalid.txt:200001: Invalid network '10.0.0.0/33': prefix length out of range\n"},
        {{.args = {"summarise", "bad-then-huge.txt"}}, "cidrova-cli: cannot read 'bad-then-huge.txt': larger than 256 MiB\n"},
        // Endless sources stop at the input limit.
        {{.args = {"summarise", "/dev/zero"}}, "cidrova-cli: cannot read '/dev/zero': larger than 256 MiB\n"},
        {{.args = {"summarise", "/dev/full"}}, "cidrova-cli: cannot read '/dev/full': larger than 256 MiB\n"},
        {{.args = {"summarise"}, .stdin_path = "/dev/zero"}, "cidrova-cli: cannot read standard input: larger than 256 MiB\n"},
        // 100,000 copies of one network make 4,999,950,000 identical pairs:
        // refused before anything is written, in both listings.
        {{.args = {"overlap", "copies.txt"}}, too_many_pairs},
        {{.args = {"overlap", "--only-overlapping", "copies.txt"}},
         "cidrova-cli: 4,999,950,000 overlapping pairs are too many to list (at most 10,000,000)\n"},
        {{.args = {"overlap", "big.txt"}},
         "cidrova-cli: 2,199,022,206,976 pairs are too many to list (at most 10,000,000); --only-overlapping "
         "lists only the pairs that overlap\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.run);
        EXPECT_FALSE(o.hung) << describe(c.run);
        EXPECT_EQ(o.status, 1) << describe(c.run);
        EXPECT_EQ(o.out, "") << describe(c.run);
        EXPECT_EQ(o.err, c.err) << describe(c.run);
    }
}

// A full disk: the write error is reported, not ignored or fatal.
TEST_F(HostileInput, OutputToAFullDisk) {
    const std::vector<std::string> commands[] = {
        {"summarise", "big.txt"},
        {"overlap", "--format", "csv", "unicode-space.txt"},
        {"split", "10.0.0.0/8", "24"},
    };
    for (const auto& args : commands) {
        const Invocation r{.args = args, .stdout_path = "/dev/full"};
        const Outcome o = run(r);
        EXPECT_FALSE(o.hung) << describe(r);
        EXPECT_EQ(o.status, 1) << describe(r);
        EXPECT_EQ(o.err, "cidrova-cli: cannot write the output: No space left on device\n") << describe(r);
    }
}

// A reader that goes away (`| head`) ends the program quietly, as it ends
// other command-line tools: by SIGPIPE, with no message, even when the
// program was started with the signal ignored.
TEST_F(HostileInput, OutputToAClosedPipe) {
    for (const bool ignored : {false, true}) {
        const Invocation r{.args = {"split", "10.0.0.0/8", "30"}, .closed_pipe = true, .sigpipe_ignored = ignored};
        const Outcome o = run(r);
        EXPECT_FALSE(o.hung) << describe(r);
        EXPECT_EQ(o.signal, SIGPIPE) << describe(r) << (ignored ? ", SIGPIPE ignored" : "") << ", status " << o.status;
        EXPECT_EQ(o.err, "") << describe(r) << (ignored ? ", SIGPIPE ignored" : "");
    }
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own memory map needs more than the limit
// Memory running out ends with a message, not an abort.
// The limit lets the program start and summarise a short list, but not
// hold the keys of big.txt's two million routes (16 MB, and as much again
// while the list grows).
TEST_F(HostileInput, OutOfMemory) {
    constexpr rlim_t LIMIT = rlim_t{24} << 20;
    const Outcome small = run({.args = {"summarise", "copies.txt"}, .address_space = LIMIT});
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.out, "10.0.0.0/8\n");

    const Invocation r{.args = {"summarise", "big.txt"}, .address_space = LIMIT};
    const Outcome o = run(r);
    EXPECT_FALSE(o.hung);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "cidrova-cli: not enough memory\n");
}
#endif

}  // namespace
