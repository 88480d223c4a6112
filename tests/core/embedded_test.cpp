// What IPv6 addresses carry: each transition format's example read out,
// every reader silent outside its own block, and the derived addresses of
// RFC 4291 (solicited-node, link-local) with the mixed notation of RFC 5952.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cidrova/embedded.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

std::string text_of(const std::optional<Ipv4Address>& a) { return a ? a->to_string() : "-"; }
std::string text_of(const std::optional<Ipv6Address>& a) { return a ? a->to_compressed() : "-"; }

// Every reader for one address: "-" where it does not apply.
struct Carried {
    std::string mapped = "-", compatible = "-", six_to_four = "-", nat64 = "-", nat64_local = "-", isatap = "-";

    friend bool operator==(const Carried&, const Carried&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Carried& c) {
        return os << "mapped=" << c.mapped << " compatible=" << c.compatible << " 6to4=" << c.six_to_four
                  << " nat64=" << c.nat64 << " nat64_local=" << c.nat64_local << " isatap=" << c.isatap;
    }
};

Carried carried(Ipv6Address a) {
    return {text_of(ipv4_mapped(a)),      text_of(ipv4_compatible(a)), text_of(six_to_four(a)),
            text_of(nat64_well_known(a)), text_of(nat64_local_use(a)), text_of(isatap(a))};
}

