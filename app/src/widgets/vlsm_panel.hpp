// The VLSM page: a parent network and named host requirements, planned into
// an allocation table, the free space and a map of the plan.
// model/vlsm_page plans; this draws the inputs and what the plan holds.
#pragma once

#include "model/vlsm_page.hpp"
#include "pages.hpp"
#include "theme.hpp"

namespace cidrova::vlsm_panel {

void show(const PageFrame& frame, VlsmPage& page);

}  // namespace cidrova::vlsm_panel
