#include <gtest/gtest.h>

#include <random>

#include "cidrova/subnet.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

using K = SubnetParseError::Kind;

TEST(SubnetParse, Table) {
    struct Case {
        const char* in;
        std::expected<const char*, SubnetParseError> want;  // CIDR text on success
        const char* why;
    };
    const auto err = [](SubnetParseError e) { return std::unexpected(e); };
    const Case cases[] = {
        {"192.168.1.77/24", "192.168.1.0/24", "host bits cleared"},
        {"  10.1.2.3 / 8  ", "10.0.0.0/8", "spaces around the slash and the ends"},
        {"10.0.0.1", "10.0.0.1/32", "no prefix: a host"},
        {"2001:db8::1/32", "2001:db8::/32", "IPv6 cleared"},
        {"::1", "::1/128", "IPv6 host"},
        {"10.1.2.3/0", "0.0.0.0/0", "prefix 0 clears everything"},
        {"10.0.0.0/+8", "10.0.0.0/8", "plus sign"},
        {"10.0.0.0/008", "10.0.0.0/8", "leading zeros"},
        {"::/0", "::/0", "IPv6 /0"},
        {"ffff::ffff/128", "ffff::ffff/128", "IPv6 /128 keeps every bit"},
        {"\xE3\x80\x80" "10.0.0.0/8\xC2\xA0", "10.0.0.0/8", "Unicode white space at the ends"},
        {"", err(SubnetParseError::of(K::Empty)), "empty"},
        {"   ", err(SubnetParseError::of(K::Empty)), "spaces"},
        {"/24", err(SubnetParseError::of(Ipv4ParseError::Empty)), "no address"},
        {"10.0.0.0/", err(SubnetParseError::of(K::InvalidPrefix)), "empty prefix"},
        {"10.0.0.0/ ", err(SubnetParseError::of(K::InvalidPrefix)), "blank prefix"},
        {"10.0.0.0/x", err(SubnetParseError::of(K::InvalidPrefix)), "letter prefix"},
        {"10.0.0.0/+", err(SubnetParseError::of(K::InvalidPrefix)), "lone plus"},
        {"10.0.0.0/-1", err(SubnetParseError::of(K::InvalidPrefix)), "negative"},
        {"10.0.0.0/33", err(SubnetParseError::of(K::PrefixOutOfRange)), "above 32"},
        {"10.0.0.0/255", err(SubnetParseError::of(K::PrefixOutOfRange)), "largest u8"},
        {"10.0.0.0/256", err(SubnetParseError::of(K::InvalidPrefix)), "not a u8"},
        {"::/129", err(SubnetParseError::of(K::PrefixOutOfRange)), "above 128"},
        {"10.0.0/40", err(SubnetParseError::of(Ipv4ParseError::TooFewOctets)), "address judged first"},
        {"10.0.0.256/8", err(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange)), "bad octet"},
        {"1::2::3/64", err(SubnetParseError::of(Ipv6ParseError::MultipleDoubleColon)), "bad IPv6"},
        {"10.0.0.1/8/8", err(SubnetParseError::of(Ipv4ParseError::InvalidFormat)), "last slash splits"},
        {"10.0.0.0/8/8", err(SubnetParseError::of(Ipv4ParseError::InvalidFormat)), "part 0/8 is no number"},
        {"fe80::1%eth0/64", err(SubnetParseError::of(Ipv6ParseError::ZoneIndex)), "zone index"},
        {"10.0.0.1 8", err(SubnetParseError::of(Ipv4ParseError::InvalidFormat)), "space instead of slash"},
    };
    for (const Case& c : cases) {
        const auto got = Subnet::parse(c.in);
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why;
            EXPECT_EQ(got->cidr(), *c.want) << c.why;
            EXPECT_EQ(Subnet::parse(got->cidr()), got) << c.why;
        } else {
            ASSERT_FALSE(got.has_value()) << c.why;
            EXPECT_EQ(got.error(), c.want.error()) << c.why;
        }
    }
}

