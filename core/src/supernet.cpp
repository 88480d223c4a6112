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
// An IPv4 network packed as address << 6 | prefix: ordering the plain
// integers orders by address, then by prefix, so a containing network comes
// before everything inside it. 38 significant bits.
using V4Key = std::uint64_t;
constexpr unsigned V4_KEY_BITS = 38;

constexpr V4Key v4_key(const Subnet& s) noexcept {
    return (static_cast<std::uint64_t>(s.address()) << 6) | s.prefix();
}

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

std::vector<Subnet> summarise(std::span<const Subnet> networks) {
    std::vector<V4Key> v4;
    std::vector<Subnet> v6;
    std::size_t v4_count = 0;
    for (const Subnet& s : networks) v4_count += s.is_v4() ? 1u : 0u;
    v4.reserve(v4_count);
    v6.reserve(networks.size() - v4_count);
    for (const Subnet& s : networks) {
        if (s.is_v4()) {
            v4.push_back(v4_key(s));
        } else {
            v6.push_back(s);
        }
    }

    sort_v4(v4);
    sort_v6(v6);
    const std::size_t n4 = collapse_sorted<V4Traits>(v4);
    const std::size_t n6 = collapse_sorted<V6Traits>(v6);

    std::vector<Subnet> out;
    out.reserve(n4 + n6);
    for (std::size_t i = 0; i < n4; ++i) out.push_back(V4Traits::subnet(v4[i]));
    for (std::size_t i = 0; i < n6; ++i) out.push_back(V6Traits::subnet(v6[i]));
    return out;
}

}  // namespace cidrova
