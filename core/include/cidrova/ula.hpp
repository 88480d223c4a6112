// Unique local IPv6 prefixes (RFC 4193): fd00::/8 followed by a 40-bit
// global ID chosen at random, one /48 per site.
#pragma once

#include <cstdint>

#include "cidrova/subnet.hpp"

namespace cidrova {

inline constexpr unsigned ULA_GLOBAL_ID_BITS = 40;

// The /48 fdXX:XXXX:XXXX::/48 whose global ID is the low 40 bits of
// `global_id`; higher bits are ignored, so any random 64-bit word will do.
// The caller supplies the randomness.
constexpr Subnet ula_prefix(std::uint64_t global_id) noexcept {
    const u128 id = global_id & ((std::uint64_t{1} << ULA_GLOBAL_ID_BITS) - 1);
    return Subnet::of(Family::V6, (static_cast<u128>(0xFD) << 120) | (id << 80), 48);
}

}  // namespace cidrova
