// Network notations: dotted masks, the address-and-mask forms and ranges,
// each with its own error kinds; the CIDR forms exactly as Subnet::parse
// reads them.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "cidrova/notation.hpp"
#include "printers.hpp"

namespace cidrova {
namespace {

using Kind = NotationError::Kind;
using SKind = SubnetParseError::Kind;

NotationError network_error(SKind k) { return NotationError::of(SubnetParseError::of(k)); }
NotationError network_error(Ipv4ParseError e) { return NotationError::of(SubnetParseError::of(e)); }
NotationError network_error(Ipv6ParseError e) { return NotationError::of(SubnetParseError::of(e)); }

TEST(MaskPrefixLength, Table) {
    struct Case {
        Ipv4Address mask;
        std::optional<std::uint8_t> want;
        const char* why;
    };
    const Case cases[] = {
        {Ipv4Address(255, 255, 255, 0), 24, "a /24"},
        {Ipv4Address(0, 0, 0, 0), 0, "no one bits: /0"},
        {Ipv4Address(255, 255, 255, 255), 32, "all one bits: /32"},
        {Ipv4Address(128, 0, 0, 0), 1, "one bit"},
        {Ipv4Address(255, 255, 255, 254), 31, "all but the last bit"},
        {Ipv4Address(255, 255, 240, 0), 20, "inside an octet"},
        {Ipv4Address(255, 0, 255, 0), std::nullopt, "a hole"},
        {Ipv4Address(0, 0, 0, 255), std::nullopt, "a wildcard, not a mask"},
        {Ipv4Address(255, 255, 255, 253), std::nullopt, "one zero bit inside"},
        {Ipv4Address(127, 255, 255, 255), std::nullopt, "missing its top bit"},
        {Ipv4Address(0, 0, 0, 1), std::nullopt, "only the lowest bit"},
    };
    for (const Case& c : cases) EXPECT_EQ(mask_prefix_length(c.mask), c.want) << c.why;
}

// Exactly the 33 masks of the prefix lengths are contiguous.
TEST(MaskPrefixLength, OnlyPrefixMasks) {
    for (unsigned p = 0; p <= 32; ++p) {
        EXPECT_EQ(mask_prefix_length(Ipv4Address(static_cast<std::uint32_t>(prefix_mask(p, 32)))), p);
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t m = static_cast<std::uint32_t>(rng());
        const bool is_prefix_mask = m == static_cast<std::uint32_t>(prefix_mask(static_cast<unsigned>(std::popcount(m)), 32));
        EXPECT_EQ(mask_prefix_length(Ipv4Address(m)).has_value(), is_prefix_mask) << m;
    }
}

// The block size of a split, of free blocks and of the Sets page's field:
// "N" or "/N", read without and with a longest length.
TEST(ParsePrefixLength, Table) {
    struct Case {
        const char* in;
        std::optional<std::uint8_t> want;
        std::optional<std::uint8_t> want_v4;  // at most 32
        const char* why;
    };
    const Case cases[] = {
        {"27", 27, 27, "digits"},
        {"/27", 27, 27, "after a slash"},
        {" \t/27\u00A0", 27, 27, "trimmed, Unicode blanks too"},
        {"027", 27, 27, "a leading zero"},
        {"+27", 27, 27, "a plus, as the number fields take it"},
        {"0", 0, 0, "the /0"},
        {"32", 32, 32, "the longest IPv4 length"},
        {"33", 33, std::nullopt, "longer than IPv4's width"},
        {"128", 128, std::nullopt, "the longest IPv6 length"},
        {"255", 255, std::nullopt, "any byte, without a longest length"},
        {"256", std::nullopt, std::nullopt, "more than a byte"},
        {"", std::nullopt, std::nullopt, "empty"},
        {"/", std::nullopt, std::nullopt, "a slash alone"},
        {"//27", std::nullopt, std::nullopt, "two slashes"},
        {"/ 27", std::nullopt, std::nullopt, "a blank after the slash"},
        {"27/", std::nullopt, std::nullopt, "a slash after"},
        {"2 7", std::nullopt, std::nullopt, "a blank inside"},
        {"-1", std::nullopt, std::nullopt, "negative"},
        {"0x1b", std::nullopt, std::nullopt, "hexadecimal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_prefix_length(c.in), c.want) << c.why;
        EXPECT_EQ(parse_prefix_length(c.in, 32), c.want_v4) << c.why;
        EXPECT_EQ(parse_prefix_length(c.in, 255), c.want) << "no longer than any byte: " << c.why;
    }
}

TEST(ParseNetworkNotation, Table) {
    struct Case {
        const char* in;
        std::expected<const char*, NotationError> want;
        const char* why;
    };
    using std::unexpected;
    const Case cases[] = {
        {"10.0.0.0/8", "10.0.0.0/8", "a CIDR"},
        {"10.0.0.1", "10.0.0.1/32", "a bare address"},
        {"2001:db8::1", "2001:db8::1/128", "a bare IPv6 address"},
        {"10.1.2.3/24", "10.1.2.0/24", "host bits cleared, as Subnet::parse does"},
        {"192.168.1.0 255.255.255.0", "192.168.1.0/24", "address and mask"},
        {"192.168.1.0/255.255.255.0", "192.168.1.0/24", "address, slash and mask"},
        {"192.168.1.77 255.255.255.0", "192.168.1.0/24", "host bits cleared under a mask"},
        {"  10.1.2.3\t255.0.0.0 ", "10.0.0.0/8", "a tab between, blanks around"},
        {"10.0.0.0    255.0.0.0", "10.0.0.0/8", "several blanks between"},
        {"10.0.0.0\xE3\x80\x80" "255.0.0.0", "10.0.0.0/8", "an ideographic space between"},
        {"10.0.0.0 / 255.0.0.0", "10.0.0.0/8", "blanks around the slash"},
        {"0.0.0.0 0.0.0.0", "0.0.0.0/0", "the empty mask"},
        {"10.0.0.1 255.255.255.255", "10.0.0.1/32", "the full mask"},
        {"10.0.0.0 255.255.255.254", "10.0.0.0/31", "a /31 mask"},
        {"", unexpected(network_error(SKind::Empty)), "empty"},
        {" \t ", unexpected(network_error(SKind::Empty)), "only blanks"},
        {"192.168.1.0 255.0.255.0", unexpected(NotationError::of(Kind::NonContiguousMask)), "mask with a hole"},
        {"192.168.1.0/0.0.0.255", unexpected(NotationError::of(Kind::NonContiguousMask)), "a wildcard is no mask"},
        {"192.168.1.0 255.255.256.0", unexpected(NotationError::invalid_mask(Ipv4ParseError::OctetOutOfRange)),
         "mask octet out of range"},
        {"192.168.1.0 255.255.255", unexpected(NotationError::invalid_mask(Ipv4ParseError::TooFewOctets)),
         "mask too short"},
        {"192.168.1.0 255.255.255.000", unexpected(NotationError::invalid_mask(Ipv4ParseError::LeadingZeros)),
         "mask with leading zeros"},
        {"192.168.1.0 24", unexpected(NotationError::invalid_mask(Ipv4ParseError::TooFewOctets)),
         "a prefix length after a blank is no mask"},
        {"10.0.0.0 255.255.255.128 x", unexpected(NotationError::invalid_mask(Ipv4ParseError::InvalidFormat)),
         "a third word"},
        {"192.168.1.256 255.255.255.0", unexpected(network_error(Ipv4ParseError::OctetOutOfRange)),
         "the address judged first"},
        {"192.168.1.256 255.0.255.0", unexpected(network_error(Ipv4ParseError::OctetOutOfRange)),
         "the address judged before a bad mask"},
        {"/255.0.0.0", unexpected(network_error(Ipv4ParseError::Empty)), "no address before the mask"},
        {"2001:db8:: 255.255.0.0", unexpected(NotationError::of(Kind::MaskAfterIpv6)), "a mask after IPv6"},
        {"2001:db8::/255.255.0.0", unexpected(NotationError::of(Kind::MaskAfterIpv6)), "slash mask after IPv6"},
        {"2001:db8::g 255.255.0.0", unexpected(network_error(Ipv6ParseError::InvalidFormat)),
         "a bad IPv6 address before a mask"},
        {"10.0.0.0/33", unexpected(network_error(SKind::PrefixOutOfRange)), "CIDR errors as Subnet::parse"},
        {"10.0.0.0/x", unexpected(network_error(SKind::InvalidPrefix)), "bad prefix"},
        {"10.0.0.0/255.255.255.0/24", unexpected(network_error(Ipv4ParseError::TooManyOctets)),
         "the last slash decides, as Subnet::parse"},
        {"10.0.0.1-10.0.0.9", unexpected(NotationError::of(Kind::RangeNotNetwork)), "a range is no network"},
        {"10.0.0.9 - 10.0.0.1", unexpected(NotationError::of(Kind::RangeNotNetwork)), "nor a wrong one"},
        {"10.0.0.0/24-10.0.1.0/24", unexpected(NotationError::of(Kind::RangeNotNetwork)), "nor two networks"},
        {"10.0.0.0/-8", unexpected(network_error(SKind::InvalidPrefix)), "a dash after the slash: a bad prefix"},
        {"-10.0.0.1", unexpected(network_error(Ipv4ParseError::InvalidFormat)), "a dash with nothing before it"},
        {"fe80::1%eth-0", unexpected(network_error(Ipv6ParseError::ZoneIndex)), "a dash in a zone's name"},
    };
    for (const Case& c : cases) {
        const auto got = parse_network_notation(c.in);
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why;
            EXPECT_EQ(got->cidr(), *c.want) << c.why;
        } else {
            EXPECT_EQ(got, std::unexpected(c.want.error())) << c.why;
        }
    }
}

// Texts without a mask are read by Subnet::parse, value or error.
TEST(ParseNetworkNotation, CidrFormsAsSubnetParse) {
    const char* texts[] = {
        "10.0.0.0/8",    " 10.1.2.3 / 8 ", "::1",          "2001:db8::1/32", "1.2.3",   "1.2.3.4.5", "01.2.3.4",
        "10.0.0.0/",     "10.0.0.0/256",   "::/129",       "/24",            "1::2::3", "fe80::1%eth0", "+1.2.3.4",
        "10.0.0.0/+8",   "10.0.0.0/008",   "::ffff:1.2.3.4", "1.2.3.4/0",   "a",       "\xFF",
        "10.0.0.0/0000024", "10.0.0.0/4294967304", "::/00000000000000000000128", "::/18446744073709551744",
        "1.2.3.4/", "::/", "1:2:3:4:5:6:7::", "::1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8::", "::1:2:3:4:5:6:7:8",
    };
    for (const char* t : texts) {
        const auto want = Subnet::parse(t);
        const auto got = parse_network_notation(t);
        if (want) {
            EXPECT_EQ(got, *want) << t;
        } else {
            EXPECT_EQ(got, std::unexpected(NotationError::of(want.error()))) << t;
        }
    }
}

// The plain forms are read by a fast path of their own; on texts near them
// (random networks written every way, then edited a character or two) the
// result is still exactly that of Subnet::parse, value or error.
TEST(ParseNetworkNotation, NearPlainFormsAsSubnetParse) {
    std::mt19937_64 rng(4);
    static constexpr char ALPHABET[] = "0123456789abcdefABCDEF::://+.";
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    for (int trial = 0; trial < 200000; ++trial) {
        const bool v6 = trial % 2 == 1;
        const u128 bits = (static_cast<u128>(rng()) << 64) | rng();
        // Crowd IPv6 addresses with zero groups, so "::" comes in every place.
        const u128 a = v6 ? bits & ~(static_cast<u128>(rng()) * 0x0001000100010001ull * 0xFFFF) : bits;
        const Subnet s = Subnet::of(v6 ? Family::V6 : Family::V4, a, static_cast<std::uint8_t>(pick(v6 ? 129 : 33)));
        std::string t;
        switch (pick(4)) {
            case 0: t = s.cidr(); break;
            case 1: t = s.network_addr_str(); break;
            case 2: t = v6 ? s.v6_address().to_expanded() + "/" + std::to_string(s.prefix()) : s.cidr(); break;
            default:
                t = s.cidr();
                for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                break;
        }
        for (std::size_t edits = pick(3); edits > 0 && !t.empty(); --edits) {
            const std::size_t at = pick(t.size() + 1);
            const char c = ALPHABET[pick(sizeof ALPHABET - 1)];
            switch (pick(3)) {
                case 0: t.insert(at, 1, c); break;
                case 1: if (at < t.size()) t.erase(at, 1); break;
                default: if (at < t.size()) t[at] = c; break;
            }
        }
        // A dot after the last slash makes it a mask, read differently on purpose.
        const std::size_t slash = t.rfind('/');
        if (slash != std::string::npos && t.find('.', slash) != std::string::npos) continue;
        const auto want = Subnet::parse(t);
        const auto got = parse_network_notation(t);
        if (want) {
            ASSERT_EQ(got, *want) << t;
        } else {
            ASSERT_EQ(got, std::unexpected(NotationError::of(want.error()))) << t;
        }
    }
}

TEST(ParseSetEntry, Table) {
    struct Case {
        const char* in;
        std::expected<const char*, NotationError> want;  // the range as text
        const char* why;
    };
    using std::unexpected;
    const auto range_error = [](Kind k, auto e) { return NotationError::of(k, SubnetParseError::of(e)); };
    const Case cases[] = {
        {"10.0.0.1-10.0.0.9", "10.0.0.1-10.0.0.9", "a range"},
        {"10.0.0.1 - 10.0.0.9", "10.0.0.1-10.0.0.9", "blanks around the dash"},
        {" 10.0.0.1\t-\xC2\xA0" "10.0.0.9 ", "10.0.0.1-10.0.0.9", "a tab and a no-break space around the dash"},
        {"10.0.0.5-10.0.0.5", "10.0.0.5-10.0.0.5", "one address twice"},
        {"0.0.0.0-255.255.255.255", "0.0.0.0-255.255.255.255", "all of IPv4"},
        {"2001:db8::-2001:db8::ff", "2001:db8::-2001:db8::ff", "IPv6"},
        {"::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "all of IPv6"},
        {"::ffff:1.2.3.4-::ffff:1.2.3.5", "::ffff:1.2.3.4-::ffff:1.2.3.5", "dotted IPv6 ends are IPv6"},
        {"10.0.0.0/8", "10.0.0.0-10.255.255.255", "a CIDR"},
        {"10.0.0.0 255.0.0.0", "10.0.0.0-10.255.255.255", "address and mask"},
        {"10.0.0.7", "10.0.0.7-10.0.0.7", "a bare address"},
        {"2001:db8::/127", "2001:db8::-2001:db8::1", "an IPv6 CIDR"},
        {"10.0.0.9-10.0.0.1", unexpected(NotationError::of(Kind::RangeEndBeforeStart)), "end before start"},
        {"::2-::1", unexpected(NotationError::of(Kind::RangeEndBeforeStart)), "IPv6 end before start"},
        {"10.0.0.1-2001:db8::1", unexpected(NotationError::of(Kind::RangeMixedFamilies)), "IPv4 to IPv6"},
        {"2001:db8::1-10.0.0.1", unexpected(NotationError::of(Kind::RangeMixedFamilies)), "IPv6 to IPv4"},
        {"-10.0.0.1", unexpected(range_error(Kind::InvalidRangeStart, SKind::Empty)), "no start"},
        {"10.0.0.1 -", unexpected(range_error(Kind::InvalidRangeEnd, SKind::Empty)), "no end"},
        {"-", unexpected(range_error(Kind::InvalidRangeStart, SKind::Empty)), "only a dash"},
        {"10.0.0.256-10.0.1.0", unexpected(range_error(Kind::InvalidRangeStart, Ipv4ParseError::OctetOutOfRange)),
         "bad start"},
        {"10.0.0.300-10.0.0.1", unexpected(range_error(Kind::InvalidRangeStart, Ipv4ParseError::OctetOutOfRange)),
         "the start judged before the order"},
        {"10.0.0.9-10.0.0.x", unexpected(range_error(Kind::InvalidRangeEnd, Ipv4ParseError::InvalidFormat)),
         "bad end"},
        {"10.0.0.1-10.0.0.2-10.0.0.3", unexpected(range_error(Kind::InvalidRangeEnd, Ipv4ParseError::TooManyOctets)),
         "two dashes: the first one splits"},
        {"10.0.0.1/24-10.0.1.0/24", unexpected(NotationError::of(Kind::PrefixInRange)),
         "range ends are addresses, not networks"},
        {"10.0.0.1-10.0.1.0/24", unexpected(NotationError::of(Kind::PrefixInRange)), "nor is one of them"},
        {"10.0.0.0 255.255.255.0-10.0.1.0/23", unexpected(NotationError::of(Kind::PrefixInRange)),
         "nor one with a mask"},
        {"10.0.0.1/-24", unexpected(network_error(SKind::InvalidPrefix)), "a dash after a slash: no range"},
        {"2001:db8::g-2001:db8::1", unexpected(range_error(Kind::InvalidRangeStart, Ipv6ParseError::InvalidFormat)),
         "bad IPv6 start"},
        {"", unexpected(network_error(SKind::Empty)), "empty"},
        {"10.0.0.0 255.0.255.0", unexpected(NotationError::of(Kind::NonContiguousMask)), "mask errors too"},
    };
    for (const Case& c : cases) {
        const auto got = parse_set_entry(c.in);
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why;
            EXPECT_TRUE(got->is_valid()) << c.why;
            EXPECT_EQ(got->to_string(), *c.want) << c.why;
        } else {
            EXPECT_EQ(got, std::unexpected(c.want.error())) << c.why;
        }
    }
}

}  // namespace
}  // namespace cidrova
