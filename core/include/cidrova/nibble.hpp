// Nibble boundaries: prefix lengths that are multiples of 4 bits, where an
// IPv6 network ends on a whole hexadecimal digit. Plans held to them
// (/48 → /52 → /56 → /60 → /64) give networks that read at a glance and
// whose reverse zones are whole ip6.arpa labels. The rounding is plain
// arithmetic on prefix lengths and works for either family; callers decide
// where it applies.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova {

constexpr bool on_nibble_boundary(unsigned prefix) noexcept { return prefix % 4 == 0; }

// The nearest boundary at or before the prefix, and at or after it.
constexpr std::uint8_t nibble_floor(std::uint8_t prefix) noexcept {
    return static_cast<std::uint8_t>(prefix - prefix % 4);
}
constexpr std::uint8_t nibble_ceil(std::uint8_t prefix) noexcept {
    return static_cast<std::uint8_t>(prefix + (4 - prefix % 4) % 4);
}

// The shortest prefix, from `parent_prefix` to the family's width, that
// splits a network into at least `count` subnets; with `nibble`, that prefix
// rounded up to a nibble boundary. Nothing for a count of 0, a parent prefix
// above the width, or a count the parent cannot hold (once rounded). For
// IPv4 without rounding, the same as Subnet::prefix_for_subnet_count_v4.
std::optional<std::uint8_t> prefix_for_subnet_count(Family family, std::uint8_t parent_prefix, std::uint32_t count,
                                                    bool nibble) noexcept;

// One split of a block: its two halves, or with `nibble` every block of the
// next nibble boundary after its prefix (2, 4, 8 or 16 of them), ascending.
// Nothing for a block at the family's width.
std::vector<Subnet> split_step(const Subnet& block, bool nibble);

}  // namespace cidrova
