// Reverse-DNS zone names, by octets for IPv4 and by nibbles for IPv6.
#include "cidrova/reverse_dns.hpp"

namespace cidrova {

namespace {

// "D.C.B.A." for the first `octets` octets of an IPv4 address, most
// significant last, then the suffix.
std::string octet_name(std::uint32_t address, unsigned octets) {
    std::string name;
    char digits[40];  // to_decimal writes into 40 bytes at most
    for (unsigned i = octets; i-- > 0;) {
        const unsigned octet = (address >> (24 - 8 * i)) & 0xFFu;
        const std::size_t n = to_decimal(octet, digits);
        name.append(digits, n);
        name += '.';
    }
    return name + "in-addr.arpa.";
}

// The first `nibbles` nibbles of an IPv6 address, most significant last.
std::string nibble_name(u128 address, unsigned nibbles) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string name;
    name.reserve(2 * nibbles + 9);
    for (unsigned i = nibbles; i-- > 0;) {
        name += HEX[static_cast<unsigned>(address >> (124 - 4 * i)) & 0xFu];
        name += '.';
    }
    return name + "ip6.arpa.";
}

}  // namespace

std::vector<std::string> reverse_zones(const Subnet& network) {
    const unsigned p = network.prefix();
    std::vector<std::string> zones;
    if (network.is_v4()) {
        const auto address = static_cast<std::uint32_t>(network.address());
        if (p > 24 && p < 32) {
            // RFC 2317: the zone is named after the block's first address and
            // its prefix, under the /24 that holds it.
            char digits[40];  // to_decimal writes into 40 bytes at most
            std::string label(digits, to_decimal(address & 0xFFu, digits));
            label += '/';
            label.append(digits, to_decimal(p, digits));
            zones.push_back(label + '.' + octet_name(address, 3));
            return zones;
        }
        const unsigned boundary = (p + 7) / 8 * 8;
        const std::uint32_t count = std::uint32_t{1} << (boundary - p);
        zones.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            zones.push_back(octet_name(address + (boundary == 0 ? 0 : i << (32 - boundary)), boundary / 8));
        }
        return zones;
    }
    const unsigned boundary = (p + 3) / 4 * 4;
    const unsigned count = 1u << (boundary - p);
    zones.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const u128 step = boundary == 0 ? 0 : static_cast<u128>(i) << (128 - boundary);
        zones.push_back(nibble_name(network.address() + step, boundary / 4));
    }
    return zones;
}

}  // namespace cidrova
