// Address sets: union, intersection and difference, merged ranges and the
// aligned blocks inside a set, each against the bit-by-bit reference on
// random lists of both families, with the edge rows (/0, host routes, the
// all-ones address, empty lists, duplicates, nesting, mixed families) in
// tables; and the union against the summariser.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cidrova/notation.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/supernet.hpp"
#include "printers.hpp"
#include "random_networks.hpp"
#include "set_reference.hpp"

namespace cidrova {
namespace {

AddressSet set_of(const std::vector<const char*>& entries) {
    AddressSetBuilder b;
    for (const char* e : entries) {
        const auto r = parse_set_entry(e);
        EXPECT_TRUE(r.has_value()) << e;
        if (r) b.add(*r);
    }
    return b.build();
}

std::vector<Subnet> blocks_of(const AlignedBlocks& blocks) {
    std::vector<Subnet> out;
    blocks.for_each([&](const Subnet& s) { out.push_back(s); });
    return out;
}

using Texts = std::vector<std::string>;

TEST(SetOperations, Table) {
    struct Case {
        std::vector<const char*> a;
        std::vector<const char*> b;
        Texts a_or_b;
        Texts a_and_b;
        Texts a_minus_b;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, {}, {}, {}, "empty lists"},
        {{"10.0.0.0/8"}, {}, {"10.0.0.0/8"}, {}, {"10.0.0.0/8"}, "empty B"},
        {{}, {"10.0.0.0/8"}, {"10.0.0.0/8"}, {}, {}, "empty A"},
        {{"0.0.0.0/0"},
         {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"},
         {"0.0.0.0/0"},
         {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"},
         {"0.0.0.0/5",      "8.0.0.0/7",      "11.0.0.0/8",     "12.0.0.0/6",     "16.0.0.0/4",     "32.0.0.0/3",
          "64.0.0.0/2",     "128.0.0.0/3",    "160.0.0.0/5",    "168.0.0.0/6",    "172.0.0.0/12",   "172.32.0.0/11",
          "172.64.0.0/10",  "172.128.0.0/9",  "173.0.0.0/8",    "174.0.0.0/7",    "176.0.0.0/4",    "192.0.0.0/9",
          "192.128.0.0/11", "192.160.0.0/13", "192.169.0.0/16", "192.170.0.0/15", "192.172.0.0/14", "192.176.0.0/12",
          "192.192.0.0/10", "193.0.0.0/8",    "194.0.0.0/7",    "196.0.0.0/6",    "200.0.0.0/5",    "208.0.0.0/4",
          "224.0.0.0/3"},
         "everything but RFC 1918"},
        {{"10.0.0.0/24"}, {"10.0.0.0/24"}, {"10.0.0.0/24"}, {"10.0.0.0/24"}, {}, "identical"},
        {{"10.0.0.0/24", "10.0.0.0/24"}, {"10.0.0.128/25"}, {"10.0.0.0/24"}, {"10.0.0.128/25"}, {"10.0.0.0/25"},
         "duplicates in A"},
        {{"10.1.0.0/16", "10.0.0.0/8"},
         {"10.1.0.0/16"},
         {"10.0.0.0/8"},
         {"10.1.0.0/16"},
         {"10.0.0.0/16", "10.2.0.0/15", "10.4.0.0/14", "10.8.0.0/13", "10.16.0.0/12", "10.32.0.0/11", "10.64.0.0/10",
          "10.128.0.0/9"},
         "nested inputs, the container second"},
        {{"10.0.0.0/25"}, {"10.0.0.128/25"}, {"10.0.0.0/24"}, {}, {"10.0.0.0/25"}, "touching halves join"},
        {{"10.0.0.1-10.0.0.6"},
         {"10.0.0.4/30"},
         {"10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/30"},
         {"10.0.0.4/31", "10.0.0.6/32"},
         {"10.0.0.1/32", "10.0.0.2/31"},
         "a range cut by a network"},
        {{"255.255.255.0/24"},
         {"255.255.255.255"},
         {"255.255.255.0/24"},
         {"255.255.255.255/32"},
         {"255.255.255.0/25", "255.255.255.128/26", "255.255.255.192/27", "255.255.255.224/28", "255.255.255.240/29",
          "255.255.255.248/30", "255.255.255.252/31", "255.255.255.254/32"},
         "the all-ones address"},
        {{"0.0.0.0/0"}, {"0.0.0.0/0"}, {"0.0.0.0/0"}, {"0.0.0.0/0"}, {}, "all of IPv4 on both sides"},
        {{"0.0.0.0"}, {"0.0.0.0/0"}, {"0.0.0.0/0"}, {"0.0.0.0/32"}, {}, "a /32 inside the /0"},
        {{"::/0"}, {"8000::/1"}, {"::/0"}, {"8000::/1"}, {"::/1"}, "all of IPv6"},
        {{"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff00/120"},
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff00/120"},
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff/128"},
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff00/121", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff80/122",
          "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffc0/123", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffe0/124",
          "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fff0/125", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fff8/126",
          "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffc/127", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/128"},
         "the IPv6 all-ones address"},
        {{"::/0"}, {"::/0", "::1"}, {"::/0"}, {"::/0"}, {}, "a /128 inside the IPv6 /0"},
        {{"10.0.0.0/8", "2001:db8::/32"},
         {"::a00:0/104"},
         {"10.0.0.0/8", "::a00:0/104", "2001:db8::/32"},
         {},
         {"10.0.0.0/8", "2001:db8::/32"},
         "same numbers, different families"},
        {{"2001:db8::/32", "10.0.0.0/8"},
         {"2001:db8:8000::/33", "10.0.0.0/9"},
         {"10.0.0.0/8", "2001:db8::/32"},
         {"10.0.0.0/9", "2001:db8:8000::/33"},
         {"10.128.0.0/9", "2001:db8::/33"},
         "both families, IPv4 first"},
        {{"0.0.0.0/0", "::/0"}, {"::/0"}, {"0.0.0.0/0", "::/0"}, {"::/0"}, {"0.0.0.0/0"}, "/0 of each family"},
        {{"192.168.1.0/24", "192.168.2.0/24"},
         {"192.168.1.255-192.168.2.0"},
         {"192.168.1.0/24", "192.168.2.0/24"},
         {"192.168.1.255/32", "192.168.2.0/32"},
         {"192.168.1.0/25", "192.168.1.128/26", "192.168.1.192/27", "192.168.1.224/28", "192.168.1.240/29",
          "192.168.1.248/30", "192.168.1.252/31", "192.168.1.254/32", "192.168.2.1/32", "192.168.2.2/31",
          "192.168.2.4/30", "192.168.2.8/29", "192.168.2.16/28", "192.168.2.32/27", "192.168.2.64/26",
          "192.168.2.128/25"},
         "a range across a boundary that is no block boundary"},
    };
    for (const Case& c : cases) {
        const AddressSet a = set_of(c.a);
        const AddressSet b = set_of(c.b);
        EXPECT_EQ(cidr_texts(set_union(a, b).cidrs()), c.a_or_b) << "union: " << c.why;
        EXPECT_EQ(cidr_texts(set_union(b, a).cidrs()), c.a_or_b) << "union reversed: " << c.why;
        EXPECT_EQ(cidr_texts(set_intersection(a, b).cidrs()), c.a_and_b) << "intersection: " << c.why;
        EXPECT_EQ(cidr_texts(set_intersection(b, a).cidrs()), c.a_and_b) << "intersection reversed: " << c.why;
        EXPECT_EQ(cidr_texts(set_difference(a, b).cidrs()), c.a_minus_b) << "difference: " << c.why;
    }
}

TEST(MergedRanges, Table) {
    struct Case {
        std::vector<const char*> in;
        Texts want;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, "empty"},
        {{"10.0.0.0/24", "10.0.1.0/24", "10.0.3.0/24"}, {"10.0.0.0-10.0.1.255", "10.0.3.0-10.0.3.255"},
         "touching networks join, a gap stays"},
        {{"10.0.1.0/24", "10.0.0.0/23", "10.0.0.7"}, {"10.0.0.0-10.0.1.255"}, "nested, any order"},
        {{"255.255.255.255/32", "255.255.255.254/32"}, {"255.255.255.254-255.255.255.255"}, "top of IPv4"},
        {{"2001:db8::2", "2001:db8::/127", "10.0.0.0/8"}, {"10.0.0.0-10.255.255.255", "2001:db8::-2001:db8::2"},
         "IPv4 first"},
        {{"::/0", "::1"}, {"::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}, "all of IPv6"},
        {{"0.0.0.0/0", "::/0"}, {"0.0.0.0-255.255.255.255", "::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
         "families never join"},
        {{"2001:db8:0:1::/64", "2001:db8::/64"}, {"2001:db8::-2001:db8:0:1:ffff:ffff:ffff:ffff"}, "two /64s touch"},
        {{"2001:db8::/64", "2001:db8:0:1::/120", "2001:db8:0:2::/64"},
         {"2001:db8::-2001:db8:0:1::ff", "2001:db8:0:2::-2001:db8:0:2:ffff:ffff:ffff:ffff"},
         "a /120 touching a /64"},
        {{"2001:db8:0:1::/120", "2001:db8::/63"}, {"2001:db8::-2001:db8:0:1:ffff:ffff:ffff:ffff"},
         "a /120 inside a /63"},
        {{"ffff:ffff:ffff:ffff::/64", "ffff:ffff:ffff:fffe::/64"},
         {"ffff:ffff:ffff:fffe::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}, "the top /64s"},
    };
    for (const Case& c : cases) {
        std::vector<Subnet> in;
        for (const char* t : c.in) in.push_back(Subnet::parse(t).value_or(Subnet{}));
        EXPECT_EQ(range_texts(merged_ranges(in)), c.want) << c.why;
    }
}

TEST(RangesToCidrs, UnionOfRanges) {
    const std::vector<AddressRange> in = {
        {Family::V6, 0, 5},
        {Family::V4, 0x0A000005u, 0x0A000009u},
        {Family::V4, 0x0A000001u, 0x0A000006u},
    };
    EXPECT_EQ(cidr_texts(ranges_to_cidrs(in)),
              (Texts{"10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/30", "10.0.0.8/31", "::/126", "::4/127"}));
}

TEST(AddressSetBuilder, InvalidRangesAddNothing) {
    AddressSetBuilder b;
    b.add(AddressRange{Family::V4, 9, 8});
    b.add(AddressRange{Family::V4, 0, u128{1} << 32});
    b.add(AddressRange{Family::V6, 1, 0});
    EXPECT_EQ(b.size(), 0u);
    EXPECT_TRUE(b.build().empty());
}

TEST(AddressSetBuilder, BuildLeavesItEmpty) {
    AddressSetBuilder b;
    b.add(Subnet::of(Family::V4, 0x0A000000u, 8));
    b.add(Subnet::of(Family::V6, 0, 0));
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(b.build().range_count(), 2u);
    EXPECT_EQ(b.size(), 0u);
    b.add(Subnet::of(Family::V4, 0, 32));
    EXPECT_EQ(cidr_texts(b.build().cidrs()), Texts{"0.0.0.0/32"});
}

TEST(AddressSet, CountsAndMembership) {
    const AddressSet s = set_of({"10.0.0.0/24", "10.0.1.0-10.0.1.9", "255.255.255.255", "::/0"});
    EXPECT_EQ(s.range_count(), 3u);
    EXPECT_EQ(s.range_count(Family::V4), 2u);
    EXPECT_EQ(s.range(2), (AddressRange{Family::V6, 0, U128_MAX}));
    EXPECT_EQ(s.address_count(Family::V4), 267u);
    EXPECT_EQ(to_decimal(s.address_count(Family::V6)), "340282366920938463463374607431768211456") << "2^128, exactly";
    // One address fewer is a different count.
    const AddressSet all_but_one = set_difference(s, set_of({"::1"}));
    EXPECT_EQ(to_decimal(all_but_one.address_count(Family::V6)), "340282366920938463463374607431768211455");
    EXPECT_EQ(s.cidr_count(), 5u);  // 10.0.0.0/23 cannot be: the second /24 is partial
    struct Case {
        Family f;
        u128 a;
        bool want;
        const char* why;
    };
    const Case cases[] = {
        {Family::V4, 0x0A000000u, true, "first address"},
        {Family::V4, 0x0A000109u, true, "last address of the range"},
        {Family::V4, 0x0A00010Au, false, "just past the range"},
        {Family::V4, 0x09FFFFFFu, false, "just before"},
        {Family::V4, 0xFFFFFFFFu, true, "the all-ones address"},
        {Family::V4, u128{1} << 32, false, "past the IPv4 width"},
        {Family::V6, U128_MAX, true, "IPv6 /0"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.contains(c.f, c.a), c.want) << c.why;
    EXPECT_FALSE(AddressSet().contains(Family::V4, 0)) << "empty set";
}

TEST(AlignedBlocks, Table) {
    struct Case {
        std::vector<const char*> set;
        std::vector<const char*> used;
        unsigned prefix;
        Texts want;
        const char* why;
    };
    const Case cases[] = {
        {{"10.0.0.0/24"}, {}, 26, {"10.0.0.0/26", "10.0.0.64/26", "10.0.0.128/26", "10.0.0.192/26"}, "a /24 as /26s"},
        {{"10.0.0.0/24"}, {}, 24, {"10.0.0.0/24"}, "the block itself"},
        {{"10.0.0.0/24"}, {}, 23, {}, "larger than the set"},
        {{"10.0.0.0/24"},
         {"10.0.0.64/27"},
         27,
         {"10.0.0.0/27", "10.0.0.32/27", "10.0.0.96/27", "10.0.0.128/27", "10.0.0.160/27", "10.0.0.192/27",
          "10.0.0.224/27"},
         "the free /27s"},
        {{"10.0.0.1-10.0.0.14"}, {}, 30, {"10.0.0.4/30", "10.0.0.8/30"}, "partial blocks at both ends left out"},
        {{"10.0.0.0/25", "10.0.0.128/25"}, {}, 24, {"10.0.0.0/24"}, "a block across two inputs"},
        {{"255.255.255.252/30"},
         {},
         32,
         {"255.255.255.252/32", "255.255.255.253/32", "255.255.255.254/32", "255.255.255.255/32"},
         "up to the all-ones address"},
        {{"255.255.255.253-255.255.255.255"}, {}, 31, {"255.255.255.254/31"}, "rounding up at the top"},
        {{"255.255.255.255"}, {}, 31, {}, "rounding up past the top finds nothing"},
        {{"0.0.0.0/0"}, {}, 0, {"0.0.0.0/0"}, "all of IPv4 as one /0"},
        {{"::/0"}, {}, 0, {"::/0"}, "all of IPv6 as one /0"},
        {{"::/0"}, {"::"}, 0, {}, "no IPv6 /0 once one address is gone"},
        {{"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffd-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
         {},
         127,
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/127"},
         "IPv6 top"},
        {{"10.0.0.0/30", "2001:db8::/126"}, {}, 127, {"2001:db8::/127", "2001:db8::2/127"}, "no IPv4 block longer than 32"},
        {{"0.0.0.0/1", "::/1"}, {}, 1, {"0.0.0.0/1", "::/1"}, "both families, IPv4 first"},
        {{"0.0.0.0/0", "::/0"}, {}, 129, {}, "longer than any width"},
        {{}, {}, 24, {}, "empty set"},
    };
    for (const Case& c : cases) {
        const AddressSet s = set_difference(set_of(c.set), set_of(c.used));
        const AlignedBlocks blocks(s, static_cast<std::uint8_t>(c.prefix));
        const auto listed = blocks_of(blocks);
        EXPECT_EQ(cidr_texts(listed), c.want) << c.why;
        EXPECT_EQ(blocks.size(), c.want.size()) << c.why;
        EXPECT_EQ(blocks.empty(), c.want.empty()) << c.why;
        for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(blocks[i], listed[i]) << c.why << " #" << i;
        const auto first = first_aligned_block(s, static_cast<std::uint8_t>(c.prefix));
        EXPECT_EQ(first.has_value(), !c.want.empty()) << c.why;
        if (first && !listed.empty()) {
            EXPECT_EQ(*first, listed.front()) << c.why;
        }
    }
}

// Counts too large to list: indexing reaches either end, and a count of
// 2^128 is exact.
TEST(AlignedBlocks, HugeCounts) {
    const AlignedBlocks v4(set_of({"0.0.0.0/0"}), 32);
    EXPECT_EQ(v4.size(), u128{1} << 32);
    EXPECT_EQ(v4[0].cidr(), "0.0.0.0/32");
    EXPECT_EQ(v4[(u128{1} << 32) - 1].cidr(), "255.255.255.255/32");

    const AddressSet parent = AddressSet::of(Subnet::of(Family::V4, 0x0A000000u, 8));
    const AlignedBlocks free30(set_difference(parent, set_of({"10.0.0.0/24", "10.200.0.0/16"})), 30);
    EXPECT_EQ(free30.size(), (u128{1} << 22) - 64 - (1u << 14));
    EXPECT_EQ(free30[0].cidr(), "10.0.1.0/30");
    EXPECT_EQ(free30[free30.size().saturated() - 1].cidr(), "10.255.255.252/30");

    const AlignedBlocks v6(set_of({"::/0", "10.0.0.0/31"}), 128);
    EXPECT_EQ(to_decimal(v6.size()), "340282366920938463463374607431768211456") << "2^128 + 0, exactly";
    EXPECT_EQ(v6[0].cidr(), "::/128") << "no IPv4 block at /128";
    EXPECT_EQ(v6[U128_MAX - 1].cidr(), "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/128");

    // Streaming stops when asked, after exactly as many blocks.
    std::size_t seen = 0;
    EXPECT_FALSE(v6.for_each([&](const Subnet&) { return ++seen < 1000; }));
    EXPECT_EQ(seen, 1000u);
}

// Everything a set, its operations and its blocks give, against the bit set
// of the same entries: ranges, CIDR blocks, counts, membership.
void expect_same_set(const AddressSet& got, const testing::BitSets& want, const char* what, int trial) {
    ASSERT_EQ(got.ranges(), want.ranges()) << what << ", trial " << trial;
    ASSERT_EQ(got.cidrs(), want.cidrs()) << what << ", trial " << trial;
    EXPECT_EQ(got.address_count(Family::V4), want.v4.count()) << what << ", trial " << trial;
    EXPECT_EQ(got.address_count(Family::V6), want.v6.count()) << what << ", trial " << trial;
}

TEST(SetOperations, MatchBitReference) {
    testing::RandomEntries gen(13);
    for (int trial = 0; trial < 3000; ++trial) {
        const testing::BitSets u = gen.universes();
        const int families = trial % 3;
        const auto a_list = gen.list(u, 30, families);
        const auto b_list = gen.list(u, 30, trial % 5 == 0 ? 2 : families);
        testing::BitSets a_ref = u;
        testing::BitSets b_ref = u;
        for (const AddressRange& r : a_list) a_ref.add(r);
        for (const AddressRange& r : b_list) b_ref.add(r);
        const AddressSet a = AddressSet::of(a_list);
        const AddressSet b = AddressSet::of(b_list);

        expect_same_set(a, a_ref, "A", trial);
        expect_same_set(set_union(a, b), a_ref.united(b_ref), "A or B", trial);
        expect_same_set(set_intersection(a, b), a_ref.intersected(b_ref), "A and B", trial);
        expect_same_set(set_difference(a, b), a_ref.without(b_ref), "A minus B", trial);
        expect_same_set(set_difference(b, a), b_ref.without(a_ref), "B minus A", trial);

        // Membership at and around every edge of every entry.
        for (const AddressRange& r : a_list) {
            for (const u128 x : {r.first - 1, r.first, r.last, r.last + 1}) {
                const auto& ref = a_ref.of(r.family);
                EXPECT_EQ(a.contains(r.family, x), ref.has(x)) << "trial " << trial;
            }
        }

        // Blocks of a size the universe can hold, and of one it cannot.
        const testing::BitSets free_ref = a_ref.without(b_ref);
        const AddressSet free = set_difference(a, b);
        const unsigned prefix = trial % 7 == 0 ? static_cast<unsigned>(gen.below(129))
                                : trial % 2   ? 128 - static_cast<unsigned>(gen.below(13))
                                              : 32 - static_cast<unsigned>(gen.below(13));
        const AlignedBlocks blocks(free, static_cast<std::uint8_t>(prefix));
        const auto want = free_ref.blocks(prefix);
        ASSERT_EQ(blocks_of(blocks), want) << "blocks /" << prefix << ", trial " << trial;
        ASSERT_EQ(blocks.size(), want.size()) << "trial " << trial;
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(blocks[i], want[i]) << "trial " << trial;
        const auto first = first_aligned_block(free, static_cast<std::uint8_t>(prefix));
        ASSERT_EQ(first.has_value(), !want.empty()) << "trial " << trial;
        if (first) {
            ASSERT_EQ(*first, want.front()) << "trial " << trial;
        }
    }
}

// Lists long enough for the radix sort, in random, ascending and descending
// order, with the universe's entries crowded.
TEST(SetOperations, MatchBitReferenceOnLongLists) {
    testing::RandomEntries gen(14);
    for (int trial = 0; trial < 12; ++trial) {
        const testing::BitSets u = gen.universes();
        std::vector<AddressRange> a_list;
        std::vector<AddressRange> b_list;
        for (int i = 0; i < 6000; ++i) {
            const Family f = gen.below(3) == 0 ? Family::V6 : Family::V4;
            (i % 2 ? b_list : a_list).push_back(gen.entry(u.of(f), {}));
        }
        const auto by_first = [](const AddressRange& x, const AddressRange& y) { return x.first < y.first; };
        if (trial % 3 == 1) std::sort(a_list.begin(), a_list.end(), by_first);
        if (trial % 3 == 2) std::sort(a_list.rbegin(), a_list.rend(), by_first);
        testing::BitSets a_ref = u;
        testing::BitSets b_ref = u;
        for (const AddressRange& r : a_list) a_ref.add(r);
        for (const AddressRange& r : b_list) b_ref.add(r);
        const AddressSet a = AddressSet::of(a_list);
        const AddressSet b = AddressSet::of(b_list);
        expect_same_set(set_union(a, b), a_ref.united(b_ref), "A or B", trial);
        expect_same_set(set_intersection(a, b), a_ref.intersected(b_ref), "A and B", trial);
        expect_same_set(set_difference(a, b), a_ref.without(b_ref), "A minus B", trial);
    }
}

// The CIDR blocks of a set of networks are exactly the summary routes, on
// lists that hold /0s, the top of the space and both families.
TEST(SetUnion, EqualsSummarise) {
    testing::RandomNetworks gen(15);
    for (int trial = 0; trial < 10000; ++trial) {
        const auto list = gen.list(40, trial % 3);
        ASSERT_EQ(AddressSet::of(list).cidrs(), summarise(list)) << "trial " << trial;
        // Split in two and united, the same.
        const auto half = static_cast<std::ptrdiff_t>(list.size() / 2);
        const std::vector<Subnet> x(list.begin(), list.begin() + half);
        const std::vector<Subnet> y(list.begin() + half, list.end());
        ASSERT_EQ(set_union(AddressSet::of(x), AddressSet::of(y)).cidrs(), summarise(list)) << "trial " << trial;
    }
}

// Long lists over the whole space reach every digit of the radix sort.
TEST(SetUnion, EqualsSummariseOnLongLists) {
    std::mt19937_64 rng(16);
    for (int trial = 0; trial < 8; ++trial) {
        std::vector<Subnet> list;
        for (int i = 0; i < 20000; ++i) {
            const Family f = trial % 4 == 3 ? Family::V6 : Family::V4;
            const unsigned w = f == Family::V4 ? 32 : 128;
            const u128 addr = (static_cast<u128>(rng()) << 64) | rng();
            list.push_back(Subnet::of(f, addr, static_cast<std::uint8_t>(w - rng() % (trial % 2 ? 20 : 4))));
        }
        ASSERT_EQ(AddressSet::of(list).cidrs(), summarise(list)) << "trial " << trial;
    }
    // IPv6 networks of a routing table (/16 to /64): their packed keys vary
    // in 40 to 58 bits, four to six passes of the radix sort.
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<Subnet> list;
        const unsigned top_fixed = 3 * static_cast<unsigned>(trial);  // 2000::/3 and narrower
        for (int i = 0; i < 30000; ++i) {
            const u128 addr = ((static_cast<u128>(rng()) << 64) | rng()) >> top_fixed | (static_cast<u128>(1) << 125);
            list.push_back(Subnet::of(Family::V6, addr, static_cast<std::uint8_t>(16 + rng() % 49)));
        }
        ASSERT_EQ(AddressSet::of(list).cidrs(), summarise(list)) << "table trial " << trial;
    }
}

// IPv6 items are built in three forms (blocks up to /58 packed in one word,
// other ranges on /64 boundaries as two halves, the rest whole) and merged:
// lists of all three crowded around /64 boundaries (at the bottom, the top
// or anywhere in the space) give the summary routes, and ranges give the
// union of their own blocks.
TEST(SetUnion, AcrossTheSixtyFourBitBoundary) {
    std::mt19937_64 rng(17);
    const auto pick = [&](std::uint64_t n) { return rng() % n; };
    for (int trial = 0; trial < 4000; ++trial) {
        const u128 region = pick(3) == 0 ? 0 : pick(2) == 0 ? U128_MAX : (static_cast<u128>(rng()) << 64) | rng();
        const u128 base = region & ~((static_cast<u128>(1) << 72) - 1);  // 256 /64s
        const auto address = [&] {
            const u128 block = static_cast<u128>(pick(256)) << 64;
            const std::uint64_t low = pick(3) == 0 ? 0 : pick(3) == 0 ? ~std::uint64_t{0} - pick(8) : pick(64);
            return base | block | low;
        };
        std::vector<Subnet> networks;
        std::vector<AddressRange> ranges;
        const std::size_t n = pick(24);
        for (std::size_t i = 0; i < n; ++i) {
            const auto prefix = static_cast<std::uint8_t>(pick(3) == 0 ? 120 + pick(9) : 54 + pick(11));
            networks.push_back(Subnet::of(Family::V6, address(), pick(40) == 0 ? 0 : prefix));
            u128 a = address();
            u128 b = pick(2) ? address() : a | ~std::uint64_t{0};
            if (b < a) std::swap(a, b);
            ranges.push_back({Family::V6, a, b});
        }
        ASSERT_EQ(AddressSet::of(networks).cidrs(), summarise(networks)) << "trial " << trial;
        std::vector<Subnet> blocks;
        for (const AddressRange& r : ranges) {
            for (const Subnet& s : range_to_cidrs(r)) blocks.push_back(s);
        }
        ASSERT_EQ(AddressSet::of(ranges).cidrs(), summarise(blocks)) << "trial " << trial;
    }
}

}  // namespace
}  // namespace cidrova
