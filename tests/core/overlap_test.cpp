// Overlap detection: classification both ways round, the all-pairs order, the
// nesting of a list against its definition, and the overlapping-pairs search
// against the filtered all-pairs list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cidrova/overlap.hpp"
#include "overlap_reference.hpp"
#include "printers.hpp"
#include "random_networks.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

using R = Relationship;

R mirrored(R r) {
    if (r == R::AContainsB) return R::BContainsA;
    if (r == R::BContainsA) return R::AContainsB;
    return r;
}

TEST(Classify, TableBothWays) {
    struct Case {
        const char* a;
        const char* b;
        R want;
        const char* why;
    };
    const Case cases[] = {
        {"10.0.0.0/8", "10.1.0.0/16", R::AContainsB, "larger first"},
        {"10.0.0.0/8", "192.168.1.0/24", R::NoOverlap, "disjoint"},
        {"10.0.0.0/24", "10.0.0.0/24", R::Identical, "same network"},
        {"10.0.0.0/24", "10.0.0.0/25", R::AContainsB, "same address, longer prefix"},
        {"10.0.0.0/8", "2001:db8::/32", R::NoOverlap, "different families"},
        {"0.0.0.0/0", "::/0", R::NoOverlap, "/0 of each family"},
        {"10.0.0.0/24", "::a00:0/120", R::NoOverlap, "same numbers, different families"},
        {"2001:db8::/32", "2001:db8:1::/48", R::AContainsB, "IPv6 containment"},
        {"2001:db8::/32", "fd00::/8", R::NoOverlap, "IPv6 disjoint"},
        {"0.0.0.0/0", "255.255.255.255/32", R::AContainsB, "/0 contains the last host"},
        {"::/0", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", R::AContainsB, "IPv6 /0 contains the last host"},
        {"10.0.0.0/25", "10.0.0.128/25", R::NoOverlap, "adjacent halves"},
        {"10.0.0.0/32", "10.0.0.1/32", R::NoOverlap, "neighbouring hosts"},
        {"255.255.255.254/31", "255.255.255.255/32", R::AContainsB, "top of IPv4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify(net(c.a), net(c.b)), c.want) << c.why;
        EXPECT_EQ(classify(net(c.b), net(c.a)), mirrored(c.want)) << "reversed: " << c.why;
    }
}

TEST(CheckAll, Table) {
    struct Case {
        std::vector<const char*> in;
        std::vector<OverlapResult> want;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, "empty list"},
        {{"10.0.0.0/8"}, {}, "one network"},
        {{"10.0.0.0/8", "10.1.0.0/16", "192.168.1.0/24"},
         {{net("10.0.0.0/8"), net("10.1.0.0/16"), R::AContainsB},
          {net("10.0.0.0/8"), net("192.168.1.0/24"), R::NoOverlap},
          {net("10.1.0.0/16"), net("192.168.1.0/24"), R::NoOverlap}},
         "every pair, NoOverlap included, in (i, j) order"},
        {{"10.1.0.0/16", "10.0.0.0/8"}, {{net("10.1.0.0/16"), net("10.0.0.0/8"), R::BContainsA}}, "larger second"},
        {{"10.0.0.0/24", "10.0.0.0/24"}, {{net("10.0.0.0/24"), net("10.0.0.0/24"), R::Identical}}, "listed twice"},
    };
    for (const Case& c : cases) {
        std::vector<Subnet> in;
        for (const char* t : c.in) in.push_back(net(t));
        EXPECT_EQ(check_all(in), c.want) << c.why;
    }
}

TEST(CheckAll, ListsEveryPairInInputOrder) {
    const std::vector<Subnet> in = {net("::/0"), net("10.0.0.0/8"), net("2001:db8::/32"), net("10.0.0.0/8"),
                                    net("0.0.0.0/0")};
    // Pairs (0,1), (0,2), (0,3), (0,4), (1,2), (1,3), (1,4), (2,3), (2,4), (3,4).
    const R want[] = {R::NoOverlap, R::AContainsB, R::NoOverlap, R::NoOverlap, R::NoOverlap,
                      R::Identical, R::BContainsA, R::NoOverlap, R::NoOverlap, R::BContainsA};
    const auto got = check_all(in);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got.capacity(), 10u) << "allocated once, exactly";
    std::size_t k = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        for (std::size_t j = i + 1; j < in.size(); ++j, ++k) {
            EXPECT_EQ(got[k], (OverlapResult{in[i], in[j], want[k]})) << i << "," << j;
        }
    }
}

std::vector<OverlapResult> overlapping_by_all_pairs(std::span<const Subnet> in) {
    auto all = check_all(in);
    std::erase_if(all, [](const OverlapResult& r) { return r.relationship == R::NoOverlap; });
    return all;
}

TEST(CheckOverlapping, MatchesAllPairsOnRandomLists) {
    testing::RandomNetworks gen(99);
    for (int trial = 0; trial < 10000; ++trial) {
        const auto in = gen.list(60, trial % 3);
        ASSERT_EQ(check_overlapping(in), overlapping_by_all_pairs(in)) << "trial " << trial;
    }
}

