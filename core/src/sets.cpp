// Address sets: building the ranges of a union, the three set operations as
// linear walks over two range lists, and the aligned blocks inside a set.
//
// IPv4 ranges are packed as first << 32 | last in one 64-bit key: ordering
// the keys orders the ranges by first address, so the radix sort of the
// summariser sorts them. IPv6 ranges are pairs of 128-bit addresses. Every
// walk is written once, for both, over a small traits type.
#include "cidrova/sets.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "radix_sort.hpp"

namespace cidrova {

namespace {

using detail::Span6;

// [SECTION] Traits of the two packed forms

struct V4 {
    using Item = std::uint64_t;
    using Addr = std::uint64_t;  // wide enough that last + 1 never wraps
    static constexpr Family FAMILY = Family::V4;
    static Addr first(Item k) noexcept { return k >> 32; }
    static Addr last(Item k) noexcept { return k & 0xFFFFFFFFu; }
    static Item make(Addr first, Addr last) noexcept { return (first << 32) | last; }
};

struct V6 {
    using Item = Span6;
    using Addr = u128;
    static constexpr Family FAMILY = Family::V6;
    static Addr first(const Item& s) noexcept { return s.first; }
    static Addr last(const Item& s) noexcept { return s.last; }
    static Item make(Addr first, Addr last) noexcept { return {first, last}; }
};

// Whether a range starting at `first` overlaps or touches one ending at
// `last`. At the all-ones address the first test holds, so last + 1 is never
// taken there.
template <class Addr>
bool joins(Addr last, Addr first) noexcept {
    return first <= last || first == last + 1;
}

// Extends `back` by a range starting at or after its start, when the two
// overlap or touch; says whether it did.
template <class T>
bool extend(typename T::Item& back, typename T::Addr first, typename T::Addr last) noexcept {
    if (!joins(T::last(back), first)) return false;
    if (last > T::last(back)) back = T::make(T::first(back), last);
    return true;
}

// Appends a range that starts at or after the start of out's last range.
template <class T>
void append_joined(std::vector<typename T::Item>& out, typename T::Addr first, typename T::Addr last) {
    if (out.empty() || !extend<T>(out.back(), first, last)) out.push_back(T::make(first, last));
}

// [SECTION] Building

// Joins ranges sorted by first address in place; returns how many remain.
template <class T>
std::size_t join_sorted(std::vector<typename T::Item>& items) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kept == 0 || !extend<T>(items[kept - 1], T::first(items[i]), T::last(items[i]))) items[kept++] = items[i];
    }
    return kept;
}

// MSD radix sort by a key: a 64-bit value itself, or the first address of
// an IPv6 range. Each level takes a digit of up to 12 bits (fewer for
// smaller slices, so the counters stay few beside the items) just below the
// bits that all keys of the slice share: lists crowded into a few prefixes
// (2000::/3 for a whole routing table) waste no level on their common top.
// Each level scatters from one buffer into the other and the slices end
// sorted in `out`; small slices go to std::sort, which then works in the
// cache. Items with equal keys may come in any order.
inline std::uint64_t sort_key(std::uint64_t v) noexcept { return v; }
inline u128 sort_key(const Span6& s) noexcept { return s.first; }

constexpr std::size_t SMALL_SLICE = 32;

template <class T, class K>
void msd_sort(T* in, T* other, T* out, std::size_t n, K any, K all) {
    const K varying = any ^ all;
    if (n < SMALL_SLICE || varying == 0) {
        if (in != out) std::copy(in, in + n, out);
        if (varying != 0) std::sort(out, out + n, [](const T& a, const T& b) { return sort_key(a) < sort_key(b); });
        return;
    }
    constexpr unsigned MAX_DIGIT = 12;
    const unsigned digit = std::min(MAX_DIGIT, bit_width(n) - 4);  // about 16 items a bucket
    const std::size_t mask = (std::size_t{1} << digit) - 1;
    const unsigned top = bit_width(varying);  // the varying bits are below this one
    const unsigned shift = top > digit ? top - digit : 0;
    const auto bucket = [&](const T& x) { return static_cast<std::size_t>(sort_key(x) >> shift) & mask; };
    std::array<std::size_t, (std::size_t{1} << MAX_DIGIT) + 1> start;
    std::fill(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(mask + 2), std::size_t{0});
    for (std::size_t i = 0; i < n; ++i) ++start[bucket(in[i]) + 1];
    for (std::size_t d = 1; d <= mask + 1; ++d) start[d] += start[d - 1];
    std::array<std::size_t, std::size_t{1} << MAX_DIGIT> next;
    std::copy(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(mask + 1), next.begin());
    for (std::size_t i = 0; i < n; ++i) other[next[bucket(in[i])]++] = in[i];
    // `other` now holds the slices, and `in` is free for the next level.
    for (std::size_t d = 0; d <= mask; ++d) {
        const std::size_t from = start[d];
        const std::size_t size = start[d + 1] - from;
        if (size == 0) continue;
        // Which bits vary within the slice: none when the digit held them all;
        // small slices are sorted without looking.
        K slice_any = 0;
        K slice_all = 0;
        if (shift != 0 && size < SMALL_SLICE) {
            slice_any = 1;
        } else if (shift != 0) {
            slice_all = ~K{0};
            for (std::size_t i = from; i < start[d + 1]; ++i) {
                slice_any |= sort_key(other[i]);
                slice_all &= sort_key(other[i]);
            }
        }
        msd_sort(other + from, in + from, out + from, size, slice_any, slice_all);
    }
}

