// Address ranges: the fewest CIDR blocks of a range, against the bit-by-bit
// reference inside small universes and by their properties anywhere in the
// space, and the "FIRST-LAST" text form.
#include <gtest/gtest.h>

#include <random>

#include "cidrova/notation.hpp"
#include "cidrova/ranges.hpp"
#include "printers.hpp"
#include "set_reference.hpp"

namespace cidrova {
namespace {

AddressRange range(const char* text) {
    const auto r = parse_set_entry(text);
    EXPECT_TRUE(r.has_value()) << text;
    return r.value_or(AddressRange{});
}

// The blocks tile the range from its first to its last address, ascending,
// and no two neighbours are the halves of one block: then they are the
// maximal aligned blocks, the fewest there are.
void expect_fewest_blocks(const AddressRange& r, const std::vector<Subnet>& blocks) {
    ASSERT_FALSE(blocks.empty()) << r.to_string();
    EXPECT_LE(blocks.size(), 2u * r.width()) << r.to_string();
    EXPECT_EQ(blocks.front().address(), r.first) << r.to_string();
    EXPECT_EQ(blocks.back().last_address(), r.last) << r.to_string();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].family(), r.family);
        if (i == 0) continue;
        EXPECT_EQ(blocks[i].address(), blocks[i - 1].last_address() + 1) << r.to_string() << " block " << i;
        EXPECT_FALSE(are_siblings(blocks[i - 1], blocks[i])) << r.to_string() << " block " << i;
    }
}

TEST(RangeToCidrs, Table) {
    struct Case {
        const char* range;
        std::vector<std::string> want;
        const char* why;
    };
    const Case cases[] = {
        {"10.0.0.0-10.0.0.255", {"10.0.0.0/24"}, "one aligned block"},
        {"10.0.0.5-10.0.0.5", {"10.0.0.5/32"}, "one address"},
        {"10.0.0.1-10.0.0.6", {"10.0.0.1/32", "10.0.0.2/31", "10.0.0.4/31", "10.0.0.6/32"}, "unaligned at both ends"},
        {"192.168.1.0-192.168.2.255", {"192.168.1.0/24", "192.168.2.0/24"}, "adjacent blocks that are no halves"},
        {"192.168.0.0-192.168.3.255", {"192.168.0.0/22"}, "four /24s are one /22"},
        {"0.0.0.0-255.255.255.255", {"0.0.0.0/0"}, "all of IPv4"},
        {"0.0.0.0-0.0.0.0", {"0.0.0.0/32"}, "the zero address"},
        {"255.255.255.255-255.255.255.255", {"255.255.255.255/32"}, "the all-ones address alone"},
        {"255.255.255.1-255.255.255.255",
         {"255.255.255.1/32", "255.255.255.2/31", "255.255.255.4/30", "255.255.255.8/29", "255.255.255.16/28",
          "255.255.255.32/27", "255.255.255.64/26", "255.255.255.128/25"},
         "up to the all-ones address without wrapping"},
        {"128.0.0.0-255.255.255.255", {"128.0.0.0/1"}, "the top half"},
        {"0.0.0.0-127.255.255.254",
         {"0.0.0.0/2", "64.0.0.0/3", "96.0.0.0/4", "112.0.0.0/5", "120.0.0.0/6", "124.0.0.0/7", "126.0.0.0/8",
          "127.0.0.0/9", "127.128.0.0/10", "127.192.0.0/11", "127.224.0.0/12", "127.240.0.0/13", "127.248.0.0/14",
          "127.252.0.0/15", "127.254.0.0/16", "127.255.0.0/17", "127.255.128.0/18", "127.255.192.0/19",
          "127.255.224.0/20", "127.255.240.0/21", "127.255.248.0/22", "127.255.252.0/23", "127.255.254.0/24",
          "127.255.255.0/25", "127.255.255.128/26", "127.255.255.192/27", "127.255.255.224/28",
          "127.255.255.240/29", "127.255.255.248/30", "127.255.255.252/31", "127.255.255.254/32"},
         "one short of a /1: a block of every size"},
        {":: - ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", {"::/0"}, "all of IPv6"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff/128"}, "the IPv6 all-ones address alone"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffd-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
         {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffd/128", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/127"},
         "up to the IPv6 all-ones address"},
        {"2001:db8::-2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", {"2001:db8::/32"}, "an IPv6 /32"},
        {"::1-::6", {"::1/128", "::2/127", "::4/127", "::6/128"}, "IPv6 unaligned at both ends"},
        {"8000::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", {"8000::/1"}, "the IPv6 top half"},
    };
    for (const Case& c : cases) {
        const AddressRange r = range(c.range);
        const auto got = range_to_cidrs(r);
        EXPECT_EQ(cidr_texts(got), c.want) << c.why;
        expect_fewest_blocks(r, got);
    }
}

