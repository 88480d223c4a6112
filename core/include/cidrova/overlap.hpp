// Overlap detection: how two networks relate (disjoint, one inside the
// other, or the same block), for every pair of a list or for just the pairs
// that overlap. Aligned blocks never overlap partially, so these four
// relationships are all there are.
#pragma once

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
// order, found without looking at disjoint pairs: O(n log n + k) for k
// overlapping pairs.
std::vector<OverlapResult> check_overlapping(std::span<const Subnet> networks);

// How many entries check_overlapping would return, without listing them:
// O(n log n) whatever the count (100,000 copies of one network give about
// 5 billion), so callers can refuse a list too long to hold.
std::uint64_t count_overlapping(std::span<const Subnet> networks);

}  // namespace cidrova