TEST(SubnetText, DerivedValues) {
    struct Case {
        const char* in;
        const char* first;
        const char* last;
        const char* last_addr;
        std::optional<std::string> broadcast, mask, wildcard;
        const char* hex;
        const char* total;
        const char* usable;
    };
    const std::string h16(16, 'F'), z16(16, '0');
    const std::string hex64 = "0x" + h16 + z16;
    const std::string hex0 = "0x" + std::string(32, '0');
    const std::string hex128 = "0x" + std::string(32, 'F');
    const char* all_ones = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
    const char* max128 = "340,282,366,920,938,463,463,374,607,431,768,211,456";
    const std::string hex127 = "0x" + std::string(31, 'F') + "E";
    const std::string hex126 = "0x" + std::string(31, 'F') + "C";
    const Case cases[] = {
        {"192.168.1.0/24", "192.168.1.1", "192.168.1.254", "192.168.1.255", "192.168.1.255", "255.255.255.0",
         "0.0.0.255", "0xFFFFFF00", "256", "254"},
        {"10.0.0.0/31", "10.0.0.0", "10.0.0.1", "10.0.0.1", std::nullopt, "255.255.255.254", "0.0.0.1",
         "0xFFFFFFFE", "2", "2"},
        {"10.0.0.5/32", "10.0.0.5", "10.0.0.5", "10.0.0.5", std::nullopt, "255.255.255.255", "0.0.0.0",
         "0xFFFFFFFF", "1", "1"},
        {"10.0.0.4/30", "10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.7", "255.255.255.252", "0.0.0.3",
         "0xFFFFFFFC", "4", "2"},
        {"0.0.0.0/0", "0.0.0.1", "255.255.255.254", "255.255.255.255", "255.255.255.255", "0.0.0.0",
         "255.255.255.255", "0x00000000", "4,294,967,296", "4,294,967,294"},
        {"2001:db8::/64", "2001:db8::1", "2001:db8::ffff:ffff:ffff:ffff", "2001:db8::ffff:ffff:ffff:ffff",
         std::nullopt, std::nullopt, std::nullopt, hex64.c_str(), "18,446,744,073,709,551,616",
         "18,446,744,073,709,551,616"},
        {"::/0", "::1", all_ones, all_ones, std::nullopt, std::nullopt, std::nullopt, hex0.c_str(), max128, max128},
        {"2001:db8::5/128", "2001:db8::5", "2001:db8::5", "2001:db8::5", std::nullopt, std::nullopt, std::nullopt,
         hex128.c_str(), "1", "1"},
        // RFC 6164: both addresses of a point-to-point /127 are usable, as in
        // an IPv4 /31, so the two hosts are the two addresses.
        {"2001:db8::/127", "2001:db8::", "2001:db8::1", "2001:db8::1", std::nullopt, std::nullopt,
         std::nullopt, hex127.c_str(), "2", "2"},
        // Wider IPv6 networks skip the Subnet-Router anycast address (RFC
        // 4291 2.6.1), the network address itself.
        {"2001:db8::/126", "2001:db8::1", "2001:db8::3", "2001:db8::3", std::nullopt, std::nullopt,
         std::nullopt, hex126.c_str(), "4", "4"},
    };
    for (const Case& c : cases) {
        const Subnet s = net(c.in);
        EXPECT_EQ(s.first_host_str(), c.first) << c.in;
        EXPECT_EQ(s.last_host_str(), c.last) << c.in;
        EXPECT_EQ(s.last_addr_str(), c.last_addr) << c.in;
        EXPECT_EQ(s.broadcast_str(), c.broadcast) << c.in;
        EXPECT_EQ(s.mask_str(), c.mask) << c.in;
        EXPECT_EQ(s.wildcard_str(), c.wildcard) << c.in;
        EXPECT_EQ(s.hex_mask(), c.hex) << c.in;
        EXPECT_EQ(s.total_addresses_str(), c.total) << c.in;
        EXPECT_EQ(s.usable_hosts_str(), c.usable) << c.in;
        EXPECT_EQ(s.network_addr_str() + "/" + std::to_string(s.prefix()), s.cidr()) << c.in;
    }
}

TEST(SubnetCounts, AgreeWithShiftsForEveryPrefix) {
    for (unsigned p = 0; p <= 32; ++p) {
        const Subnet s = Subnet::v4(Ipv4Address(0x0A000000u), static_cast<std::uint8_t>(p));
        const std::uint64_t total = std::uint64_t{1} << (32 - p);
        EXPECT_TRUE(s.total_addresses() == total) << p;
        const std::uint64_t usable = p == 32 ? 1 : p == 31 ? 2 : total - 2;
        EXPECT_TRUE(s.usable_hosts() == usable) << p;
        EXPECT_EQ(s.total_addresses_str(), format_with_commas(total)) << p;
        // The mask has exactly p leading ones.
        EXPECT_EQ(*s.mask_str(), Ipv4Address(p ? static_cast<std::uint32_t>(~0u << (32 - p)) : 0u).to_string());
    }
    for (unsigned p = 0; p <= 128; ++p) {
        const Subnet s = Subnet::v6(Ipv6Address(U128_MAX), static_cast<std::uint8_t>(p));
        const Count total = p == 0 ? Count::all() : Count(static_cast<u128>(1) << (128 - p));
        EXPECT_EQ(s.total_addresses(), total) << p;
        EXPECT_EQ(s.usable_hosts(), total) << p;
        EXPECT_TRUE(s.address() == (p ? U128_MAX << (128 - p) : 0)) << p;
        EXPECT_TRUE(s.last_address() == U128_MAX) << p;
    }
}

