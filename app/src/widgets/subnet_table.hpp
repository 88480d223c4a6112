// The subnet enumeration of the calculator page: the "Split into /" control
// and the table of map_subnets (only visible rows are built).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/calculator.hpp"
#include "theme.hpp"

namespace cidrova::subnet_table {

// Draws the controls group and returns the (possibly edited) split text.
std::string show_controls(const Palette& p, const CalcResult& result, std::string split_text, const Strings& s);

// Draws the table group; nothing for an empty list. A row click sets
// `selection`.
void show_table(const Palette& p, const std::vector<Subnet>& subnets, std::optional<std::size_t>& selection,
                bool is_v4, const Strings& s);

}  // namespace cidrova::subnet_table
