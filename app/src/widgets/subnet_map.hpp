// The subnet map: map_subnets as one strip of blocks proportional to their
// share of the parent network, with selection, split, join and copy.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "model/calculator_page.hpp"
#include "theme.hpp"

namespace cidrova::subnet_map {

// Draws the map; returns the edit the user chose in this frame.
MapAction show(const Palette& p, const Subnet& parent, const std::vector<Subnet>& subnets,
               std::optional<std::size_t>& selection, const Strings& s);

}  // namespace cidrova::subnet_map
