// Reading network lists: how an error message quotes a line, and the
// lists of the set operations read whole or a slice at a time.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "text/network_list.hpp"

namespace cidrova {
namespace {

// How an error message quotes a line that did not parse.
TEST(DisplayedLine, Table) {
    const struct {
        std::string line;
        std::string shown;
        const char* why;
    } cases[] = {
        {"10.0.0.256/24", "10.0.0.256/24", "an ordinary line is quoted as it is"},
        {"Réseau 東京 🌐", "Réseau 東京 🌐", "visible characters of any script stay"},
        {std::string(64, '1'), std::string(64, '1'), "64 characters fit"},
        {std::string(65, '1'), std::string(64, '1') + "\u2026", "longer lines are cut"},
        {std::string(64, 'e') + "\u00E9", std::string(64, 'e') + "\u2026", "cut between characters, not bytes"},
        {"\u202E10.0.0.0/8\u202C", "<U+202E>10.0.0.0/8<U+202C>", "a right-to-left override and its end"},
        {"\u206610.0.0.0/8\u2069\u200E", "<U+2066>10.0.0.0/8<U+2069><U+200E>", "isolates and marks"},
        {"\uFEFF10.0.0.0/8", "<U+FEFF>10.0.0.0/8", "a byte-order mark"},
        {"10.0\u200B.0.0", "10.0<U+200B>.0.0", "a zero-width space"},
        {"10.0.0.0\t/8 x", "10.0.0.0<U+0009>/8 x", "white space other than the plain space"},
        {"10.0.0.0\u00A0/8", "10.0.0.0<U+00A0>/8", "a no-break space"},
        {"1\U000E0041", "1<U+E0041>", "an invisible tag character"},
        {std::string("1\xFF\x80" "2", 4), "1<0xFF><0x80>2", "bytes that are not UTF-8"},
        {std::string("1\0" "2", 3), "1<U+0000>2", "a NUL byte"},
    };
    for (const auto& c : cases) EXPECT_EQ(displayed_line(c.line), c.shown) << c.why;
}

// Every line of a set list in any notation, read into one set; blank
// lines, white space and Windows line ends ignored.
TEST(SetList, NotationsOfEveryLine) {
    const struct {
        std::string text;
        std::vector<std::string> cidrs;
        std::size_t lines;
        const char* why;
    } cases[] = {
        {"10.0.0.0/24\n10.0.1.0/24\n", {"10.0.0.0/23"}, 2, "networks merge"},
        {"  192.168.1.0 255.255.255.0 \r\n\r\n192.168.2.0/255.255.255.0",
         {"192.168.1.0/24", "192.168.2.0/24"},
         2,
         "masks after a blank and after a slash; CRLF, a blank line"},
        {"10.0.0.1-10.0.0.6", {"10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/31", "10.0.0.6/32"}, 1, "a range"},
        {"2001:db8::1 - 2001:db8::2\n10.0.0.7", {"10.0.0.7/32", "2001:db8::1/128", "2001:db8::2/128"}, 2,
         "blanks around the dash, a bare address; IPv4 first"},
        {"\n \t\n", {}, 0, "only blank lines"},
    };
    for (const auto& c : cases) {
        SetListParse parse;
        parse_set_slice(c.text, parse, SIZE_MAX);
        EXPECT_TRUE(parse.done) << c.why;
        EXPECT_FALSE(parse.invalid) << c.why;
        EXPECT_EQ(parse.lines, c.lines) << c.why;
        std::vector<std::string> got;
        for (const Subnet& n : parse.builder.build().cidrs()) got.push_back(n.cidr());
        EXPECT_EQ(got, c.cidrs) << c.why;
    }
}

TEST(SetList, FirstInvalidLineEndsTheReading) {
    using K = NotationError::Kind;
    const struct {
        std::string text;
        std::string line;
        NotationError error;
        std::size_t lines;
        const char* why;
    } cases[] = {
        {"10.0.0.0/8\n 10.0.0.5-10.0.0.1 \n10.0.0.256\n", "10.0.0.5-10.0.0.1",
         NotationError::of(K::RangeEndBeforeStart), 2, "quoted trimmed; the later invalid line is never read"},
        {"10.0.0.0 255.0.255.0", "10.0.0.0 255.0.255.0", NotationError::of(K::NonContiguousMask), 1,
         "a mask with a hole"},
        {"10.0.0.1-2001:db8::1", "10.0.0.1-2001:db8::1", NotationError::of(K::RangeMixedFamilies), 1,
         "the ends of two families"},
        {"\u202E10.0.0.0/8", "<U+202E>10.0.0.0/8",
         NotationError::of(SubnetParseError::of(Ipv4ParseError::InvalidFormat)), 1,
         "an invisible character is shown"},
    };
    for (const auto& c : cases) {
        SetListParse parse;
        parse_set_slice(c.text, parse, SIZE_MAX);
        EXPECT_TRUE(parse.done) << c.why;
        ASSERT_TRUE(parse.invalid) << c.why;
        EXPECT_EQ(parse.invalid->first, c.line) << c.why;
        EXPECT_EQ(parse.invalid->second, c.error) << c.why;
        EXPECT_EQ(parse.lines, c.lines) << c.why;
    }
}

// Read a slice at a time, in slices of any size, a list gives the set and
// the error it gives read whole, and every slice ends at the end of a line.
TEST(SetList, SlicesOfAnySizeReadAsTheWhole) {
    std::mt19937_64 rng(7);
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        const unsigned a = static_cast<unsigned>(rng() % 256);
        switch (rng() % 4) {
            case 0: text += "10." + std::to_string(a) + ".0.0/" + std::to_string(16 + rng() % 9) + "\n"; break;
            case 1: text += "172.16." + std::to_string(a) + ".1 - 172.16." + std::to_string(a) + ".77\r\n"; break;
            case 2: text += "2001:db8:" + std::to_string(a) + "::/48\n\n"; break;
            default: text += "  192.168." + std::to_string(a) + ".0 255.255.255.128\n"; break;
        }
    }
    const std::string invalid = text + "10.0.0.0/33\n10.0.0.0/8\n";
    for (const std::string* t : {&std::as_const(text), &invalid}) {
        SetListParse whole;
        parse_set_slice(*t, whole, SIZE_MAX);
        const AddressSet want = whole.builder.build();
        for (const std::size_t bytes : {std::size_t{1}, std::size_t{17}, std::size_t{4096}, t->size() - 1}) {
            SetListParse parse;
            std::size_t slices = 0;
            while (!parse.done) {
                const std::size_t before = parse.offset;
                parse_set_slice(*t, parse, bytes);
                ASSERT_GT(parse.offset, before) << bytes;
                EXPECT_TRUE(parse.offset == t->size() || (*t)[parse.offset - 1] == '\n') << bytes;
                ++slices;
            }
            EXPECT_GT(slices, bytes < t->size() - 1 ? 1u : 0u) << bytes;
            EXPECT_EQ(parse.lines, whole.lines) << bytes;
            EXPECT_EQ(parse.invalid, whole.invalid) << bytes;
            EXPECT_EQ(parse.builder.build(), want) << bytes;
        }
    }
}

TEST(SliceEnd, WholeLinesAndTheEnd) {
    const std::string_view text = "ab\ncd\nef";
    const struct {
        std::size_t offset;
        std::size_t bytes;
        std::size_t end;
        const char* why;
    } cases[] = {
        {0, 0, 3, "a slice of nothing still ends its line"},
        {0, 1, 3, "to the end of the line it ends in"},
        {0, 3, 6, "a slice ending just after a line feed takes the next line too"},
        {3, 1, 6, "from a later offset"},
        {6, 1, 8, "the last line has no line feed"},
        {0, SIZE_MAX, 8, "everything"},
        {8, 1, 8, "at the end"},
    };
    for (const auto& c : cases) EXPECT_EQ(slice_end(text, c.offset, c.bytes), c.end) << c.why;
}

}  // namespace
}  // namespace cidrova
