// The slow, obviously-correct summariser the fast one is checked against:
// a stable sort by address alone, one pass of duplicate removal, then merge
// passes over neighbouring pairs until a pass changes nothing. Quadratic in
// the worst case; for tests only.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova::testing {

// Expects one family only: the sort looks at the address alone, so mixed input would interleave
// IPv4 and IPv6 networks.
inline std::vector<Subnet> reference_summarise_same_family(std::vector<Subnet> list) {
    if (list.empty()) return list;
    std::stable_sort(list.begin(), list.end(),
                     [](const Subnet& a, const Subnet& b) { return a.address() < b.address(); });
    list.erase(std::unique(list.begin(), list.end()), list.end());

    const auto mask = [](const Subnet& s, unsigned p) { return prefix_mask(p, s.width()); };
    // Each pass that changes something shortens the list, so the loop ends. Another pass is needed
    // because results meet as neighbours: four /26 become two /25, then one /24.
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<Subnet> next;
        std::size_t i = 0;
        while (i < list.size()) {
            if (i + 1 == list.size()) {
                next.push_back(list[i]);
                break;
            }
            const Subnet& a = list[i];
            const Subnet& b = list[i + 1];
            const bool same_family = a.family() == b.family();
            const unsigned p = a.prefix();
            // Matches the two halves of one parent. p != 0 keeps p - 1 from wrapping, and unequal
            // addresses keep two copies of a network from becoming its parent.
            if (same_family && p == b.prefix() && p != 0 && a.address() != b.address() &&
                (a.address() & mask(a, p - 1)) == (b.address() & mask(b, p - 1))) {
                next.push_back(Subnet::of(a.family(), a.address() & mask(a, p - 1), static_cast<std::uint8_t>(p - 1)));
                i += 2;
                changed = true;
            } else if (same_family && a.prefix() <= b.prefix() && (b.address() & mask(a, a.prefix())) == a.address()) {
                next.push_back(a);
                i += 2;
                changed = true;
            } else if (same_family && b.prefix() <= a.prefix() && (a.address() & mask(b, b.prefix())) == b.address()) {
                // Reached when the wider network comes second, as equal addresses keep their input
                // order whatever their prefixes.
                next.push_back(b);
                i += 2;
                changed = true;
            } else {
                next.push_back(a);
                // Moves by one, so b can still merge with its right neighbour.
                i += 1;
            }
        }
        list = std::move(next);
    }
    return list;
}

inline std::vector<Subnet> reference_summarise(std::span<const Subnet> networks) {
    std::vector<Subnet> v4, v6;
    for (const Subnet& s : networks) (s.is_v4() ? v4 : v6).push_back(s);
    std::vector<Subnet> out = reference_summarise_same_family(std::move(v4));
    for (const Subnet& s : reference_summarise_same_family(std::move(v6))) out.push_back(s);
    return out;
}

}  // namespace cidrova::testing