template <class T>
void sort_by_key(std::vector<T>& items) {
    using K = decltype(sort_key(items.front()));
    const auto by_key = [](const T& a, const T& b) { return sort_key(a) < sort_key(b); };
    if (std::is_sorted(items.begin(), items.end(), by_key)) return;
    K any = 0;
    K all = ~K{0};
    for (const T& x : items) {
        any |= sort_key(x);
        all &= sort_key(x);
    }
    const auto scratch = std::make_unique_for_overwrite<T[]>(items.size());
    msd_sort(items.data(), scratch.get(), items.data(), items.size(), any, all);
}

// The union of IPv6 ranges on /64 boundaries (of networks up to /64, nearly
// every network of a table), given as the top halves of their first and
// last addresses, each list sorted on its own. Walking both lists in order,
// a start that is not past the current end + 1 opens a range before that
// end closes one; the union runs while more have opened than closed. The
// k-th smallest end is never below the k-th smallest start, so the count
// never goes below zero.
void join_halves(const std::vector<std::uint64_t>& starts, const std::vector<std::uint64_t>& ends,
                 std::vector<Span6>& out) {
    constexpr u128 LOW = ~std::uint64_t{0};
    const std::size_t n = starts.size();
    std::size_t open = 0;
    std::uint64_t from = 0;
    std::size_t j = 0;
    for (std::size_t i = 0; i < n;) {
        if (joins(ends[j], starts[i])) {
            if (open++ == 0) from = starts[i];
            ++i;
        } else {
            if (--open == 0) out.push_back({static_cast<u128>(from) << 64, (static_cast<u128>(ends[j]) << 64) | LOW});
            ++j;
        }
    }
    if (n != 0) out.push_back({static_cast<u128>(from) << 64, (static_cast<u128>(ends[n - 1]) << 64) | LOW});
}

// [SECTION] Set operations

template <class T>
std::vector<typename T::Item> union_of(const std::vector<typename T::Item>& a, const std::vector<typename T::Item>& b) {
    std::vector<typename T::Item> out;
    out.reserve(a.size() + b.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        const bool take_a = j == b.size() || (i < a.size() && T::first(a[i]) <= T::first(b[j]));
        const auto& item = take_a ? a[i++] : b[j++];
        append_joined<T>(out, T::first(item), T::last(item));
    }
    return out;
}

// Two ranges that overlap give their common part. Such parts never touch one
// another: the address after one part is missing from one of the two sets,
// and the next part lies in both.
template <class T>
std::vector<typename T::Item> intersection_of(const std::vector<typename T::Item>& a,
                                              const std::vector<typename T::Item>& b) {
    std::vector<typename T::Item> out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto lo = std::max(T::first(a[i]), T::first(b[j]));
        const auto hi = std::min(T::last(a[i]), T::last(b[j]));
        if (lo <= hi) out.push_back(T::make(lo, hi));
        // The range that ends first meets nothing further in the other list.
        if (T::last(a[i]) < T::last(b[j])) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

// Each range of a, cut by the ranges of b that overlap it. The pieces of one
// range are separated by ranges of b, and pieces of different ranges by the
// gaps between the ranges of a, so none of them touch.
template <class T>
std::vector<typename T::Item> difference_of(const std::vector<typename T::Item>& a,
                                            const std::vector<typename T::Item>& b) {
    std::vector<typename T::Item> out;
    std::size_t j = 0;
    for (const auto& range : a) {
        auto first = T::first(range);
        const auto last = T::last(range);
        while (j < b.size() && T::last(b[j]) < first) ++j;
        bool covered = false;
        // b[j] may reach into the next range of a too, so j stays on it.
        for (std::size_t k = j; k < b.size() && T::first(b[k]) <= last; ++k) {
            if (T::first(b[k]) > first) out.push_back(T::make(first, T::first(b[k]) - 1));
            if (T::last(b[k]) >= last) {
                covered = true;
                j = k;
                break;
            }
            first = T::last(b[k]) + 1;  // below last, so no wrap
            j = k + 1;
        }
        if (!covered) out.push_back(T::make(first, last));
    }
    return out;
}

// [SECTION] Aligned blocks

// The first and last block of `host_mask + 1` addresses inside [first, last],
// or nothing.
std::optional<std::pair<u128, u128>> blocks_within(u128 first, u128 last, u128 host) {
    u128 start = first & ~host;
    if (start != first) {
        start += host + 1;
        if (start < first) return std::nullopt;  // past the top of the space
    }
    if (start > last || last - start < host) return std::nullopt;
    return std::pair{start, (last - host) & ~host};
}

}  // namespace

