// Subnet enumeration controls and table.
#include "widgets/subnet_table.hpp"

namespace cidrova::subnet_table {

std::string show_controls(const Palette&, const CalcResult&, std::string split_text, const Strings&) {
    return split_text;
}

void show_table(const Palette&, const std::vector<Subnet>&, std::optional<std::size_t>&, bool, const Strings&) {}

}  // namespace cidrova::subnet_table
