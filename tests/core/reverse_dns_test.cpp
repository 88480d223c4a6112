// Reverse-DNS zone names, in a table and by reading every name back into the
// block it stands for; and unique local IPv6 prefixes.
#include <gtest/gtest.h>

#include <random>

#include "cidrova/reverse_dns.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/ula.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

std::string nibbles(std::string_view reversed_hex) {
    std::string out;
    for (const char c : reversed_hex) {
        out += c;
        out += '.';
    }
    return out + "ip6.arpa.";
}

TEST(ReverseZones, Table) {
    struct Case {
        const char* network;
        std::vector<std::string> want;
        const char* why;
    };
    const Case cases[] = {
        {"0.0.0.0/0", {"in-addr.arpa."}, "all of IPv4"},
        {"10.0.0.0/8", {"10.in-addr.arpa."}, "an octet boundary"},
        {"192.168.0.0/16", {"168.192.in-addr.arpa."}, "one /16 zone"},
        {"192.168.0.0/22",
         {"0.168.192.in-addr.arpa.", "1.168.192.in-addr.arpa.", "2.168.192.in-addr.arpa.", "3.168.192.in-addr.arpa."},
         "a /22: four /24 zones"},
        {"192.168.1.0/24", {"1.168.192.in-addr.arpa."}, "one /24 zone"},
        {"192.168.1.128/25", {"128/25.1.168.192.in-addr.arpa."}, "RFC 2317, /25"},
        {"192.168.1.128/26", {"128/26.1.168.192.in-addr.arpa."}, "RFC 2317, /26"},
        {"192.168.1.64/26", {"64/26.1.168.192.in-addr.arpa."}, "RFC 2317, the second /26"},
        {"192.168.1.4/31", {"4/31.1.168.192.in-addr.arpa."}, "RFC 2317, /31"},
        {"192.168.1.7/32", {"7.1.168.192.in-addr.arpa."}, "a host: its own name"},
        {"255.255.255.255/32", {"255.255.255.255.in-addr.arpa."}, "the all-ones address"},
        {"0.0.0.0/32", {"0.0.0.0.in-addr.arpa."}, "the zero address"},
        {"10.0.0.0/15", {"0.10.in-addr.arpa.", "1.10.in-addr.arpa."}, "one bit short of an octet"},
        {"::/0", {"ip6.arpa."}, "all of IPv6"},
        {"2001:db8::/32", {nibbles("8bd01002")}, "a nibble boundary"},
        {"2001:db8::/35", {nibbles("08bd01002"), nibbles("18bd01002")}, "a /35: two /36 zones"},
        {"2001:db8:e000::/35", {nibbles("e8bd01002"), nibbles("f8bd01002")}, "the last /35 of a /32"},
        {"2001:db8:abcd::/48", {nibbles("dcba8bd01002")}, "a site /48"},
        {"2001:db8:abcd:12::/64", {nibbles("2100dcba8bd01002")}, "a /64"},
        {"2001:db8::/127",
         {nibbles("0000000000000000000000008bd01002"), nibbles("1000000000000000000000008bd01002")},
         "a /127: two full names"},
        {"2001:db8::1/128", {nibbles("1000000000000000000000008bd01002")}, "a host: 32 nibbles"},
        {"8000::/1",
         {nibbles("8"), nibbles("9"), nibbles("a"), nibbles("b"), nibbles("c"), nibbles("d"), nibbles("e"),
          nibbles("f")},
         "a /1: eight zones"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff/128", {nibbles("ffffffffffffffffffffffffffffffff")},
         "the IPv6 all-ones address"},
    };
    for (const Case& c : cases) EXPECT_EQ(reverse_zones(net(c.network)), c.want) << c.why;
}

// The block a zone name stands for, read back the slow way: labels from the
// right, one octet or nibble each; an RFC 2317 label "FIRST/PREFIX" gives
// the last octet and the prefix.
Subnet zone_block(const std::string& name) {
    const bool v6 = name.ends_with("ip6.arpa.");
    std::string_view rest(name);
    rest.remove_suffix(v6 ? 9 : 13);  // "ip6.arpa." or "in-addr.arpa."
    std::vector<std::string> labels;
    while (!rest.empty()) {
        const std::size_t dot = rest.find('.');
        labels.emplace_back(rest.substr(0, dot));
        rest.remove_prefix(dot + 1);
    }
    u128 address = 0;
    unsigned bits = 0;
    unsigned classless = 0;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        std::string label = *it;
        if (const std::size_t slash = label.find('/'); slash != std::string::npos) {
            classless = static_cast<unsigned>(std::stoul(label.substr(slash + 1)));
            label = label.substr(0, slash);
        }
        const unsigned step = v6 ? 4 : 8;
        address = (address << step) | std::stoul(label, nullptr, v6 ? 16 : 10);
        bits += step;
    }
    const unsigned w = v6 ? 128 : 32;
    address = bits == 0 ? 0 : address << (w - bits);
    const unsigned prefix = classless ? classless : bits;
    return Subnet::of(v6 ? Family::V6 : Family::V4, address, static_cast<std::uint8_t>(prefix));
}

// For every prefix length of both families: the zones, read back, cover
// exactly the network, in ascending order, each on an octet or nibble
// boundary (or an RFC 2317 block of /25 to /31).
TEST(ReverseZones, CoverExactlyTheNetwork) {
    std::mt19937_64 rng(21);
    for (int round = 0; round < 20; ++round) {
        for (const Family f : {Family::V4, Family::V6}) {
            const unsigned w = f == Family::V4 ? 32 : 128;
            for (unsigned p = 0; p <= w; ++p) {
                const u128 a = (static_cast<u128>(rng()) << 64) | rng();
                const Subnet network = Subnet::of(f, a, static_cast<std::uint8_t>(p));
                const auto zones = reverse_zones(network);
                std::vector<Subnet> blocks;
                for (const std::string& z : zones) {
                    const Subnet b = zone_block(z);
                    if (!blocks.empty()) {
                        EXPECT_LT(blocks.back().address(), b.address()) << z;
                    }
                    const unsigned unit = f == Family::V4 ? 8 : 4;
                    const bool classless = f == Family::V4 && p > 24 && p < 32;
                    EXPECT_TRUE(classless || b.prefix() % unit == 0) << z;
                    blocks.push_back(b);
                }
                EXPECT_EQ(AddressSet::of(blocks).cidrs(), std::vector<Subnet>{network}) << network.cidr();
            }
        }
    }
}

TEST(UlaPrefix, Table) {
    struct Case {
        std::uint64_t bits;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {0, "fd00::/48", "all zero"},
        {0xFFFFFFFFFFull, "fdff:ffff:ffff::/48", "all 40 bits set"},
        {0x123456789Aull, "fd12:3456:789a::/48", "the bits in order"},
        {0xFFFFFF123456789Aull, "fd12:3456:789a::/48", "bits above the 40th ignored"},
        {0x0000000001ull, "fd00:0:1::/48", "the lowest bit is the last of the /48"},
        {0x8000000000ull, "fd80::/48", "the highest bit follows fd"},
    };
    for (const Case& c : cases) {
        const Subnet s = ula_prefix(c.bits);
        EXPECT_EQ(s.cidr(), c.want) << c.why;
        EXPECT_EQ(s.v6_address().scope(), Ipv6Scope::UniqueLocal) << c.why;
        EXPECT_TRUE(Subnet::of(Family::V6, u128{0xFD} << 120, 8).contains(s)) << "inside fd00::/8: " << c.why;
    }
}

}  // namespace
}  // namespace cidrova