TEST(FormatWithCommas, Table) {
    struct Case {
        Count in;
        const char* want;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {65536, "65,536"},
        {1000000, "1,000,000"},
        {10000000000000000000ull, "10,000,000,000,000,000,000"},
        {U128_MAX, "340,282,366,920,938,463,463,374,607,431,768,211,455"},
        {Count::all(), "340,282,366,920,938,463,463,374,607,431,768,211,456"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_with_commas(c.in), c.want);
    EXPECT_EQ(to_decimal(U128_MAX), "340282366920938463463374607431768211455");
    EXPECT_EQ(to_decimal(static_cast<u128>(1) << 64), "18446744073709551616");
    EXPECT_EQ(to_decimal(Count::all()), "340282366920938463463374607431768211456");
}

// 2^128 is one more than the largest u128: it orders above it and is never
// mistaken for it, and sums and multiples stop there.
TEST(Count, TwoToThe128) {
    EXPECT_LT(Count(U128_MAX), Count::all());
    EXPECT_NE(Count(U128_MAX), Count::all());
    EXPECT_EQ(Count::pow2(128), Count::all());
    EXPECT_EQ(Count::pow2(127), Count(u128{1} << 127));
    EXPECT_EQ(Count::span(0, U128_MAX), Count::all());
    EXPECT_EQ(Count::span(1, U128_MAX), Count(U128_MAX));
    EXPECT_EQ(Count::span(5, 5), Count(1));
    EXPECT_EQ(Count(U128_MAX) + Count(1), Count::all());
    EXPECT_EQ(Count::pow2(127) + Count::pow2(127), Count::all());
    EXPECT_EQ(Count(3) + Count(4), Count(7));
    EXPECT_EQ(Count(2).times_pow2(127), Count::all());
    EXPECT_EQ(Count(1).times_pow2(128), Count::all());
    EXPECT_EQ(Count(0).times_pow2(128), Count(0));
    EXPECT_EQ(Count(3).times_pow2(4), Count(48));
    EXPECT_EQ(Count::all().saturated(), U128_MAX);
    EXPECT_EQ(Count::all().to_double(), 0x1p128);
}

TEST(SubnetEnumerate, Table) {
    struct Case {
        const char* in;
        unsigned to;
        std::expected<std::size_t, SplitError> count;
        const char* first;
        const char* last;
    };
    const auto refused = [](SplitError e) { return std::unexpected(e); };
    const Case cases[] = {
        {"192.168.0.0/24", 26, 4, "192.168.0.0/26", "192.168.0.192/26"},
        {"192.168.0.0/24", 24, 1, "192.168.0.0/24", "192.168.0.0/24"},
        {"192.168.0.0/24", 23, refused(SplitError::PrefixOutOfRange), nullptr, nullptr},
        {"192.168.0.0/24", 33, refused(SplitError::PrefixOutOfRange), nullptr, nullptr},
        {"10.0.0.0/8", 24, 65536, "10.0.0.0/24", "10.255.255.0/24"},
        {"10.0.0.0/8", 25, refused(SplitError::TooManySubnets), nullptr, nullptr},
        {"0.0.0.0/16", 32, 65536, "0.0.0.0/32", "0.0.255.255/32"},
        {"255.255.255.255/32", 32, 1, "255.255.255.255/32", "255.255.255.255/32"},
        {"0.0.0.0/0", 0, 1, "0.0.0.0/0", "0.0.0.0/0"},
        {"2001:db8::/48", 64, 65536, "2001:db8::/64", "2001:db8:0:ffff::/64"},
        {"ffff::/112", 128, 65536, "ffff::/128", "ffff::ffff/128"},
        {"::/0", 16, 65536, "::/16", "ffff::/16"},
        // The whole IPv6 space kept whole: one subnet of 2^128 addresses.
        {"::/0", 0, 1, "::/0", "::/0"},
        {"::/0", 17, refused(SplitError::TooManySubnets), nullptr, nullptr},
        {"::/0", 128, refused(SplitError::TooManySubnets), nullptr, nullptr},
        {"::/64", 129, refused(SplitError::PrefixOutOfRange), nullptr, nullptr},
        {"::/64", 63, refused(SplitError::PrefixOutOfRange), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto got = net(c.in).enumerate(static_cast<std::uint8_t>(c.to));
        if (!c.count) {
            ASSERT_FALSE(got.has_value()) << c.in << " to " << c.to;
            EXPECT_EQ(got.error(), c.count.error()) << c.in << " to " << c.to;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.in << " to " << c.to;
        ASSERT_EQ(got->size(), *c.count);
        EXPECT_EQ(got->capacity(), *c.count) << "allocated once, exactly";
        EXPECT_EQ(got->front().cidr(), c.first);
        EXPECT_EQ(got->back().cidr(), c.last);
        for (std::size_t i = 1; i < got->size(); ++i) {
            ASSERT_TRUE((*got)[i].address() == (*got)[i - 1].last_address() + 1) << "contiguous, ascending";
        }
    }
    const auto quarters = net("192.168.0.0/24").enumerate(26);
    ASSERT_TRUE(quarters.has_value());
    EXPECT_EQ((*quarters)[1].cidr(), "192.168.0.64/26");
    EXPECT_EQ((*quarters)[2].cidr(), "192.168.0.128/26");
}

// A prefix above the width is clamped by every builder, so a Subnet never
// holds one; the host bits are cleared as for any prefix.
TEST(SubnetBuilders, PrefixAboveTheWidthIsClamped) {
    const struct {
        Subnet built;
        const char* want;
        const char* why;
    } cases[] = {
        {Subnet::v4(Ipv4Address(10, 1, 2, 3), 33), "10.1.2.3/32", "IPv4 one above"},
        {Subnet::v4(Ipv4Address(10, 1, 2, 3), 255), "10.1.2.3/32", "IPv4 far above"},
        {Subnet::of(Family::V4, 0x0A010203u, 200), "10.1.2.3/32", "raw IPv4"},
        {Subnet::v6(*Ipv6Address::parse("2001:db8::1"), 129), "2001:db8::1/128", "IPv6 one above"},
        {Subnet::of(Family::V6, 1, 255), "::1/128", "raw IPv6"},
        {Subnet::v4(Ipv4Address(10, 1, 2, 3), 32), "10.1.2.3/32", "the width itself"},
        {Subnet::v4(Ipv4Address(10, 1, 2, 3), 8), "10.0.0.0/8", "below the width: host bits cleared"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.built.cidr(), c.want) << c.why;
        EXPECT_LE(c.built.prefix(), c.built.width()) << c.why;
        EXPECT_EQ(Subnet::parse(c.built.cidr()), c.built) << c.why << ": parses back";
    }
}

// One order for every sort of networks: IPv4 first, then address, then the
// shorter prefix, so a network precedes everything inside it. Each pair is
// checked both ways round.
TEST(SubnetOrder, Table) {
    const struct {
        const char* lower;
        const char* higher;
        const char* why;
    } cases[] = {
        {"10.0.0.0/8", "10.0.0.0/16", "a network before what it contains"},
        {"10.0.0.0/16", "10.0.1.0/24", "then by address"},
        {"10.255.0.0/16", "11.0.0.0/8", "address before size"},
        {"255.255.255.255/32", "::/0", "every IPv4 network before every IPv6 one"},
        {"0.0.0.0/0", "0.0.0.0/1", "the IPv4 /0 first"},
        {"::/0", "::/1", "the IPv6 /0 first"},
        {"2001:db8::/32", "2001:db8::1/128", "IPv6 by address"},
        {"fe80::/10", "ff00::/8", "the top of the IPv6 space"},
    };
    for (const auto& c : cases) {
        const Subnet a = net(c.lower);
        const Subnet b = net(c.higher);
        EXPECT_TRUE(a < b) << c.why;
        EXPECT_FALSE(b < a) << c.why;
        EXPECT_EQ(a <=> b, std::strong_ordering::less) << c.why;
        EXPECT_EQ(b <=> a, std::strong_ordering::greater) << c.why;
        EXPECT_EQ(a <=> a, std::strong_ordering::equal) << c.why;
    }
    // A container sorts before everything inside it, for random networks.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 10000; ++i) {
        const bool v4 = i % 2 == 0;
        const u128 raw = (static_cast<u128>(rng()) << 64) | rng();
        const auto prefix = static_cast<std::uint8_t>(rng() % ((v4 ? 32u : 128u) + 1));
        const Subnet inner = Subnet::of(v4 ? Family::V4 : Family::V6, raw, prefix);
        const Subnet outer = Subnet::of(inner.family(), raw, static_cast<std::uint8_t>(rng() % (prefix + 1u)));
        ASSERT_TRUE(outer.contains(inner));
        EXPECT_TRUE(outer <= inner) << outer.cidr() << " " << inner.cidr();
    }
}

TEST(SubnetJoin, Table) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<const char*> want;
        const char* why;
    };
    const Case cases[] = {
        {"10.0.0.0/25", "10.0.0.128/25", "10.0.0.0/24", "halves"},
        {"10.0.0.128/25", "10.0.0.0/25", "10.0.0.0/24", "either order"},
        {"10.0.0.128/25", "10.0.1.0/25", std::nullopt, "adjacent, not halves"},
        {"10.0.0.0/25", "10.0.0.0/25", std::nullopt, "itself"},
        {"0.0.0.0/0", "0.0.0.0/0", std::nullopt, "/0 has no parent"},
        {"10.0.0.0/24", "10.0.1.0/25", std::nullopt, "different prefixes"},
        {"0.0.0.0/1", "128.0.0.0/1", "0.0.0.0/0", "halves of everything"},
        {"10.0.0.0/24", "a00::/24", std::nullopt, "different families"},
        {"2001:db8::/33", "2001:db8:8000::/33", "2001:db8::/32", "IPv6 halves"},
        {"::/1", "8000::/1", "::/0", "IPv6 halves of everything"},
        {"::/128", "::1/128", "::/127", "IPv6 hosts"},
    };
    for (const Case& c : cases) {
        const auto got = net(c.a).join(net(c.b));
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why;
            EXPECT_EQ(got->cidr(), *c.want) << c.why;
        } else {
            EXPECT_FALSE(got.has_value()) << c.why;
        }
    }
}

