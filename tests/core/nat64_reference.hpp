// The slow, obviously-correct NAT64 embedding the fast one is checked
// against: RFC 6052's figure of section 2.2 read bit by bit. For tests and
// fuzz targets only.
#pragma once

#include "cidrova/ipv4.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova::testing {

// The IPv4 address's bits follow the prefix, stepping over bits 64 to 71.
inline u128 embed_by_bits(const Subnet& prefix, Ipv4Address a) {
    u128 out = prefix.address();
    for (unsigned i = 0; i < 32; ++i) {
        if (((a.value() >> (31 - i)) & 1) == 0) continue;
        unsigned at = prefix.prefix() + i;
        if (prefix.prefix() < 96 && at >= 64) at += 8;
        out |= static_cast<u128>(1) << (127 - at);
    }
    return out;
}

}  // namespace cidrova::testing
