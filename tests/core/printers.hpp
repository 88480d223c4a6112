// gtest printers for the library's values, so failures show addresses as text.
#pragma once

#include <ostream>

#include "cidrova/subnet.hpp"

namespace cidrova {

inline void PrintTo(const Ipv4Address& a, std::ostream* os) { *os << a.to_string(); }
inline void PrintTo(const Ipv6Address& a, std::ostream* os) { *os << a.to_compressed(); }
inline void PrintTo(const Subnet& s, std::ostream* os) { *os << (s.is_v4() ? "V4 " : "V6 ") << s.cidr(); }
inline void PrintTo(const SubnetParseError& e, std::ostream* os) {
    *os << "SubnetParseError{kind=" << static_cast<int>(e.kind) << ", ipv4=" << static_cast<int>(e.ipv4)
        << ", ipv6=" << static_cast<int>(e.ipv6) << "}";
}

}  // namespace cidrova
