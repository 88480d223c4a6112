// Address sets: any collection of networks and ranges of both families, held
// as the ascending, disjoint, non-adjacent ranges of its union (IPv4 and IPv6
// apart). On that form union, intersection and difference are single linear
// walks; the fewest CIDR blocks of a set are the blocks of its ranges, and
// the aligned blocks of one size inside a set come one at a time, so a caller
// can stream millions of them without holding them.
//
// Costs, for n input items and sets of n and m ranges: building a set is a
// radix sort of packed 64-bit keys, O(n), for IPv4 and for IPv6 networks up
// to /64 (O(n log n) for other IPv6 ranges), and one read when the input is
// already sorted; the set operations are O(n + m); listing the CIDR blocks
// is O(width) per range. Nothing is ever quadratic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cidrova/ranges.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova {

namespace detail {

// An IPv6 range as the set keeps it.
struct Span6 {
    u128 first;
    u128 last;
    friend bool operator==(const Span6&, const Span6&) = default;
};

}  // namespace detail

class AddressSet;

// Collects networks and ranges of both families, in any order, overlapping
// or not, and builds the set of all their addresses. Adding costs O(1); the
// items are kept compactly until build(): 8 bytes for IPv4 and for IPv6
// networks up to /58, 16 for other IPv6 ranges on /64 boundaries, 32 for the
// rest.
class AddressSetBuilder {
public:
    // Room for this many items of either family, in the forms nearly all of
    // them take (IPv4, IPv6 networks up to /58), so a reader that knows its
    // line count never copies a growing list. Room left unused is never
    // touched, so it costs address space, not memory.
    void reserve(std::size_t items);
    void add(const Subnet& network);
    // An invalid range (last before first, or past the family's width) adds nothing.
    void add(const AddressRange& range);
    std::size_t size() const noexcept { return v4_.size() + v6_blocks_.size() + v6_starts_.size() + v6_.size(); }

    // The set of every address added; the builder is left empty.
    AddressSet build();

private:
    void add_v6(u128 first, u128 last);

    std::vector<std::uint64_t> v4_;  // first << 32 | last
    // IPv6 items in the cheapest form that holds them (see sets.cpp): blocks
    // of 64 or more /64s as one packed word, other ranges on /64 boundaries
    // as the top halves of their ends, anything else whole.
    std::vector<std::uint64_t> v6_blocks_;
    std::vector<std::uint64_t> v6_starts_;
    std::vector<std::uint64_t> v6_ends_;
    std::vector<detail::Span6> v6_;
};

class AddressSet {
public:
    // The empty set.
    AddressSet() = default;

    static AddressSet of(std::span<const Subnet> networks);
    static AddressSet of(std::span<const AddressRange> ranges);
    // The addresses of one network or range (the parent whose free space is wanted).
    static AddressSet of(const Subnet& network) { return of(AddressRange::of(network)); }
    static AddressSet of(const AddressRange& range) { return of(std::span<const AddressRange>(&range, 1)); }

    bool empty() const noexcept { return v4_.empty() && v6_.empty(); }

    // The maximal ranges of the set: IPv4 first, each family ascending. No
    // two of one family overlap or touch.
    std::size_t range_count() const noexcept { return v4_.size() + v6_.size(); }
    std::size_t range_count(Family family) const noexcept {
        return family == Family::V4 ? v4_.size() : v6_.size();
    }
    // The i-th of them (i < range_count()).
    AddressRange range(std::size_t i) const noexcept;
    std::vector<AddressRange> ranges() const;
    // Calls fn(const AddressRange&) for each range in order; fn may return
    // false to stop, and then this returns false.
    template <class Fn>
    bool for_each_range(Fn&& fn) const {
        for (const std::uint64_t k : v4_) {
            if (!detail::call_and_continue(fn, AddressRange{Family::V4, k >> 32, k & 0xFFFFFFFFu})) return false;
        }
        for (const detail::Span6& s : v6_) {
            if (!detail::call_and_continue(fn, AddressRange{Family::V6, s.first, s.last})) return false;
        }
        return true;
    }

