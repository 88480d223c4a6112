// Route summarisation: reduces a list of networks to the fewest routes that
// cover exactly the same addresses. Duplicates and contained networks vanish
// and the two halves of an aligned block become that block, repeatedly; a
// route is never widened beyond the addresses given.
#pragma once

#include <span>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova {

// The summary of a mixed list: the IPv4 routes in ascending address order,
// then the IPv6 routes in ascending address order. The result is the unique
// list of maximal aligned blocks inside the union of the input, so it does
// not depend on the input order. O(n log n); an empty input gives no routes.
std::vector<Subnet> summarise(std::span<const Subnet> networks);

}  // namespace cidrova
