// Bit-by-bit view of the network address.
#include "widgets/binary_view.hpp"

namespace cidrova::binary_view {

void show(const Palette&, const CalcResult&, const Strings&) {}

}  // namespace cidrova::binary_view