TEST(SubnetJoin, HalvesOfRandomNetworksJoinBack) {
    std::mt19937_64 rng(13);
    for (int i = 0; i < 20000; ++i) {
        const bool v4 = i % 2 == 0;
        const unsigned width = v4 ? 32 : 128;
        const auto prefix = static_cast<std::uint8_t>(rng() % width);  // leaves room for a split
        const u128 raw = (static_cast<u128>(rng()) << 64) | rng();
        const Subnet s = Subnet::of(v4 ? Family::V4 : Family::V6, raw, prefix);
        const auto halves = s.enumerate(static_cast<std::uint8_t>(prefix + 1));
        ASSERT_TRUE(halves.has_value());
        ASSERT_EQ(halves->size(), 2u);
        EXPECT_EQ((*halves)[0].join((*halves)[1]), s);
        EXPECT_EQ((*halves)[1].join((*halves)[0]), s);
        EXPECT_TRUE(s.contains((*halves)[1]));
        EXPECT_FALSE((*halves)[1].contains(s));
    }
}

TEST(SubnetPrefixFinders, HostCount) {
    struct Case {
        std::uint32_t hosts;
        std::optional<std::uint8_t> want;
    };
    const Case cases[] = {
        {0, 32}, {1, 32}, {2, 30}, {3, 29}, {6, 29}, {7, 28}, {14, 28}, {15, 27},
        {254, 24}, {255, 23}, {2147483646, 1}, {2147483647, 0}, {4294967294, 0}, {4294967295, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Subnet::prefix_for_hosts_v4(c.hosts), c.want) << c.hosts;
    // For k from 2 to 31, 2^k - 1 .. 2^(k+1) - 2 give 31 - k.
    for (unsigned k = 2; k <= 31; ++k) {
        const auto lo = static_cast<std::uint32_t>((std::uint64_t{1} << k) - 1);
        const auto hi = static_cast<std::uint32_t>((std::uint64_t{1} << (k + 1)) - 2);
        EXPECT_EQ(Subnet::prefix_for_hosts_v4(lo), 31 - k) << k;
        EXPECT_EQ(Subnet::prefix_for_hosts_v4(hi), 31 - k) << k;
    }
}

TEST(SubnetPrefixFinders, SubnetCount) {
    struct Case {
        std::uint8_t parent;
        std::uint32_t count;
        std::optional<std::uint8_t> want;
    };
    const Case cases[] = {
        {24, 1, 24}, {24, 2, 25}, {24, 3, 26}, {24, 4, 26}, {24, 5, 27}, {24, 256, 32},
        {24, 257, std::nullopt}, {24, 0, std::nullopt}, {33, 1, std::nullopt}, {32, 1, 32},
        {32, 2, std::nullopt}, {0, 4294967295u, 32}, {0, 2147483649u, 32}, {0, 2147483648u, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Subnet::prefix_for_subnet_count_v4(c.parent, c.count), c.want)
            << int(c.parent) << " " << c.count;
    }
}

}  // namespace
}  // namespace cidrova
