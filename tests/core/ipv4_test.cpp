#include <gtest/gtest.h>

#include <random>

#include "cidrova/ipv4.hpp"
#include "printers.hpp"

namespace cidrova {
namespace {

using E = Ipv4ParseError;

TEST(Ipv4Parse, Table) {
    struct Case {
        const char* in;
        std::expected<std::uint32_t, E> want;
        const char* why;
    };
    const Case cases[] = {
        {"192.168.1.1", 0xC0A80101u, "plain"},
        {" \t192.168.1.1\t ", 0xC0A80101u, "spaces and tabs around"},
        {"0.0.0.0", 0u, "all zero single digits"},
        {"255.255.255.255", 0xFFFFFFFFu, "all ones"},
        {"+1.2.3.4", 0x01020304u, "leading plus on an octet"},
        {"+0.0.0.0", 0u, "plus before a lone zero"},
        {"", std::unexpected(E::Empty), "empty"},
        {"   ", std::unexpected(E::Empty), "spaces only"},
        {"1.2.3", std::unexpected(E::TooFewOctets), "three parts"},
        {"1", std::unexpected(E::TooFewOctets), "one part"},
        {"1.2.3.4.5", std::unexpected(E::TooManyOctets), "five parts"},
        {"1.2.3.4.", std::unexpected(E::TooManyOctets), "trailing dot is a fifth part"},
        {"1..3.4", std::unexpected(E::InvalidFormat), "empty part"},
        {".1.2.3", std::unexpected(E::InvalidFormat), "empty first part"},
        {"01.2.3.4", std::unexpected(E::LeadingZeros), "leading zero first octet"},
        {"1.2.3.00", std::unexpected(E::LeadingZeros), "double zero"},
        {"+010.0.0.1", std::unexpected(E::LeadingZeros), "a zero and a digit after the plus"},
        {"1.2.3.+04", std::unexpected(E::LeadingZeros), "the same in the last octet"},
        {"0x1.2.3.4", std::unexpected(E::InvalidFormat), "hex prefix: not a number, not a leading zero"},
        {"10.0.0.0x", std::unexpected(E::InvalidFormat), "a letter after a zero"},
        {"1.2.3.0x4", std::unexpected(E::InvalidFormat), "hex digit after 0x"},
        {"10.0.0.0/24", std::unexpected(E::InvalidFormat), "a slash after a zero"},
        {"1.2.3.256", std::unexpected(E::OctetOutOfRange), "256"},
        {"1.2.3.4294967295", std::unexpected(E::OctetOutOfRange), "largest 32-bit value"},
        {"1.2.3.4294967296", std::unexpected(E::InvalidFormat), "does not fit 32 bits"},
        {"1.2.3.99999999999", std::unexpected(E::InvalidFormat), "eleven nines"},
        {"1.2.3.a", std::unexpected(E::InvalidFormat), "letter"},
        {"1.2.3.-1", std::unexpected(E::InvalidFormat), "minus sign"},
        {"1.2.3.+", std::unexpected(E::InvalidFormat), "lone plus"},
        {"1.2.3.-", std::unexpected(E::InvalidFormat), "lone minus"},
        {"1.2. 3.4", std::unexpected(E::InvalidFormat), "inner space"},
        {"256.1.2.03", std::unexpected(E::OctetOutOfRange), "first octet fails first"},
        {"1.2.3.4/24", std::unexpected(E::InvalidFormat), "slash is not a digit"},
        {"a.b.c", std::unexpected(E::TooFewOctets), "count before content"},
    };
    for (const Case& c : cases) {
        const auto got = Ipv4Address::parse(c.in);
        if (c.want) {
            ASSERT_TRUE(got.has_value()) << c.why << ": " << c.in;
            EXPECT_EQ(got->value(), *c.want) << c.why;
            // Parsing the display form again gives the same value.
            EXPECT_EQ(Ipv4Address::parse(got->to_string()), got) << c.why;
        } else {
            ASSERT_FALSE(got.has_value()) << c.why << ": " << c.in;
            EXPECT_EQ(got.error(), c.want.error()) << c.why << ": " << c.in;
        }
    }
}

TEST(Ipv4Display, RoundTripsRandomValues) {
    std::mt19937 rng(4);
    for (int i = 0; i < 20000; ++i) {
        const Ipv4Address a(static_cast<std::uint32_t>(rng()));
        const std::string s = a.to_string();
        const auto back = Ipv4Address::parse(s);
        ASSERT_TRUE(back.has_value()) << s;
        EXPECT_EQ(*back, a) << s;
    }
    EXPECT_EQ(Ipv4Address(0).to_string(), "0.0.0.0");
    EXPECT_EQ(Ipv4Address(0xFFFFFFFFu).to_string(), "255.255.255.255");
    EXPECT_EQ(Ipv4Address(10, 0, 0, 1).to_string(), "10.0.0.1");
}

TEST(Ipv4Class, ClassAndDefaultMaskByFirstOctet) {
    struct Case {
        const char* in;
        const char* cls;
        const char* mask;
    };
    const Case cases[] = {
        {"0.0.0.0", "A", "255.0.0.0"},
        {"127.255.255.255", "A", "255.0.0.0"},
        {"128.0.0.0", "B", "255.255.0.0"},
        {"191.255.0.1", "B", "255.255.0.0"},
        {"192.0.0.1", "C", "255.255.255.0"},
        {"223.255.255.255", "C", "255.255.255.0"},
        {"224.0.0.1", "D", "240.0.0.0"},
        {"239.1.1.1", "D", "240.0.0.0"},
        {"240.0.0.1", "E", "240.0.0.0"},
        {"255.255.255.255", "E", "240.0.0.0"},
    };
    for (const Case& c : cases) {
        const Ipv4Address a = *Ipv4Address::parse(c.in);
        EXPECT_EQ(to_string(a.address_class()), c.cls) << c.in;
        EXPECT_EQ(a.default_mask().to_string(), c.mask) << c.in;
    }
}

TEST(Ipv4Scope, Table) {
    struct Case {
        const char* in;
        Ipv4Scope want;
    };
    const Case cases[] = {
        {"0.1.2.3", Ipv4Scope::ThisNetwork},
        {"10.20.30.40", Ipv4Scope::Private},
        {"100.64.0.1", Ipv4Scope::SharedAddress},
        {"100.127.255.255", Ipv4Scope::SharedAddress},
        {"100.128.0.1", Ipv4Scope::Public},
        {"100.63.255.255", Ipv4Scope::Public},
        {"127.0.0.1", Ipv4Scope::Loopback},
        {"169.254.0.1", Ipv4Scope::LinkLocal},
        {"169.253.0.1", Ipv4Scope::Public},
        {"172.16.0.1", Ipv4Scope::Private},
        {"172.31.255.255", Ipv4Scope::Private},
        {"172.32.0.0", Ipv4Scope::Public},
        {"192.0.0.9", Ipv4Scope::IetfProtocol},
        {"192.0.2.1", Ipv4Scope::Documentation},
        {"192.0.1.1", Ipv4Scope::Public},
        {"192.168.1.1", Ipv4Scope::Private},
        {"198.18.0.1", Ipv4Scope::Benchmarking},
        {"198.19.255.255", Ipv4Scope::Benchmarking},
        {"198.51.100.7", Ipv4Scope::Documentation},
        {"203.0.113.200", Ipv4Scope::Documentation},
        {"255.255.255.255", Ipv4Scope::Broadcast},
        {"255.255.255.254", Ipv4Scope::Reserved},
        {"224.0.0.1", Ipv4Scope::Multicast},
        {"239.255.255.255", Ipv4Scope::Multicast},
        {"240.0.0.1", Ipv4Scope::Reserved},
        {"8.8.8.8", Ipv4Scope::Public},
    };
    for (const Case& c : cases) {
        const Ipv4Address a = *Ipv4Address::parse(c.in);
        EXPECT_EQ(a.scope(), c.want) << c.in;
    }
}

}  // namespace
}  // namespace cidrova
