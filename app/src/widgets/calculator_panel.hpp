// The calculator page: the input panel, and for a result the binary view,
// the details, for IPv6 the address builder (shown without a result too),
// the subnet map, the split controls, the subnet table and its Export
// button. model/calculator_page calculates and edits the list; this
// draws what it holds and hands it the map's edits.
#pragma once

#include "model/calculator_page.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::calculator_panel {

void show(const PageFrame& frame, CalculatorPage& page);

}  // namespace cidrova::calculator_panel
