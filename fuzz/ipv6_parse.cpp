// Ipv6Address::parse on any bytes: a successful parse comes back from both
// of its text forms, the compressed form is the one RFC 5952 asks for, and
// upper and lower case hexadecimal digits read alike.
#include <cctype>

#include "cidrova/ipv4.hpp"
#include "cidrova/ipv6.hpp"
#include "fuzz_support.hpp"

namespace {

using cidrova::Ipv6Address;
using cidrova::Ipv6ParseError;

// RFC 5952 checked on the text itself: lower case, no leading zeros in a
// group, at most one "::", which stands for the longest run (two or more,
// leftmost on ties) of zero groups.
void check_compressed_form(const std::string& text, const Ipv6Address& a) {
    // IPv4-mapped addresses end in the dotted IPv4 address (section 5).
    if ((a.value() >> 32) == 0xFFFF) {
        const auto v4 = static_cast<std::uint32_t>(a.value());
        FUZZ_CHECK(text == "::ffff:" + cidrova::Ipv4Address(v4).to_string());
        return;
    }
    for (const char ch : text) {
        FUZZ_CHECK((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || ch == ':');
    }
    const auto g = a.hextets();
    std::size_t best = 0, best_len = 0;
    for (std::size_t i = 0; i < 8;) {
        std::size_t j = i;
        while (j < 8 && g[j] == 0) ++j;
        if (j - i > best_len) best = i, best_len = j - i;
        i = j == i ? i + 1 : j;
    }
    const std::size_t dc = text.find("::");
    if (best_len < 2) {
        FUZZ_CHECK(dc == std::string::npos);
    } else {
        FUZZ_CHECK(dc != std::string::npos && text.find("::", dc + 1) == std::string::npos);
        // Groups before the "::" are exactly those before the longest run.
        std::size_t before = 0;
        for (std::size_t i = 0; i < dc; ++i) before += text[i] == ':';
        FUZZ_CHECK(before == (best == 0 ? 0 : best - 1));
    }
    // No group has a leading zero.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t len = end - start;
        FUZZ_CHECK(len <= 4);
        FUZZ_CHECK(len <= 1 || text[start] != '0');
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = cidrova::fuzz::as_text(data, size);
    const auto got = Ipv6Address::parse(text);

    // Hexadecimal digits are read in either case; nothing else depends on case.
    std::string upper(text);
    for (char& ch : upper) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    const auto got_upper = Ipv6Address::parse(upper);
    FUZZ_CHECK(got.has_value() == got_upper.has_value());

    if (!got) {
        FUZZ_CHECK(got.error() <= Ipv6ParseError::ZoneIndex);
        FUZZ_CHECK(got_upper.error() == got.error());
        return 0;
    }
    FUZZ_CHECK(*got_upper == *got);

    const std::string compressed = got->to_compressed();
    const std::string expanded = got->to_expanded();
    FUZZ_CHECK(expanded.size() == 39);
    FUZZ_CHECK(compressed.size() >= 2 && compressed.size() <= 39);
    check_compressed_form(compressed, *got);

    const auto from_compressed = Ipv6Address::parse(compressed);
    const auto from_expanded = Ipv6Address::parse(expanded);
    FUZZ_CHECK(from_compressed.has_value() && *from_compressed == *got);
    FUZZ_CHECK(from_expanded.has_value() && *from_expanded == *got);
    FUZZ_CHECK(from_expanded->to_compressed() == compressed);

    // The groups are the value, most significant first.
    cidrova::u128 v = 0;
    for (const std::uint16_t g : got->hextets()) v = (v << 16) | g;
    FUZZ_CHECK(v == got->value());

    // White space around the text changes nothing.
    const std::string padded = "\xE2\x80\x83\n" + std::string(text) + "\t\xE2\x80\xA8";
    const auto padded_result = Ipv6Address::parse(padded);
    FUZZ_CHECK(padded_result.has_value() && *padded_result == *got);

    FUZZ_CHECK(got->scope() <= cidrova::Ipv6Scope::Reserved);
    return 0;
}
