// IPv4-embedded IPv6 addresses of NAT64 (RFC 6052 section 2.2): an IPv4
// address written into an IPv6 prefix of 32, 40, 48, 56, 64 or 96 bits, and
// read back out. Bits 64 to 71 of the address (the "u" octet) are always
// zero, so for prefixes of 40 to 56 bits the IPv4 address is cut in two
// around them; the bits after it (the suffix) are zero.
#pragma once

#include <cstdint>
#include <expected>

#include "cidrova/ipv4.hpp"
#include "cidrova/ipv6.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova {

// Why an address cannot be embedded or extracted.
enum class Nat64Error : std::uint8_t {
    NotIpv6,         // the prefix is an IPv4 network
    PrefixLength,    // not one of the six lengths
    PrefixReservedBits,   // bits 64 to 71 of a /96 prefix are not zero
    OutsidePrefix,        // extraction: the address is not inside the prefix
    AddressReservedBits,  // extraction: bits 64 to 71 of the address are not zero
};

inline constexpr std::uint8_t NAT64_PREFIX_LENGTHS[] = {32, 40, 48, 56, 64, 96};

constexpr bool is_nat64_prefix_length(unsigned length) noexcept {
    for (const std::uint8_t l : NAT64_PREFIX_LENGTHS) {
        if (l == length) return true;
    }
    return false;
}

// Whether a prefix can serve: IPv6, one of the six lengths, bits 64 to 71 zero.
std::expected<void, Nat64Error> check_nat64_prefix(const Subnet& prefix) noexcept;

// The IPv4-embedded IPv6 address of `v4` under `prefix`.
std::expected<Ipv6Address, Nat64Error> nat64_embed(const Subnet& prefix, Ipv4Address v4) noexcept;

// The IPv4 address embedded in `address` under `prefix`; the suffix is not
// judged (RFC 6052 leaves it for future extensions).
std::expected<Ipv4Address, Nat64Error> nat64_extract(const Subnet& prefix, Ipv6Address address) noexcept;

}  // namespace cidrova