// [SECTION] AddressSetBuilder

void AddressSetBuilder::reserve(std::size_t v4_items, std::size_t v6_items) {
    v4_.reserve(v4_items);
    v6_starts_.reserve(v6_items);
    v6_ends_.reserve(v6_items);
}

void AddressSetBuilder::add_v6(u128 first, u128 last) {
    if (static_cast<std::uint64_t>(first) == 0 && static_cast<std::uint64_t>(~last) == 0) {
        v6_starts_.push_back(static_cast<std::uint64_t>(first >> 64));
        v6_ends_.push_back(static_cast<std::uint64_t>(last >> 64));
    } else {
        v6_.push_back({first, last});
    }
}

void AddressSetBuilder::add(const Subnet& network) {
    if (network.is_v4()) {
        v4_.push_back(V4::make(static_cast<std::uint64_t>(network.address()),
                               static_cast<std::uint64_t>(network.last_address())));
    } else {
        add_v6(network.address(), network.last_address());
    }
}

void AddressSetBuilder::add(const AddressRange& range) {
    if (!range.is_valid()) return;
    if (range.family == Family::V4) {
        v4_.push_back(V4::make(static_cast<std::uint64_t>(range.first), static_cast<std::uint64_t>(range.last)));
    } else {
        add_v6(range.first, range.last);
    }
}

AddressSet AddressSetBuilder::build() {
    AddressSet set;
    // IPv4: only the 32 bits of the first address order the keys; three passes.
    set.v4_ = std::move(v4_);
    detail::sort_keys_u64(set.v4_, 32, 32);
    set.v4_.resize(join_sorted<V4>(set.v4_));
    set.v4_.shrink_to_fit();

    // IPv6: the ranges on /64 boundaries and the others apart, then merged.
    std::vector<Span6> halves;
    sort_by_key(v6_starts_);
    sort_by_key(v6_ends_);
    join_halves(v6_starts_, v6_ends_, halves);
    sort_by_key(v6_);
    v6_.resize(join_sorted<V6>(v6_));
    if (v6_.empty()) {
        set.v6_ = std::move(halves);
    } else {
        set.v6_ = union_of<V6>(halves, v6_);
    }
    set.v6_.shrink_to_fit();

    v4_ = {};
    v6_ = {};
    v6_starts_ = {};
    v6_ends_ = {};
    return set;
}

// [SECTION] AddressSet

AddressSet AddressSet::of(std::span<const Subnet> networks) {
    AddressSetBuilder b;
    const auto v4 = static_cast<std::size_t>(std::count_if(networks.begin(), networks.end(),
                                                           [](const Subnet& s) { return s.is_v4(); }));
    b.reserve(v4, networks.size() - v4);
    for (const Subnet& s : networks) b.add(s);
    return b.build();
}

AddressSet AddressSet::of(std::span<const AddressRange> ranges) {
    AddressSetBuilder b;
    const auto v4 = static_cast<std::size_t>(std::count_if(
        ranges.begin(), ranges.end(), [](const AddressRange& r) { return r.family == Family::V4; }));
    b.reserve(v4, ranges.size() - v4);
    for (const AddressRange& r : ranges) b.add(r);
    return b.build();
}

AddressRange AddressSet::range(std::size_t i) const noexcept {
    if (i < v4_.size()) return {Family::V4, V4::first(v4_[i]), V4::last(v4_[i])};
    const Span6& s = v6_[i - v4_.size()];
    return {Family::V6, s.first, s.last};
}

std::vector<AddressRange> AddressSet::ranges() const {
    std::vector<AddressRange> out;
    out.reserve(range_count());
    for_each_range([&](const AddressRange& r) { out.push_back(r); });
    return out;
}

