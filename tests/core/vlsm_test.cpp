// VLSM planning: worked plans and every failure, the free-space helpers,
// and random plans checked against the placement rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "cidrova/vlsm.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

using K = VlsmError::Kind;

std::vector<std::string> cidrs(const std::vector<Subnet>& list) {
    std::vector<std::string> out;
    for (const Subnet& s : list) out.push_back(s.cidr());
    return out;
}

// "name cidr usable waste", one line per allocation.
std::vector<std::string> lines(const std::vector<VlsmAllocation>& list) {
    std::vector<std::string> out;
    for (const VlsmAllocation& a : list) {
        out.push_back(a.name + " " + a.subnet.cidr() + " " + to_decimal(a.usable_hosts) + " " + to_decimal(a.waste));
    }
    return out;
}

struct Plan {
    std::vector<std::string> allocations;
    std::vector<std::string> free_blocks;
};

TEST(CalculateVlsm, Table) {
    struct Case {
        const char* parent;
        std::vector<VlsmRequirement> reqs;
        std::expected<Plan, VlsmError> want;
        const char* why;
    };
    const auto fail = [](K kind, std::string name = {}) { return std::unexpected(VlsmError{kind, std::move(name)}); };
    const Case cases[] = {
        {"192.168.1.0/24", {{"A", 50}, {"B", 20}, {"C", 10}},
         Plan{{"A 192.168.1.0/26 62 12", "B 192.168.1.64/27 30 10", "C 192.168.1.96/28 14 4"},
              {"192.168.1.112/28", "192.168.1.128/25"}},
         "largest first, free space as the fewest blocks"},
        {"192.168.1.0/24", {{"C", 10}, {"A", 50}, {"B", 20}},
         Plan{{"C 192.168.1.96/28 14 4", "A 192.168.1.0/26 62 12", "B 192.168.1.64/27 30 10"},
              {"192.168.1.112/28", "192.168.1.128/25"}},
         "same blocks, listed in input order"},
        {"10.0.0.0/24", {{"X", 10}, {"Y", 10}},
         Plan{{"X 10.0.0.0/28 14 4", "Y 10.0.0.16/28 14 4"}, {"10.0.0.32/27", "10.0.0.64/26", "10.0.0.128/25"}},
         "equal host counts placed in input order"},
        {"10.0.0.8/29", {{"zero", 0}, {"one", 1}, {"two", 2}},
         Plan{{"zero 10.0.0.13/32 1 1", "one 10.0.0.12/32 1 0", "two 10.0.0.8/30 2 0"}, {"10.0.0.14/31"}},
         "0 and 1 host get a /32, 2 hosts a /30, never a /31"},
        {"10.0.0.0/24", {{"a", 126}, {"a", 126}}, Plan{{"a 10.0.0.0/25 126 0", "a 10.0.0.128/25 126 0"}, {}},
         "exact fill, duplicate names kept"},
        {"10.0.0.4/30", {{"p2p", 2}}, Plan{{"p2p 10.0.0.4/30 2 0"}, {}}, "a block the size of the parent"},
        {"10.0.0.7/32", {{"host", 0}}, Plan{{"host 10.0.0.7/32 1 1"}, {}}, "host route in a /32"},
        {"0.0.0.0/0", {{"all", 2147483647u}}, Plan{{"all 0.0.0.0/0 4294967294 2147483647"}, {}},
         "the whole IPv4 space"},
        {"172.16.0.0/16", {}, Plan{{}, {"172.16.0.0/16"}}, "no requirements: the parent is free"},
        {"0.0.0.0/0", {}, Plan{{}, {"0.0.0.0/0"}}, "no requirements in the whole space"},
        {"192.168.1.0/24", {{"big", 300}}, fail(K::CannotFit, "big"), "a /23 is larger than the parent"},
        {"0.0.0.0/0", {{"", 4294967295u}}, fail(K::CannotFit, ""), "no prefix holds 2^32 - 1 hosts"},
        {"10.0.0.0/32", {{"two", 2}}, fail(K::CannotFit, "two"), "a /30 in a /32"},
        {"10.0.0.0/24", {{"small", 10}, {"big", 300}, {"bigger", 1000}}, fail(K::CannotFit, "bigger"),
         "the first in placement order decides, not the first listed"},
        {"10.0.0.0/24", {{"a", 200}, {"b", 200}, {"huge", 300}}, fail(K::CannotFit, "huge"),
         "an oversized block fails before the capacity runs out"},
        {"10.0.0.0/24", {{"a", 100}, {"b", 100}, {"c", 100}}, fail(K::ExceedsCapacity), "three /25 in a /24"},
        {"0.0.0.0/0", {{"all", 2147483647u}, {"one more", 0}}, fail(K::ExceedsCapacity),
         "the whole space is taken"},
        {"2001:db8::/32", {}, fail(K::Ipv4Only), "IPv6 parent, no requirements"},
        {"2001:db8::/32", {{"big", 4294967295u}}, fail(K::Ipv4Only), "the family is judged first"},
    };
    for (const Case& c : cases) {
        const auto got = calculate_vlsm(net(c.parent), c.reqs);
        if (!c.want) {
            ASSERT_FALSE(got.has_value()) << c.why;
            EXPECT_EQ(got.error(), c.want.error()) << c.why;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.why << ": " << testing::PrintToString(got.error());
        EXPECT_EQ(lines(got->allocations), c.want->allocations) << c.why;
        EXPECT_EQ(cidrs(got->free_blocks), c.want->free_blocks) << c.why;
        for (std::size_t i = 0; i < c.reqs.size(); ++i) {
            EXPECT_EQ(got->allocations[i].hosts_required, c.reqs[i].hosts) << c.why;
        }
    }
}

// One /25 at the bottom of everything leaves one block of each size from
// /25 up to /1, growing with the alignment of the start.
TEST(CalculateVlsm, WholeSpaceWithOneSmallBlock) {
    const auto got = calculate_vlsm(net("0.0.0.0/0"), std::vector<VlsmRequirement>{{"lan", 100}});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(lines(got->allocations), std::vector<std::string>{"lan 0.0.0.0/25 126 26"});
    std::vector<Subnet> want = {Subnet::of(Family::V4, 128, 25)};
    for (unsigned p = 24; p >= 1; --p) {
        want.push_back(Subnet::of(Family::V4, u128{1} << (32 - p), static_cast<std::uint8_t>(p)));
    }
    EXPECT_EQ(got->free_blocks, want);
    EXPECT_EQ(got->free_blocks.size(), 25u);
}

TEST(AddFreeSubnets, Table) {
    struct Case {
        std::uint32_t start;
        std::uint64_t size;
        std::vector<std::string> want;
        const char* why;
    };
    const Case cases[] = {
        {0xC0A80170u, 144, {"192.168.1.112/28", "192.168.1.128/25"}, "alignment grows"},
        {0x0A000001u, 6, {"10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/31", "10.0.0.6/32"}, "grows, then shrinks"},
        {0x0A000000u, 0, {}, "nothing"},
        {0, std::uint64_t{1} << 32, {"0.0.0.0/0"}, "the whole space"},
        {0x80000000u, std::uint64_t{1} << 31, {"128.0.0.0/1"}, "the upper half"},
        {0xFFFFFFFFu, 1, {"255.255.255.255/32"}, "the last address"},
        {0xFFFFFFFEu, 2, {"255.255.255.254/31"}, "ends exactly at 2^32"},
        {0x0A000000u, 3 << 8, {"10.0.0.0/23", "10.0.2.0/24"}, "aligned start, size not a power of two"},
    };
    for (const Case& c : cases) {
        std::vector<Subnet> blocks = {net("1.1.1.1/32")};  // appended to, never cleared
        add_free_subnets(blocks, c.start, c.size);
        std::vector<std::string> want = {"1.1.1.1/32"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(cidrs(blocks), want) << c.why;
    }
    // 2^32 - 1 addresses from 0: one block of every size, /1 down to /32.
    std::vector<Subnet> blocks;
    add_free_subnets(blocks, 0, 0xFFFFFFFFu);
    ASSERT_EQ(blocks.size(), 32u);
    EXPECT_EQ(blocks.front().cidr(), "0.0.0.0/1");
    EXPECT_EQ(blocks.back().cidr(), "255.255.255.254/32");
}

TEST(ComputeFreeBlocks, Table) {
    struct Case {
        const char* parent;
        std::vector<const char*> allocated;
        std::vector<std::string> want;
        const char* why;
    };
    const Case cases[] = {
        {"10.0.0.0/24", {"10.0.0.128/26", "10.0.0.0/27"}, {"10.0.0.32/27", "10.0.0.64/26", "10.0.0.192/26"},
         "unsorted, with a gap between them"},
        {"10.0.0.0/24", {"10.0.0.0/24"}, {}, "the parent itself"},
        {"10.0.0.0/24", {}, {"10.0.0.0/24"}, "nothing allocated"},
        {"0.0.0.0/0", {}, {"0.0.0.0/0"}, "nothing allocated in the whole space"},
        {"255.255.255.252/30", {"255.255.255.254/31", "255.255.255.252/31"}, {}, "filled up to 2^32"},
        {"0.0.0.0/0", {"0.0.0.0/1", "255.255.255.255/32"},
         {"128.0.0.0/2", "192.0.0.0/3", "224.0.0.0/4", "240.0.0.0/5", "248.0.0.0/6", "252.0.0.0/7", "254.0.0.0/8",
          "255.0.0.0/9", "255.128.0.0/10", "255.192.0.0/11", "255.224.0.0/12", "255.240.0.0/13", "255.248.0.0/14",
          "255.252.0.0/15", "255.254.0.0/16", "255.255.0.0/17", "255.255.128.0/18", "255.255.192.0/19",
          "255.255.224.0/20", "255.255.240.0/21", "255.255.248.0/22", "255.255.252.0/23", "255.255.254.0/24",
          "255.255.255.0/25", "255.255.255.128/26", "255.255.255.192/27", "255.255.255.224/28",
          "255.255.255.240/29", "255.255.255.248/30", "255.255.255.252/31", "255.255.255.254/32"},
         "a gap that shrinks to the last address"},
        {"10.0.0.0/24", {"10.0.0.0/25", "10.0.0.0/26"}, {"10.0.0.128/25"}, "a nested allocation reopens nothing"},
        {"2001:db8::/32", {}, {}, "not an IPv4 parent"},
    };
    for (const Case& c : cases) {
        std::vector<VlsmAllocation> allocations;
        for (const char* a : c.allocated) allocations.push_back({"", 0, net(a), 0, 0});
        EXPECT_EQ(cidrs(compute_free_blocks(net(c.parent), allocations)), c.want) << c.why;
    }
}

// Random parents and requirements against a model written from the rules:
// the block of h hosts is 1 address for h <= 1, else the smallest 2^k with
// 2^k - 2 >= h (none for 2^32 - 1); largest-first placement packs them
// without gaps from the parent's first address, so the plan fails exactly
// when one block is larger than the parent (the first such in placement
// order is named) or when the blocks together are.
TEST(CalculateVlsm, RandomPlansKeepTheirPromises) {
    std::mt19937_64 rng(11);
    const auto below = [&](std::uint64_t n) { return rng() % n; };
    int successes = 0, cannot_fit = 0, exceeds = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const auto pp = static_cast<std::uint8_t>(below(8) == 0 ? below(33) : 16 + below(17));
        const Subnet parent = Subnet::of(Family::V4, rng() & 0xFFFFFFFFu, pp);
        const std::uint64_t parent_size = std::uint64_t{1} << (32 - pp);

        // Sometimes long lists with many equal host counts, where an unstable
        // sort would show.
        std::vector<VlsmRequirement> reqs(below(trial % 4 == 0 ? 60 : 12));
        for (std::size_t i = 0; i < reqs.size(); ++i) {
            reqs[i].name = std::to_string(below(6));  // duplicates on purpose
            switch (below(10)) {
                case 0: reqs[i].hosts = static_cast<std::uint32_t>(below(3)); break;
                case 1: reqs[i].hosts = 0xFFFFFFFFu - static_cast<std::uint32_t>(below(2)); break;
                case 2:
                case 3: reqs[i].hosts = static_cast<std::uint32_t>(below(3) * 10 + 5); break;
                default: {
                    const std::uint64_t typical = std::max<std::uint64_t>(parent_size / (1 + reqs.size() / 3), 1);
                    reqs[i].hosts = static_cast<std::uint32_t>(below(typical) + 1);
                }
            }
        }

        const auto block_of = [](std::uint32_t h) -> std::uint64_t {
            if (h <= 1) return 1;
            if (h == 0xFFFFFFFFu) return 0;
            return std::bit_ceil(std::uint64_t{h} + 2);
        };
        std::vector<std::size_t> order(reqs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return reqs[a].hosts > reqs[b].hosts; });
        std::optional<VlsmError> want_error;
        std::vector<std::uint64_t> want_offset(reqs.size());
        std::uint64_t total = 0;
        for (std::size_t i : order) {
            const std::uint64_t b = block_of(reqs[i].hosts);
            if (b == 0 || b > parent_size) {
                want_error = VlsmError{K::CannotFit, reqs[i].name};
                break;
            }
            want_offset[i] = total;
            total += b;
        }
        if (!want_error && total > parent_size) want_error = VlsmError{K::ExceedsCapacity, {}};

        const auto got = calculate_vlsm(parent, reqs);
        if (want_error) {
            ASSERT_FALSE(got.has_value()) << "trial " << trial;
            ASSERT_EQ(got.error(), *want_error) << "trial " << trial;
            (want_error->kind == K::CannotFit ? cannot_fit : exceeds)++;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << "trial " << trial << ": " << testing::PrintToString(got.error());
        ++successes;

        // Input order, the right block size, the counts.
        ASSERT_EQ(got->allocations.size(), reqs.size());
        for (std::size_t i = 0; i < reqs.size(); ++i) {
            const VlsmAllocation& a = got->allocations[i];
            ASSERT_EQ(a.name, reqs[i].name);
            ASSERT_EQ(a.hosts_required, reqs[i].hosts);
            ASSERT_TRUE(a.subnet.is_v4());
            const std::uint64_t b = block_of(reqs[i].hosts);
            ASSERT_EQ(std::uint64_t{1} << (32 - a.subnet.prefix()), b) << "trial " << trial;
            ASSERT_TRUE(a.subnet.address() == parent.address() + want_offset[i]) << "trial " << trial;
            const u128 usable = b == 1 ? 1 : b - 2;
            ASSERT_TRUE(a.usable_hosts == usable) << "trial " << trial;
            ASSERT_TRUE(a.waste == usable - (reqs[i].hosts > usable ? usable : reqs[i].hosts)) << "trial " << trial;
        }

        // Allocations then free blocks tile the parent from its first address
        // to its last, with no overlap and no gap.
        std::vector<Subnet> taken;
        for (const VlsmAllocation& a : got->allocations) taken.push_back(a.subnet);
        std::sort(taken.begin(), taken.end(),
                  [](const Subnet& a, const Subnet& b) { return a.address() < b.address(); });
        std::vector<Subnet> tiles = taken;
        tiles.insert(tiles.end(), got->free_blocks.begin(), got->free_blocks.end());
        u128 next = parent.address();
        for (const Subnet& t : tiles) {
            ASSERT_TRUE(parent.contains(t)) << "trial " << trial << ": " << t.cidr();
            ASSERT_TRUE(t.address() == next) << "trial " << trial << ": " << t.cidr();
            next = t.last_address() + 1;
        }
        ASSERT_TRUE(next == parent.last_address() + 1) << "trial " << trial;
        // The fewest free blocks: no two neighbours are halves of one block.
        for (std::size_t i = 1; i < got->free_blocks.size(); ++i) {
            ASSERT_FALSE(are_siblings(got->free_blocks[i - 1], got->free_blocks[i])) << "trial " << trial;
        }
    }
    // The generator must reach every outcome often enough to mean something.
    EXPECT_GT(successes, 2000);
    EXPECT_GT(cannot_fit, 2000);
    EXPECT_GT(exceeds, 2000);
}

}  // namespace
}  // namespace cidrova
