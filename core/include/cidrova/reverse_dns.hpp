// Reverse-DNS zone names for a network: the zones under in-addr.arpa. and
// ip6.arpa. that together cover exactly its addresses.
#pragma once

#include <string>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova {

// The zone names of a network, ascending by address, each ending in ".":
// - IPv4 /0: "in-addr.arpa."; /1 to /24: the zones at the first octet
//   boundary at or after the prefix (a /16 gives one zone, a /22 the four /24
//   zones "0.168.192.in-addr.arpa." to "3.168.192.in-addr.arpa.", a /1 128 /8
//   zones); /25 to /31: the classless name of RFC 2317, "FIRST/PREFIX.C.B.A.
//   in-addr.arpa." ("128/26.1.168.192.in-addr.arpa."); /32: the address's own
//   name.
// - IPv6 likewise by nibbles: /0 "ip6.arpa.", a /35 the two /36 zones, at
//   most eight zones, a /128 the full 32-nibble name.
std::vector<std::string> reverse_zones(const Subnet& network);

}  // namespace cidrova
