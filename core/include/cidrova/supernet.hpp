// Route summarisation: reduces a list of networks to the fewest routes that
// cover exactly the same addresses. Duplicates and contained networks vanish
// and the two halves of an aligned block become that block, repeatedly; a
// route is never widened beyond the addresses given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova {

class Summary;

// Collects the networks of a list one at a time, as a reader parses them, and
// summarises them. An IPv4 network is kept as one 64-bit key (address << 6 |
// prefix), so a million routes take 8 MB; IPv6 networks are kept whole.
class SummaryBuilder {
public:
    // Room for this many IPv4 networks, so a reader that knows an upper bound
    // (a file's size over the shortest line) never copies a growing list.
    // Room left unused is never touched: it costs address space, not memory.
    void reserve_v4(std::size_t networks) { v4_.reserve(networks); }
    std::size_t capacity_v4() const noexcept { return v4_.capacity(); }

    void add(const Subnet& network) {
        if (network.is_v4()) {
            v4_.push_back((static_cast<std::uint64_t>(network.address()) << 6) | network.prefix());
        } else {
            v6_.push_back(network);
        }
    }
    std::size_t size() const noexcept { return v4_.size() + v6_.size(); }

    // The summary of everything added; the builder is left empty. O(n) for
    // IPv4 (a radix sort, one read when the list is already in order),
    // O(n log n) for IPv6.
    Summary build();

private:
    std::vector<std::uint64_t> v4_;
    std::vector<Subnet> v6_;
};

// The routes of a summary: the IPv4 routes in ascending address order, then
// the IPv6 routes in ascending address order, read by index or in order
// without a list of Subnet values.
class Summary {
public:
    std::size_t size() const noexcept { return v4_.size() + v6_.size(); }
    Subnet operator[](std::size_t i) const noexcept {
        if (i < v4_.size()) {
            const std::uint64_t k = v4_[i];
            return Subnet::of(Family::V4, k >> 6, static_cast<std::uint8_t>(k & 63u));
        }
        return v6_[i - v4_.size()];
    }
    std::vector<Subnet> routes() const;

private:
    friend class SummaryBuilder;
    std::vector<std::uint64_t> v4_;
    std::vector<Subnet> v6_;
};

// The summary of a mixed list: the IPv4 routes in ascending address order,
// then the IPv6 routes in ascending address order. The result is the unique
// list of maximal aligned blocks inside the union of the input, so it does
// not depend on the input order. O(n log n); an empty input gives no routes.
std::vector<Subnet> summarise(std::span<const Subnet> networks);

}  // namespace cidrova
