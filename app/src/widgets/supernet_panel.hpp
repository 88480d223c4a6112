// The route summarisation page: a typed or loaded list of networks reduced
// to its summary routes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace cidrova::supernet_panel {

void show(const Palette& p, std::string& input, std::optional<std::vector<Subnet>>& result,
          std::optional<std::string>& error, std::string& key, IpVersion ip_version, const Strings& s);

}  // namespace cidrova::supernet_panel
