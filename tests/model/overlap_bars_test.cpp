// The overlap bars' model without a window: the nesting, the rows and the
// layout against a literal, quadratic reading of their rules, and the pairs
// and outlines against the calculation library.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "cidrova/overlap.hpp"
#include "model/overlap_bars.hpp"
#include "overlap_reference.hpp"

namespace cidrova::testing {
namespace {

using overlap_bars::BarGroup;
using overlap_bars::BarLayout;

// [SECTION] The bar model against the literal rules

struct LiteralGroup {
    std::vector<std::uint32_t> sorted;
    std::vector<std::optional<std::size_t>> parent;
    std::vector<std::uint32_t> depth;
    std::vector<std::uint32_t> rows;  // family indexes in row order
    std::vector<BarLayout> layout;    // by sorted position
};

LiteralGroup literal_group(const std::vector<Subnet>& list, float width) {
    LiteralGroup g;
    const std::size_t n = list.size();
    for (std::uint32_t i = 0; i < n; ++i) g.sorted.push_back(i);
    std::stable_sort(g.sorted.begin(), g.sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Count sa = list[a].total_addresses();
        const Count sb = list[b].total_addresses();
        if (sa != sb) return sa > sb;
        return list[a].address() < list[b].address();
    });
    g.parent.assign(n, std::nullopt);
    g.depth.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i; j-- > 0;) {
            if (!slow_contains(list[g.sorted[j]], list[g.sorted[i]])) continue;
            if (!g.parent[i] || g.depth[j] > g.depth[*g.parent[i]]) g.parent[i] = j;
        }
        if (g.parent[i]) g.depth[i] = g.depth[*g.parent[i]] + 1;
    }
    const auto collect = [&](auto&& self, std::size_t k) -> void {
        g.rows.push_back(g.sorted[k]);
        for (std::size_t c = 0; c < n; ++c) {
            if (g.parent[c] == k) self(self, c);
        }
    };
    for (std::size_t k = 0; k < n; ++k) {
        if (!g.parent[k]) collect(collect, k);
    }
    g.layout.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!g.parent[i]) {
            g.layout[i] = {0, width};
            continue;
        }
        const BarLayout& p = g.layout[*g.parent[i]];
        const Subnet& parent = list[g.sorted[*g.parent[i]]];
        const Subnet& child = list[g.sorted[i]];
        const double size_p = parent.total_addresses().to_double();
        const double size_c = child.total_addresses().to_double();
        const auto offset = static_cast<double>(child.address() - parent.address());
        g.layout[i] = {p.x + static_cast<float>(offset / size_p) * p.width,
                       std::max(p.width * static_cast<float>(size_c / size_p), 4.0f)};
    }
    return g;
}

// Lists full of nesting, duplicates and the /0 networks of both families.
std::vector<Subnet> random_list(std::mt19937_64& rng, std::size_t n) {
    static constexpr std::uint8_t V4_PREFIXES[] = {0, 1, 8, 12, 16, 16, 20, 24, 24, 25, 30, 32};
    static constexpr std::uint8_t V6_PREFIXES[] = {0, 1, 16, 32, 33, 48, 64, 127, 128};
    std::vector<Subnet> out;
    for (std::size_t i = 0; i < n; ++i) {
        if (!out.empty() && rng() % 8 == 0) {
            out.push_back(out[rng() % out.size()]);
            continue;
        }
        if (rng() % 3 == 0) {
            const u128 address = (static_cast<u128>(0x20010db8u) << 96) | (static_cast<u128>(rng() % 4) << 80) | rng();
            out.push_back(Subnet::of(Family::V6, address, V6_PREFIXES[rng() % std::size(V6_PREFIXES)]));
        } else {
            const auto address = static_cast<std::uint32_t>(0x0A000000u | (rng() & 0x000F0FFFu));
            out.push_back(Subnet::v4(Ipv4Address(address), V4_PREFIXES[rng() % std::size(V4_PREFIXES)]));
        }
    }
    return out;
}

// A list's groups, built, and the nesting they were read from.
struct Built {
    std::vector<BarGroup> groups;
    overlap_bars::BarBuild build;
};

Built built(const std::vector<Subnet>& list) {
    Built b{overlap_bars::split_groups(list), {}};
    overlap_bars::build_bars(b.groups, b.build);
    return b;
}

TEST(OverlapBars, ModelFollowsTheLiteralRules) {
    std::mt19937_64 rng(20240611);
    for (int round = 0; round < 200; ++round) {
        const std::vector<Subnet> list = random_list(rng, 1 + rng() % 60);
        for (BarGroup& g : built(list).groups) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", " << g.networks.size() << " networks");
            const float width = 200.0f + static_cast<float>(rng() % 900);
            const std::vector<BarLayout> layout = overlap_bars::layout_bar_group(g, width);
            const LiteralGroup want = literal_group(g.networks, width);
            ASSERT_EQ(g.sorted, want.sorted);
            for (std::size_t pos = 0; pos < g.sorted.size(); ++pos) {
                std::optional<std::size_t> parent;
                if (g.parent[pos] != NO_PARENT) parent = g.parent[pos];
                ASSERT_EQ(parent, want.parent[pos]) << "sorted position " << pos;
                ASSERT_EQ(g.depth[pos], want.depth[pos]);
                ASSERT_EQ(layout[pos].x, want.layout[pos].x) << "same float, not merely close";
                ASSERT_EQ(layout[pos].width, want.layout[pos].width);
            }
            std::vector<std::uint32_t> rows;
            for (const std::uint32_t pos : g.rows) rows.push_back(g.sorted[pos]);
            ASSERT_EQ(rows, want.rows);
        }
    }
}

TEST(OverlapBars, OutlinesAndListedPairsMatchTheLibrary) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 200; ++round) {
        const std::vector<Subnet> list = random_list(rng, 2 + rng() % 50);
        const Built b = built(list);
        const std::vector<BarGroup>& groups = b.groups;
        const std::vector<OverlapResult> all = check_all(list);

        std::vector<OverlapResult> listed;
        overlap_bars::list_pairs(b.build.nesting, listed);
        ASSERT_EQ(listed, all) << "round " << round;
        // Over the limit only the overlapping pairs, in the same order, cut
        // at the second limit.
        std::vector<OverlapResult> overlapping = check_overlapping(list);
        overlap_bars::list_pairs(b.build.nesting, listed, 0);
        ASSERT_EQ(listed, overlapping) << "round " << round;
        const std::size_t cut = overlapping.size() / 2;
        overlap_bars::list_pairs(b.build.nesting, listed, 0, cut);
        overlapping.resize(cut);
        ASSERT_EQ(listed, overlapping);

        // The outline of a bar, found once from the nesting, is the search
        // through every result for a pair with another network of its list.
        for (const BarGroup& g : groups) {
            for (std::size_t pos = 0; pos < g.sorted.size(); ++pos) {
                const std::uint32_t i = g.sorted[pos];
                bool literal = false;
                for (std::uint32_t j = 0; j < g.networks.size() && !literal; ++j) {
                    if (j == i) continue;
                    for (const OverlapResult& r : all) {
                        const bool pairs = (r.network_a == g.networks[i] && r.network_b == g.networks[j]) ||
                                           (r.network_a == g.networks[j] && r.network_b == g.networks[i]);
                        if (pairs && r.relationship != Relationship::NoOverlap) literal = true;
                    }
                }
                ASSERT_EQ(g.overlaps_another(static_cast<std::uint32_t>(pos)), literal)
                    << "round " << round << ": " << g.networks[i].cidr();
            }
        }
    }
}

}  // namespace
}  // namespace cidrova::testing
