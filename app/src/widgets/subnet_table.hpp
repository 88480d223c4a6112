// The subnet enumeration of the calculator page: the "Split into /" control
// and the table of map_subnets (only visible rows are built).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cidrova/cloud.hpp"
#include "text/calculator.hpp"
#include "theme.hpp"

namespace cidrova::subnet_table {

// Draws the controls group for a split of `network` and returns the
// (possibly edited) split text. With `nibble` an IPv6 prefix between
// boundaries is rounded up, and a line says so; a size the cloud does not
// allow is refused on a line that names the sizes it does.
std::string show_controls(const Palette& p, const Subnet& network, bool nibble, CloudProvider cloud,
                          std::string split_text, const Strings& s);

// Draws the table group; nothing for an empty list. A row click sets
// `selection`. In a cloud the host columns count after its reservations,
// as the details and the export do.
void show_table(const Palette& p, const std::vector<Subnet>& subnets, std::optional<std::size_t>& selection,
                bool is_v4, CloudProvider cloud, const Strings& s);

}  // namespace cidrova::subnet_table
