// The notations in which networks arrive from device configurations, access
// lists and address databases, beyond the CIDR form of Subnet::parse:
//   10.0.0.0/8               a CIDR (exactly as Subnet::parse reads it)
//   10.0.0.1                 a bare address, a host route
//   192.168.1.0 255.255.255.0    an address and a dotted IPv4 mask
//   192.168.1.0/255.255.255.0    the same with a slash
//   10.0.0.1 - 10.0.0.99     a range, where a set of addresses is read
// White space is trimmed as by the other parsers (any Unicode white space).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "cidrova/ipv4.hpp"
#include "cidrova/ranges.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova {

// Why a text in one of the notations did not parse.
struct NotationError {
    enum class Kind : std::uint8_t {
        Network,              // a CIDR or address that did not parse; `network` says why
        InvalidMask,          // the dotted mask is no IPv4 address; `mask` says why
        NonContiguousMask,    // the mask's one bits are not all at the top (255.0.255.0, 0.0.0.255)
        MaskAfterIpv6,        // a dotted mask after an IPv6 address
        InvalidRangeStart,    // the address before "-" did not parse; `network` says why
        InvalidRangeEnd,      // the address after "-" did not parse; `network` says why
        RangeMixedFamilies,   // one end IPv4, the other IPv6
        RangeEndBeforeStart,  // the last address is below the first
        RangeNotNetwork,      // a range where one network is wanted (an overlap pair, a reverse zone)
        PrefixInRange,        // networks joined by "-" (10.0.0.0/24-10.0.1.0/24): a range joins addresses
    };

    Kind kind = Kind::Network;
    SubnetParseError network = SubnetParseError::of(SubnetParseError::Kind::Empty);
    Ipv4ParseError mask = Ipv4ParseError::Empty;

    static constexpr NotationError of(Kind k) noexcept { return {k, {}, {}}; }
    static constexpr NotationError of(SubnetParseError e) noexcept { return {Kind::Network, e, {}}; }
    static constexpr NotationError of(Kind k, SubnetParseError e) noexcept { return {k, e, {}}; }
    static constexpr NotationError invalid_mask(Ipv4ParseError e) noexcept { return {Kind::InvalidMask, {}, e}; }

    friend constexpr bool operator==(const NotationError& a, const NotationError& b) noexcept {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
            case Kind::Network:
            case Kind::InvalidRangeStart:
            case Kind::InvalidRangeEnd: return a.network == b.network;
            case Kind::InvalidMask: return a.mask == b.mask;
            default: return true;
        }
    }
};

// The prefix length of a contiguous IPv4 mask (255.255.255.0 gives 24,
// 0.0.0.0 gives 0); nothing when its one bits are not all at the top.
std::optional<std::uint8_t> mask_prefix_length(Ipv4Address mask) noexcept;

// A CIDR or bare address: the network or the error Subnet::parse gives for
// the text, found faster for the plain forms nearly every line of a list
// takes (a dotted quad or hexadecimal groups, an optional "/prefix", nothing
// else), which are read in one pass. The per-line parser of network lists.
std::expected<Subnet, SubnetParseError> parse_cidr(std::string_view text) noexcept;

// One network: a CIDR or bare address (read by Subnet::parse, with its
// errors), or an IPv4 address and a dotted mask after white space or a "/".
// As with a prefix, host bits are cleared (10.1.2.3 255.0.0.0 is 10.0.0.0/8)
// and the address is judged before the mask. A text with the shape of a
// range (a "-" after the start of an address) is RangeNotNetwork: no network
// is written with a dash.
std::expected<Subnet, NotationError> parse_network_notation(std::string_view text) noexcept;

// One entry of a set: any notation of parse_network_notation, as the range
// of its addresses, or a range "FIRST-LAST" of two addresses of one family,
// with or without blanks around the "-", the last not below the first (one
// address twice is a range of one). The first "-" separates the ends; the
// start is judged before the end, except that ends written as networks
// (10.0.0.0/24-10.0.1.0/24) are PrefixInRange. A "-" right after a "/" is
// a bad prefix of a network, not a range.
std::expected<AddressRange, NotationError> parse_set_entry(std::string_view text) noexcept;

// A prefix length as typed for a block size or a split, "27" or "/27":
// trimmed, one optional "/", then digits as parse_u8_decimal reads them.
// Without `max_length` the caller judges it against the width of its
// family; with it, a length above it is none.
std::optional<std::uint8_t> parse_prefix_length(std::string_view text) noexcept;
std::optional<std::uint8_t> parse_prefix_length(std::string_view text, unsigned max_length) noexcept;

}  // namespace cidrova