    // The fewest CIDR blocks that cover exactly the set: IPv4 first, each
    // family ascending, no two overlapping and no two the halves of one block
    // (for a list of networks, exactly what summarise gives).
    template <class Fn>
    bool for_each_cidr(Fn&& fn) const {
        return for_each_range([&](const AddressRange& r) { return cidrova::for_each_cidr(r, fn); });
    }
    std::vector<Subnet> cidrs() const;
    std::size_t cidr_count() const noexcept;

    // How many addresses of the family the set holds (2^128 for all of IPv6).
    Count address_count(Family family) const noexcept;
    // Whether the address (IPv4 in the low 32 bits) is in the set. O(log n).
    bool contains(Family family, u128 address) const noexcept;

    friend bool operator==(const AddressSet&, const AddressSet&) = default;

private:
    friend class AddressSetBuilder;
    friend AddressSet set_union(const AddressSet&, const AddressSet&);
    friend AddressSet set_intersection(const AddressSet&, const AddressSet&);
    friend AddressSet set_difference(const AddressSet&, const AddressSet&);

    std::vector<std::uint64_t> v4_;  // first << 32 | last
    std::vector<detail::Span6> v6_;
};

// The addresses in a or in b. O(n + m).
AddressSet set_union(const AddressSet& a, const AddressSet& b);
// The addresses in both. O(n + m).
AddressSet set_intersection(const AddressSet& a, const AddressSet& b);
// The addresses of a that are not in b. O(n + m).
AddressSet set_difference(const AddressSet& a, const AddressSet& b);

// The merged address ranges of a list of networks: IPv4 first, ascending,
// ranges that touch joined into one.
std::vector<AddressRange> merged_ranges(std::span<const Subnet> networks);
// The fewest CIDR blocks covering exactly the union of the ranges: IPv4
// first, ascending.
std::vector<Subnet> ranges_to_cidrs(std::span<const AddressRange> ranges);

// The aligned blocks of one prefix length that lie wholly inside a set, in
// order (IPv4 first, ascending): "the free /27s". Only the families whose
// width is at least the prefix have any (a /40 has no IPv4 blocks). Holds one
// entry per range of the set, never the blocks themselves, so the blocks can
// be streamed (for_each) or read by index (a list that shows only the rows
// in view).
class AlignedBlocks {
public:
    AlignedBlocks(const AddressSet& set, std::uint8_t prefix);

    std::uint8_t prefix() const noexcept { return prefix_; }
    bool empty() const noexcept { return runs_.empty(); }
    // How many blocks there are. Only the /128 blocks of a set holding all of
    // IPv6 reach 2^128, whose last block is reached only by for_each.
    Count size() const noexcept { return size_; }
    // The block at `index` (< size()). O(log n).
    Subnet operator[](u128 index) const noexcept;

    // Calls fn(const Subnet&) for each block in order; fn may return false to
    // stop, and then this returns false.
    template <class Fn>
    bool for_each(Fn&& fn) const {
        for (const Run& run : runs_) {
            const u128 step = host_mask(prefix_, width(run.family)) + 1;  // wraps to 0 only for ::/0, one block
            for (u128 a = run.first;; a += step) {
                if (!detail::call_and_continue(fn, Subnet::of(run.family, a, prefix_))) return false;
                if (a == run.last) break;
            }
        }
        return true;
    }

private:
    // The blocks of one range of the set: from the block at `first` to the
    // block at `last`, and how many blocks come before them.
    struct Run {
        u128 first;
        u128 last;
        u128 before;
        Family family;
    };
    static constexpr unsigned width(Family f) noexcept { return f == Family::V4 ? 32u : 128u; }

    std::vector<Run> runs_;
    Count size_;
    std::uint8_t prefix_ = 0;
};

// The first aligned block of that prefix length inside the set, without
// looking further: O(ranges before it). Nothing when there is none.
std::optional<Subnet> first_aligned_block(const AddressSet& set, std::uint8_t prefix);

}  // namespace cidrova
