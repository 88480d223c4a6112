// The subnet map.
#include "widgets/subnet_map.hpp"

namespace cidrova::subnet_map {

MapAction show(const Palette&, const Subnet&, const std::vector<Subnet>&, std::optional<std::size_t>&,
               const Strings&) {
    return {};
}

}  // namespace cidrova::subnet_map
