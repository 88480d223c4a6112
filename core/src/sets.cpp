// Address sets: building the ranges of a union, the three set operations as
// linear walks over two range lists, and the aligned blocks inside a set.
//
// IPv4 ranges are packed as first << 32 | last in one 64-bit key: ordering
// the keys orders the ranges by first address, so the radix sort of the
// summariser sorts them. IPv6 ranges are pairs of 128-bit addresses, built
// from more compact forms (see Building). Every walk is written once, for
// both families, over a small traits type.
#include "cidrova/sets.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "radix_sort.hpp"

namespace cidrova {

namespace {

using detail::Span6;

// [SECTION] Traits of the two packed forms

struct V4 {
    using Item = std::uint64_t;
    using Addr = std::uint64_t;  // wide enough that last + 1 never wraps
    static Addr first(Item k) noexcept { return k >> 32; }
    static Addr last(Item k) noexcept { return k & 0xFFFFFFFFu; }
    static Item make(Addr first, Addr last) noexcept { return (first << 32) | last; }
};

struct V6 {
    using Item = Span6;
    using Addr = u128;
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
// IPv4 ranges are sorted as packed keys. IPv6 items come in three kinds,
// each sorted in the cheapest form that holds it, then merged:
// - blocks of 2^6 or more /64s (networks up to /58, nearly every network of
//   a table or a geo-IP list): the top half of the first address, whose low
//   six bits are then zero, with the prefix length in them; 8 bytes;
// - other ranges on /64 boundaries (networks /59 to /64): the top halves of
//   first and last, in two lists sorted apart; 16 bytes;
// - anything else (longer prefixes, ranges of single addresses): both
//   128-bit ends; 32 bytes.

// Joins ranges sorted by first address in place; returns how many remain.
template <class T>
std::size_t join_sorted(std::vector<typename T::Item>& items) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kept == 0 || !extend<T>(items[kept - 1], T::first(items[i]), T::last(items[i]))) items[kept++] = items[i];
    }
    return kept;
}

// Sorts 64-bit values by their bits from `low_bit` up, radix sorting just
// the bits that vary among them: a table of /48s leaves bits 0 to 15 alone,
// 2000::/3 the top three. Values equal in those bits may come in any order.
void sort_varying_bits(std::vector<std::uint64_t>& values, unsigned low_bit) {
    if (std::is_sorted(values.begin(), values.end())) return;
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t{0};
    for (const std::uint64_t v : values) {
        any |= v;
        all &= v;
    }
    const std::uint64_t varying = (any ^ all) >> low_bit << low_bit;
    if (varying == 0) return;
    const auto low = static_cast<unsigned>(std::countr_zero(varying));
    const auto high = static_cast<unsigned>(std::bit_width(varying));
    detail::radix_sort_u64(values.data(), values.size(), low, high - low);
}

constexpr std::uint64_t ALL_LOW = ~std::uint64_t{0};

Span6 from_halves(std::uint64_t first, std::uint64_t last) noexcept {
    return {static_cast<u128>(first) << 64, (static_cast<u128>(last) << 64) | ALL_LOW};
}

constexpr unsigned BLOCK_PREFIX_BITS = 6;
constexpr std::uint64_t PREFIX_FIELD = (std::uint64_t{1} << BLOCK_PREFIX_BITS) - 1;

// The union of blocks packed as (top half of first address | prefix).
void join_blocks(std::vector<std::uint64_t>& blocks, std::vector<Span6>& out) {
    sort_varying_bits(blocks, BLOCK_PREFIX_BITS);
    for (const std::uint64_t key : blocks) {
        const std::uint64_t first = key & ~PREFIX_FIELD;
        const Span6 block = from_halves(first, first | (ALL_LOW >> (key & PREFIX_FIELD)));
        append_joined<V6>(out, block.first, block.last);
    }
}

// The union of ranges on /64 boundaries given as the top halves of their
// first and last addresses, each list sorted on its own. Walking both in
// order, a start that is not past the current end + 1 opens a range before
// that end closes one; the union runs while more have opened than closed.
// The k-th smallest end is never below the k-th smallest start, so the count
// never goes below zero.
void join_halves(std::vector<std::uint64_t>& starts, std::vector<std::uint64_t>& ends, std::vector<Span6>& out) {
    sort_varying_bits(starts, 0);
    sort_varying_bits(ends, 0);
    const std::size_t n = starts.size();
    std::size_t open = 0;
    std::uint64_t from = 0;
    std::size_t j = 0;
    for (std::size_t i = 0; i < n;) {
        if (joins(ends[j], starts[i])) {
            if (open++ == 0) from = starts[i];
            ++i;
        } else {
            if (--open == 0) out.push_back(from_halves(from, ends[j]));
            ++j;
        }
    }
    if (n != 0) out.push_back(from_halves(from, ends[n - 1]));
}

// MSD radix sort of whole IPv6 ranges by first address. Each level takes a
// digit of up to 12 bits (fewer for smaller slices, so the counters stay few
// beside the items) just below the bits that all ranges of the slice share,
// so a list crowded into one prefix wastes no level on it. Each level
// scatters from one buffer into the other and the slices end sorted in
// `out`; small slices go to std::sort, which then works in the cache. Equal
// first addresses may come in any order.
constexpr std::size_t SMALL_SLICE = 32;

