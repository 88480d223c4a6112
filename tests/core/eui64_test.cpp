// MAC addresses and modified EUI-64 identifiers: the spellings and the
// wrong shapes of a MAC, the identifier checked against the bit diagrams of
// RFC 4291 appendix A, the way back, and SLAAC and link-local addresses.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cidrova/eui64.hpp"
#include "printers.hpp"

namespace cidrova {
namespace {

TEST(MacParse, Spellings) {
    struct Case {
        const char* text;
        std::uint64_t want;
        const char* why;
    };
    const Case cases[] = {
        {"00:1a:2b:3c:4d:5e", 0x001A2B3C4D5E, "colons"},
        {"00-1A-2B-3C-4D-5E", 0x001A2B3C4D5E, "dashes, upper case (Windows)"},
        {"001a.2b3c.4d5e", 0x001A2B3C4D5E, "Cisco's dots"},
        {"001A2B3C4D5E", 0x001A2B3C4D5E, "bare hex"},
        {"  00:1a:2b:3c:4d:5e\t", 0x001A2B3C4D5E, "white space around"},
        {"ff:ff:ff:ff:ff:ff", 0xFFFFFFFFFFFF, "broadcast (a MAC; refused only where an interface is meant)"},
        {"00:00:00:00:00:00", 0, "all zeros"},
    };
    for (const Case& c : cases) {
        const auto mac = MacAddress::parse(c.text);
        ASSERT_TRUE(mac.has_value()) << c.why;
        EXPECT_EQ(mac->value(), c.want) << c.why;
        EXPECT_EQ(MacAddress::parse(mac->to_string()), *mac) << c.why << ": the colon form reads back";
    }
    EXPECT_EQ(MacAddress(0x001A2B3C4D5E).to_string(), "00:1a:2b:3c:4d:5e");
}

TEST(MacParse, WrongShapes) {
    using E = MacParseError;
    struct Case {
        const char* text;
        E want;
        const char* why;
    };
    const Case cases[] = {
        {"", E::Empty, "empty"},
        {" \t ", E::Empty, "white space only"},
        {"00:1a:2b:3c:4d", E::TooShort, "five groups"},
        {"00:1a:2b:3c:4d:5e:6f", E::TooLong, "seven groups"},
        {"00:1a:2b:3c:4d:5e:6f:70", E::TooLong, "an EUI-64, not a MAC"},
        {"001a.2b3c", E::TooShort, "two dotted groups"},
        {"001a.2b3c.4d5e.6f70", E::TooLong, "four dotted groups"},
        {"001a2b3c4d", E::TooShort, "ten bare digits"},
        {"001a2b3c4d5e6f", E::TooLong, "fourteen bare digits"},
        {"00:1a:2b:3c:4d:5g", E::InvalidHex, "g is no hex digit"},
        {"00:1a:2b:3c:4d:5e!", E::InvalidHex, "a stray character"},
        {"00 1a 2b 3c 4d 5e", E::InvalidHex, "blanks are no separator"},
        {"0x001a2b3c4d5e", E::InvalidHex, "no 0x"},
        {"0:1a:2b:3c:4d:5e", E::GroupSize, "one digit in a group"},
        {"000:1a:2b:3c:4d:5e", E::GroupSize, "three digits in a group"},
        {"001a:2b3c:4d5e", E::GroupSize, "Cisco's groups with colons: twelve digits, groups too big"},
        {"00:1a:2b:3c:4d:", E::GroupSize, "a separator at the end"},
        {"00::1a:2b:3c:4d", E::GroupSize, "two separators in a row"},
        {"00.1a.2b.3c.4d.5e", E::GroupSize, "two digits a group with dots"},
        {"00:1a-2b:3c:4d:5e", E::MixedSeparators, "colons and a dash"},
        {"001a.2b3c:4d5e", E::MixedSeparators, "a dot and a colon"},
        {"00:1a-2b:3c:4d:5g", E::InvalidHex, "a stray character after mixed separators is named first"},
    };
    for (const Case& c : cases) EXPECT_EQ(MacAddress::parse(c.text), std::unexpected(c.want)) << c.text << ": " << c.why;
}

TEST(MacAddress, GroupAndLocalBits) {
    EXPECT_FALSE(MacAddress(0x001A2B3C4D5E).is_multicast());
    EXPECT_FALSE(MacAddress(0x001A2B3C4D5E).is_local());
    EXPECT_TRUE(MacAddress(0x01005E000001).is_multicast()) << "an IPv4 multicast group's MAC";
    EXPECT_TRUE(MacAddress(0x333300000001).is_multicast()) << "an IPv6 multicast group's MAC";
    EXPECT_TRUE(MacAddress(0xFFFFFFFFFFFF).is_multicast()) << "broadcast";
    EXPECT_TRUE(MacAddress(0x020000000001).is_local());
}

// RFC 4291 appendix A draws a 48-bit MAC as
//   |cccccc0gcccccccc|ccccccccmmmmmmmm|mmmmmmmmmmmmmmmm|
// and its modified EUI-64 interface identifier as
//   |cccccc1gcccccccc|cccccccc11111111|11111110mmmmmmmm|mmmmmmmmmmmmmmmm|
// (c the company_id, g the individual/group bit, m the manufacturer's
// extension). Reading the letters of the first diagram out of a MAC and
// writing them into the second gives the identifier without the code's
// shifts; the u bit in the diagram is 0, so a locally administered MAC
// (u = 1) gets 0 there.
std::uint64_t identifier_from_diagrams(MacAddress mac) {
    const std::string from = "cccccc0gccccccccccccccccmmmmmmmmmmmmmmmmmmmmmmmm";
    const std::string to = "cccccc1gcccccccccccccccc1111111111111110mmmmmmmmmmmmmmmmmmmmmmmm";
    std::string c_bits, m_bits;
    char g = '0', u = '0';
    for (std::size_t i = 0; i < from.size(); ++i) {
        const char bit = ((mac.value() >> (47 - i)) & 1) ? '1' : '0';
        if (from[i] == 'c') c_bits += bit;
        if (from[i] == 'm') m_bits += bit;
        if (from[i] == 'g') g = bit;
        if (from[i] == '0') u = bit;  // the u position
    }
    std::uint64_t out = 0;
    std::size_t c = 0, m = 0;
    for (const char ch : to) {
        char bit = ch;
        if (ch == 'c') bit = c_bits[c++];
        if (ch == 'm') bit = m_bits[m++];
        if (ch == 'g') bit = g;
        out = (out << 1) | (bit == '1' ? 1u : 0u);
    }
    // The diagram's u position holds 1 for a universal MAC: the bit inverted.
    if (u == '1') out ^= std::uint64_t{1} << 57;
    return out;
}

TEST(Eui64, InterfaceIdentifierAsRfc4291Draws) {
    struct Case {
        std::uint64_t mac;
        std::uint64_t want;
        const char* why;
    };
    const Case cases[] = {
        {0x001A2B3C4D5E, 0x021A2BFFFE3C4D5E, "universal MAC: u bit set in the identifier"},
        {0x020000000001, 0x000000FFFE000001, "local MAC: u bit cleared"},
        {0x00005E005301, 0x02005EFFFE005301, "IANA's own OUI"},
        {0xFCFFFFFFFFFF, 0xFEFFFFFFFEFFFFFF, "all c and m bits set, u and g clear"},
        {0x000000000000, 0x020000FFFE000000, "all zeros"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eui64_interface_id(MacAddress(c.mac)), c.want) << c.why;
        EXPECT_EQ(identifier_from_diagrams(MacAddress(c.mac)), c.want) << c.why;
    }
    std::mt19937_64 rng(4291);
    for (int i = 0; i < 10000; ++i) {
        const MacAddress mac(rng());
        ASSERT_EQ(eui64_interface_id(mac), identifier_from_diagrams(mac)) << mac.to_string();
        ASSERT_EQ(mac_from_interface_id(eui64_interface_id(mac)), mac) << mac.to_string() << ": and back";
    }
}

TEST(Eui64, MacBackFromIdentifiers) {
    EXPECT_EQ(mac_from_interface_id(0x021A2BFFFE3C4D5E), MacAddress(0x001A2B3C4D5E));
    EXPECT_EQ(mac_from_interface_id(0x0300000FFFE00001), std::nullopt) << "ff:fe one nibble off";
    EXPECT_EQ(mac_from_interface_id(0x030000FFFE000001), MacAddress(0x010000000001)) << "the g bit is kept";
    EXPECT_EQ(mac_from_interface_id(0x0000000000000001), std::nullopt);
    EXPECT_EQ(mac_from_interface_id(0x02005EFEC0000221), std::nullopt) << "an ISATAP identifier";
}

TEST(Eui64, SlaacAddresses) {
    const MacAddress mac(0x001A2B3C4D5E);
    struct Case {
        const char* prefix;
        std::expected<const char*, Eui64Error> want;
        const char* why;
    };
    const Case cases[] = {
        {"2001:db8:1:2::/64", "2001:db8:1:2:21a:2bff:fe3c:4d5e", "a /64"},
        {"2001:db8:1:2:aaaa::/64", "2001:db8:1:2:21a:2bff:fe3c:4d5e", "host bits of the prefix text are cleared"},
        {"2001:db8:1::/48", "2001:db8:1:0:21a:2bff:fe3c:4d5e", "a /48 stands for its first /64"},
        {"::/0", "::21a:2bff:fe3c:4d5e", "the whole space"},
        {"ffff:ffff:ffff:ffff::/64", "ffff:ffff:ffff:ffff:21a:2bff:fe3c:4d5e", "the top of the space"},
        {"2001:db8:1:2::/65", std::unexpected(Eui64Error::PrefixTooLong), "no room for 64 bits"},
        {"2001:db8::1/128", std::unexpected(Eui64Error::PrefixTooLong), "a host"},
        {"192.0.2.0/24", std::unexpected(Eui64Error::NotIpv6), "an IPv4 network"},
    };
    for (const Case& c : cases) {
        const auto got = slaac_address(Subnet::parse(c.prefix).value(), mac);
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why;
            EXPECT_EQ(got->to_compressed(), *c.want) << c.why;
        } else {
            EXPECT_EQ(got, std::unexpected(c.want.error())) << c.why;
        }
    }
    EXPECT_EQ(slaac_address(Subnet::parse("2001:db8::/64").value(), MacAddress(0x01005E000001)),
              std::unexpected(Eui64Error::MulticastMac));
    EXPECT_EQ(link_local_address(mac).to_compressed(), "fe80::21a:2bff:fe3c:4d5e");
}

}  // namespace
}  // namespace cidrova
