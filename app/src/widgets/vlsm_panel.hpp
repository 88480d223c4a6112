// The VLSM page: a parent network and named host requirements, planned into
// an allocation table, the free space and a map of the plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace cidrova::vlsm_panel {

void show(const Palette& p, std::string& address, std::string& prefix, std::vector<VlsmRow>& rows,
          std::optional<VlsmResult>& result, std::optional<std::string>& error, std::string& key,
          const Strings& s);

}  // namespace cidrova::vlsm_panel
