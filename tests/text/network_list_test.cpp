// Reading network lists: how an error message quotes a line, and the
// lists of the set operations read whole or a slice at a time.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "text/list_reader.hpp"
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
        EXPECT_FALSE(parse.reader.invalid()) << c.why;
        EXPECT_EQ(parse.reader.entries(), c.lines) << c.why;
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
        std::size_t number;
        NotationError error;
        std::size_t lines;
        const char* why;
    } cases[] = {
        {"10.0.0.0/8\n 10.0.0.5-10.0.0.1 \n10.0.0.256\n", "10.0.0.5-10.0.0.1", 2,
         NotationError::of(K::RangeEndBeforeStart), 2, "quoted trimmed; the later invalid line is never read"},
        {"10.0.0.0 255.0.255.0", "10.0.0.0 255.0.255.0", 1, NotationError::of(K::NonContiguousMask), 1,
         "a mask with a hole"},
        {"10.0.0.1-2001:db8::1", "10.0.0.1-2001:db8::1", 1, NotationError::of(K::RangeMixedFamilies), 1,
         "the ends of two families"},
        {"\u202E10.0.0.0/8", "<U+202E>10.0.0.0/8", 1,
         NotationError::of(SubnetParseError::of(Ipv4ParseError::InvalidFormat)), 1,
         "an invisible character is shown"},
        {"\r\n\n10.0.0.0/8\r\n\r\n10.0.0.0/24-10.0.1.0/24\r\n", "10.0.0.0/24-10.0.1.0/24", 5,
         NotationError::of(K::PrefixInRange), 2, "numbered as an editor numbers: blank lines count"},
        {"\uFEFF10.0.0.0/8\n10.0.0.0x\n", "10.0.0.0x", 2,
         NotationError::of(SubnetParseError::of(Ipv4ParseError::InvalidFormat)), 2,
         "after a byte-order mark, which is skipped"},
    };
    for (const auto& c : cases) {
        SetListParse parse;
        parse_set_slice(c.text, parse, SIZE_MAX);
        EXPECT_TRUE(parse.done) << c.why;
        const auto& invalid = parse.reader.invalid();
        ASSERT_TRUE(invalid) << c.why;
        EXPECT_EQ(invalid->line, c.line) << c.why;
        EXPECT_EQ(invalid->number, c.number) << c.why;
        EXPECT_EQ(invalid->error, c.error) << c.why;
        EXPECT_EQ(parse.reader.entries(), c.lines) << c.why;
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
            EXPECT_EQ(parse.reader.entries(), whole.reader.entries()) << bytes;
            EXPECT_EQ(parse.reader.invalid(), whole.reader.invalid()) << bytes;
            EXPECT_EQ(parse.builder.build(), want) << bytes;
        }
    }
}

// The lists of networks: for a summary each range comes as the networks that
// cover it; for overlap pairs a range is refused, every line is read, and
// the first invalid one kept.
TEST(NetworkList, WhatALineMayBe) {
    const struct {
        std::string text;
        ListEntries entries;
        bool stop_at_invalid;
        std::vector<std::string> networks;
        std::optional<std::string> error;
        const char* why;
    } cases[] = {
        {"10.0.0.0 255.255.255.0\n10.0.1.0/255.255.255.0\n10.0.2.0 - 10.0.2.3\n", ListEntries::Addresses, true,
         {"10.0.0.0/24", "10.0.1.0/24", "10.0.2.0/30"}, std::nullopt, "masks and a range"},
        {"10.0.0.5-10.0.0.8", ListEntries::Addresses, true, {"10.0.0.5/32", "10.0.0.6/31", "10.0.0.8/32"},
         std::nullopt, "a range as its networks"},
        {"10.0.0.0 255.0.0.0\n10.0.0.1-10.0.0.9\n10.1.0.0/16\nbad\n", ListEntries::Networks, false,
         {"10.0.0.0/8", "10.1.0.0/16"}, "Invalid network '10.0.0.1-10.0.0.9': a range is not a network",
         "a range is no network; the lines after it are read"},
        {"10.0.0.0/8\n10.0.0.1-10.0.0.9\n10.1.0.0/16\n", ListEntries::Addresses, true,
         {"10.0.0.0/8", "10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/30", "10.0.0.8/31", "10.1.0.0/16"}, std::nullopt,
         "the same list for a summary: the range is read"},
    };
    for (const auto& c : cases) {
        ListParse parse(c.entries, c.stop_at_invalid);
        parse_slice(c.text, parse, SIZE_MAX);
        EXPECT_TRUE(parse.done) << c.why;
        std::vector<std::string> got;
        for (const Subnet& n : parse.networks) got.push_back(n.cidr());
        EXPECT_EQ(got, c.networks) << c.why;
        const auto& invalid = parse.reader.invalid();
        EXPECT_EQ(invalid.has_value(), c.error.has_value()) << c.why;
        if (invalid && c.error) {
            EXPECT_EQ(invalid_line_text(*invalid, strings_for(Lang::En)), *c.error) << c.why;
        }
    }
}

// A file's invalid line names the file and the line, before the sentence
// of the language.
TEST(NetworkList, InvalidLineText) {
    const ListError e{"10.0.0.256", 120384, NotationError::of(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange))};
    EXPECT_EQ(invalid_line_text(e, strings_for(Lang::En)),
              "Invalid network '10.0.0.256': IPv4: octet value out of range (0-255)");
    EXPECT_EQ(invalid_line_text(e, strings_for(Lang::En), "file.txt"),
              "file.txt:120384: Invalid network '10.0.0.256': IPv4: octet value out of range (0-255)");
    const Strings& de = strings_for(Lang::De);
    EXPECT_EQ(invalid_line_text(e, de, "Liste.txt"),
              "Liste.txt:120384: " + cidrova::fill(de.err_invalid_network, "10.0.0.256", std::string("IPv4: ") + de.perr_octet_range));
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
