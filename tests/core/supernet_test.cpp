// Route summarisation: edge cases, the worst case of the merge-pass method,
// and the fast summariser against the merge-pass reference on random lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cidrova/supernet.hpp"
#include "printers.hpp"
#include "random_networks.hpp"
#include "supernet_reference.hpp"

namespace cidrova {
namespace {

// A text that does not parse records a non-fatal failure naming it and leaves a default Subnet in
// its place, so the list keeps one entry per text and the calling test goes on. ASSERT_ macros
// cannot be used here because they return void.
std::vector<Subnet> nets(std::initializer_list<const char*> texts) {
    std::vector<Subnet> out;
    for (const char* t : texts) {
        const auto s = Subnet::parse(t);
        EXPECT_TRUE(s.has_value()) << t;
        out.push_back(s.value_or(Subnet{}));
    }
    return out;
}

// The hand-written results check summarise and the reference alike, so the reference is itself
// pinned down before the random tests below rely on it. Vectors compare element by element, so the
// order in `want` counts too.
TEST(Summarise, Table) {
    struct Case {
        std::vector<Subnet> in;
        std::vector<Subnet> want;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, "empty"},
        {nets({"10.0.0.0/24"}), nets({"10.0.0.0/24"}), "single network"},
        {nets({"192.168.0.0/24", "192.168.1.0/24"}), nets({"192.168.0.0/23"}), "halves merge"},
        {nets({"192.168.1.0/24", "192.168.2.0/24"}), nets({"192.168.1.0/24", "192.168.2.0/24"}),
         "adjacent, not halves of one /23"},
        {nets({"10.0.0.0/8", "10.1.0.0/16"}), nets({"10.0.0.0/8"}), "contained network vanishes"},
        {nets({"10.1.0.0/16", "10.0.0.0/8"}), nets({"10.0.0.0/8"}), "container listed second"},
        {nets({"10.0.0.0/25", "10.0.0.128/25", "10.0.0.0/24"}), nets({"10.0.0.0/24"}), "merged halves equal a third"},
        {nets({"0.0.0.0/1", "128.0.0.0/1"}), nets({"0.0.0.0/0"}), "halves of everything"},
        {nets({"10.0.0.0/24", "10.0.0.0/24"}), nets({"10.0.0.0/24"}), "duplicate"},
        {nets({"10.0.0.0/24", "10.0.0.0/25", "10.0.0.0/24"}), nets({"10.0.0.0/24"}),
         "duplicate separated by an equal address"},
        {nets({"2001:db8::/33", "2001:db8:8000::/33"}), nets({"2001:db8::/32"}), "IPv6 halves"},
        {nets({"2001:db8::/32", "10.0.0.0/24"}), nets({"10.0.0.0/24", "2001:db8::/32"}), "IPv4 first"},
        {nets({"10.0.3.0/24", "10.0.1.0/24", "10.0.2.0/24", "10.0.0.0/24"}), nets({"10.0.0.0/22"}),
         "four /24 in any order"},
        {nets({"10.0.0.0/24", "10.0.1.0/24", "10.0.2.0/23"}), nets({"10.0.0.0/22"}), "a merge merges again"},
        {nets({"10.0.0.0/24", "10.0.2.0/24", "10.0.3.0/24"}), nets({"10.0.0.0/24", "10.0.2.0/23"}),
         "a merged /23 does not merge with a /24"},
        {nets({"10.0.1.0/24", "10.0.0.0/23", "10.0.2.0/23"}), nets({"10.0.0.0/22"}), "contained, then merged"},
        {nets({"255.255.255.254/32", "255.255.255.255/32"}), nets({"255.255.255.254/31"}), "top of IPv4"},
        {nets({"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"}),
         nets({"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/127"}), "top of IPv6"},
        {nets({"8000::/1", "ffff::/16", "::/1"}), nets({"::/0"}), "IPv6 /1 halves and a nested block"},
        {nets({"::/0", "0.0.0.0/0", "10.0.0.0/8"}), nets({"0.0.0.0/0", "::/0"}), "families never merge or contain"},
        {nets({"10.0.0.0/25", "::a00:80/121"}), nets({"10.0.0.0/25", "::a00:80/121"}),
         "same numbers, different families"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summarise(c.in), c.want) << c.why;
        EXPECT_EQ(testing::reference_summarise(c.in), c.want) << "reference: " << c.why;
    }
}

TEST(Summarise, OneFamilyListIsAscending) {
    EXPECT_EQ(summarise(nets({"10.0.2.0/24", "10.0.0.0/24", "10.0.1.0/24"})),
              nets({"10.0.0.0/23", "10.0.2.0/24"}));
    EXPECT_EQ(summarise(std::vector<Subnet>{}), std::vector<Subnet>{});
    // Handed both families anyway, it keeps them apart.
    EXPECT_EQ(summarise(nets({"::a00:0/120", "10.0.0.0/24", "::a00:100/120", "10.0.1.0/24"})),
              nets({"10.0.0.0/23", "::a00:0/119"}));
}

// A container first and many networks inside it: one pass per network for
// the merge-pass method, one sweep here.
TEST(Summarise, ContainerBeforeManyInside) {
    std::vector<Subnet> in = nets({"10.0.0.0/8"});
    std::mt19937_64 rng(5);
    // The mask keeps bits 8 to 23 of the draw, so each network is some 10.x.y.0/24 inside the /8.
    // With 50000 draws from 65536 values, repeats are to be expected as well.
    for (int i = 0; i < 50000; ++i) in.push_back(Subnet::of(Family::V4, 0x0A000000u | (rng() & 0xFFFF00u), 24));
    EXPECT_EQ(summarise(in), nets({"10.0.0.0/8"}));
}

// Every /24 of a /8, shuffled, collapses level by level into the /8; with
// one /24 missing, one block of each size from /9 to /24 is left.
TEST(Summarise, FullBlockCascade) {
    std::vector<Subnet> in;
    for (std::uint32_t i = 0; i < 65536; ++i) in.push_back(Subnet::of(Family::V4, 0x0A000000u | (i << 8), 24));
    std::shuffle(in.begin(), in.end(), std::mt19937_64(3));
    EXPECT_EQ(summarise(in), nets({"10.0.0.0/8"}));

    const Subnet missing = Subnet::of(Family::V4, 0x0A123400u, 24);
    std::erase(in, missing);
    const auto got = summarise(in);
    ASSERT_EQ(got.size(), 16u);
    std::vector<unsigned> prefixes;
    for (const Subnet& s : got) {
        EXPECT_FALSE(s.contains(missing)) << s.cidr();
        prefixes.push_back(s.prefix());
    }
    // The result is ordered by address, not by size, so the prefixes are sorted before they are
    // compared with 9 to 24.
    std::sort(prefixes.begin(), prefixes.end());
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(prefixes[i], 9 + i);
}

TEST(Summarise, MatchesReferenceOnRandomLists) {
    testing::RandomNetworks gen(2024);
    for (int trial = 0; trial < 20000; ++trial) {
        const auto in = gen.list(40, trial % 3);
        ASSERT_EQ(summarise(in), testing::reference_summarise(in)) << "trial " << trial;
        // Lists made with selector 2 are compared with the general reference alone.
        if (trial % 3 != 2) {
            ASSERT_EQ(summarise(in), testing::reference_summarise_same_family(in)) << "trial " << trial;
        }
    }
}

// Long lists take the radix-sort path; sorted and reversed inputs test the
// shortcut for lists that are already in order and its absence.
TEST(Summarise, MatchesReferenceOnLongLists) {
    testing::RandomNetworks gen(77);
    for (int trial = 0; trial < 24; ++trial) {
        std::vector<Subnet> in;
        const auto family = trial % 3 == 2 ? Family::V6 : Family::V4;
        const unsigned w = family == Family::V4 ? 32 : 128;
        // Narrow ranges crowd the networks; the whole space exercises every key bit.
        const unsigned bits = trial % 2 ? 16 : w;
        // Odd trials share one random prefix and vary just the low 16 bits; even trials have base
        // 0 and vary all w bits.
        const u128 base = trial % 2 ? gen.bits128() & prefix_mask(w - bits, w) : 0;
        const std::size_t n = 5000 + gen.below(15000);
        for (std::size_t i = 0; i < n; ++i) {
            const u128 addr = base | (gen.bits128() & host_mask(w - bits, w));
            // Prefixes run from w - 10 to w, so /22 to /32 for IPv4 and /118 to /128 for IPv6.
            in.push_back(Subnet::of(family, addr, static_cast<std::uint8_t>(w - gen.below(11))));
        }
        // Adds a tenth more entries as duplicates. The size is read afresh each time, so a copy
        // can be copied again; push_back accepts an element of its own vector even when it
        // reallocates.
        for (std::size_t i = 0; i < n / 10; ++i) in.push_back(in[gen.below(in.size())]);
        if (trial % 4 == 1) std::sort(in.begin(), in.end());
        if (trial % 4 == 3) std::reverse(in.begin(), in.end());
        ASSERT_EQ(summarise(in), testing::reference_summarise(in)) << "trial " << trial;
    }
}

}  // namespace
}  // namespace cidrova
