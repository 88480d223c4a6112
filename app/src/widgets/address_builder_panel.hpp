// The address builder of the calculator page (IPv6): two boxes side by side
// of equal height, an EUI-64 (SLAAC) address from a prefix and a MAC, and a
// NAT64 address from a prefix and an IPv4 address or the IPv4 address read
// out of one. Every answer has a Copy menu, as the details rows do.
// model/address_builder builds what this shows.
#pragma once

#include <string_view>

#include "model/address_builder.hpp"
#include "theme.hpp"

namespace cidrova::address_builder_panel {

// `network` is the calculator's IPv6 network as CIDR text, which an empty
// EUI-64 prefix field stands for (painted in it as its example); empty
// when there is none.
void show(const Palette& p, AddressBuilder& builder, std::string_view network, const Strings& s);

}  // namespace cidrova::address_builder_panel
