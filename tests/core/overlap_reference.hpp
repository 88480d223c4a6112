// The slow, obviously-correct overlap detection the fast one is checked
// against, written from the definitions: containment bit by bit, and the
// parent of a network in a list as the deepest network that contains it.
// For tests and fuzz targets only.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "cidrova/overlap.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova::testing {

// Bit i of an address, bit 0 the most significant of the family's width.
inline bool slow_bit(const Subnet& s, unsigned i) { return ((s.address() >> (s.width() - 1 - i)) & 1) != 0; }

// Whether `outer` contains `inner`: same family, no longer prefix, and the
// same bits over the length of outer's prefix.
inline bool slow_contains(const Subnet& outer, const Subnet& inner) {
    if (outer.family() != inner.family() || outer.prefix() > inner.prefix()) return false;
    for (unsigned i = 0; i < outer.prefix(); ++i) {
        if (slow_bit(outer, i) != slow_bit(inner, i)) return false;
    }
    return true;
}

inline Relationship slow_classify(const Subnet& a, const Subnet& b) {
    if (a.family() != b.family()) return Relationship::NoOverlap;
    bool same = a.prefix() == b.prefix();
    for (unsigned i = 0; same && i < a.width(); ++i) same = slow_bit(a, i) == slow_bit(b, i);
    if (same) return Relationship::Identical;
    if (slow_contains(a, b)) return Relationship::AContainsB;
    if (slow_contains(b, a)) return Relationship::BContainsA;
    return Relationship::NoOverlap;
}

// The index of the parent of list[i]: of the networks that contain it with
// a shorter prefix, and of its copies earlier in the list, the one with the
// longest prefix, the latest in the list of those; none for a root.
inline std::optional<std::size_t> slow_parent(std::span<const Subnet> list, std::size_t i) {
    std::optional<std::size_t> parent;
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (j == i || !slow_contains(list[j], list[i])) continue;
        if (list[j].prefix() == list[i].prefix() && j > i) continue;
        if (!parent || list[j].prefix() >= list[*parent].prefix()) parent = j;
    }
    return parent;
}

}  // namespace cidrova::testing
