#include <gtest/gtest.h>

#include "cidrova/text.hpp"

namespace cidrova {
namespace {

TEST(TrimWhiteSpace, Table) {
    struct Case {
        const char* in;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {"", "", "empty"},
        {"  \t\r\n", "", "only ASCII white space"},
        {" 10.0.0.1\t", "10.0.0.1", "ASCII at both ends"},
        {"\xC2\xA0" "10.0.0.1" "\xE3\x80\x80", "10.0.0.1", "no-break space and ideographic space"},
        {"\xE2\x80\x83" "a b" "\xE2\x80\xA8", "a b", "em space, line separator; inner space kept"},
        {"\xC2\x85x\xE1\x9A\x80", "x", "next line and ogham space mark"},
        {"\xE2\x80\x8Ex\xE2\x80\x8F", "\xE2\x80\x8Ex\xE2\x80\x8F", "bidi marks are not white space"},
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "zero-width space is not white space"},
        {"\xFF x \xFE", "\xFF x \xFE", "invalid UTF-8 is never white space"},
        {" \xE2\x80", "\xE2\x80", "truncated sequence at the end stays"},
    };
    for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.in), c.want) << c.why;
}

TEST(ParseDecimal, Table) {
    struct Case {
        const char* in;
        std::optional<std::uint32_t> u32;
        std::optional<std::uint8_t> u8;
        const char* why;
    };
    const Case cases[] = {
        {"0", 0u, 0, "zero"},
        {"+8", 8u, 8, "one plus sign"},
        {"008", 8u, 8, "leading zeros"},
        {"255", 255u, 255, "u8 maximum"},
        {"256", 256u, std::nullopt, "above u8"},
        {"4294967295", 4294967295u, std::nullopt, "u32 maximum"},
        {"4294967296", std::nullopt, std::nullopt, "above u32"},
        {"99999999999999999999999", std::nullopt, std::nullopt, "far above u32"},
        {"", std::nullopt, std::nullopt, "empty"},
        {"+", std::nullopt, std::nullopt, "lone plus"},
        {"-", std::nullopt, std::nullopt, "lone minus"},
        {"-1", std::nullopt, std::nullopt, "minus"},
        {"++1", std::nullopt, std::nullopt, "two plus signs"},
        {" 1", std::nullopt, std::nullopt, "no trimming"},
        {"1,000", std::nullopt, std::nullopt, "separators"},
        {"1e3", std::nullopt, std::nullopt, "exponent"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_u32_decimal(c.in), c.u32) << c.why;
        EXPECT_EQ(parse_u8_decimal(c.in), c.u8) << c.why;
    }
}

TEST(IsValidUtf8, Table) {
    struct Case {
        std::string_view in;
        bool want;
        const char* why;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"", true, "empty"},
        {"10.0.0.0/8\n2001:db8::/32\n", true, "ASCII"},
        {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x8C\x99", true, "two, three and four bytes"},
        {"a\0b"sv, true, "NUL is valid UTF-8"},
        {"\xC3", false, "truncated"},
        {"\xC0\xAF", false, "overlong"},
        {"\xED\xA0\x80", false, "surrogate"},
        {"\xF4\x90\x80\x80", false, "above U+10FFFF"},
        {"\x80", false, "lone continuation"},
        {"abcdefgh\xFFijklmnop", false, "bad byte after an ASCII run"},
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.in), c.want) << c.why;
}

TEST(ToValidUtf8, Table) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct Case {
        std::string in;
        std::string want;
        const char* why;
    } cases[] = {
        {"10.0.0.0/8 \xE2\x80\xAE \xF0\x9F\x8C\x99", "10.0.0.0/8 \xE2\x80\xAE \xF0\x9F\x8C\x99", "valid text unchanged"},
        {"a\xFF" "b", "a" + fffd + "b", "a stray byte"},
        {"\xE2\x82", fffd + fffd, "a sequence cut short, a byte at a time"},
        {"\xED\xA0\x80", fffd + fffd + fffd, "a surrogate"},
        {"\xC0\xAF", fffd + fffd, "an overlong form"},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, "above U+10FFFF"},
        {"", "", "empty"},
    };
    for (const Case& c : cases) {
        const std::string out = to_valid_utf8(c.in);
        EXPECT_EQ(out, c.want) << c.why;
        EXPECT_TRUE(is_valid_utf8(out)) << c.why;
    }
}

// Encoding at the edges of each length, read back by the decoder.
TEST(AppendUtf8, EdgesOfEachLengthReadBack) {
    const struct Case {
        char32_t c;
        std::string_view want;
        const char* why;
    } cases[] = {
        {U'\0', std::string_view("\0", 1), "NUL"},
        {0x7F, "\x7F", "the last of one byte"},
        {0x80, "\xC2\x80", "the first of two"},
        {0x7FF, "\xDF\xBF", "the last of two"},
        {0x800, "\xE0\xA0\x80", "the first of three"},
        {0x4E2D, "\xE4\xB8\xAD", "an ideograph"},
        {0xFFFF, "\xEF\xBF\xBF", "the last of three"},
        {0x10000, "\xF0\x90\x80\x80", "the first of four"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", "the last character"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        append_utf8(out, c.c);
        EXPECT_EQ(out.substr(1), c.want) << c.why;
        char32_t back = 0;
        EXPECT_EQ(decode_utf8_at(out, 1, back), c.want.size()) << c.why;
        EXPECT_EQ(back, c.c) << c.why;
    }
}

}  // namespace
}  // namespace cidrova
