#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "cidrova/ipv6.hpp"
#include "printers.hpp"

namespace cidrova {
namespace {

using E = Ipv6ParseError;

u128 groups(std::initializer_list<unsigned> g) {
    u128 v = 0;
    for (const unsigned x : g) v = (v << 16) | x;
    return v;
}

TEST(Ipv6Parse, Table) {
    struct Case {
        const char* in;
        std::expected<u128, E> want;
        const char* why;
    };
    const Case cases[] = {
        {"::", 0, "all zero"},
        {"::1", 1, "loopback"},
        {"1::", groups({1, 0, 0, 0, 0, 0, 0, 0}), "trailing double colon"},
        {"2001:DB8:0:0:0:0:0:1", groups({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}), "upper case, full"},
        {"  2001:db8::1 ", groups({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}), "trimmed"},
        {"1:2:3:4:5:6:7::", groups({1, 2, 3, 4, 5, 6, 7, 0}), ":: stands for one group"},
        {"::2:3:4:5:6:7:8", groups({0, 2, 3, 4, 5, 6, 7, 8}), "leading :: for one group"},
        {"+1::+ff", groups({1, 0, 0, 0, 0, 0, 0, 0xff}), "plus sign on a group"},
        {"0000:0000::", 0, "four-digit zero groups"},
        {"::ffff:192.0.2.1", groups({0, 0, 0, 0, 0, 0xffff, 0xc000, 0x201}), "IPv4-mapped"},
        {"::192.0.2.1", groups({0, 0, 0, 0, 0, 0, 0xc000, 0x201}), "IPv4-compatible"},
        {"1:2:3:4:5:6:1.2.3.4", groups({1, 2, 3, 4, 5, 6, 0x102, 0x304}), "six groups and a suffix"},
        {"::ffff:0.0.0.0", groups({0, 0, 0, 0, 0, 0xffff, 0, 0}), "zeros in the suffix"},
        {"1::1.2.3.4", groups({1, 0, 0, 0, 0, 0, 0x102, 0x304}), "head then :: before suffix"},
        {"", std::unexpected(E::Empty), "empty"},
        {" \t ", std::unexpected(E::Empty), "white space only"},
        {"1:2:3:4:5:6:7", std::unexpected(E::TooFewGroups), "seven groups"},
        {"1:2:3:4:5:6:7:8:9", std::unexpected(E::TooManyGroups), "nine groups"},
        {"1:2:3:4:5:6:7::8", std::unexpected(E::TooManyGroups), ":: must stand for a group"},
        {"1:2:3:4::5:6:7:8", std::unexpected(E::TooManyGroups), "eight groups around ::"},
        {"1::2::3", std::unexpected(E::MultipleDoubleColon), "two ::"},
        {"::::", std::unexpected(E::MultipleDoubleColon), "four colons are two ::"},
        {"1:::2", std::unexpected(E::InvalidFormat), "three colons: one :: and an empty group"},
        {"12345::1", std::unexpected(E::GroupOutOfRange), "five digits"},
        {"00000::1", std::unexpected(E::GroupOutOfRange), "five zeros"},
        {"12g4::1", std::unexpected(E::InvalidFormat), "not hex"},
        {"fe80::1%eth0", std::unexpected(E::ZoneIndex), "zone index"},
        {"fe80::1%0", std::unexpected(E::ZoneIndex), "numeric zone index"},
        {"::ffff:010.0.0.1", std::unexpected(E::LeadingZeros), "leading zero in the suffix, as in IPv4"},
        {"::01.02.03.04", std::unexpected(E::LeadingZeros), "every suffix part with one"},
        {"::1.2.3.+04", std::unexpected(E::LeadingZeros), "a zero and a digit after the plus"},
        {"::1.2.3.0x4", std::unexpected(E::InvalidIpv4Suffix), "hex in the suffix is no leading zero"},
        {"[::1]", std::unexpected(E::InvalidFormat), "brackets"},
        {"1234", std::unexpected(E::TooFewGroups), "no colon at all"},
        {":1:2:3:4:5:6:7", std::unexpected(E::InvalidFormat), "single leading colon"},
        {"1::+", std::unexpected(E::InvalidFormat), "lone plus group"},
        {"1::-1", std::unexpected(E::InvalidFormat), "minus group"},
        {"1:2:3:4:5:6:7:1.2.3.4", std::unexpected(E::TooManyGroups), "seven groups and a suffix"},
        {"1:2:3:4:5:1.2.3.4", std::unexpected(E::TooFewGroups), "five groups and a suffix"},
        {"::1.2.3", std::unexpected(E::InvalidIpv4Suffix), "three-part suffix"},
        {"::1.2.3.256", std::unexpected(E::InvalidIpv4Suffix), "suffix octet too large"},
        {"::1.2.3.4.5", std::unexpected(E::InvalidIpv4Suffix), "five-part suffix"},
        {"::1.2..4", std::unexpected(E::InvalidIpv4Suffix), "empty suffix part"},
        {"1.2::3.4.5.6", std::unexpected(E::InvalidFormat), "no colon before the first dot"},
        {"1::2::1.2.3.4", std::unexpected(E::MultipleDoubleColon), "two :: before a suffix"},
        {"1:2:3:4:5:6::1.2.3.4", std::unexpected(E::TooManyGroups), "six groups and :: before suffix"},
        {"x::1.2.3.999", std::unexpected(E::InvalidIpv4Suffix), "suffix judged before the groups"},
        {":1.2.3.4", std::unexpected(E::TooFewGroups), "empty IPv6 part"},
    };
    for (const Case& c : cases) {
        const auto got = Ipv6Address::parse(c.in);
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why << ": " << c.in << " error " << static_cast<int>(got.error());
            EXPECT_TRUE(got->value() == *c.want) << c.why << ": " << c.in << " gave " << got->to_compressed();
        } else {
            ASSERT_FALSE(got.has_value()) << c.why << ": " << c.in;
            EXPECT_EQ(got.error(), c.want.error()) << c.why << ": " << c.in;
        }
    }
}

TEST(Ipv6Format, CompressedAndExpanded) {
    struct Case {
        const char* in;
        const char* compressed;
        const char* why;
    };
    const Case cases[] = {
        {"::", "::", "all zero"},
        {"::1", "::1", "loopback"},
        {"1::", "1::", "trailing run"},
        {"2001:DB8:0:0:0:0:0:1", "2001:db8::1", "lower case, run compressed"},
        {"2001:db8:0:1:0:0:0:1", "2001:db8:0:1::1", "the longer run wins"},
        {"2001:0:0:1:0:0:1:1", "2001::1:0:0:1:1", "equal runs: the leftmost"},
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1", "single zero stays 0"},
        {"::ffff:1.2.3.4", "::ffff:1.2.3.4", "IPv4-mapped: dotted, RFC 5952 section 5"},
        {"::ffff:0:0", "::ffff:0.0.0.0", "the first mapped address"},
        {"::ffff:ffff:ffff", "::ffff:255.255.255.255", "the last mapped address"},
        {"::1.2.3.4", "::102:304", "IPv4-compatible (deprecated): hexadecimal"},
        {"1::ffff:1.2.3.4", "1::ffff:102:304", "not under ::ffff:0:0/96"},
        {"::fffe:1.2.3.4", "::fffe:102:304", "beside it"},
        {"0:0:1:0:0:0:0:0", "0:0:1::", "right run longer"},
        {"1:0:0:0:0:0:0:0", "1::", "seven-group run"},
        {"0:1:2:3:4:5:6:0", "0:1:2:3:4:5:6:0", "two single zeros"},
    };
    for (const Case& c : cases) {
        const auto a = Ipv6Address::parse(c.in);
        ASSERT_TRUE(a.has_value()) << c.in;
        EXPECT_EQ(a->to_compressed(), c.compressed) << c.why;
    }
    EXPECT_EQ(Ipv6Address::parse("2001:db8::1")->to_expanded(), "2001:0db8:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(Ipv6Address(0).to_expanded(), "0000:0000:0000:0000:0000:0000:0000:0000");
    // The interface identifier is 64 bits, not an address: never dotted.
    EXPECT_EQ(Ipv6Address::parse("2001:db8::21a:2bff:fe3c:4d5e")->interface_id_str(), "::21a:2bff:fe3c:4d5e");
    EXPECT_EQ(Ipv6Address::parse("::ffff:192.0.2.1")->interface_id_str(), "::ffff:c000:201");
    const auto h = Ipv6Address::parse("2001:db8::ff00:42:8329")->hextets();
    EXPECT_EQ(h, (std::array<std::uint16_t, 8>{0x2001, 0xdb8, 0, 0, 0, 0xff00, 0x42, 0x8329}));
}

// The obvious way to write RFC 5952: try every zero run, keep the longest
// (first found on ties), print with stringstream.
std::string slow_compressed(u128 v) {
    if ((v >> 32) == 0xFFFF) {
        std::ostringstream out;
        const auto b = [v](int shift) { return static_cast<unsigned>((v >> shift) & 0xFF); };
        out << "::ffff:" << b(24) << '.' << b(16) << '.' << b(8) << '.' << b(0);
        return out.str();
    }
    std::array<unsigned, 8> g{};
    for (int i = 0; i < 8; ++i) g[static_cast<std::size_t>(i)] = static_cast<unsigned>((v >> (112 - 16 * i)) & 0xFFFF);
    int best = -1, best_len = 0;
    for (int s = 0; s < 8; ++s) {
        int len = 0;
        while (s + len < 8 && g[static_cast<std::size_t>(s + len)] == 0) ++len;
        if (len > best_len) {
            best = s;
            best_len = len;
        }
    }
    std::ostringstream out;
    out << std::hex;
    if (best_len < 2) {
        for (int i = 0; i < 8; ++i) out << (i ? ":" : "") << g[static_cast<std::size_t>(i)];
        return out.str();
    }
    for (int i = 0; i < best; ++i) out << (i ? ":" : "") << g[static_cast<std::size_t>(i)];
    out << "::";
    for (int i = best + best_len; i < 8; ++i) out << (i > best + best_len ? ":" : "") << g[static_cast<std::size_t>(i)];
    return out.str();
}

// Random values where each group is zero with probability 1/2, so runs of
// every length and position occur, plus every 8-bit zero pattern exactly.
std::vector<u128> interesting_values() {
    std::vector<u128> out;
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        u128 v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 16) | ((pattern >> i) & 1 ? 0x1234u + static_cast<unsigned>(i) : 0u);
        out.push_back(v);
    }
    std::mt19937_64 rng(6);
    for (int i = 0; i < 20000; ++i) {
        u128 v = 0;
        for (int k = 0; k < 8; ++k) {
            const std::uint64_t r = rng();
            const unsigned group = (r & 1) ? 0u : static_cast<unsigned>((r >> 8) & (r & 2 ? 0xFu : 0xFFFFu));
            v = (v << 16) | group;
        }
        out.push_back(v);
    }
    // IPv4-mapped addresses, which print dotted.
    for (int i = 0; i < 200; ++i) out.push_back((u128{0xFFFF} << 32) | static_cast<std::uint32_t>(rng()));
    return out;
}