void msd_sort(Span6* in, Span6* other, Span6* out, std::size_t n, u128 any, u128 all) {
    const u128 varying = any ^ all;
    if (n < SMALL_SLICE || varying == 0) {
        if (in != out) std::copy(in, in + n, out);
        if (varying != 0) std::sort(out, out + n, [](const Span6& a, const Span6& b) { return a.first < b.first; });
        return;
    }
    constexpr unsigned MAX_DIGIT = 12;
    const unsigned digit = std::min(MAX_DIGIT, bit_width(n) - 4);  // about 16 items a bucket
    const std::size_t mask = (std::size_t{1} << digit) - 1;
    const unsigned top = bit_width(varying);  // the varying bits are below this one
    const unsigned shift = top > digit ? top - digit : 0;
    const auto bucket = [&](const Span6& x) { return static_cast<std::size_t>(x.first >> shift) & mask; };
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
        u128 slice_any = 0;
        u128 slice_all = 0;
        if (shift != 0 && size < SMALL_SLICE) {
            slice_any = 1;
        } else if (shift != 0) {
            slice_all = U128_MAX;
            for (std::size_t i = from; i < start[d + 1]; ++i) {
                slice_any |= other[i].first;
                slice_all &= other[i].first;
            }
        }
        msd_sort(other + from, in + from, out + from, size, slice_any, slice_all);
    }
}

void join_ranges(std::vector<Span6>& items) {
    const auto by_first = [](const Span6& a, const Span6& b) { return a.first < b.first; };
    if (!std::is_sorted(items.begin(), items.end(), by_first)) {
        u128 any = 0;
        u128 all = U128_MAX;
        for (const Span6& s : items) {
            any |= s.first;
            all &= s.first;
        }
        const auto scratch = std::make_unique_for_overwrite<Span6[]>(items.size());
        msd_sort(items.data(), scratch.get(), items.data(), items.size(), any, all);
    }
    items.resize(join_sorted<V6>(items));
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

void AddressSetBuilder::reserve(std::size_t items) {
    v4_.reserve(items);
    v6_blocks_.reserve(items);
}

void AddressSetBuilder::add_v6(u128 first, u128 last) {
    const auto first_top = static_cast<std::uint64_t>(first >> 64);
    const auto last_top = static_cast<std::uint64_t>(last >> 64);
    if (static_cast<std::uint64_t>(first) != 0 || static_cast<std::uint64_t>(last) != ALL_LOW) {
        v6_.push_back({first, last});
        return;
    }
    // An aligned block of 2^k /64s: last - first is 2^k - 1 and first has k zero bits.
    const std::uint64_t span = last_top - first_top;
    const auto k = static_cast<unsigned>(std::bit_width(span));  // its ones, when span + 1 is a power of two
    if ((span & (span + 1)) == 0 && (first_top & span) == 0 && k >= BLOCK_PREFIX_BITS) {
        v6_blocks_.push_back(first_top | (64 - k));
    } else {
        v6_starts_.push_back(first_top);
        v6_ends_.push_back(last_top);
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
    // Only the 32 bits of the first address order the IPv4 keys: three passes.
    set.v4_ = std::move(v4_);
    detail::sort_keys_u64(set.v4_, 32, 32);
    set.v4_.resize(join_sorted<V4>(set.v4_));
    set.v4_.shrink_to_fit();

    std::vector<Span6> v6;
    join_blocks(v6_blocks_, v6);
    if (!v6_starts_.empty()) {
        std::vector<Span6> halves;
        join_halves(v6_starts_, v6_ends_, halves);
        v6 = union_of<V6>(v6, halves);
    }
    if (!v6_.empty()) {
        join_ranges(v6_);
        v6 = union_of<V6>(v6, v6_);
    }
    v6.shrink_to_fit();
    set.v6_ = std::move(v6);

    *this = AddressSetBuilder();
    return set;
}

// [SECTION] AddressSet

AddressSet AddressSet::of(std::span<const Subnet> networks) {
    AddressSetBuilder b;
    b.reserve(networks.size());
    for (const Subnet& s : networks) b.add(s);
    return b.build();
}

AddressSet AddressSet::of(std::span<const AddressRange> ranges) {
    AddressSetBuilder b;
    b.reserve(ranges.size());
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

Count AddressSet::address_count(Family family) const noexcept {
    if (family == Family::V4) {
        u128 n = 0;
        for (const std::uint64_t k : v4_) n += V4::last(k) - V4::first(k) + 1;
        return n;
    }
    // The ranges are disjoint, so the sum reaches 2^128 only for all of IPv6.
    Count n;
    for (const Span6& s : v6_) n += Count::span(s.first, s.last);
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
        // Only a run after all of IPv6 could start at 2^128, and none follows it.
        runs_.push_back({blocks->first, blocks->second, size_.saturated(), r.family});
        // Blocks in this run: (last - first) / size + 1, which is 2^128 only
        // for the /128s of all of IPv6.
        const unsigned host_bits = w - prefix;
        const u128 after_first = host_bits >= 128 ? 0 : (blocks->second - blocks->first) >> host_bits;
        size_ += Count::span(0, after_first);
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
