#include <gtest/gtest.h>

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

}  // namespace
}  // namespace cidrova
