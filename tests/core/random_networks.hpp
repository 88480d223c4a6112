// Random lists of networks for cross-checks, crowded into small address
// ranges so that duplicates, nesting, sibling halves and adjacent
// non-siblings are common, with the odd /0, host route and top-of-space
// block. Both families can share numeric addresses, to catch code that
// forgets the family.
#pragma once

#include <random>
#include <vector>

#include "cidrova/subnet.hpp"

namespace cidrova::testing {

class RandomNetworks {
public:
    explicit RandomNetworks(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t below(std::uint64_t n) { return rng_() % n; }
    u128 bits128() { return (static_cast<u128>(rng_()) << 64) | rng_(); }

    // A list of up to `max_len` networks. `families`: 0 IPv4 only, 1 IPv6
    // only, 2 both.
    std::vector<Subnet> list(std::size_t max_len, int families) {
        std::vector<Space> spaces;
        if (families != 1) spaces.push_back(space(Family::V4));
        if (families != 0) spaces.push_back(space(Family::V6));
        // Now and then both families use the same numbers.
        if (spaces.size() == 2 && below(4) == 0) spaces[1].base = spaces[0].base;

        const std::size_t n = static_cast<std::size_t>(below(max_len + 1));
        std::vector<Subnet> out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.push_back(next(out, spaces[below(spaces.size())]));
        return out;
    }

    // A network of family `f` within the 2^bits addresses from `base`, mostly
    // with a long prefix.
    Subnet fresh(Family f, u128 base, unsigned bits) {
        const unsigned w = f == Family::V4 ? 32 : 128;
        const u128 addr = base | (bits128() & host_mask(w - bits, w));
        // Rarely a prefix of any length, which may cover the whole range.
        const auto p = static_cast<std::uint8_t>(below(50) == 0 ? below(w + 1) : w - below(below(bits) + 1));
        return Subnet::of(f, addr, p);
    }

private:
    struct Space {
        Family family;
        u128 base;      // aligned on 2^bits
        unsigned bits;  // how many low bits vary
    };

    Space space(Family f) {
        const unsigned w = f == Family::V4 ? 32 : 128;
        const auto bits = static_cast<unsigned>(3 + below(12));
        u128 base = 0;
        switch (below(4)) {
            case 0: break;                                    // the bottom of the space
            case 1: base = host_mask(0, w); break;            // the top, where ends overflow
            default: base = bits128() & host_mask(0, w); break;
        }
        return {f, base & prefix_mask(w - bits, w), bits};
    }

    Subnet next(const std::vector<Subnet>& done, const Space& s) {
        if (below(400) == 0) return Subnet::of(s.family, 0, static_cast<std::uint8_t>(below(2)));  // /0 or /1
        const std::uint64_t roll = below(40);
        if (done.empty() || roll >= 20) return fresh(s.family, s.base, s.bits);

        const Subnet& prev = done[below(done.size())];
        const unsigned pw = prev.width();
        const unsigned p = prev.prefix();
        switch (roll % 4) {
            case 0:  // a duplicate
                return prev;
            case 1: {  // inside an earlier one
                if (p == pw) return prev;
                const auto q = static_cast<std::uint8_t>(p + 1 + below(std::min(pw - p, 12u)));
                return Subnet::of(prev.family(), prev.address() | (bits128() & host_mask(p, pw)), q);
            }
            case 2: {  // its other half, or the next block of its size (wrapping at the top)
                if (p == 0) return prev;
                const u128 size = static_cast<u128>(1) << (pw - p);
                const u128 addr = below(2) ? prev.address() ^ size : prev.address() + size;
                return Subnet::of(prev.family(), addr, prev.prefix());
            }
            default: {  // around an earlier one
                const auto q = static_cast<std::uint8_t>(p - below(std::min(p, 3u) + 1));
                return Subnet::of(prev.family(), prev.address(), q);
            }
        }
    }

    std::mt19937_64 rng_;
};

}  // namespace cidrova::testing
