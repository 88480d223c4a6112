// The picture of the Sets page as a model: for each address family of the
// lists, one shared axis from the lowest address of A or B to the highest,
// and on it three rows of bars (A, B and the result) where the ranges of
// each set lie. A row holds at most about one bar per point of its width,
// however many ranges its set has: ranges closer than a point share a bar.
// No window code; widgets/sets_panel draws what this holds.
#pragma once

#include <array>
#include <vector>

#include "cidrova/sets.hpp"

namespace cidrova::set_bars {

// A bar: from x0 to x1 points from the left end of its row.
struct Bar {
    float x0 = 0;
    float x1 = 0;
};

inline constexpr std::size_t ROW_A = 0;
inline constexpr std::size_t ROW_B = 1;
inline constexpr std::size_t ROW_RESULT = 2;

// One family's axis and rows.
struct FamilyBars {
    Family family = Family::V4;
    u128 first = 0;  // the axis: the lowest address of A or B in the family
    u128 last = 0;   // and the highest
    std::array<std::vector<Bar>, 3> rows;
};

// The axes of the families that A or B has addresses in, IPv4 first; the
// rows are empty until laid out. The result of a set operation on A and B
// always lies on these axes.
std::vector<FamilyBars> axes(const AddressSet& a, const AddressSet& b);

// Where an address lies on an axis `width` points long: the axis's first
// address at 0, the address after its last at `width`.
double position(const FamilyBars& f, u128 address, float width) noexcept;

// The rows of one family for a width in points: each range of a set is a
// bar from the position of its first address to that of the address after
// its last, at least `min_bar` points wide (a single address still shows);
// bars that overlap or lie closer than `min_bar` become one.
void layout(FamilyBars& f, const AddressSet& a, const AddressSet& b, const AddressSet& result, float width,
            float min_bar = 1);

}  // namespace cidrova::set_bars
