// Seeded generators of planning inputs for benchmarks and for comparison
// scripts: routing-table-like IPv4 and IPv6 prefix lists, the worst case of
// the merge-pass summariser, and VLSM requirement lists. Same seed, same
// list, on every machine (the generators use only std::mt19937_64 and
// integer arithmetic).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "cidrova/subnet.hpp"
#include "cidrova/vlsm.hpp"

namespace cidrova::bench {

namespace detail {

// A prefix length drawn from a table of (length, weight) rows.
struct Weighted {
    std::uint8_t prefix;
    unsigned weight;
};

inline std::uint8_t draw(std::mt19937_64& rng, std::span<const Weighted> rows) {
    unsigned total = 0;
    for (const Weighted& r : rows) total += r.weight;
    auto x = static_cast<unsigned>(rng() % total);
    for (const Weighted& r : rows) {
        if (x < r.weight) return r.prefix;
        x -= r.weight;
    }
    return rows.back().prefix;
}

// Routes are mostly fresh prefixes inside a pool of provider blocks (so
// neighbours and mergeable halves are common, as in a real table), with
// about 5% exact duplicates and 5% more-specifics of an earlier route.
inline std::vector<Subnet> routes(std::size_t n, std::uint64_t seed, Family family,
                                  std::span<const Weighted> lengths, std::uint8_t pool_prefix,
                                  std::size_t routes_per_pool, std::uint8_t longest_more_specific) {
    std::mt19937_64 rng(seed);
    const unsigned w = family == Family::V4 ? 32 : 128;
    const auto random_address = [&]() -> u128 {
        if (family == Family::V4) {
            // 1.0.0.0 to 223.255.255.255: unicast space outside 0/8 and the multicast and reserved top.
            return 0x01000000u + rng() % (0xE0000000u - 0x01000000u);
        }
        // 2000::/3, the global unicast space: top bits 001.
        const u128 r = (static_cast<u128>(rng()) << 64) | rng();
        return (static_cast<u128>(1) << 125) | (r >> 3);
    };
    std::vector<u128> pools(std::max<std::size_t>(n / routes_per_pool, 16));
    for (u128& p : pools) p = random_address() & prefix_mask(pool_prefix, w);

    std::vector<Subnet> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned roll = static_cast<unsigned>(rng() % 100);
        if (!out.empty() && roll < 5) {
            out.push_back(out[rng() % out.size()]);
            continue;
        }
        if (!out.empty() && roll < 10) {
            const Subnet& outer = out[rng() % out.size()];
            if (outer.prefix() < longest_more_specific) {
                const auto p = static_cast<std::uint8_t>(
                    outer.prefix() + 1 + rng() % (longest_more_specific - outer.prefix()));
                const u128 inside = ((static_cast<u128>(rng()) << 64) | rng()) & host_mask(outer.prefix(), w);
                out.push_back(Subnet::of(family, outer.address() | inside, p));
                continue;
            }
        }
        const u128 pool = pools[rng() % pools.size()];
        const u128 bits = ((static_cast<u128>(rng()) << 64) | rng()) & host_mask(pool_prefix, w);
        out.push_back(Subnet::of(family, pool | bits, draw(rng, lengths)));
    }
    return out;
}

}  // namespace detail

// IPv4 prefixes shaped like a full routing table: about 60% /24, many /19 to
// /23, some /16 to /18, a handful shorter, drawn from /16 provider blocks,
// unsorted.
inline std::vector<Subnet> routing_table_v4(std::size_t n, std::uint64_t seed = 1) {
    // Weights per 100,000 fresh routes.
    static constexpr detail::Weighted LENGTHS[] = {
        {24, 58000}, {23, 10000}, {22, 12000}, {21, 6000}, {20, 5000}, {19, 4000}, {18, 1500},
        {17, 1000},  {16, 1400},  {15, 50},    {14, 30},   {13, 10},   {12, 5},    {8, 1},
    };
    return detail::routes(n, seed, Family::V4, LENGTHS, 16, 40, 24);
}

// IPv6 prefixes shaped like a routing table: mostly /48 and /32, with
// /29 to /44 and some longer, drawn from /32 provider blocks in 2000::/3,
// fewer routes per block than IPv4 has.
inline std::vector<Subnet> routing_table_v6(std::size_t n, std::uint64_t seed = 2) {
    static constexpr detail::Weighted LENGTHS[] = {
        {48, 500}, {32, 150}, {44, 80}, {40, 70}, {36, 50}, {29, 50}, {46, 30}, {47, 20}, {56, 30}, {64, 20},
    };
    return detail::routes(n, seed, Family::V6, LENGTHS, 32, 6, 64);
}

// 10.0.0.0/8 followed by `inside` /24 networks within it: one merge pass per
// network for the pass-by-pass summariser.
inline std::vector<Subnet> container_then_inside(std::size_t inside, std::uint64_t seed = 3) {
    std::mt19937_64 rng(seed);
    std::vector<Subnet> out;
    out.reserve(inside + 1);
    out.push_back(Subnet::of(Family::V4, 0x0A000000u, 8));
    for (std::size_t i = 0; i < inside; ++i) {
        out.push_back(Subnet::of(Family::V4, 0x0A000000u | (rng() & 0xFFFF00u), 24));
    }
    return out;
}

// Named host requirements as a campus plan has them: mostly up to a /24,
// some up to a /22, a few up to a /20.
inline std::vector<VlsmRequirement> vlsm_requirements(std::size_t n, std::uint64_t seed = 4) {
    std::mt19937_64 rng(seed);
    std::vector<VlsmRequirement> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned roll = static_cast<unsigned>(rng() % 10);
        const std::uint64_t hosts = roll < 7 ? 2 + rng() % 253 : roll < 9 ? 255 + rng() % 768 : 1023 + rng() % 3072;
        out.push_back({"vlan-" + std::to_string(i), static_cast<std::uint32_t>(hosts)});
    }
    return out;
}

// One network per line in CIDR form. Returns false when a write fails.
inline bool write_networks(std::FILE* out, std::span<const Subnet> networks) {
    char buf[64];
    for (const Subnet& s : networks) {
        std::size_t len = s.write_cidr(buf);
        buf[len++] = '\n';
        if (std::fwrite(buf, 1, len, out) != len) return false;
    }
    return std::fflush(out) == 0;
}

}  // namespace cidrova::bench
