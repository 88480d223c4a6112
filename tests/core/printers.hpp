// gtest printers for the library's values, so failures show addresses as text.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cidrova/notation.hpp"
#include "cidrova/overlap.hpp"
#include "cidrova/ranges.hpp"
#include "cidrova/subnet.hpp"
#include "cidrova/vlsm.hpp"

namespace cidrova {

inline void PrintTo(Count c, std::ostream* os) { *os << to_decimal(c); }
inline void PrintTo(const Ipv4Address& a, std::ostream* os) { *os << a.to_string(); }
inline void PrintTo(const Ipv6Address& a, std::ostream* os) { *os << a.to_compressed(); }
inline void PrintTo(const Subnet& s, std::ostream* os) { *os << (s.is_v4() ? "V4 " : "V6 ") << s.cidr(); }
inline void PrintTo(const SubnetParseError& e, std::ostream* os) {
    *os << "SubnetParseError{kind=" << static_cast<int>(e.kind) << ", ipv4=" << static_cast<int>(e.ipv4)
        << ", ipv6=" << static_cast<int>(e.ipv6) << "}";
}

inline void PrintTo(const VlsmError& e, std::ostream* os) {
    *os << "VlsmError{kind=" << static_cast<int>(e.kind) << ", name=\"" << e.name << "\", cloud=" << static_cast<int>(e.cloud) << "}";
}
inline void PrintTo(const VlsmAllocation& a, std::ostream* os) {
    *os << "{" << a.name << " " << a.hosts_required << " " << a.subnet.cidr()
        << " usable=" << to_decimal(a.usable_hosts) << " waste=" << to_decimal(a.waste) << "}";
}
inline void PrintTo(Relationship r, std::ostream* os) {
    static constexpr const char* NAMES[] = {"NoOverlap", "AContainsB", "BContainsA", "Identical"};
    const auto i = static_cast<unsigned>(r);
    *os << (i < 4 ? NAMES[i] : "Relationship?");
}
inline void PrintTo(const OverlapResult& r, std::ostream* os) {
    *os << "{" << r.network_a.cidr() << ", " << r.network_b.cidr() << ", ";
    PrintTo(r.relationship, os);
    *os << "}";
}

// Lists as their texts, so that a failed comparison reads as a list of CIDRs
// or "FIRST-LAST" ranges.
inline std::vector<std::string> cidr_texts(const std::vector<Subnet>& list) {
    std::vector<std::string> out;
    for (const Subnet& s : list) out.push_back(s.cidr());
    return out;
}
inline std::vector<std::string> range_texts(const std::vector<AddressRange>& list) {
    std::vector<std::string> out;
    for (const AddressRange& r : list) out.push_back(r.to_string());
    return out;
}

inline void PrintTo(const AddressRange& r, std::ostream* os) {
    *os << (r.family == Family::V4 ? "V4 " : "V6 ") << (r.is_valid() ? r.to_string() : "invalid range");
}
inline void PrintTo(const NotationError& e, std::ostream* os) {
    *os << "NotationError{kind=" << static_cast<int>(e.kind) << ", network=";
    PrintTo(e.network, os);
    *os << ", mask=" << static_cast<int>(e.mask) << "}";
}

}  // namespace cidrova