TEST(Embedded, EachFormatReadOnlyInItsBlock) {
    struct Case {
        const char* address;
        Carried want;
        const char* why;
    };
    const Case cases[] = {
        {"::ffff:192.0.2.1", {.mapped = "192.0.2.1"}, "IPv4-mapped"},
        {"::ffff:0.0.0.0", {.mapped = "0.0.0.0"}, "IPv4-mapped, the lowest"},
        {"::fffe:192.0.2.1", {}, "one bit below the mapped block"},
        {"::192.0.2.1", {.compatible = "192.0.2.1"}, "IPv4-compatible"},
        {"::1", {}, "loopback, not IPv4-compatible"},
        {"::", {}, "unspecified, not IPv4-compatible"},
        {"::0.255.255.255", {}, "0.0.0.0/8 is no unicast IPv4 address"},
        {"::1.0.0.0", {.compatible = "1.0.0.0"}, "just above 0.0.0.0/8"},
        {"2002:c000:204::1", {.six_to_four = "192.0.2.4"}, "6to4: bits 16 to 47"},
        {"2002:c058:6301::", {.six_to_four = "192.88.99.1"}, "6to4 relay anycast address (RFC 3068)"},
        {"2003:c000:204::", {}, "outside 2002::/16"},
        {"64:ff9b::192.0.2.33", {.nat64 = "192.0.2.33"}, "NAT64 well-known prefix"},
        {"64:ff9b::1:c000:221", {}, "inside 64:ff9b::/64 but not the /96"},
        {"64:ff9b:1::192.0.2.33", {.nat64_local = "192.0.2.33"}, "NAT64 local-use prefix, read as /96"},
        {"64:ff9b:1:ffff:ffff:ffff:c000:221", {.nat64_local = "192.0.2.33"}, "the local-use /48's last /96"},
        {"64:ff9b:2::192.0.2.33", {}, "outside the local-use /48"},
        {"fe80::5efe:c000:221", {.isatap = "192.0.2.33"}, "ISATAP, private IPv4 (u bit clear)"},
        {"2001:db8::200:5efe:c000:221", {.isatap = "192.0.2.33"}, "ISATAP, global IPv4 (u bit set)"},
        {"2001:db8::300:5efe:c000:221", {}, "the group bit is not ISATAP's"},
        {"2001:db8::5eff:c000:221", {}, "0x5eff, not 0x5efe"},
        {"ff02::5efe:c000:221", {}, "a multicast group, not an interface identifier"},
        {"2001:db8::1", {}, "a plain global address carries nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(carried(v6(c.address)), c.want) << c.address << ": " << c.why;
}

TEST(Embedded, Teredo) {
    // Server 65.54.227.120, cone NAT, client 192.0.2.45 port 40000: the
    // port (0x9c40) and client (c000:022d) stored inverted, as RFC 4380
    // section 4 lays them out.
    const auto t = teredo(v6("2001:0:4136:e378:8000:63bf:3fff:fdd2"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->server.to_string(), "65.54.227.120");
    EXPECT_EQ(t->client.to_string(), "192.0.2.45");
    EXPECT_EQ(t->port, 40000);
    EXPECT_EQ(t->flags, 0x8000);
    EXPECT_TRUE(t->cone());

    // Flags without the cone bit, and the extremes of the inverted fields.
    const auto u = teredo(v6("2001:0:c000:201:100:ffff:ffff:ffff"));
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->server.to_string(), "192.0.2.1");
    EXPECT_EQ(u->client.to_string(), "0.0.0.0");
    EXPECT_EQ(u->port, 0);
    EXPECT_EQ(u->flags, 0x0100);
    EXPECT_FALSE(u->cone());
    EXPECT_EQ(teredo(v6("2001:0:c000:201:0:0:0:0"))->client.to_string(), "255.255.255.255");

    EXPECT_FALSE(teredo(v6("2001:1::1")).has_value()) << "2001:1::/32 is not Teredo";
    EXPECT_FALSE(teredo(v6("2001:db8::1")).has_value());
}

TEST(Embedded, SolicitedNodeAndLinkLocal) {
    struct Case {
        const char* address;
        const char* solicited;
        const char* link_local;
        const char* why;
    };
    const Case cases[] = {
        {"4037::1:800:200e:8c6c", "ff02::1:ff0e:8c6c", "fe80::1:800:200e:8c6c", "RFC 4291 section 2.7.1's example"},
        {"2001:db8::1", "ff02::1:ff00:1", "fe80::1", "the low 24 bits"},
        {"2001:db8::21a:2bff:fe3c:4d5e", "ff02::1:ff3c:4d5e", "fe80::21a:2bff:fe3c:4d5e", "an EUI-64 address"},
        {"fd12:3456:789a:1::abcd:ef12", "ff02::1:ffcd:ef12", "fe80::abcd:ef12", "unique local"},
        {"fe80::21a:2bff:fe3c:4d5e", "ff02::1:ff3c:4d5e", "-", "already link-local"},
        {"2001:db8::", "ff02::1:ff00:0", "-", "identifier zero: no link-local counterpart"},
        {"ff02::1", "-", "-", "multicast"},
        {"::", "-", "-", "unspecified"},
        {"::1", "-", "-", "loopback"},
        {"::ffff:192.0.2.1", "-", "-", "IPv4-mapped stands for an IPv4 node"},
        {"64:ff9b::192.0.2.33", "-", "-", "so does NAT64's well-known prefix"},
        {"64:ff9b:1::192.0.2.33", "-", "-", "and its local-use prefix"},
        {"2001:0:4136:e378:8000:63bf:3fff:fdd2", "ff02::1:ffff:fdd2", "-",
         "Teredo: the low 64 bits are the NAT mapping, not an interface identifier"},
    };
    for (const Case& c : cases) {
        const Ipv6Address a = v6(c.address);
        EXPECT_EQ(text_of(solicited_node(a)), c.solicited) << c.address << ": " << c.why;
        EXPECT_EQ(text_of(link_local_counterpart(a)), c.link_local) << c.address << ": " << c.why;
    }
}

TEST(Embedded, MixedNotation) {
    struct Case {
        const char* address;
        const char* want;
    };
    const Case cases[] = {
        {"::ffff:c000:201", "::ffff:192.0.2.1"},
        {"64:ff9b::c000:221", "64:ff9b::192.0.2.33"},
        {"::c000:201", "::192.0.2.1"},
        {"::", "::0.0.0.0"},
        {"1:2:3:4:5:6:c000:201", "1:2:3:4:5:6:192.0.2.1"},
        {"1:0:3:4:5:6:c000:201", "1:0:3:4:5:6:192.0.2.1"},  // one zero group is not shortened
        {"1:0:0:4:0:0:7:8", "1::4:0:0:0.7.0.8"},            // the leftmost of equal runs
        {"1:0:0:4:0:0:0:8", "1::4:0:0:0.0.0.8"},            // the dotted part never joins a run
        {"abcd:ef01:0:0:0:0:ffff:ffff", "abcd:ef01::255.255.255.255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_mixed_notation(v6(c.address)), c.want) << c.address;
        EXPECT_EQ(Ipv6Address::parse(c.want), v6(c.address)) << c.want << " reads back";
    }
}

}  // namespace
}  // namespace cidrova
