// The one 128-bit unsigned integer of the library and the few bit helpers
// every module shares. Bit numbering follows network order: bit 0 is the most
// significant bit of an address, so a prefix of p bits covers bits 0..p-1.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A number of addresses or of blocks, from 0 to 2^128. All of IPv6 holds
// one address more than a u128 can count, so 2^128 is kept apart; every
// other count is its u128, and a u128 converts to a count. Counts are
// written out exactly (to_decimal), never saturated.
class Count {
public:
    constexpr Count() noexcept = default;
    constexpr Count(u128 value) noexcept : value_(value) {}  // every u128 is a count

    // 2^bits for bits from 0 to 128.
    static constexpr Count pow2(unsigned bits) noexcept { return bits >= 128 ? all() : Count(u128{1} << bits); }
    // The addresses from first to last, both included (first <= last).
    static constexpr Count span(u128 first, u128 last) noexcept {
        return last - first == U128_MAX ? all() : Count(last - first + 1);
    }
    // 2^128: every IPv6 address.
    static constexpr Count all() noexcept {
        Count c;
        c.all_ = true;
        return c;
    }

    constexpr bool is_all() const noexcept { return all_; }
    // The count as a u128, 2^128 as 2^128 - 1: for sizes on a screen and
    // indices, where the last unit cannot show.
    constexpr u128 saturated() const noexcept { return all_ ? U128_MAX : value_; }
    double to_double() const noexcept { return all_ ? 0x1p128 : static_cast<double>(value_); }

    // Sums and multiples of counts of addresses in one family never pass
    // 2^128; past it they stay at 2^128.
    constexpr Count& operator+=(Count other) noexcept {
        if (all_ || other.all_ || value_ > U128_MAX - other.value_) {
            *this = all();
        } else {
            value_ += other.value_;
        }
        return *this;
    }
    friend constexpr Count operator+(Count a, Count b) noexcept { return a += b; }
    // This many blocks of 2^bits addresses each.
    constexpr Count times_pow2(unsigned bits) const noexcept {
        if (!all_ && value_ == 0) return Count();
        if (all_ || bits >= 128 || value_ > (U128_MAX >> bits)) return all();
        return Count(value_ << bits);
    }

    friend constexpr bool operator==(Count a, Count b) noexcept { return a.all_ == b.all_ && a.value_ == b.value_; }
    friend constexpr std::strong_ordering operator<=>(Count a, Count b) noexcept {
        if (a.all_ != b.all_) return a.all_ <=> b.all_;
        return a.value_ <=> b.value_;
    }

private:
    u128 value_ = 0;
    bool all_ = false;  // 2^128; value_ is then 0
};

// Decimal digits of a count, without grouping or leading zeros ("0" for
// zero; 2^128 is 340282366920938463463374607431768211456).
std::string to_decimal(Count v);

// Room for the digits of any count: 2^128 has 39.
inline constexpr std::size_t DECIMAL_DIGITS_MAX = 39;

// Writes the decimal digits of v into buf (at least 40 bytes) and returns
// the length: the allocation-free form for rows written by the million.
std::size_t to_decimal(Count v, char* buf) noexcept;
// The same, as a view of buf.
inline std::string_view decimal(Count v, char* buf) noexcept { return {buf, to_decimal(v, buf)}; }

// The decimal digits of v in groups of three, `separator` between groups:
// 1,000,000 with ",", 1 000 000 with a no-break space.
std::string grouped_decimal(Count v, std::string_view separator);

// The decimal digits of v < 1000 (an octet, a prefix length) into buf;
// returns the length. Inline: addresses are written by the million.
constexpr std::size_t write_short_decimal(unsigned v, char* buf) noexcept {
    std::size_t n = 0;
    if (v >= 100) buf[n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) buf[n++] = static_cast<char>('0' + v / 10 % 10);
    buf[n++] = static_cast<char>('0' + v % 10);
    return n;
}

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
