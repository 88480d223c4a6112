// The two boxes of the calculator page that list everything about the
// network: Network and Mask Details for IPv4, Address and Prefix Details for
// IPv6. Every value has a Copy menu.
#pragma once

#include "text/calculator.hpp"
#include "theme.hpp"

namespace cidrova::details_panel {

void show(const Palette& p, const CalcResult& result, const Strings& s);

}  // namespace cidrova::details_panel
