// The overlap page's bars as a model: each family's networks nested into a
// forest (the nesting of cidrova/overlap.hpp, made for the whole list),
// laid out as bars, with the networks that overlap another found from the
// nesting; and the pairs the page lists, read off the same nesting. No
// window code; widgets/overlap_panel draws what this holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cidrova/overlap.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova::overlap_bars {

// The horizontal extent of a bar, relative to the left of its group.
struct BarLayout {
    float x = 0;
    float width = 0;
};

// One family's networks as the visualisation draws them, built once per
// input text. Positions in `sorted` order are "sorted positions": larger
// blocks first, equal sizes by address, equal networks in input order.
struct BarGroup {
    Family family = Family::V4;
    std::vector<Subnet> networks;             // the family list, in input order
    std::vector<std::size_t> input_index;     // each one's line among all parsed networks
    std::vector<std::uint32_t> sorted;        // family index at each sorted position
    std::vector<std::uint32_t> parent;        // per sorted position; NO_PARENT for roots
    std::vector<std::uint32_t> depth;         // per sorted position; roots 0
    std::vector<std::uint32_t> rows;          // sorted position of each drawn row, depth first
    std::vector<std::uint32_t> subtree_rows;  // rows of each sorted position's subtree, itself included

    // Whether the network at a sorted position contains, lies in or equals
    // another network of the list: it has a parent or a child.
    bool overlaps_another(std::uint32_t pos) const { return depth[pos] > 0 || subtree_rows[pos] > 1; }
};

// Splits a list into its family groups, IPv4 first; empty families are
// left out. The groups are built by build_step or build_bars.
std::vector<BarGroup> split_groups(std::vector<Subnet> networks);

// What building the groups of a list keeps from one step to the next, and
// the nesting of the whole list, which the groups are read from and
// list_pairs reads the pairs from.
struct BarBuild {
    static constexpr std::uint8_t BUILD_STEPS = 5;
    std::uint8_t steps_done = 0;
    Nesting nesting;
    std::vector<std::uint32_t> family_index;  // each line's index in its group, for a list of both families
};

// Builds the groups a step at a time, for lists long enough to take a frame
// a step: the nesting's order, its sort, its links, then the groups' sorted
// orders and parents, then their rows. The parent of a network is the
// nesting's: the nearest earlier network (in sorted order) that contains
// it, which is the deepest such network. Returns true when the groups are
// complete.
bool build_step(std::vector<BarGroup>& groups, BarBuild& build);
// Every step at once.
void build_bars(std::vector<BarGroup>& groups, BarBuild& build);

// Bar extents for a group drawn `width` points wide: roots span the width;
// a child sits where its addresses lie in its parent's bar, at least 4
// points wide.
std::vector<BarLayout> layout_bar_group(const BarGroup& group, float width);

// [SECTION] Results

// Every pair is listed while there are at most this many: up to 2,048
// networks (168 MB of results). Every pair of 3,000 networks would take
// 360 MB, of 50,000 networks 100 GB, and no one reads millions of lines, so
// longer lists list only the pairs that overlap, at most
// MAX_OVERLAPPING_PAIRS of them; the bars still outline every network that
// overlaps another.
inline constexpr std::size_t MAX_ALL_PAIRS = std::size_t{1} << 21;
inline constexpr std::size_t MAX_OVERLAPPING_PAIRS = std::size_t{1} << 16;

// The results of the list whose nesting `nesting` is, in input order:
// every pair (i, j), i < j, exactly as check_all gives them, when there are
// at most `all_limit`; otherwise the overlapping ones in the same order, the
// first `overlapping_limit` of them. The list is refilled in place, so
// recalculating a list of about the same length reuses its memory rather
// than faulting in fresh pages (0.45 s for 168 MB here).
void list_pairs(const Nesting& nesting, std::vector<OverlapResult>& out, std::size_t all_limit = MAX_ALL_PAIRS,
                std::size_t overlapping_limit = MAX_OVERLAPPING_PAIRS);

// Room for `needed` results in `out`. A list that must grow gets
// a quarter more, so adding lines one by one does not fault in a fresh list
// every time; one far larger than needed is given back.
void make_room(std::vector<OverlapResult>& out, std::size_t needed, std::size_t limit);

}  // namespace cidrova::overlap_bars
