// The overlap page.
#include "widgets/overlap_panel.hpp"

namespace cidrova::overlap_panel {

void show(const Palette&, std::string&, std::vector<OverlapResult>&, std::optional<std::string>&, std::string&,
          IpVersion, const Strings&, std::unique_ptr<OverlapCache>&) {}

}  // namespace cidrova::overlap_panel
