// The text of IPv6 groups as RFC 5952 writes them, shared by the compressed
// form of an address (eight groups) and the mixed notation (the six before
// the dotted IPv4 part).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace cidrova::detail {

// Lower-case hexadecimal without leading zeros, ":" between groups, and the
// longest run of two or more zero groups (the leftmost of equal runs) as
// "::". Writes at most 40 bytes; returns the length.
std::size_t write_compressed_groups(std::span<const std::uint16_t> groups, char* buf) noexcept;

}  // namespace cidrova::detail
