// MacAddress::parse on any bytes, against a slow parser written from the
// rules one by one; every accepted MAC reads back from each of its four
// spellings in both cases, and its EUI-64 identifier gives it back.
#include <cctype>
#include <string>
#include <vector>

#include "cidrova/eui64.hpp"
#include "cidrova/text.hpp"
#include "fuzz_support.hpp"

namespace {

using cidrova::MacAddress;
using cidrova::MacParseError;

// The rules in order, for clarity rather than speed: trim; nothing left is
// empty; any character but a hex digit or a separator, and two kinds of
// separator, are wrong whatever else is; then each group must have the
// size its separator takes (bare hex is one group of twelve); then there
// must be six bytes' worth of groups.
std::expected<std::uint64_t, MacParseError> slow_parse(std::string_view text) {
    text = cidrova::trim_white_space(text);
    if (text.empty()) return std::unexpected(MacParseError::Empty);
    std::string separators;
    for (const char ch : text) {
        if (ch == ':' || ch == '-' || ch == '.') {
            if (separators.find(ch) == std::string::npos) separators += ch;
        } else if (!std::isxdigit(static_cast<unsigned char>(ch))) {
            return std::unexpected(MacParseError::InvalidHex);
        }
    }
    if (separators.size() > 1) return std::unexpected(MacParseError::MixedSeparators);
    if (separators.empty()) {
        if (text.size() < 12) return std::unexpected(MacParseError::TooShort);
        if (text.size() > 12) return std::unexpected(MacParseError::TooLong);
        return std::stoull(std::string(text), nullptr, 16);
    }
    const char sep = separators[0];
    const std::size_t size = sep == '.' ? 4 : 2;
    std::vector<std::string> groups(1);
    for (const char ch : text) {
        if (ch == sep) {
            groups.emplace_back();
        } else {
            groups.back() += ch;
        }
    }
    for (const std::string& g : groups) {
        if (g.size() != size) return std::unexpected(MacParseError::GroupSize);
    }
    if (groups.size() < 12 / size) return std::unexpected(MacParseError::TooShort);
    if (groups.size() > 12 / size) return std::unexpected(MacParseError::TooLong);
    std::string digits;
    for (const std::string& g : groups) digits += g;
    return std::stoull(digits, nullptr, 16);
}

std::string hex12(std::uint64_t v) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out(12, '0');
    for (int i = 11; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = HEX[v & 0xF];
    return out;
}

// The four spellings of a MAC.
std::vector<std::string> spellings(const MacAddress& mac) {
    const std::string h = hex12(mac.value());
    std::string dashes, dots;
    for (std::size_t i = 0; i < 12; i += 2) dashes += (i ? "-" : "") + h.substr(i, 2);
    for (std::size_t i = 0; i < 12; i += 4) dots += (i ? "." : "") + h.substr(i, 4);
    return {mac.to_string(), dashes, dots, h};
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = cidrova::fuzz::as_text(data, size);
    const auto got = MacAddress::parse(text);
    const auto want = slow_parse(text);
    FUZZ_CHECK(got.has_value() == want.has_value());
    if (!got) {
        FUZZ_CHECK(got.error() == want.error());
        FUZZ_CHECK(static_cast<unsigned>(got.error()) <= static_cast<unsigned>(MacParseError::MixedSeparators));
        return 0;
    }
    FUZZ_CHECK(got->value() == *want);
    FUZZ_CHECK(got->value() < (std::uint64_t{1} << 48));
    for (const std::string& s : spellings(*got)) {
        FUZZ_CHECK(MacAddress::parse(s) == *got);
        FUZZ_CHECK(MacAddress::parse(upper(s)) == *got);
    }
    // The modified EUI-64 identifier: ff:fe in the middle, the u bit inverted, and back.
    const std::uint64_t id = cidrova::eui64_interface_id(*got);
    FUZZ_CHECK(((id >> 24) & 0xFFFF) == 0xFFFE);
    FUZZ_CHECK(((id >> 56) ^ 0x02) == got->byte(0));
    FUZZ_CHECK(cidrova::mac_from_interface_id(id) == *got);
    return 0;
}
