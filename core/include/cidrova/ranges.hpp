// Address ranges: an inclusive run of addresses of one family, as vendors,
// geo-IP databases and access lists give them ("FIRST-LAST"), its text form,
// and its conversion into the fewest CIDR blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "cidrova/subnet.hpp"
#include "cidrova/u128.hpp"

namespace cidrova {

struct AddressRange {
    Family family = Family::V4;
    u128 first = 0;  // IPv4 addresses in the low 32 bits
    u128 last = 0;   // inclusive, so the all-ones address needs no end past it

    // The addresses of a network.
    static constexpr AddressRange of(const Subnet& s) noexcept { return {s.family(), s.address(), s.last_address()}; }

    constexpr unsigned width() const noexcept { return family == Family::V4 ? 32u : 128u; }
    // Whether this is a range of its family: first <= last, both within the
    // width. The parsers only make valid ranges; invalid ones hold nothing.
    constexpr bool is_valid() const noexcept { return first <= last && last <= host_mask(0, width()); }
    // How many addresses it holds (2^128 for all of IPv6).
    constexpr Count address_count() const noexcept { return Count::span(first, last); }

    // "FIRST-LAST": IPv4 dotted, IPv6 compressed (10.0.0.0-10.0.0.255).
    std::string to_string() const;
    // Writes the same text into buf (at least 80 bytes); returns its length.
    std::size_t write(char* buf) const noexcept;

    friend constexpr bool operator==(const AddressRange&, const AddressRange&) noexcept = default;
};

namespace detail {

// Callbacks may return nothing (go on) or a bool (false stops early); this
// calls one and says whether to go on.
template <class Fn, class Arg>
constexpr bool call_and_continue(Fn& fn, const Arg& arg) {
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&, const Arg&>>) {
        fn(arg);
        return true;
    } else {
        return static_cast<bool>(fn(arg));
    }
}

}  // namespace detail

// Calls fn(const Subnet&) for each of the fewest CIDR blocks that together
// cover exactly the range, ascending. Each block is the largest one aligned
// at the current first address that does not pass the last one: min(trailing
// zero bits of first, floor(log2(addresses left))). The walk stops when a
// block ends on the last address, so the all-ones address never wraps round.
// At most 2 × width blocks. Returns false when fn stopped the walk; an
// invalid range gives no block.
template <class Fn>
bool for_each_cidr(const AddressRange& range, Fn&& fn) {
    if (!range.is_valid()) return true;
    const unsigned w = range.width();
    u128 first = range.first;
    for (;;) {
        const u128 after_first = range.last - first;
        const unsigned by_size = after_first == U128_MAX ? 128u : bit_width(after_first + 1) - 1;
        const unsigned host_bits = std::min({by_size, trailing_zeros(first), w});
        const auto prefix = static_cast<std::uint8_t>(w - host_bits);
        if (!detail::call_and_continue(fn, Subnet::of(range.family, first, prefix))) return false;
        const u128 block_last = first | host_mask(prefix, w);
        if (block_last == range.last) return true;
        first = block_last + 1;
    }
}

// The fewest CIDR blocks covering exactly the range, ascending.
std::vector<Subnet> range_to_cidrs(const AddressRange& range);

}  // namespace cidrova
