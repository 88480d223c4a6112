// Overlap detection: how two networks relate (disjoint, one inside the
// other, or the same block), for every pair of a list or for just the pairs
// that overlap. Aligned blocks never overlap partially, so these four
// relationships are all there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova {

// How two networks relate; the interface gives each its own sentence
// (Strings::overlap_description).
enum class Relationship : std::uint8_t {
    NoOverlap,   // different families, or disjoint ranges
    AContainsB,  // A is the larger block
    BContainsA,  // B is the larger block
    Identical,   // same family, address and prefix
};

struct OverlapResult {
    Subnet network_a;  // the one earlier in the input list
    Subnet network_b;  // the one later in the input list
    Relationship relationship = Relationship::NoOverlap;

    friend bool operator==(const OverlapResult&, const OverlapResult&) = default;
};

// The relationship of a to b.
constexpr Relationship classify(const Subnet& a, const Subnet& b) noexcept {
    if (a.family() != b.family()) return Relationship::NoOverlap;
    if (a.address() == b.address() && a.prefix() == b.prefix()) return Relationship::Identical;
    if (a.prefix() <= b.prefix() && (b.address() & a.mask()) == a.address()) return Relationship::AContainsB;
    if (b.prefix() <= a.prefix() && (a.address() & b.mask()) == b.address()) return Relationship::BContainsA;
    return Relationship::NoOverlap;
}

// Every pair (i, j) with i < j, NoOverlap included, in the order (0,1),
// (0,2), ..., (n-2,n-1): n(n-1)/2 entries. Quadratic by design; for long
// lists use check_overlapping.
std::vector<OverlapResult> check_all(std::span<const Subnet> networks);
// The same into `out`, emptied first, so that a list refilled again and
// again keeps its memory.
void check_all(std::span<const Subnet> networks, std::vector<OverlapResult>& out);

// The entries of check_all whose relationship is not NoOverlap, in the same
// order, found without looking at disjoint pairs: from the list's nesting,
// O(n log n + k) for k overlapping pairs.
std::vector<OverlapResult> check_overlapping(std::span<const Subnet> networks);

// How many entries check_overlapping would return, without listing them:
// O(n log n) whatever the count (100,000 copies of one network give about
// 5 billion), so callers can refuse a list too long to hold.
std::uint64_t count_overlapping(std::span<const Subnet> networks);

// [SECTION] Nesting

// How the networks of a list lie inside one another, the one search behind
// the overlapping pairs and the overlap page's bars. Aligned blocks nest or
// lie apart, so the networks that contain a network form a chain, and the
// deepest of them is its parent; of a network listed more than once, each
// later copy lies inside the copy before it.
//
// Positions number the networks in nesting order: network order, equal
// networks in list order. A network comes before everything inside it, so
// its subtree is the run of positions from it up to `end`, and its parent
// has a lower position. Indices and positions are 32-bit: a list holds
// fewer than NO_PARENT networks (so many would take 128 GiB).
inline constexpr std::uint32_t NO_PARENT = UINT32_MAX;

// A network of a list and its index in the list. The index sits in the tail
// padding of the network's 16-byte alignment, so an entry takes 32 bytes.
struct NestEntry {
    [[no_unique_address]] Subnet network;
    std::uint32_t index = 0;
};

struct Nesting {
    std::vector<NestEntry> order;         // the networks in nesting order
    std::vector<std::uint32_t> parent;    // per position: its parent's position, or NO_PARENT for a root
    std::vector<std::uint32_t> end;       // per position: the position just after its subtree
    std::vector<std::uint32_t> position;  // per index in the list: its position
    std::uint64_t overlapping = 0;        // pairs of the list that overlap: every position's depth, summed

    // The network at an index of the list.
    const Subnet& network(std::size_t index) const { return order[position[index]].network; }
};

// The nesting of a list; std::length_error for NO_PARENT networks or more.
Nesting nest(std::span<const Subnet> networks);

// nest's two costly steps apart, for a caller that spreads a long list over
// several frames. With `order` holding the networks of a list and their
// indices (0 to n - 1, each once, in any order), order_nesting sorts it into
// nesting order, and link_nesting then finds the rest in one pass.
void order_nesting(Nesting& nesting);
void link_nesting(Nesting& nesting);

// The first `limit` entries of check_overlapping, read off a nesting, into
// `out` (emptied first; room for them is added to what it has). A network
// overlaps its ancestors and its subtree and nothing else: walking the list
// in order and sorting each network's later partners gives check_all's
// order, and each pair is met twice, once from either end.
void list_overlapping(const Nesting& nesting, std::vector<OverlapResult>& out, std::size_t limit = SIZE_MAX);

}  // namespace cidrova
