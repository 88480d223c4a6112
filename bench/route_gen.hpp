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

namespace detail {

// Country-assigned blocks the way geo-IP databases list them: each root
// block is split in halves at random, level by level (the chance of stopping
// at a prefix length is stop[prefix - root_prefix], always at last_prefix);
// about 15% of the leaves are unassigned. The leaves are then cut or split
// to exactly n, given countries (runs of neighbours share one, larger
// countries hold more), and listed country by country, each ascending: a
// concatenation of sorted lists, disjoint, with many touching blocks.
inline std::vector<Subnet> geo_blocks(std::size_t n, std::mt19937_64& rng, Family family,
                                      const std::vector<u128>& roots, unsigned root_prefix, unsigned last_prefix,
                                      std::span<const double> stop) {
    const unsigned w = family == Family::V4 ? 32 : 128;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Subnet> leaves;
    struct Pending {
        u128 address;
        unsigned prefix;
    };
    std::vector<Pending> todo;
    for (const u128 root : roots) {
        todo.push_back({root, root_prefix});
        while (!todo.empty()) {
            const Pending b = todo.back();
            todo.pop_back();
            if (b.prefix == last_prefix || unit(rng) < stop[b.prefix - root_prefix]) {
                if (unit(rng) >= 0.15) leaves.push_back(Subnet::of(family, b.address, static_cast<std::uint8_t>(b.prefix)));
                continue;
            }
            const u128 half = static_cast<u128>(1) << (w - b.prefix - 1);
            todo.push_back({b.address + half, b.prefix + 1});
            todo.push_back({b.address, b.prefix + 1});
        }
    }
    while (leaves.size() > n) {
        const std::size_t i = rng() % leaves.size();
        leaves[i] = leaves.back();
        leaves.pop_back();
    }
    while (leaves.size() < n) {
        const std::size_t i = rng() % leaves.size();
        const Subnet s = leaves[i];
        if (s.prefix() >= last_prefix) continue;
        const auto p = static_cast<std::uint8_t>(s.prefix() + 1);
        leaves[i] = Subnet::of(family, s.address(), p);
        leaves.push_back(Subnet::of(family, s.address() + (static_cast<u128>(1) << (w - p)), p));
    }
    std::sort(leaves.begin(), leaves.end(), [](const Subnet& a, const Subnet& b) { return a.address() < b.address(); });

    constexpr unsigned COUNTRIES = 240;
    std::vector<std::pair<unsigned, Subnet>> by_country;
    by_country.reserve(leaves.size());
    unsigned country = 0;
    for (const Subnet& s : leaves) {
        if (unit(rng) >= 0.55) {
            const double u = unit(rng);
            country = static_cast<unsigned>(COUNTRIES * u * u);  // the first countries hold the most
        }
        by_country.push_back({country, s});
    }
    std::stable_sort(by_country.begin(), by_country.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Subnet> out;
    out.reserve(by_country.size());
    for (const auto& [c, s] : by_country) out.push_back(s);
    return out;
}

}  // namespace detail

// An IPv4 geo-IP-like list: country blocks in 1.0.0.0 to 223.255.255.255,
// about 40% /24 and 20% /23, fewer the larger, down to whole /8s now and
// then; disjoint, listed country by country. The other list of the set
// operation benchmarks (the routing table being the first).
inline std::vector<Subnet> geo_ip_v4(std::size_t n, std::uint64_t seed = 5) {
    static constexpr double STOP[] = {0.02, 0.05, 0.08, 0.1,  0.12, 0.14, 0.16, 0.18,
                                      0.25, 0.22, 0.24, 0.27, 0.3,  0.32, 0.42, 0.5};  // /8 to /23
    std::mt19937_64 rng(seed);
    std::vector<u128> roots;
    for (u128 a = 1; a < 224; ++a) roots.push_back(a << 24);
    return detail::geo_blocks(n, rng, Family::V4, roots, 8, 24, STOP);
}

// An IPv6 geo-IP-like list: country blocks in 2000::/3, the global unicast
// space the IPv6 routing table is drawn from, split from /12 down to /48
// (about 40% /48, most of the rest /40 to /47, some /29 to /39, a few
// larger); disjoint, listed country by country.
inline std::vector<Subnet> geo_ip_v6(std::size_t n, std::uint64_t seed = 6) {
    std::vector<double> stop(48 - 12);
    for (unsigned p = 12; p < 48; ++p) stop[p - 12] = p < 32 ? 0.42 : p == 32 ? 0.5 : 0.4;
    std::mt19937_64 rng(seed);
    std::vector<u128> roots;
    for (u128 i = 0; i < 512; ++i) roots.push_back((static_cast<u128>(1) << 125) | (i << 116));
    return detail::geo_blocks(n, rng, Family::V6, roots, 12, 48, stop);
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
