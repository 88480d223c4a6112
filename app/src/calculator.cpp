// [SECTION] Calculator page
#include <imgui.h>

#include "app.hpp"
#include "widgets/input_panel.hpp"

namespace cidrova {

void show_calculator(const Palette& p, CidrovaApp& app, const Strings& s) { input_panel::show(p, app, s); }

}  // namespace cidrova
