// The slow, obviously-correct address sets the fast ones are checked
// against: one bit per address of a small universe of 4,096 addresses (a /20
// of IPv4, a /116 of IPv6), every operation done address by address. Random
// lists of networks and ranges are drawn inside such universes. For tests
// only.
#pragma once

#include <bitset>
#include <random>
#include <vector>

#include "cidrova/ranges.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova::testing {

class BitUniverse {
public:
    static constexpr unsigned BITS = 12;
    static constexpr std::size_t SIZE = std::size_t{1} << BITS;

    // `base` is aligned on SIZE addresses.
    BitUniverse(Family family, u128 base) : family_(family), base_(base) {}

    Family family() const { return family_; }
    unsigned width() const { return family_ == Family::V4 ? 32u : 128u; }
    u128 base() const { return base_; }
    u128 top() const { return base_ + (SIZE - 1); }

    bool inside(u128 a) const { return a >= base_ && a <= top(); }
    bool has(u128 a) const { return inside(a) && bits_[static_cast<std::size_t>(a - base_)]; }
    std::size_t count() const { return bits_.count(); }

    // Everything added must lie inside the universe.
    void add(u128 first, u128 last) {
        for (u128 a = first;; ++a) {
            bits_.set(static_cast<std::size_t>(a - base_));
            if (a == last) break;
        }
    }
    void add(const Subnet& s) { add(s.address(), s.last_address()); }
    void add(const AddressRange& r) { add(r.first, r.last); }

    // Both operands must be the same universe.
    BitUniverse united(const BitUniverse& o) const { return with(bits_ | o.bits_); }
    BitUniverse intersected(const BitUniverse& o) const { return with(bits_ & o.bits_); }
    BitUniverse without(const BitUniverse& o) const { return with(bits_ & ~o.bits_); }

    // The runs of present addresses, ascending.
    std::vector<AddressRange> ranges() const {
        std::vector<AddressRange> out;
        for (std::size_t i = 0; i < SIZE;) {
            if (!bits_[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < SIZE && bits_[j + 1]) ++j;
            out.push_back({family_, base_ + i, base_ + j});
            i = j + 1;
        }
        return out;
    }

    // Whether every address of the block is present.
    bool holds(u128 first, std::size_t size) const {
        for (std::size_t k = 0; k < size; ++k) {
            if (!has(first + k)) return false;
        }
        return true;
    }

    // The fewest CIDR blocks: from each present address not yet covered, the
    // largest block aligned there whose addresses are all present.
    std::vector<Subnet> cidrs() const {
        std::vector<Subnet> out;
        for (std::size_t i = 0; i < SIZE;) {
            if (!bits_[i]) {
                ++i;
                continue;
            }
            unsigned k = 0;
            while (k < BITS && i % (std::size_t{2} << k) == 0 && holds(base_ + i, std::size_t{2} << k)) ++k;
            out.push_back(Subnet::of(family_, base_ + i, static_cast<std::uint8_t>(width() - k)));
            i += std::size_t{1} << k;
        }
        return out;
    }

    // Every aligned block of the prefix whose addresses are all present,
    // tried one by one.
    std::vector<Subnet> blocks(unsigned prefix) const {
        std::vector<Subnet> out;
        if (prefix > width() || width() - prefix > BITS) return out;  // larger than the universe
        const std::size_t size = std::size_t{1} << (width() - prefix);
        for (std::size_t i = 0; i < SIZE; i += size) {
            if (holds(base_ + i, size)) out.push_back(Subnet::of(family_, base_ + i, static_cast<std::uint8_t>(prefix)));
        }
        return out;
    }

private:
    BitUniverse with(std::bitset<SIZE> bits) const {
        BitUniverse out(family_, base_);
        out.bits_ = bits;
        return out;
    }

    Family family_;
    u128 base_;
    std::bitset<SIZE> bits_;
};

// One universe of each family: the reference for a set of both families.
struct BitSets {
    BitUniverse v4;
    BitUniverse v6;

