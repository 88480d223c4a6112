// MAC addresses and the modified EUI-64 interface identifiers built from
// them (RFC 4291 section 2.5.1 and appendix A): 0xFF and 0xFE put between the
// company's three bytes and the interface's three, and the universal/local
// bit inverted. The SLAAC address of a MAC in a prefix, its link-local one,
// and the MAC read back out of an identifier.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cidrova/ipv6.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova {

// Why a text is not a MAC address; the interface gives each kind its text
// (Strings::mac_error_text).
enum class MacParseError : std::uint8_t {
    Empty,
    TooShort,         // fewer groups or digits than six bytes take
    TooLong,          // more of them
    InvalidHex,       // a character that is neither a hexadecimal digit nor the separator
    GroupSize,        // a group of another size than its spelling has
    MixedSeparators,  // ":" and "-" (or ".") in one text
};

class MacAddress {
public:
    constexpr MacAddress() noexcept = default;
    // The 48 bits in the low end of `value`, the first byte of the text highest.
    constexpr explicit MacAddress(std::uint64_t value) noexcept : value_(value & 0xFFFF'FFFF'FFFFu) {}

    // The usual spellings, in either case, trimmed of white space:
    // 00:1a:2b:3c:4d:5e and 00-1a-2b-3c-4d-5e (two digits a group), Cisco's
    // 001a.2b3c.4d5e (four digits a group) and bare 001a2b3c4d5e.
    static std::expected<MacAddress, MacParseError> parse(std::string_view text) noexcept;

    constexpr std::uint64_t value() const noexcept { return value_; }
    constexpr std::uint8_t byte(unsigned i) const noexcept { return static_cast<std::uint8_t>(value_ >> (40 - 8 * i)); }

    // The individual/group bit (the lowest bit of the first byte): a group
    // (multicast or broadcast) address names no one interface.
    constexpr bool is_multicast() const noexcept { return (byte(0) & 0x01) != 0; }
    // The universal/local bit (the second lowest): set by whoever assigned
    // the address locally, clear in the addresses the IEEE's OUIs give.
    constexpr bool is_local() const noexcept { return (byte(0) & 0x02) != 0; }

    // Lower case, colons: 00:1a:2b:3c:4d:5e.
    std::string to_string() const;

    friend constexpr auto operator<=>(MacAddress, MacAddress) noexcept = default;

private:
    std::uint64_t value_ = 0;
};

// The modified EUI-64 interface identifier of a MAC: 64 bits.
constexpr std::uint64_t eui64_interface_id(MacAddress mac) noexcept {
    const std::uint64_t v = mac.value();
    const std::uint64_t company = v >> 24;
    const std::uint64_t device = v & 0xFFFFFF;
    return ((company << 40) | (std::uint64_t{0xFFFE} << 24) | device) ^ (std::uint64_t{0x02} << 56);
}

// The MAC an identifier was built from, when bytes 4 and 5 of it are 0xFF
// and 0xFE; the universal/local bit is inverted back.
std::optional<MacAddress> mac_from_interface_id(std::uint64_t interface_id) noexcept;

// Why a SLAAC address cannot be built.
enum class Eui64Error : std::uint8_t {
    NotIpv6,        // the prefix is an IPv4 network
    PrefixTooLong,  // longer than /64: no room for a 64-bit identifier
    MulticastMac,   // a group address names no interface
};

// Whether a prefix can take an interface identifier: IPv6, /64 or shorter.
std::expected<void, Eui64Error> check_slaac_prefix(const Subnet& prefix) noexcept;

// The address a host with this MAC forms in the prefix by stateless
// autoconfiguration: the prefix's network address with the MAC's identifier
// in the low 64 bits. A prefix shorter than /64 stands for its first /64.
std::expected<Ipv6Address, Eui64Error> slaac_address(const Subnet& prefix, MacAddress mac) noexcept;

// fe80::/64 with the MAC's identifier.
constexpr Ipv6Address link_local_address(MacAddress mac) noexcept {
    return Ipv6Address((static_cast<u128>(0xFE80) << 112) | eui64_interface_id(mac));
}

}  // namespace cidrova
