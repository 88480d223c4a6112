// Route summarisation in O(n log n): sort by (address, prefix), then one
// sweep that drops networks covered by what is already kept and merges
// sibling halves on a stack. Any list of aligned blocks has exactly one
// shortest equivalent list (the maximal aligned blocks of its union), and
// the sweep ends in that list whatever the input order.
#include "cidrova/supernet.hpp"

#include <algorithm>

#include "radix_sort.hpp"

namespace cidrova {

namespace {

// [SECTION] IPv4 keys
// An IPv4 network packed as address << 6 | prefix (as SummaryBuilder::add
// packs it): ordering the plain integers orders by address, then by prefix,
// so a containing network comes before everything inside it. 38 significant
// bits.
using V4Key = std::uint64_t;
constexpr unsigned V4_KEY_BITS = 38;

struct V4Traits {
    using Key = V4Key;
    using Addr = std::uint64_t;  // 64 bits, so the end of 255.255.255.255/32 is representable
    static constexpr unsigned WIDTH = 32;
    static Addr address(Key k) noexcept { return k >> 6; }
    static unsigned prefix(Key k) noexcept { return static_cast<unsigned>(k & 63u); }
    static Key make(Addr a, unsigned p) noexcept { return (a << 6) | p; }
    static Addr last(Key k) noexcept { return address(k) + ((Addr{1} << (WIDTH - prefix(k))) - 1); }
    static Subnet subnet(Key k) noexcept {
        return Subnet::of(Family::V4, address(k), static_cast<std::uint8_t>(prefix(k)));
    }
};

// Route dumps usually come in order; otherwise the 38 bits of the key are
// radix sorted in four passes.
void sort_v4(std::vector<V4Key>& keys) { detail::sort_keys_u64(keys, 0, V4_KEY_BITS); }

// [SECTION] IPv6 keys
// IPv6 networks are sorted as they are, in the network order.
struct V6Traits {
    using Key = Subnet;
    using Addr = u128;
    static constexpr unsigned WIDTH = 128;
    static Addr address(const Key& k) noexcept { return k.address(); }
    static unsigned prefix(const Key& k) noexcept { return k.prefix(); }
    static Key make(Addr a, unsigned p) noexcept { return Subnet::of(Family::V6, a, static_cast<std::uint8_t>(p)); }
    // The last address rather than the end, which for ffff::/16 would be 2^128.
    static Addr last(const Key& k) noexcept { return k.last_address(); }
    static Subnet subnet(const Key& k) noexcept { return k; }
};

void sort_v6(std::vector<Subnet>& keys) {
    if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
}

// [SECTION] Sweep
// Collapses keys sorted by (address, prefix) in place and returns how many
// remain at the front. The kept networks form a stack that is ascending and
// disjoint. A network starting inside the top is inside it (aligned blocks
// nest or are disjoint, and anything starting at the top's own address with
// a shorter prefix would have come first). A pushed block is merged with the
// block below while the two are halves of one parent; the parent cannot
// overlap anything further down, since everything there lies below the lower half.
template <class T>
std::size_t collapse_sorted(std::vector<typename T::Key>& keys) {
    using Addr = typename T::Addr;
    std::size_t top = 0;  // the stack is keys[0, top)
    Addr top_last = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const typename T::Key k = keys[i];
        if (top != 0 && T::address(k) <= top_last) continue;
        keys[top++] = k;
        top_last = T::last(k);
        // A merge keeps the upper half's last address, so top_last stays valid.
        while (top >= 2) {
            const unsigned p = T::prefix(keys[top - 1]);
            if (p == 0 || T::prefix(keys[top - 2]) != p) break;
            const Addr lo = T::address(keys[top - 2]);
            // Both are aligned on the half size and the stack ascends, so they
            // are halves of one parent exactly when they differ in that one bit.
            if ((lo ^ T::address(keys[top - 1])) != (Addr{1} << (T::WIDTH - p))) break;
            keys[top - 2] = T::make(lo, p - 1);
            --top;
        }
    }
    return top;
}

}  // namespace

Summary SummaryBuilder::build() {
    Summary out;
    out.v4_ = std::move(v4_);
    out.v6_ = std::move(v6_);
    v4_ = {};
    v6_ = {};
    sort_v4(out.v4_);
    sort_v6(out.v6_);
    out.v4_.resize(collapse_sorted<V4Traits>(out.v4_));
    out.v6_.resize(collapse_sorted<V6Traits>(out.v6_));
    return out;
}

std::vector<Subnet> Summary::routes() const {
    std::vector<Subnet> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
}

std::vector<Subnet> summarise(std::span<const Subnet> networks) {
    SummaryBuilder builder;
    std::size_t v4_count = 0;
    for (const Subnet& s : networks) v4_count += s.is_v4() ? 1u : 0u;
    builder.reserve_v4(v4_count);
    for (const Subnet& s : networks) builder.add(s);
    return builder.build().routes();
}

}  // namespace cidrova
