// The block-by-block reading of network lists: read_lines_fd cutting a file
// or a pipe into pieces of whole lines, and ListReader parsing those pieces.
// However a list is cut, the networks, the first invalid line and its number
// and the verdict on its text must be those of the whole text read at once
// (a plain split into lines and a plain check for NUL bytes and UTF-8).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cidrova/notation.hpp"
#include "io/file_io.hpp"
#include "temp_dir.hpp"
#include "text/list_reader.hpp"
#include "text/network_list.hpp"

namespace cidrova {
namespace {

namespace fs = std::filesystem;

// [SECTION] The text check

bool slow_is_list_text(std::string_view text) {
    return text.find('\0') == std::string_view::npos && is_valid_utf8(text);
}

// Every pair of bytes at every place in and across the eight-byte words the
// check reads, in a text of printable ASCII: the zero-byte test on whole
// words must neither miss a NUL nor take a byte near one (0x01, 0x80, 0xFF)
// for it.
TEST(IsListText, EveryPairOfBytesAgainstThePlainCheck) {
    std::string text(19, 'a');
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                text[at] = static_cast<char>(a);
                text[at + 1] = static_cast<char>(b);
                ASSERT_EQ(is_list_text(text), slow_is_list_text(text)) << "bytes " << a << ", " << b << " at " << at;
            }
        }
        text[at] = text[at + 1] = 'a';
    }
}

TEST(IsListText, Table) {
    const struct {
        std::string text;
        bool is_text;
        const char* why;
    } cases[] = {
        {"", true, "nothing is text"},
        {"10.0.0.0/8\n", true, "plain ASCII"},
        {"10.0.0.0/8\u00A0\n\u300010.1.0.0/16\n", true, "multi-byte white space is UTF-8"},
        {std::string("10.0.0.0/8\n\0", 12), false, "a NUL at the end, past the last whole word"},
        {std::string(64, '1') + '\0' + std::string(64, '1'), false, "a NUL inside a long line"},
        {"R\xE9seau\n", false, "Latin-1"},
        {"\xC3\n", false, "a sequence cut by the line feed"},
        {"\xED\xA0\x80\n", false, "a surrogate"},
        {"\x7F\x01\x1F\n", true, "controls other than NUL are still text"},
    };
    for (const auto& c : cases) EXPECT_EQ(is_list_text(c.text), c.is_text) << c.why;
}

// [SECTION] ListReader on pieces

struct Read {
    bool is_text = true;
    std::vector<Subnet> networks;
    std::optional<ListLineError<SubnetParseError>> invalid;
};

// The reference: the whole text at once, split at every line feed.
Read read_whole(std::string_view text) {
    Read r;
    r.is_text = slow_is_list_text(text);
    if (text.starts_with("\uFEFF")) text.remove_prefix(3);
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trim_white_space(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty()) continue;
        const auto s = Subnet::parse(line);
        if (!s) {
            r.invalid = ListLineError<SubnetParseError>{displayed_line(line), number, s.error()};
            break;
        }
        r.networks.push_back(*s);
    }
    return r;
}

// The pieces a reader is given: `text` cut after the line feeds at the
// chosen positions.
Read read_in_pieces(std::string_view text, const std::vector<std::size_t>& cuts) {
    ListReader reader([](std::string_view line) { return parse_cidr(line); });
    Read r;
    std::size_t from = 0;
    const auto feed = [&](std::size_t to) {
        reader.read(text.substr(from, to - from), [&](const Subnet& s) { r.networks.push_back(s); });
        from = to;
    };
    for (const std::size_t cut : cuts) feed(cut);
    feed(text.size());
    r.is_text = reader.is_text();
    r.invalid = reader.invalid();
    return r;
}

void expect_same(const Read& got, const Read& want, const std::string& what) {
    EXPECT_EQ(got.is_text, want.is_text) << what;
    if (!want.is_text) return;  // the networks of a list that is no text are never used
    ASSERT_EQ(got.invalid.has_value(), want.invalid.has_value()) << what;
    if (want.invalid) {
        EXPECT_EQ(got.invalid->line, want.invalid->line) << what;
        EXPECT_EQ(got.invalid->number, want.invalid->number) << what;
        EXPECT_EQ(got.invalid->error, want.invalid->error) << what;
    } else {
        EXPECT_EQ(got.networks, want.networks) << what;
    }
}

TEST(ListReader, AnyCutAtLineEndsReadsAsTheWholeText) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"10.0.0.0/8\n10.1.0.0/16\n", "plain lines"},
        {"10.0.0.0/8\r\n\r\n  10.1.0.0/16 \r\n2001:db8::/32", "CRLF, blanks, spaces, no last line feed"},
        {"\u00A010.0.0.0/8\u2003\n\u300010.1.0.0/16\u205F\r\n", "Unicode white space"},
        {"10.0.0.0/8\n010.1.0.0/16\n10.1.0.0/16\n", "a form only the full parser reads"},
        {"10.0.0.0/8\n10.0.0.0/33\nnot a network\n", "the first invalid line is the error"},
        {"10.0.0.0/33\n10.0.0.0/8\n" + std::string("1\0" "2\n", 4), "a NUL after the invalid line: no text"},
        {"garbage\n10.0.0.0/8\nR\xE9seau\n", "Latin-1 after the invalid line: no text"},
        {"R\xE9seau\ngarbage\n", "Latin-1 before the invalid line"},
        {"10.0.0.0/8\n\u202E10.1.0.0/16\n", "a direction override is no white space"},
        {"  \n\t\n", "only blank lines"},
        {"\uFEFF10.0.0.0/8\r\n10.1.0.0/16\r\n", "a byte-order mark before the first line"},
        {"\uFEFF\n\n10.0.0.0/8\n\n10.0.0.0/33\n", "a mark and blank lines before the invalid fifth line"},
        {"10.0.0.0/8\n\uFEFF10.1.0.0/16\n", "a mark further on is no white space"},
    };
    for (const auto& c : cases) {
        const Read want = read_whole(c.text);
        std::vector<std::size_t> every_line;
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            if (c.text[i] == '\n') every_line.push_back(i + 1);
        }
        expect_same(read_in_pieces(c.text, {}), want, std::string(c.why) + ", whole");
        expect_same(read_in_pieces(c.text, every_line), want, std::string(c.why) + ", a line a piece");
        if (every_line.size() > 1) {
            expect_same(read_in_pieces(c.text, {every_line[1]}), want, std::string(c.why) + ", after two lines");
        }
    }
}

