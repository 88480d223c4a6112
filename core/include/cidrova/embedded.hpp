// What an IPv6 address carries inside it, read from the address alone: the
// IPv4 address of the transition formats (IPv4-mapped and -compatible, 6to4,
// Teredo, NAT64, ISATAP), and the addresses derived from a unicast address
// (its solicited-node multicast group and its link-local counterpart). Each
// reader answers only for the addresses its format covers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cidrova/ipv4.hpp"
#include "cidrova/ipv6.hpp"

namespace cidrova {

// ::ffff:a.b.c.d (RFC 4291 section 2.5.5.2).
std::optional<Ipv4Address> ipv4_mapped(Ipv6Address a) noexcept;

// ::a.b.c.d (RFC 4291 section 2.5.5.1, deprecated). The embedded address
// must be a unicast one, so :: and ::1, and every address whose low 32 bits
// fall in 0.0.0.0/8, are not read as one.
std::optional<Ipv4Address> ipv4_compatible(Ipv6Address a) noexcept;

// 2002:V4ADDR::/48 (RFC 3056 section 2): the IPv4 address of the site's
// 6to4 router, in bits 16 to 47.
std::optional<Ipv4Address> six_to_four(Ipv6Address a) noexcept;

// A Teredo address (RFC 4380 section 4): 2001:0::/32, the server's IPv4
// address, 16 bits of flags, and the client's public UDP port and IPv4
// address, both stored with every bit inverted.
struct TeredoAddress {
    Ipv4Address server;
    Ipv4Address client;  // as the client is seen from the Internet
    std::uint16_t port = 0;
    std::uint16_t flags = 0;

    // The C bit: the client was behind a cone NAT.
    constexpr bool cone() const noexcept { return (flags & 0x8000) != 0; }

    friend constexpr bool operator==(const TeredoAddress&, const TeredoAddress&) = default;
};
std::optional<TeredoAddress> teredo(Ipv6Address a) noexcept;

// 64:ff9b::/96, the NAT64 well-known prefix (RFC 6052 section 2.1): the IPv4
// address in the low 32 bits.
std::optional<Ipv4Address> nat64_well_known(Ipv6Address a) noexcept;

// 64:ff9b:1::/48, the NAT64 local-use prefix (RFC 8215). A network picks
// its own prefix length inside it; this reads the address as a /96, the
// length of the well-known prefix.
std::optional<Ipv4Address> nat64_local_use(Ipv6Address a) noexcept;

// An ISATAP interface identifier (RFC 5214 section 6.1): 0000:5efe or, with
// the universal/local bit set, 0200:5efe, then the IPv4 address. Not read in
// multicast addresses.
std::optional<Ipv4Address> isatap(Ipv6Address a) noexcept;

// Whether the address is a unicast one an interface can have: not
// multicast, not in ::/96 (the unspecified and loopback addresses,
// IPv4-compatible ones), and none of the addresses that stand for IPv4
// nodes: IPv4-mapped (::ffff:0:0/96) and NAT64 (64:ff9b::/96,
// 64:ff9b:1::/48).
bool is_interface_unicast(Ipv6Address a) noexcept;

// ff02::1:ff00:0/104 and the low 24 bits of the address (RFC 4291 section
// 2.7.1); for interface unicast addresses only.
std::optional<Ipv6Address> solicited_node(Ipv6Address a) noexcept;

// fe80::/64 with the address's interface identifier (its low 64 bits); for
// interface unicast addresses outside fe80::/10 whose identifier is not
// zero. Not for Teredo addresses, whose low 64 bits hold the client's NAT
// mapping rather than an interface identifier.
std::optional<Ipv6Address> link_local_counterpart(Ipv6Address a) noexcept;

// The compressed form of RFC 5952 with the last 32 bits written as a dotted
// IPv4 address (section 5): 64:ff9b::192.0.2.33, ::ffff:192.0.2.1.
std::string to_mixed_notation(Ipv6Address a);

}  // namespace cidrova
