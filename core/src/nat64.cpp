// The bit layout of RFC 6052 section 2.2. With a prefix of length L below
// 64, the IPv4 address's first 64 - L bits fill the prefix's tail up to bit
// 64, and the rest start at bit 72, after the zero "u" octet; from /64 on
// the whole address follows the prefix (at bit 72 for /64, at bit 96 for
// /96).
#include "cidrova/nat64.hpp"

namespace cidrova {

namespace {

// Bits 64 to 71 of an address.
constexpr u128 U_OCTET = static_cast<u128>(0xFF) << 56;

// How many IPv4 bits stand before bit 64, and the shift of those after it.
struct Layout {
    unsigned head_bits;  // at bits L .. 63
    unsigned tail_shift;  // the remaining 32 - head_bits bits end here from the right
};

constexpr Layout layout_for(unsigned length) noexcept {
    if (length == 96) return {0, 0};
    const unsigned head = length < 64 ? 64 - length : 0;
    return {head, 56 - (32 - head)};
}

}  // namespace

std::expected<void, Nat64Error> check_nat64_prefix(const Subnet& prefix) noexcept {
    if (prefix.is_v4()) return std::unexpected(Nat64Error::NotIpv6);
    if (!is_nat64_prefix_length(prefix.prefix())) return std::unexpected(Nat64Error::PrefixLength);
    if ((prefix.address() & U_OCTET) != 0) return std::unexpected(Nat64Error::PrefixReservedBits);
    return {};
}

std::expected<Ipv6Address, Nat64Error> nat64_embed(const Subnet& prefix, Ipv4Address v4) noexcept {
    if (const auto ok = check_nat64_prefix(prefix); !ok) return std::unexpected(ok.error());
    const Layout l = layout_for(prefix.prefix());
    const std::uint64_t value = v4.value();
    const unsigned tail_bits = 32 - l.head_bits;
    const std::uint64_t head = value >> tail_bits;
    const std::uint64_t tail = value & ((std::uint64_t{1} << tail_bits) - 1);
    return Ipv6Address(prefix.address() | (static_cast<u128>(head) << 64) | (static_cast<u128>(tail) << l.tail_shift));
}

std::expected<Ipv4Address, Nat64Error> nat64_extract(const Subnet& prefix, Ipv6Address address) noexcept {
    if (const auto ok = check_nat64_prefix(prefix); !ok) return std::unexpected(ok.error());
    if ((address.value() & prefix.mask()) != prefix.address()) return std::unexpected(Nat64Error::OutsidePrefix);
    if ((address.value() & U_OCTET) != 0) return std::unexpected(Nat64Error::AddressReservedBits);
    const Layout l = layout_for(prefix.prefix());
    const unsigned tail_bits = 32 - l.head_bits;
    const u128 v = address.value();
    const std::uint64_t head = static_cast<std::uint64_t>(v >> 64) & ((std::uint64_t{1} << l.head_bits) - 1);
    const std::uint64_t tail = static_cast<std::uint64_t>(v >> l.tail_shift) & ((std::uint64_t{1} << tail_bits) - 1);
    return Ipv4Address(static_cast<std::uint32_t>((head << tail_bits) | tail));
}

}  // namespace cidrova
