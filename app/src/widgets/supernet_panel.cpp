// The route summarisation page.
#include "widgets/supernet_panel.hpp"

namespace cidrova::supernet_panel {

void show(const Palette&, std::string&, std::optional<std::vector<Subnet>>&, std::optional<std::string>&,
          std::string&, IpVersion, const Strings&) {}

}  // namespace cidrova::supernet_panel
