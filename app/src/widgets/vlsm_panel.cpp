// The VLSM page.
#include "widgets/vlsm_panel.hpp"

namespace cidrova::vlsm_panel {

void show(const Palette&, std::string&, std::string&, std::vector<VlsmRow>&, std::optional<VlsmResult>&,
          std::optional<std::string>&, std::string&, const Strings&) {}

}  // namespace cidrova::vlsm_panel
