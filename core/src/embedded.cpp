// Reading the IPv4 addresses and the derived addresses an IPv6 address
// carries. Bits are counted from the top of the address, as in the RFCs'
// diagrams; `bits(a, from, n)` reads n bits starting at bit `from`.
#include "cidrova/embedded.hpp"

#include <array>
#include <span>

#include "ipv6_groups.hpp"

namespace cidrova {

namespace {

constexpr std::uint64_t bits(Ipv6Address a, unsigned from, unsigned n) noexcept {
    const u128 v = a.value() >> (128u - from - n);
    return static_cast<std::uint64_t>(v & ((static_cast<u128>(1) << n) - 1));
}

constexpr Ipv4Address low32(Ipv6Address a) noexcept { return Ipv4Address(static_cast<std::uint32_t>(a.value())); }

constexpr bool in_block(Ipv6Address a, u128 network, unsigned prefix) noexcept {
    return (a.value() & prefix_mask(prefix, 128)) == network;
}

constexpr u128 from_groups(std::uint16_t g0, std::uint16_t g1, std::uint16_t g2 = 0, std::uint16_t g3 = 0) noexcept {
    return (static_cast<u128>(g0) << 112) | (static_cast<u128>(g1) << 96) | (static_cast<u128>(g2) << 80) |
           (static_cast<u128>(g3) << 64);
}

constexpr bool is_multicast(Ipv6Address a) noexcept { return bits(a, 0, 8) == 0xFF; }

}  // namespace

std::optional<Ipv4Address> ipv4_mapped(Ipv6Address a) noexcept {
    if ((a.value() >> 32) != 0xFFFF) return std::nullopt;
    return low32(a);
}

std::optional<Ipv4Address> ipv4_compatible(Ipv6Address a) noexcept {
    if ((a.value() >> 32) != 0) return std::nullopt;
    const Ipv4Address v4 = low32(a);
    if (v4.octet(0) == 0) return std::nullopt;
    return v4;
}

std::optional<Ipv4Address> six_to_four(Ipv6Address a) noexcept {
    if (bits(a, 0, 16) != 0x2002) return std::nullopt;
    return Ipv4Address(static_cast<std::uint32_t>(bits(a, 16, 32)));
}

std::optional<TeredoAddress> teredo(Ipv6Address a) noexcept {
    if (bits(a, 0, 32) != 0x20010000) return std::nullopt;
    TeredoAddress t;
    t.server = Ipv4Address(static_cast<std::uint32_t>(bits(a, 32, 32)));
    t.flags = static_cast<std::uint16_t>(bits(a, 64, 16));
    t.port = static_cast<std::uint16_t>(~bits(a, 80, 16));
    t.client = Ipv4Address(static_cast<std::uint32_t>(~bits(a, 96, 32)));
    return t;
}

std::optional<Ipv4Address> nat64_well_known(Ipv6Address a) noexcept {
    if (!in_block(a, from_groups(0x64, 0xFF9B), 96)) return std::nullopt;
    return low32(a);
}

std::optional<Ipv4Address> nat64_local_use(Ipv6Address a) noexcept {
    if (!in_block(a, from_groups(0x64, 0xFF9B, 1), 48)) return std::nullopt;
    return low32(a);
}

std::optional<Ipv4Address> isatap(Ipv6Address a) noexcept {
    if (is_multicast(a)) return std::nullopt;
    const std::uint64_t head = bits(a, 64, 32);
    if (head != 0x00005EFE && head != 0x02005EFE) return std::nullopt;
    return low32(a);
}

bool is_interface_unicast(Ipv6Address a) noexcept {
    const u128 top96 = a.value() >> 32;
    return !is_multicast(a) && top96 != 0 && top96 != 0xFFFF && !nat64_well_known(a) && !nat64_local_use(a);
}

std::optional<Ipv6Address> solicited_node(Ipv6Address a) noexcept {
    if (!is_interface_unicast(a)) return std::nullopt;
    return Ipv6Address(from_groups(0xFF02, 0, 0, 0) | (static_cast<u128>(0x1FF) << 24) | bits(a, 104, 24));
}

std::optional<Ipv6Address> link_local_counterpart(Ipv6Address a) noexcept {
    if (!is_interface_unicast(a) || bits(a, 0, 10) == (0xFE80 >> 6) || teredo(a)) return std::nullopt;
    const std::uint64_t interface_id = bits(a, 64, 64);
    if (interface_id == 0) return std::nullopt;
    return Ipv6Address(from_groups(0xFE80, 0) | interface_id);
}

std::string to_mixed_notation(Ipv6Address a) {
    // The six hexadecimal groups compressed on their own: the dotted part
    // never joins a run of zeros.
    const std::array<std::uint16_t, 8> g = a.hextets();
    char buf[48];
    std::size_t n = detail::write_compressed_groups(std::span(g).first(6), buf);
    if (buf[n - 1] != ':') buf[n++] = ':';
    n += low32(a).write(buf + n);  // at most 29 + 1 + 15 bytes
    return std::string(buf, n);
}

}  // namespace cidrova