std::vector<Subnet> AddressSet::cidrs() const {
    std::vector<Subnet> out;
    out.reserve(cidr_count());
    for_each_cidr([&](const Subnet& s) { out.push_back(s); });
    return out;
}

std::size_t AddressSet::cidr_count() const noexcept {
    std::size_t n = 0;
    for_each_cidr([&](const Subnet&) { ++n; });
    return n;
}

u128 AddressSet::address_count(Family family) const noexcept {
    if (family == Family::V4) {
        u128 n = 0;
        for (const std::uint64_t k : v4_) n += V4::last(k) - V4::first(k) + 1;
        return n;
    }
    u128 n = 0;
    for (const Span6& s : v6_) {
        const u128 size = AddressRange{Family::V6, s.first, s.last}.address_count();
        n = U128_MAX - n < size ? U128_MAX : n + size;
    }
    return n;
}

bool AddressSet::contains(Family family, u128 address) const noexcept {
    if (family == Family::V4) {
        if (address > 0xFFFFFFFFu) return false;
        // The first range starting after the address; the one before it is the only candidate.
        const auto it = std::upper_bound(v4_.begin(), v4_.end(), V4::make(static_cast<std::uint64_t>(address), 0xFFFFFFFFu));
        return it != v4_.begin() && V4::last(*std::prev(it)) >= address;
    }
    const auto it = std::upper_bound(v6_.begin(), v6_.end(), address,
                                     [](u128 a, const Span6& s) { return a < s.first; });
    return it != v6_.begin() && std::prev(it)->last >= address;
}

AddressSet set_union(const AddressSet& a, const AddressSet& b) {
    AddressSet out;
    out.v4_ = union_of<V4>(a.v4_, b.v4_);
    out.v6_ = union_of<V6>(a.v6_, b.v6_);
    return out;
}

AddressSet set_intersection(const AddressSet& a, const AddressSet& b) {
    AddressSet out;
    out.v4_ = intersection_of<V4>(a.v4_, b.v4_);
    out.v6_ = intersection_of<V6>(a.v6_, b.v6_);
    return out;
}

AddressSet set_difference(const AddressSet& a, const AddressSet& b) {
    AddressSet out;
    out.v4_ = difference_of<V4>(a.v4_, b.v4_);
    out.v6_ = difference_of<V6>(a.v6_, b.v6_);
    return out;
}

std::vector<AddressRange> merged_ranges(std::span<const Subnet> networks) { return AddressSet::of(networks).ranges(); }

std::vector<Subnet> ranges_to_cidrs(std::span<const AddressRange> ranges) { return AddressSet::of(ranges).cidrs(); }

// [SECTION] AlignedBlocks

AlignedBlocks::AlignedBlocks(const AddressSet& set, std::uint8_t prefix) : prefix_(prefix) {
    set.for_each_range([&](const AddressRange& r) {
        const unsigned w = width(r.family);
        if (prefix > w) return;
        const u128 host = host_mask(prefix, w);
        const auto blocks = blocks_within(r.first, r.last, host);
        if (!blocks) return;
        runs_.push_back({blocks->first, blocks->second, size_, r.family});
        // Blocks in this run: (last - first) / size + 1, saturating.
        const unsigned host_bits = w - prefix;
        const u128 after_first = host_bits >= 128 ? 0 : (blocks->second - blocks->first) >> host_bits;
        const u128 count = after_first == U128_MAX ? U128_MAX : after_first + 1;
        size_ = U128_MAX - size_ < count ? U128_MAX : size_ + count;
    });
}

Subnet AlignedBlocks::operator[](u128 index) const noexcept {
    // The last run whose blocks start at or before the index.
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                                     [](u128 i, const Run& run) { return i < run.before; });
    if (it == runs_.begin()) return Subnet{};  // no blocks at all
    const Run& run = *std::prev(it);
    const unsigned host_bits = width(run.family) - prefix_;
    const u128 offset = host_bits >= 128 ? 0 : (index - run.before) << host_bits;
    return Subnet::of(run.family, run.first + offset, prefix_);
}

std::optional<Subnet> first_aligned_block(const AddressSet& set, std::uint8_t prefix) {
    std::optional<Subnet> found;
    set.for_each_range([&](const AddressRange& r) {
        const unsigned w = r.width();
        if (prefix > w) return true;
        if (const auto blocks = blocks_within(r.first, r.last, host_mask(prefix, w))) {
            found = Subnet::of(r.family, blocks->first, prefix);
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace cidrova
