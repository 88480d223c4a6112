// IPv4 addresses: dotted-decimal parsing with a precise error for every way
// the text can be wrong, display, classful class and default mask, and the
// special-purpose scope of an address.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace cidrova {

enum class Ipv4Class : std::uint8_t { A, B, C, D, E };

// The special-purpose range an address lies in (RFC 6890 and the RFCs named
// by the interface's wording of each kind).
enum class Ipv4Scope : std::uint8_t {
    Private,
    Public,
    Loopback,
    LinkLocal,
    Multicast,
    Reserved,
    Broadcast,
    ThisNetwork,
    SharedAddress,
    IetfProtocol,
    Documentation,
    Benchmarking,
};

// Why a text is not an IPv4 address; the interface gives each kind its own
// text (Strings::ipv4_error_text).
enum class Ipv4ParseError : std::uint8_t {
    Empty,
    InvalidFormat,
    OctetOutOfRange,
    TooFewOctets,
    TooManyOctets,
    LeadingZeros,
};

class Ipv4Address {
public:
    constexpr Ipv4Address() noexcept = default;
    constexpr explicit Ipv4Address(std::uint32_t value) noexcept : value_(value) {}
    constexpr Ipv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) noexcept
        : value_((std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) | d) {}

    // Dotted decimal, trimmed of Unicode white space at both ends. The part
    // count is judged before any part's content.
    static std::expected<Ipv4Address, Ipv4ParseError> parse(std::string_view text) noexcept;

    constexpr std::uint32_t value() const noexcept { return value_; }
    constexpr std::uint8_t octet(unsigned i) const noexcept {
        return static_cast<std::uint8_t>(value_ >> (24 - 8 * i));
    }

    // Classful class by the leading bits of the first octet.
    Ipv4Class address_class() const noexcept;
    // Classful default mask (/8, /16, /24, or /4 for classes D and E).
    Ipv4Address default_mask() const noexcept;
    Ipv4Scope scope() const noexcept;

    // a.b.c.d without leading zeros.
    std::string to_string() const;
    // Writes the dotted form into buf (at least 15 bytes); returns its length.
    std::size_t write(char* buf) const noexcept;

    friend constexpr auto operator<=>(Ipv4Address, Ipv4Address) noexcept = default;

private:
    std::uint32_t value_ = 0;
};

// One part of a dotted IPv4 address, as the IPv4 parser and the dotted end
// of an IPv6 address read it: decimal digits after one optional "+", at most
// 255, and no zero before another digit, since other programs read 010 as
// octal 8 (one address read two ways lets it past an allow-list). Errors:
// InvalidFormat, LeadingZeros, OctetOutOfRange.
std::expected<std::uint8_t, Ipv4ParseError> parse_ipv4_octet(std::string_view part) noexcept;

// "A" to "E".
std::string_view to_string(Ipv4Class c) noexcept;

}  // namespace cidrova
