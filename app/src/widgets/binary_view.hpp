// The calculated network address bit by bit: network bits in the accent
// colour, host bits neutral, grouped by octet or 16-bit group.
#pragma once

#include "text/calculator.hpp"
#include "theme.hpp"

namespace cidrova::binary_view {

void show(const Palette& p, const CalcResult& result, const Strings& s);

}  // namespace cidrova::binary_view
