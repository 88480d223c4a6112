// The one 128-bit unsigned integer of the library and the few bit helpers
// every module shares. Bit numbering follows network order: bit 0 is the most
// significant bit of an address, so a prefix of p bits covers bits 0..p-1.
#pragma once

#include <cstdint>
#include <string>

namespace cidrova {

__extension__ typedef unsigned __int128 u128;

inline constexpr u128 U128_MAX = ~static_cast<u128>(0);

// Mask whose top `prefix` bits of a `width`-bit value are one (width 32 or
// 128). mask(0) is zero; prefixes above the width are clamped to it.
constexpr u128 prefix_mask(unsigned prefix, unsigned width) noexcept {
    if (prefix == 0) return 0;
    if (prefix > width) prefix = width;
    const u128 all = width >= 128 ? U128_MAX : ((static_cast<u128>(1) << width) - 1);
    return all & ~((static_cast<u128>(1) << (width - prefix)) - 1);
}

// Host mask: the complement of prefix_mask within the width.
constexpr u128 host_mask(unsigned prefix, unsigned width) noexcept {
    const u128 all = width >= 128 ? U128_MAX : ((static_cast<u128>(1) << width) - 1);
    return all & ~prefix_mask(prefix, width);
}

// 2^bits for bits in 0..127; 2^128 does not fit and saturates to U128_MAX.
constexpr u128 pow2_saturating(unsigned bits) noexcept {
    return bits >= 128 ? U128_MAX : static_cast<u128>(1) << bits;
}

// Decimal digits of v, without grouping or leading zeros ("0" for zero).
std::string to_decimal(u128 v);

// Writes the decimal digits of v into buf (at least 40 bytes) and returns the
// length; the allocation-free form of to_decimal for hot loops.
std::size_t to_decimal(u128 v, char* buf) noexcept;

}  // namespace cidrova

namespace cidrova {

// Zero bits at the low end of v (the host end of an address); 128 for zero.
constexpr unsigned trailing_zeros(u128 v) noexcept {
    const auto low = static_cast<std::uint64_t>(v);
    if (low != 0) return static_cast<unsigned>(__builtin_ctzll(low));
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? 64u + static_cast<unsigned>(__builtin_ctzll(high)) : 128u;
}

// Number of bits needed to write v: floor(log2 v) + 1, and 0 for zero.
constexpr unsigned bit_width(u128 v) noexcept {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high != 0) return 128u - static_cast<unsigned>(__builtin_clzll(high));
    const auto low = static_cast<std::uint64_t>(v);
    return low != 0 ? 64u - static_cast<unsigned>(__builtin_clzll(low)) : 0u;
}

}  // namespace cidrova