TEST(Ipv6Format, CompressedMatchesSlowReferenceAndRoundTrips) {
    for (const u128 v : interesting_values()) {
        const Ipv6Address a(v);
        const std::string c = a.to_compressed();
        ASSERT_EQ(c, slow_compressed(v));
        const auto from_compressed = Ipv6Address::parse(c);
        ASSERT_TRUE(from_compressed.has_value()) << c;
        EXPECT_TRUE(*from_compressed == a) << c;
        const auto from_expanded = Ipv6Address::parse(a.to_expanded());
        ASSERT_TRUE(from_expanded.has_value()) << a.to_expanded();
        EXPECT_TRUE(*from_expanded == a) << a.to_expanded();
        // Parsing twice gives the same value.
        EXPECT_TRUE(Ipv6Address::parse(c) == from_compressed) << c;
    }
}

TEST(Ipv6Scope, Table) {
    struct Case {
        const char* in;
        Ipv6Scope want;
    };
    const Case cases[] = {
        {"::", Ipv6Scope::Unspecified},
        {"::1", Ipv6Scope::Loopback},
        {"::2", Ipv6Scope::Reserved},
        {"ff02::1", Ipv6Scope::Multicast},
        {"fe80::1", Ipv6Scope::LinkLocal},
        {"febf::1", Ipv6Scope::LinkLocal},
        {"fec0::1", Ipv6Scope::Reserved},
        {"fd00::1", Ipv6Scope::UniqueLocal},
        {"fc00::", Ipv6Scope::UniqueLocal},
        {"::ffff:192.0.2.1", Ipv6Scope::Ipv4Mapped},
        {"2002:c000:201::1", Ipv6Scope::SixToFour},
        {"2001:0:1::1", Ipv6Scope::Teredo},
        {"2001:1::1", Ipv6Scope::GlobalUnicast},
        {"2001:db8::1", Ipv6Scope::GlobalUnicast},
        {"3fff:ffff::", Ipv6Scope::GlobalUnicast},
        {"4000::1", Ipv6Scope::Reserved},
    };
    for (const Case& c : cases) EXPECT_EQ(Ipv6Address::parse(c.in)->scope(), c.want) << c.in;
}

}  // namespace
}  // namespace cidrova
