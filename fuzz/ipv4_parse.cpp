// Ipv4Address::parse on any bytes, against a slow parser written from the
// rules one by one, with the round trip through the dotted form.
#include <optional>
#include <vector>

#include "cidrova/ipv4.hpp"
#include "cidrova/text.hpp"
#include "fuzz_support.hpp"

namespace {

using cidrova::Ipv4Address;
using cidrova::Ipv4ParseError;

// The rules in order, written for clarity rather than speed: trim, count the
// parts, then judge each part (empty, an optional '+', a zero before a
// digit, digits only, at most 32 bits, at most 255).
std::expected<std::uint32_t, Ipv4ParseError> slow_parse(std::string_view text) {
    text = cidrova::trim_white_space(text);
    if (text.empty()) return std::unexpected(Ipv4ParseError::Empty);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() < 4) return std::unexpected(Ipv4ParseError::TooFewOctets);
    if (parts.size() > 4) return std::unexpected(Ipv4ParseError::TooManyOctets);
    std::uint32_t value = 0;
    for (std::string_view part : parts) {
        if (part.empty()) return std::unexpected(Ipv4ParseError::InvalidFormat);
        if (part[0] == '+') part.remove_prefix(1);
        if (part.size() >= 2 && part[0] == '0' && part[1] >= '0' && part[1] <= '9') {
            return std::unexpected(Ipv4ParseError::LeadingZeros);
        }
        if (part.empty()) return std::unexpected(Ipv4ParseError::InvalidFormat);
        unsigned long long n = 0;
        for (const char ch : part) {
            if (ch < '0' || ch > '9') return std::unexpected(Ipv4ParseError::InvalidFormat);
            n = n * 10 + static_cast<unsigned>(ch - '0');
            if (n > 0xFFFFFFFFull) return std::unexpected(Ipv4ParseError::InvalidFormat);
        }
        if (n > 255) return std::unexpected(Ipv4ParseError::OctetOutOfRange);
        value = (value << 8) | static_cast<std::uint32_t>(n);
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = cidrova::fuzz::as_text(data, size);
    const auto got = Ipv4Address::parse(text);
    const auto want = slow_parse(text);

    FUZZ_CHECK(got.has_value() == want.has_value());
    if (!got) {
        FUZZ_CHECK(got.error() <= Ipv4ParseError::LeadingZeros);
        FUZZ_CHECK(got.error() == want.error());
        return 0;
    }
    FUZZ_CHECK(got->value() == *want);

    // The dotted form is canonical: it parses back to the same value and
    // prints the same again.
    const std::string dotted = got->to_string();
    const auto again = Ipv4Address::parse(dotted);
    FUZZ_CHECK(again.has_value() && *again == *got);
    FUZZ_CHECK(again->to_string() == dotted);
    FUZZ_CHECK(dotted.size() >= 7 && dotted.size() <= 15);

    // White space around the text changes nothing.
    const std::string padded = "\t\xE3\x80\x80" + std::string(text) + " \xC2\xA0";
    const auto padded_result = Ipv4Address::parse(padded);
    FUZZ_CHECK(padded_result.has_value() && *padded_result == *got);

    // The classifications are total.
    FUZZ_CHECK(got->address_class() <= cidrova::Ipv4Class::E);
    FUZZ_CHECK(got->scope() <= cidrova::Ipv4Scope::Benchmarking);
    return 0;
}