// Chains of nested networks many levels deep, each level listed several
// times, in shuffled order: every pair of a chain overlaps.
TEST(CheckOverlapping, DeepNestingAndDuplicates) {
    testing::RandomNetworks gen(7);
    for (int trial = 0; trial < 50; ++trial) {
        const auto family = trial % 2 ? Family::V6 : Family::V4;
        const unsigned w = family == Family::V4 ? 32 : 128;
        std::vector<Subnet> in;
        for (int chain = 0; chain < 4; ++chain) {
            const u128 addr = gen.bits128();
            unsigned p = static_cast<unsigned>(gen.below(4));
            for (; p <= w; p += 1 + static_cast<unsigned>(gen.below(6))) {
                const Subnet level = Subnet::of(family, addr, static_cast<std::uint8_t>(p));
                in.insert(in.end(), 1 + gen.below(3), level);
            }
        }
        std::shuffle(in.begin(), in.end(), std::mt19937_64(static_cast<std::uint64_t>(trial)));
        ASSERT_EQ(check_overlapping(in), overlapping_by_all_pairs(in)) << "trial " << trial;
    }
}

// The nesting of random lists and of deep chains against its definition:
// the order, each network's parent, its subtree (the networks whose chain
// of parents reaches it) and the count of overlapping pairs.
TEST(Nesting, FollowsItsDefinition) {
    testing::RandomNetworks gen(11);
    for (int trial = 0; trial < 1000; ++trial) {
        std::vector<Subnet> in = gen.list(40, trial % 3);
        // Chains with repeats, now and then: 10.0.0.0/8 and its first /16
        // and /24, each listed up to three times.
        if (trial % 5 == 0) {
            for (const int p : {8, 16, 24}) {
                const Subnet level = Subnet::v4(Ipv4Address(10, 0, 0, 0), static_cast<std::uint8_t>(p));
                in.insert(in.end(), 1 + gen.below(3), level);
            }
            std::shuffle(in.begin(), in.end(), std::mt19937_64(static_cast<std::uint64_t>(trial)));
        }
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << in.size() << " networks");
        const Nesting got = nest(in);
        ASSERT_EQ(got.order.size(), in.size());
        for (std::size_t p = 0; p < in.size(); ++p) {
            const NestEntry& e = got.order[p];
            ASSERT_EQ(e.network, in[e.index]);
            ASSERT_EQ(got.position[e.index], p);
            if (p > 0) {
                const NestEntry& before = got.order[p - 1];
                ASSERT_TRUE(before.network < e.network || (before.network == e.network && before.index < e.index));
            }
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            const std::uint32_t parent = got.parent[got.position[i]];
            const auto want = testing::slow_parent(in, i);
            ASSERT_EQ(parent == NO_PARENT ? std::nullopt : std::optional<std::size_t>(got.order[parent].index), want)
                << in[i].cidr() << " at " << i;
        }
        for (std::uint32_t p = 0; p < in.size(); ++p) {
            for (std::uint32_t q = 0; q < in.size(); ++q) {
                bool below = false;
                for (std::uint32_t a = got.parent[q]; a != NO_PARENT && !below; a = got.parent[a]) below = a == p;
                ASSERT_EQ(q > p && q < got.end[p], below) << "positions " << p << " and " << q;
            }
        }
        ASSERT_EQ(got.overlapping, overlapping_by_all_pairs(in).size());
    }
}

// The first entries up to a limit; a list given again is emptied first and
// keeps its memory.
TEST(ListOverlapping, FirstEntriesUpToALimit) {
    testing::RandomNetworks gen(3);
    std::vector<OverlapResult> out;
    for (int trial = 0; trial < 2000; ++trial) {
        const auto in = gen.list(60, trial % 3);
        const Nesting nesting = nest(in);
        const auto all = overlapping_by_all_pairs(in);
        for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, all.size() / 2, all.size(), SIZE_MAX}) {
            const std::size_t room = out.capacity();
            list_overlapping(nesting, out, limit);
            const auto kept = static_cast<std::ptrdiff_t>(std::min(limit, all.size()));
            const std::vector<OverlapResult> want(all.begin(), all.begin() + kept);
            ASSERT_EQ(out, want) << "trial " << trial << ", limit " << limit;
            ASSERT_GE(out.capacity(), room);
        }
    }
}

// The count that lets callers refuse a list before listing it; it must not
// cost the pairs it counts.
TEST(CountOverlapping, CountsWithoutListing) {
    testing::RandomNetworks gen(5);
    for (int trial = 0; trial < 2000; ++trial) {
        const auto in = gen.list(60, trial % 3);
        ASSERT_EQ(count_overlapping(in), check_overlapping(in).size()) << "trial " << trial;
    }
    // 100,000 copies of one network: every pair is identical.
    const std::vector<Subnet> copies(100000, Subnet::v4(Ipv4Address(10, 0, 0, 0), 8));
    EXPECT_EQ(count_overlapping(copies), 100000ull * 99999 / 2);
    EXPECT_EQ(count_overlapping({}), 0u);
    EXPECT_EQ(nest(copies).parent[99999], 99998u) << "each copy inside the one before it";
}

}  // namespace
}  // namespace cidrova
