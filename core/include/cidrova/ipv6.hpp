// IPv6 addresses: the text forms of RFC 4291 (eight groups, one "::", an
// embedded dotted IPv4 suffix) with a precise error for every way the text
// can be wrong; the RFC 5952 compressed form, the fully expanded form, the
// eight groups and the scope of an address.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "cidrova/u128.hpp"

namespace cidrova {

// Why a text is not an IPv6 address; the interface gives each kind its own
// text (Strings::ipv6_error_text).
enum class Ipv6ParseError : std::uint8_t {
    Empty,
    InvalidFormat,
    TooManyGroups,
    TooFewGroups,
    GroupOutOfRange,
    MultipleDoubleColon,
    InvalidIpv4Suffix,
    LeadingZeros,  // in the dotted IPv4 part, refused as in IPv4 addresses
    ZoneIndex,     // a "%" and what follows (fe80::1%eth0): an interface, not an address
};

// The kind of address, by the first of these blocks it lies in: ::, ::1,
// ff00::/8, fe80::/10, fc00::/7, ::ffff:0:0/96, 2002::/16, 2001::/32,
// 2000::/3, anything else.
enum class Ipv6Scope : std::uint8_t {
    Unspecified,
    Loopback,
    Multicast,
    LinkLocal,
    UniqueLocal,
    Ipv4Mapped,
    SixToFour,
    Teredo,
    GlobalUnicast,
    Reserved,
};

class Ipv6Address {
public:
    constexpr Ipv6Address() noexcept = default;
    constexpr explicit Ipv6Address(u128 value) noexcept : value_(value) {}

    static std::expected<Ipv6Address, Ipv6ParseError> parse(std::string_view text) noexcept;

    constexpr u128 value() const noexcept { return value_; }

    // Group 1 (the first of the text) first.
    std::array<std::uint16_t, 8> hextets() const noexcept;

    // RFC 5952: lower case, no leading zeros, the longest run of two or more
    // zero groups (leftmost on ties) written as "::"; an IPv4-mapped address
    // (::ffff:0:0/96) ends in its dotted IPv4 address, ::ffff:192.0.2.1
    // (section 5).
    std::string to_compressed() const;
    // Writes the compressed form into buf (at least 39 bytes); returns its length.
    std::size_t write_compressed(char* buf) const noexcept;
    // The low 64 bits, the interface identifier, written as the compressed
    // form of an address with the top 64 bits zero (::21a:2bff:fe3c:4d5e);
    // always in groups, as it is no IPv4-mapped address.
    std::string interface_id_str() const;
    // All eight groups as four lower-case hexadecimal digits (39 characters).
    std::string to_expanded() const;

    Ipv6Scope scope() const noexcept;

    friend constexpr auto operator<=>(Ipv6Address, Ipv6Address) noexcept = default;

private:
    u128 value_ = 0;
};

}  // namespace cidrova