    const BitUniverse& of(Family f) const { return f == Family::V4 ? v4 : v6; }
    BitUniverse& of(Family f) { return f == Family::V4 ? v4 : v6; }

    void add(const AddressRange& r) { of(r.family).add(r); }

    BitSets united(const BitSets& o) const { return {v4.united(o.v4), v6.united(o.v6)}; }
    BitSets intersected(const BitSets& o) const { return {v4.intersected(o.v4), v6.intersected(o.v6)}; }
    BitSets without(const BitSets& o) const { return {v4.without(o.v4), v6.without(o.v6)}; }

    // IPv4 first, as the library lists them.
    template <class T, class F>
    static std::vector<T> both(const BitSets& s, F f) {
        std::vector<T> out = f(s.v4);
        for (const T& x : f(s.v6)) out.push_back(x);
        return out;
    }
    std::vector<AddressRange> ranges() const {
        return both<AddressRange>(*this, [](const BitUniverse& u) { return u.ranges(); });
    }
    std::vector<Subnet> cidrs() const {
        return both<Subnet>(*this, [](const BitUniverse& u) { return u.cidrs(); });
    }
    std::vector<Subnet> blocks(unsigned prefix) const {
        return both<Subnet>(*this, [&](const BitUniverse& u) { return u.blocks(prefix); });
    }
};

// Random universes and lists of networks and ranges inside them, crowded so
// that duplicates, nesting, touching and sibling halves are common. The
// universes sit at the bottom of the space, at its top (where the all-ones
// address is) or anywhere; now and then both families use the same numbers.
class RandomEntries {
public:
    explicit RandomEntries(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t below(std::uint64_t n) { return rng_() % n; }

    BitSets universes() {
        const u128 v4 = base(32);
        const u128 v6 = below(4) == 0 ? v4 : base(128);
        return {BitUniverse(Family::V4, v4), BitUniverse(Family::V6, v6)};
    }

    // Up to `max_len` entries. `families`: 0 IPv4 only, 1 IPv6 only, 2 both.
    std::vector<AddressRange> list(const BitSets& u, std::size_t max_len, int families) {
        std::vector<AddressRange> out;
        const std::size_t n = below(max_len + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const bool v6 = families == 1 || (families == 2 && below(2) == 0);
            out.push_back(entry(u.of(v6 ? Family::V6 : Family::V4), out));
        }
        return out;
    }

    // A network (as its range) or a range inside the universe.
    AddressRange entry(const BitUniverse& u, const std::vector<AddressRange>& done) {
        const unsigned w = u.width();
        const std::uint64_t roll = below(20);
        if (!done.empty() && roll == 0) return done[below(done.size())];  // a duplicate (maybe of the other family)
        if (roll < 3) return {u.family(), u.base(), u.top()};             // the whole universe, now and then
        if (roll < 12) {
            // A network, mostly small.
            const unsigned host_bits = static_cast<unsigned>(below(below(BitUniverse::BITS + 1) + 1));
            const u128 a = u.base() + below(BitUniverse::SIZE);
            return AddressRange::of(Subnet::of(u.family(), a, static_cast<std::uint8_t>(w - host_bits)));
        }
        // A range, mostly short.
        const u128 first = u.base() + below(BitUniverse::SIZE);
        const u128 room = u.top() - first;
        const u128 len = below(3) == 0 ? below(static_cast<std::uint64_t>(room) + 1)
                                       : below(std::min<std::uint64_t>(static_cast<std::uint64_t>(room), 64) + 1);
        return {u.family(), first, first + len};
    }

private:
    u128 base(unsigned w) {
        const u128 all = host_mask(0, w);
        switch (below(4)) {
            case 0: return 0;
            case 1: return all & ~static_cast<u128>(BitUniverse::SIZE - 1);
            default: {
                const u128 r = (static_cast<u128>(rng_()) << 64) | rng_();
                return r & all & ~static_cast<u128>(BitUniverse::SIZE - 1);
            }
        }
    }

    std::mt19937_64 rng_;
};

}  // namespace cidrova::testing
