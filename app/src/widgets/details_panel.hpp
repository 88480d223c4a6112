// The two boxes of the calculator page that list everything about the
// network: Network and Mask Details for IPv4, Address and Prefix Details for
// IPv6. Every value has a Copy menu.
#pragma once

#include <string_view>
#include <vector>

#include "text/calculator.hpp"
#include "theme.hpp"

namespace cidrova::details_panel {

void show(const Palette& p, const CalcResult& result, const Strings& s);

// One labelled value as the boxes draw it, in `width` points (the value on
// the line below when both do not fit), with its Copy menu; the value's
// rectangle is recorded as `probe_prefix` and the label.
void row(const DetailRow& row, float width, const Palette& p, const Strings& s,
         std::string_view probe_prefix = "details/");
// The height such rows take in `width` points.
float rows_height(const std::vector<DetailRow>& rows, float width);

}  // namespace cidrova::details_panel
