// The subnet map: map_subnets as one strip of blocks proportional to their
// share of the parent network, with selection, split, join and copy.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app.hpp"

namespace cidrova::subnet_map {

// The edit a frame of the map asks for; indices are positions in the list.
struct MapAction {
    enum class Kind { None, Split, Join };
    Kind kind = Kind::None;
    std::size_t a = 0;  // the block to split, or the lower block of a join
    std::size_t b = 0;  // the upper block of a join
};

MapAction show(const Palette& p, const Subnet& parent, const std::vector<Subnet>& subnets,
               std::optional<std::size_t>& selection, const Strings& s);

}  // namespace cidrova::subnet_map
