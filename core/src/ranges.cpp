// Address ranges: text form and conversion into CIDR blocks.
#include "cidrova/ranges.hpp"

namespace cidrova {

// The text gets no terminator here, so callers must use the returned length, as to_string does.
std::size_t AddressRange::write(char* buf) const noexcept {
    const auto address = [&](u128 value, char* out) {
        if (family == Family::V4) return Ipv4Address(static_cast<std::uint32_t>(value)).write(out);
        return Ipv6Address(value).write_compressed(out);
    };
    std::size_t n = address(first, buf);
    buf[n++] = '-';
    return n + address(last, buf + n);
}

std::string AddressRange::to_string() const {
    // Two IPv6 addresses of at most 39 characters each and the dash make 79.
    char buf[80];
    return std::string(buf, write(buf));
}

// Blocks keep the order in which for_each_cidr hands them over.
std::vector<Subnet> range_to_cidrs(const AddressRange& range) {
    std::vector<Subnet> out;
    for_each_cidr(range, [&](const Subnet& s) { out.push_back(s); });
    return out;
}

}  // namespace cidrova
