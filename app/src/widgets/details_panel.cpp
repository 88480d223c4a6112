// Details boxes of the calculator page.
#include "widgets/details_panel.hpp"

namespace cidrova::details_panel {

void show(const Palette&, const CalcResult&, bool, const Strings&) {}

}  // namespace cidrova::details_panel