// [SECTION] read_lines_fd

// What read_lines_fd handed on.
struct Pieces final : LineSink {
    std::vector<std::string> pieces;
    std::vector<std::size_t> sizes;
    void size_known(std::size_t bytes) override { sizes.push_back(bytes); }
    void lines(std::string_view text) override { pieces.emplace_back(text); }
};

class ReadLines : public ::testing::Test {
protected:

    // The content through a named pipe written by another thread, in
    // writes of `chunk` bytes.
    std::expected<void, std::error_code> through_pipe(const std::string& content, std::size_t max_bytes,
                                                      LineSink& sink, std::size_t block, std::size_t chunk) {
        const fs::path path = dir_ / "pipe";
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            for (std::size_t at = 0; fd >= 0 && at < content.size(); at += chunk) {
                if (!write_all(fd, std::string_view(content).substr(at, chunk))) break;
            }
            if (fd >= 0) ::close(fd);
        });
        const int fd = ::open(path.c_str(), O_RDONLY);
        auto result = read_lines_fd(fd, max_bytes, sink, block);
        // A refusal stops reading early; the writer must still finish.
        char drain[4096];
        while (::read(fd, drain, sizeof drain) > 0) {
        }
        ::close(fd);
        writer.join();
        fs::remove(path);
        return result;
    }

    const testing::TempDir scratch_{"read-lines"};
    const fs::path dir_ = scratch_.path();
};

// Lines of every length from empty to longer than the block, cut where the
// blocks fall: each piece is whole lines, and together they are the content.
TEST_F(ReadLines, PiecesAreWholeLinesAndTogetherTheContent) {
    std::mt19937 random(17);
    std::string content;
    for (int i = 0; i < 400; ++i) {
        content += std::string(random() % 40, static_cast<char>('a' + i % 26));
        content += '\n';
    }
    content += std::string(300, 'x') + "\n" + std::string(5, 'y');  // a line longer than any block; no last LF

    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, LINE_BLOCK_BYTES}) {
        for (const bool pipe : {false, true}) {
            Pieces sink;
            std::expected<void, std::error_code> result;
            if (pipe) {
                result = through_pipe(content, SIZE_MAX, sink, block, 13);
            } else {
                ASSERT_TRUE(write_file_atomically(dir_ / "list.txt", content));
                result = read_lines_file(dir_ / "list.txt", SIZE_MAX, sink, block);
            }
            const std::string what = "block " + std::to_string(block) + (pipe ? ", pipe" : ", file");
            ASSERT_TRUE(result) << what << ": " << result.error().message();
            std::string joined;
            for (std::size_t i = 0; i < sink.pieces.size(); ++i) {
                EXPECT_FALSE(sink.pieces[i].empty()) << what;
                if (i + 1 < sink.pieces.size()) {
                    EXPECT_TRUE(sink.pieces[i].ends_with('\n')) << what << ", piece " << i;
                }
                joined += sink.pieces[i];
            }
            EXPECT_EQ(joined, content) << what;
            // Only a regular file tells its size, once, before the lines.
            EXPECT_EQ(sink.sizes, pipe ? std::vector<std::size_t>{} : std::vector<std::size_t>{content.size()}) << what;
        }
    }
}

TEST_F(ReadLines, Refusals) {
    const std::string content = "10.0.0.0/8\n10.1.0.0/16\n";  // 23 bytes
    ASSERT_TRUE(write_file_atomically(dir_ / "list.txt", content));
    const struct {
        std::size_t max_bytes;
        bool pipe;
        std::errc error;  // std::errc{} for none
        const char* why;
    } cases[] = {
        {23, false, std::errc{}, "a file of exactly the limit"},
        {23, true, std::errc{}, "a pipe of exactly the limit"},
        {22, false, std::errc::file_too_large, "a file one byte above: refused before reading"},
        {22, true, std::errc::file_too_large, "a pipe one byte above: refused when the byte comes"},
    };
    for (const auto& c : cases) {
        Pieces sink;
        const auto result = c.pipe ? through_pipe(content, c.max_bytes, sink, 4, 3)
                                   : read_lines_file(dir_ / "list.txt", c.max_bytes, sink, 4);
        if (c.error == std::errc{}) {
            EXPECT_TRUE(result) << c.why;
        } else {
            ASSERT_FALSE(result) << c.why;
            EXPECT_EQ(result.error(), std::make_error_code(c.error)) << c.why;
        }
        if (!c.pipe && c.error != std::errc{}) {
            EXPECT_TRUE(sink.pieces.empty()) << c.why;
        }
    }

    Pieces sink;
    const auto folder = read_lines_file(dir_, SIZE_MAX, sink);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), std::make_error_code(std::errc::is_a_directory));
    const auto missing = read_lines_file(dir_ / "missing.txt", SIZE_MAX, sink);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::make_error_code(std::errc::no_such_file_or_directory));
}

}  // namespace
}  // namespace cidrova