TEST(RangeToCidrs, InvalidRangeGivesNothing) {
    struct Case {
        AddressRange r;
        const char* why;
    };
    const Case cases[] = {
        {{Family::V4, 5, 4}, "last before first"},
        {{Family::V4, 0, u128{1} << 32}, "past the IPv4 width"},
        {{Family::V6, U128_MAX, 0}, "IPv6 last before first"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.r.is_valid()) << c.why;
        EXPECT_TRUE(range_to_cidrs(c.r).empty()) << c.why;
    }
}

// A walk stopped by its callback goes no further.
TEST(RangeToCidrs, CallbackStops) {
    std::vector<Subnet> seen;
    const bool finished = for_each_cidr(range("10.0.0.1-10.0.0.6"), [&](const Subnet& s) {
        seen.push_back(s);
        return seen.size() < 2;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(cidr_texts(seen), (std::vector<std::string>{"10.0.0.1/32", "10.0.0.2/31"}));
}

TEST(RangeToCidrs, MatchesBitReference) {
    testing::RandomEntries gen(11);
    for (int trial = 0; trial < 3000; ++trial) {
        const testing::BitSets u = gen.universes();
        const Family f = trial % 2 ? Family::V6 : Family::V4;
        const AddressRange r = gen.entry(u.of(f), {});
        testing::BitUniverse ref(u.of(f).family(), u.of(f).base());
        ref.add(r);
        ASSERT_EQ(range_to_cidrs(r), ref.cidrs()) << r.to_string();
    }
}

// Anywhere in the space, where no bit set reaches: ends of every magnitude,
// the bottom and the top.
TEST(RangeToCidrs, FewestBlocksAnywhere) {
    std::mt19937_64 rng(12);
    const auto random_end = [&](unsigned w) -> u128 {
        const u128 r = (static_cast<u128>(rng()) << 64) | rng();
        switch (rng() % 4) {
            case 0: return 0;
            case 1: return host_mask(0, w);
            default: return r & host_mask(static_cast<unsigned>(w - rng() % (w + 1)), w);
        }
    };
    for (int trial = 0; trial < 20000; ++trial) {
        const Family f = trial % 2 ? Family::V6 : Family::V4;
        const unsigned w = f == Family::V4 ? 32 : 128;
        u128 a = random_end(w);
        u128 b = random_end(w);
        if (b < a) std::swap(a, b);
        const AddressRange r{f, a, b};
        expect_fewest_blocks(r, range_to_cidrs(r));
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(AddressRangeText, Table) {
    struct Case {
        AddressRange r;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {{Family::V4, 0x0A000000u, 0x0A0000FFu}, "10.0.0.0-10.0.0.255", "IPv4 dotted"},
        {{Family::V4, 0, 0xFFFFFFFFu}, "0.0.0.0-255.255.255.255", "all of IPv4"},
        {{Family::V6, 0, U128_MAX}, "::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "all of IPv6"},
        {{Family::V6, (u128{0x20010db8} << 96), (u128{0x20010db8} << 96) | 0xFF}, "2001:db8::-2001:db8::ff",
         "IPv6 compressed"},
        {{Family::V6, U128_MAX - 0x1111, U128_MAX - 1},
         "ffff:ffff:ffff:ffff:ffff:ffff:ffff:eeee-ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe", "the longest text"},
        {{Family::V4, 7, 7}, "0.0.0.7-0.0.0.7", "one address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.to_string(), c.want) << c.why;
        EXPECT_EQ(parse_set_entry(c.want), c.r) << "round trip: " << c.why;
    }
}

TEST(AddressRange, AddressCount) {
    EXPECT_EQ((AddressRange{Family::V4, 0, 0xFFFFFFFFu}.address_count()), u128{1} << 32);
    EXPECT_EQ((AddressRange{Family::V4, 9, 9}.address_count()), 1u);
    // All of IPv6 holds one address more than a u128 counts; counted exactly.
    EXPECT_EQ(to_decimal(AddressRange{Family::V6, 0, U128_MAX}.address_count()), "340282366920938463463374607431768211456");
    EXPECT_EQ(to_decimal(AddressRange{Family::V6, 1, U128_MAX}.address_count()), "340282366920938463463374607431768211455");
    EXPECT_EQ(AddressRange::of(Subnet::of(Family::V6, 0, 64)).address_count(), u128{1} << 64);
}

}  // namespace
}  // namespace cidrova
