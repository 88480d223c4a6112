// The overlap page: every pair of a typed or loaded list classified, and the
// networks drawn as nested bars per address family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova {

namespace overlap_panel {

// [SECTION] Visualisation model

inline constexpr std::uint32_t NO_PARENT = UINT32_MAX;

// The horizontal extent of a bar, relative to the left of its group.
struct BarLayout {
    float x = 0;
    float width = 0;
};

// A network of a group in address order, while the group is being built.
struct AddressEntry {
    u128 address;
    std::uint32_t index;  // in the family list
    std::uint8_t prefix;
};

// One family's networks as the visualisation draws them, built once per
// input text. Positions in `sorted` order are "sorted positions": larger
// blocks first, equal sizes by address, equal networks in input order.
struct BarGroup {
    Family family = Family::V4;
    std::vector<Subnet> networks;             // the family list, in input order
    std::vector<std::size_t> input_index;     // each one's line among all parsed networks
    std::vector<std::uint32_t> sorted;        // family index at each sorted position
    std::vector<std::uint32_t> position;      // sorted position of each family index
    std::vector<std::uint32_t> parent;        // per sorted position; NO_PARENT for roots
    std::vector<std::uint32_t> depth;         // per sorted position; roots 0
    std::vector<std::uint32_t> rows;          // sorted position of each drawn row, depth first
    std::vector<std::uint32_t> row_of;        // row of each sorted position
    std::vector<std::uint32_t> subtree_rows;  // rows of each sorted position's subtree, itself included
    std::vector<BarLayout> layout;            // per sorted position, for layout_width
    float layout_width = -1;
    std::vector<AddressEntry> by_address;     // while the group is being built
    static constexpr std::uint8_t BUILD_STEPS = 4;
    std::uint8_t steps_done = 0;              // of build_step

    // Whether the network at a sorted position contains, lies in or equals
    // another network of the list: it has a parent or a child.
    bool overlaps_another(std::uint32_t pos) const { return depth[pos] > 0 || subtree_rows[pos] > 1; }
};

// Sorts one family list and nests it: the parent of a network is the
// nearest earlier network (in sorted order) that contains it, which is the
// deepest such network; found by one sweep in address order.
BarGroup build_bar_group(Family family, std::vector<Subnet> networks, std::vector<std::size_t> input_index);
// The same a step at a time, for lists long enough to take a frame a step:
// the address order, the two sorted orders, the parents, the rows. Returns
// true when the group is complete.
bool build_step(BarGroup& group);

// Bar extents for a group drawn `width` points wide: roots span the width;
// a child sits where its addresses lie in its parent's bar, at least 4
// points wide.
void layout_bar_group(BarGroup& group, float width);

// [SECTION] Results

// Every pair is listed while there are at most this many: up to 2,048
// networks (168 MB of results). Every pair of 3,000 networks would take
// 360 MB, of 50,000 networks 100 GB, and no one reads millions of lines, so
// longer lists list only the pairs that overlap, at most
// MAX_OVERLAPPING_PAIRS of them; the bars still outline every network that
// overlaps another.
inline constexpr std::size_t MAX_ALL_PAIRS = std::size_t{1} << 21;
inline constexpr std::size_t MAX_OVERLAPPING_PAIRS = std::size_t{1} << 16;

// The results of the list whose family groups are `groups`, in input
// order: every pair (i, j), i < j, exactly as check_all gives them, when
// there are at most `all_limit`; otherwise the overlapping ones in the same
// order, the first `overlapping_limit` of them. The list is refilled in
// place, so recalculating a list of about the same length reuses its memory
// rather than faulting in fresh pages (0.45 s for 168 MB here).
void list_pairs(std::span<const BarGroup> groups, std::vector<OverlapResult>& out,
                std::size_t all_limit = MAX_ALL_PAIRS, std::size_t overlapping_limit = MAX_OVERLAPPING_PAIRS);

// Splits a list into its family groups, IPv4 first; empty families are
// left out. Without `build` the groups are only split, to be built with
// build_step later.
std::vector<BarGroup> build_bar_groups(std::vector<Subnet> networks, bool build = true);

}  // namespace overlap_panel

// What the page keeps between frames besides its state in CidrovaApp: the
// input field's view state, the reading of a list too long for one frame,
// and the parsed, sorted and nested networks of the visualisation, rebuilt
// whenever overlap_key changes (only this page sets it) rather than every
// frame.
struct OverlapCache {
    panel_parts::ListFieldState field;
    // A long list being analysed a step per frame: its lines, then its
    // groups, then its pairs.
    struct Job {
        enum class Step { Read, Build, Pair };
        Step step = Step::Read;
        panel_parts::ListParse parse;
    };
    std::optional<Job> job;
    std::vector<overlap_panel::BarGroup> groups;
    std::size_t network_count = 0;  // networks that parse, both families
};

namespace overlap_panel {

// Draws the page. Returns true while a long list is still being read, so
// that the frame loop runs the next frame without waiting for an event.
bool show(const Palette& p, std::string& input, std::vector<OverlapResult>& results,
          std::optional<std::string>& error, std::string& key, IpVersion ip_version, const Strings& s,
          std::unique_ptr<OverlapCache>& cache);

// Sets `key` to the input, recomputes `results` and `error` and rebuilds
// the visualisation in `cache`, all at once whatever the text's length.
void recalculate(const std::string& input, std::vector<OverlapResult>& results, std::optional<std::string>& error,
                 std::string& key, OverlapCache& cache, const Strings& s);

}  // namespace overlap_panel
}  // namespace cidrova
