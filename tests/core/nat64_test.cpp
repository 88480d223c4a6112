// IPv4-embedded IPv6 addresses: the table of examples of RFC 6052 section
// 2.4 both ways, every prefix length against a bit-by-bit reading of the
// layout of section 2.2, and the prefixes and addresses that cannot serve.
#include <gtest/gtest.h>

#include <random>

#include "cidrova/embedded.hpp"
#include "cidrova/nat64.hpp"
#include "nat64_reference.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

TEST(Nat64, Rfc6052ExampleTable) {
    struct Case {
        const char* prefix;
        const char* ipv4;
        const char* embedded;  // as the RFC prints it
    };
    const Case cases[] = {
        {"2001:db8::/32", "192.0.2.33", "2001:db8:c000:221::"},
        {"2001:db8:100::/40", "192.0.2.33", "2001:db8:1c0:2:21::"},
        {"2001:db8:122::/48", "192.0.2.33", "2001:db8:122:c000:2:2100::"},
        {"2001:db8:122:300::/56", "192.0.2.33", "2001:db8:122:3c0:0:221::"},
        {"2001:db8:122:344::/64", "192.0.2.33", "2001:db8:122:344:c0:2:2100:0"},
        {"2001:db8:122:344::/96", "192.0.2.33", "2001:db8:122:344::192.0.2.33"},
    };
    for (const Case& c : cases) {
        const auto embedded = nat64_embed(net(c.prefix), v4(c.ipv4));
        ASSERT_TRUE(embedded.has_value()) << c.prefix;
        EXPECT_EQ(*embedded, v6(c.embedded)) << c.prefix;
        EXPECT_EQ(nat64_extract(net(c.prefix), v6(c.embedded)), v4(c.ipv4)) << c.prefix;
    }
    // The /96 row in the mixed notation the RFC prints it in.
    EXPECT_EQ(to_mixed_notation(v6("2001:db8:122:344::c000:221")), "2001:db8:122:344::192.0.2.33");
}

TEST(Nat64, WellKnownAndLocalUsePrefixes) {
    EXPECT_EQ(nat64_embed(net("64:ff9b::/96"), v4("192.0.2.33")), v6("64:ff9b::c000:221"));
    EXPECT_EQ(nat64_embed(net("64:ff9b:1::/48"), v4("192.0.2.33")), v6("64:ff9b:1:c000:2:2100::"));
    EXPECT_EQ(nat64_extract(net("64:ff9b:1:ab00::/56"), v6("64:ff9b:1:abc0:0:221::")), v4("192.0.2.33"));
}

TEST(Nat64, EveryLengthAgainstTheBitLayout) {
    std::mt19937_64 rng(6052);
    for (const std::uint8_t length : NAT64_PREFIX_LENGTHS) {
        for (int i = 0; i < 2000; ++i) {
            const u128 bits = (static_cast<u128>(rng()) << 64) | rng();
            // Random prefixes, with bits 64 to 71 cleared where the prefix has them.
            const Subnet prefix = Subnet::of(Family::V6, bits & ~(static_cast<u128>(0xFF) << 56), length);
            const Ipv4Address a(static_cast<std::uint32_t>(rng()));
            const auto embedded = nat64_embed(prefix, a);
            ASSERT_TRUE(embedded.has_value()) << prefix.cidr();
            ASSERT_EQ(embedded->value(), testing::embed_by_bits(prefix, a)) << prefix.cidr() << " " << a.to_string();
            ASSERT_TRUE(prefix.contains(Subnet::v6(*embedded, 128)));
            ASSERT_EQ(nat64_extract(prefix, *embedded), a) << prefix.cidr();
            // The suffix is left for future use: whatever it holds, the same address comes out.
            if (length <= 56) {
                const unsigned suffix_bits = 128 - 72 - (32 - (64 - length));
                const u128 suffix = static_cast<u128>(rng()) & ((static_cast<u128>(1) << suffix_bits) - 1);
                ASSERT_EQ(nat64_extract(prefix, Ipv6Address(embedded->value() | suffix)), a) << prefix.cidr();
            }
        }
    }
}

TEST(Nat64, PrefixesAndAddressesThatCannotServe) {
    struct Case {
        const char* prefix;
        const char* address;  // extracted from; nullptr: embedding 192.0.2.33
        Nat64Error want;
        const char* why;
    };
    const Case cases[] = {
        {"192.0.2.0/24", nullptr, Nat64Error::NotIpv6, "an IPv4 network"},
        {"192.0.2.0/24", "2001:db8::", Nat64Error::NotIpv6, "an IPv4 network, extracting"},
        {"2001:db8::/33", nullptr, Nat64Error::PrefixLength, "between the lengths"},
        {"::/0", nullptr, Nat64Error::PrefixLength, "the whole space"},
        {"2001:db8::/128", nullptr, Nat64Error::PrefixLength, "a host"},
        {"2001:db8::/72", "2001:db8::", Nat64Error::PrefixLength, "the u octet's own end"},
        {"2001:db8:122:344:100::/96", nullptr, Nat64Error::PrefixReservedBits, "bit 71 in a /96"},
        {"2001:db8:122:344:ff00::/96", "2001:db8:122:344:ff00::1", Nat64Error::PrefixReservedBits, "u octet in the prefix"},
        {"2001:db8:122:344::/64", "2001:db8:122:344:1c0:2:2100:0", Nat64Error::AddressReservedBits, "bit 71 of the address"},
        {"2001:db8::/32", "2001:db8:c000:221:8000::", Nat64Error::AddressReservedBits, "bit 64 of the address"},
        {"2001:db8::/32", "2001:db9:c000:221::", Nat64Error::OutsidePrefix, "another /32"},
        {"64:ff9b::/96", "64:ff9b:1::c000:221", Nat64Error::OutsidePrefix, "local-use, not well-known"},
    };
    for (const Case& c : cases) {
        if (c.address == nullptr) {
            EXPECT_EQ(nat64_embed(net(c.prefix), v4("192.0.2.33")), std::unexpected(c.want)) << c.why;
        } else {
            EXPECT_EQ(nat64_extract(net(c.prefix), v6(c.address)), std::unexpected(c.want)) << c.why;
        }
    }
}

}  // namespace
}  // namespace cidrova
