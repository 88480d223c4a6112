// The axis of the Sets page's picture with its long empty stretches
// collapsed: lists far apart in the address space (10.0.0.0/16 and
// 192.168.0.0/23, three billion addresses between them) would be slivers at
// the ends of one linear axis. Here the addresses of A and B lie on runs
// drawn to one scale, every run at least a few points wide; a gap between
// runs longer than all the runs together becomes a short break the view
// marks, and shorter gaps keep their scale, so a gap still shows as one.
// On each family's axis lie three rows of bars, A, B and the result, where
// the ranges of each set lie; a row holds at most about one bar per point of
// its width, however many ranges its set has: ranges closer than a point
// share a bar. No window code: widgets/sets_panel draws the segments and
// the bars.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "cidrova/sets.hpp"

namespace cidrova::set_axis {

// A bar: from x0 to x1 points from the left end of its row.
struct Bar {
    float x0 = 0;
    float x1 = 0;
};

// A stretch of the axis: the addresses first..last, drawn from x0 to x1
// points from its left end.
struct Segment {
    u128 first = 0;
    u128 last = 0;
    float x0 = 0;
    float x1 = 0;
    // A long stretch where neither list has an address, drawn short: the
    // view marks it as a break of the scale.
    bool is_break = false;
};

struct Style {
    float break_width = 12;  // points of a break
    float min_run = 4;       // the least width of a run of addresses
    // At most this many breaks (the longest gaps): a list of scattered
    // addresses has a gap between every two, and a picture of hundreds of
    // breaks shows nothing.
    std::size_t max_breaks = 16;
};

struct Axis {
    Family family = Family::V4;
    std::vector<Segment> segments;  // ascending, contiguous: from the lowest address of A or B to the highest

    // Where an address begins and where it ends on the axis. Addresses
    // inside a break share its width; addresses off the axis are clamped
    // to its ends.
    double x_of(u128 address) const noexcept;
    double x_after(u128 address) const noexcept;
};

// The axis of one family for the lists A and B, `width` points long; no
// segment when neither list has an address of the family. The result of a
// set operation on A and B lies on the same axis.
Axis make_axis(Family family, const AddressSet& a, const AddressSet& b, float width, const Style& style = {});

// The bars of a set's ranges of the axis's family: one per range, at least
// `min_bar` points wide, ranges closer than `min_bar` sharing a bar.
std::vector<Bar> bars(const Axis& axis, const AddressSet& set, float min_bar = 1);

// [SECTION] The picture: one axis per family, three rows on each

inline constexpr std::size_t ROW_A = 0;
inline constexpr std::size_t ROW_B = 1;
inline constexpr std::size_t ROW_RESULT = 2;

struct FamilyRows {
    Axis axis;
    std::array<std::vector<Bar>, 3> rows;  // A, B and the result
};

// The picture of A, B and `result` (a set operation on them, so lying where
// A or B lies) `width` points wide: the families that A or B has addresses
// in, IPv4 first. Once the bars are laid out, the axis keeps its breaks and
// its segments wider than a point; narrower ones are joined into stretches
// of at most a point (a million ranges would keep two million segments).
std::vector<FamilyRows> picture(const AddressSet& a, const AddressSet& b, const AddressSet& result, float width,
                                const Style& style = {}, float min_bar = 1);

}  // namespace cidrova::set_axis
