// The cloud providers' subnet rules: usable counts for /16, /24, /28 and
// each provider's smallest subnet, the reserved addresses with their
// purposes, the allowed sizes at their edges, the smallest subnet for a
// number of hosts, and all of it against a slow count of the addresses left.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cidrova/cloud.hpp"
#include "cidrova/vlsm.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova {
namespace {

using P = CloudProvider;
using U = ReservedUse;

std::string name(P p) { return std::string(cloud_rules(p).code); }

TEST(Cloud, UsableHostsAndRange) {
    struct Case {
        P provider;
        const char* network;
        u128 usable;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {P::Aws, "10.0.0.0/16", 65531, "10.0.0.4", "10.0.255.254"},
        {P::Aws, "10.0.0.0/24", 251, "10.0.0.4", "10.0.0.254"},
        {P::Aws, "10.0.0.0/28", 11, "10.0.0.4", "10.0.0.14"},  // also AWS's smallest
        {P::Azure, "10.0.0.0/16", 65531, "10.0.0.4", "10.0.255.254"},
        {P::Azure, "10.0.0.0/24", 251, "10.0.0.4", "10.0.0.254"},
        {P::Azure, "10.0.0.0/28", 11, "10.0.0.4", "10.0.0.14"},
        {P::Azure, "10.0.0.0/29", 3, "10.0.0.4", "10.0.0.6"},
        {P::Gcp, "10.0.0.0/16", 65532, "10.0.0.2", "10.0.255.253"},
        {P::Gcp, "10.0.0.0/24", 252, "10.0.0.2", "10.0.0.253"},
        {P::Gcp, "10.0.0.0/28", 12, "10.0.0.2", "10.0.0.13"},
        {P::Gcp, "10.0.0.0/29", 4, "10.0.0.2", "10.0.0.5"},
        {P::Oci, "10.0.0.0/16", 65533, "10.0.0.2", "10.0.255.254"},
        {P::Oci, "10.0.0.0/24", 253, "10.0.0.2", "10.0.0.254"},
        {P::Oci, "10.0.0.0/28", 13, "10.0.0.2", "10.0.0.14"},
        {P::Oci, "10.0.0.0/30", 1, "10.0.0.2", "10.0.0.2"},
        {P::None, "10.0.0.0/24", 254, "10.0.0.1", "10.0.0.254"},
        {P::None, "10.0.0.0/31", 2, "10.0.0.0", "10.0.0.1"},
        {P::Aws, "2001:db8:1234:1a00::/64", (static_cast<u128>(1) << 64) - 5, "2001:db8:1234:1a00::4",
         "2001:db8:1234:1a00:ffff:ffff:ffff:fffe"},
        {P::Azure, "2001:db8::/64", static_cast<u128>(1) << 64, "2001:db8::1", "2001:db8::ffff:ffff:ffff:ffff"},
        {P::Oci, "2001:db8::/64", (static_cast<u128>(1) << 64) - 3, "2001:db8::2", "2001:db8::ffff:ffff:ffff:fffe"},
        {P::None, "2001:db8::/64", static_cast<u128>(1) << 64, "2001:db8::1", "2001:db8::ffff:ffff:ffff:ffff"},
    };
    for (const Case& c : cases) {
        const Subnet n = net(c.network);
        const std::string what = name(c.provider) + " " + c.network;
        EXPECT_TRUE(cloud_allows(n, c.provider)) << what;
        EXPECT_EQ(to_decimal(cloud_usable_hosts(n, c.provider)), to_decimal(c.usable)) << what;
        char buf[48];
        EXPECT_EQ(std::string(buf, n.write_address(cloud_first_host(n, c.provider), buf)), c.first) << what;
        EXPECT_EQ(std::string(buf, n.write_address(cloud_last_host(n, c.provider), buf)), c.last) << what;
    }
}

TEST(Cloud, ReservedAddressesAndWhatFor) {
    struct Reserved {
        const char* address;
        U use;
    };
    struct Case {
        P provider;
        const char* network;
        std::vector<Reserved> want;
    };
    const Case cases[] = {
        {P::Aws, "10.0.0.0/24",
         {{"10.0.0.0", U::Network}, {"10.0.0.1", U::Router}, {"10.0.0.2", U::Dns}, {"10.0.0.3", U::Future},
          {"10.0.0.255", U::Broadcast}}},
        {P::Azure, "192.168.1.0/24",
         {{"192.168.1.0", U::Network}, {"192.168.1.1", U::Router}, {"192.168.1.2", U::Dns}, {"192.168.1.3", U::Dns},
          {"192.168.1.255", U::Broadcast}}},
        {P::Gcp, "10.1.2.0/24",
         {{"10.1.2.0", U::Network}, {"10.1.2.1", U::Router}, {"10.1.2.254", U::Future},
          {"10.1.2.255", U::Broadcast}}},
        {P::Oci, "10.0.0.0/30", {{"10.0.0.0", U::Network}, {"10.0.0.1", U::Router}, {"10.0.0.3", U::Broadcast}}},
        {P::Aws, "2001:db8:1234:1a00::/64",
         {{"2001:db8:1234:1a00::", U::Provider},
          {"2001:db8:1234:1a00::1", U::Provider},
          {"2001:db8:1234:1a00::2", U::Provider},
          {"2001:db8:1234:1a00::3", U::Provider},
          {"2001:db8:1234:1a00:ffff:ffff:ffff:ffff", U::Provider}}},
        {P::Azure, "2001:db8::/64", {}},
        {P::Oci, "2001:db8::/64",
         {{"2001:db8::", U::Provider}, {"2001:db8::1", U::Provider}, {"2001:db8::ffff:ffff:ffff:ffff", U::Provider}}},
        {P::None, "10.0.0.0/24", {}},
    };
    for (const Case& c : cases) {
        const Subnet n = net(c.network);
        std::vector<ReservedAddress> want;
        for (const Reserved& r : c.want) want.push_back({net(r.address).address(), r.use});
        EXPECT_EQ(reserved_addresses(n, c.provider), want) << name(c.provider) << " " << c.network;
    }
}

TEST(Cloud, SubnetSizesAtTheirEdges) {
    struct Case {
        P provider;
        const char* network;
        bool allowed;
    };
    const Case cases[] = {
        {P::Aws, "10.0.0.0/15", false},      {P::Aws, "10.0.0.0/16", true},        {P::Aws, "10.0.0.0/28", true},
        {P::Aws, "10.0.0.0/29", false},      {P::Aws, "2001:db8::/40", false},     {P::Aws, "2001:db8::/44", true},
        {P::Aws, "2001:db8::/46", false},    {P::Aws, "2001:db8::/60", true},      {P::Aws, "2001:db8::/64", true},
        {P::Aws, "2001:db8::/68", false},    {P::Azure, "0.0.0.0/1", false},       {P::Azure, "0.0.0.0/2", true},
        {P::Azure, "10.0.0.0/29", true},     {P::Azure, "10.0.0.0/30", false},     {P::Azure, "2001:db8::/64", true},
        {P::Azure, "2001:db8::/56", false},  {P::Gcp, "0.0.0.0/3", false},         {P::Gcp, "0.0.0.0/4", true},
        {P::Gcp, "10.0.0.0/29", true},       {P::Gcp, "10.0.0.0/30", false},       {P::Gcp, "2001:db8::/64", true},
        {P::Gcp, "2001:db8::/80", false},    {P::Oci, "10.0.0.0/15", false},       {P::Oci, "10.0.0.0/16", true},
        {P::Oci, "10.0.0.0/30", true},       {P::Oci, "10.0.0.0/31", false},       {P::Oci, "2001:db8::/64", true},
        {P::Oci, "2001:db8::/48", false},    {P::None, "0.0.0.0/0", true},         {P::None, "10.0.0.1/32", true},
        {P::None, "::/0", true},             {P::None, "::1/128", true},
    };
    for (const Case& c : cases) EXPECT_EQ(cloud_allows(net(c.network), c.provider), c.allowed) << name(c.provider) << " " << c.network;
}

// The counts again, the slow way: every address of a subnet, less the
// reserved ones.
TEST(Cloud, CountsAgainstEveryAddress) {
    for (const P p : CLOUD_PROVIDERS) {
        const SubnetSizes sizes = cloud_rules(p).v4.sizes;
        for (unsigned prefix = std::max(22u, unsigned{sizes.shortest}); prefix <= sizes.longest; prefix += sizes.step) {
            const Subnet n = Subnet::of(Family::V4, 0x0A010000, static_cast<std::uint8_t>(prefix));
            std::set<u128> reserved;
            for (const ReservedAddress& r : reserved_addresses(n, p)) {
                EXPECT_TRUE(n.contains(Subnet::of(Family::V4, r.address, 32))) << name(p) << " " << n.cidr();
                reserved.insert(r.address);
            }
            if (p == P::None) {
                // Plain IPv4: the network and broadcast addresses, except on /31 and /32.
                if (prefix < 31) reserved = {n.address(), n.last_address()};
            } else {
                EXPECT_EQ(reserved.size(), cloud_rules(p).v4.reserved.size()) << name(p) << " " << n.cidr();
            }
            std::vector<u128> usable;
            for (u128 a = n.address(); a <= n.last_address(); ++a) {
                if (!reserved.contains(a)) usable.push_back(a);
            }
            ASSERT_FALSE(usable.empty()) << name(p) << " " << n.cidr();
            EXPECT_EQ(cloud_usable_hosts(n, p), usable.size()) << name(p) << " " << n.cidr();
            EXPECT_EQ(cloud_first_host(n, p), usable.front()) << name(p) << " " << n.cidr();
            EXPECT_EQ(cloud_last_host(n, p), usable.back()) << name(p) << " " << n.cidr();
            // The usable addresses are one run.
            EXPECT_EQ(usable.back() - usable.front() + 1, usable.size()) << name(p) << " " << n.cidr();
        }
    }
}

TEST(Cloud, SmallestSubnetForHosts) {
    struct Case {
        P provider;
        std::uint32_t hosts;
        std::optional<std::uint8_t> want;
    };
    const Case cases[] = {
        {P::Aws, 0, 28},          {P::Aws, 1, 28},          {P::Aws, 11, 28},          {P::Aws, 12, 27},
        {P::Aws, 251, 24},        {P::Aws, 252, 23},        {P::Aws, 65531, 16},       {P::Aws, 65532, std::nullopt},
        {P::Azure, 0, 29},        {P::Azure, 3, 29},        {P::Azure, 4, 28},         {P::Azure, 251, 24},
        {P::Azure, 1073741819, 2}, {P::Azure, 1073741820, std::nullopt},
        {P::Gcp, 4, 29},          {P::Gcp, 5, 28},          {P::Gcp, 252, 24},         {P::Gcp, 253, 23},
        {P::Gcp, 268435452, 4},   {P::Gcp, 268435453, std::nullopt},
        {P::Oci, 1, 30},          {P::Oci, 2, 29},          {P::Oci, 5, 29},           {P::Oci, 6, 28},
        {P::Oci, 253, 24},        {P::Oci, 65533, 16},      {P::Oci, 65534, std::nullopt},
        {P::None, 0, 32},         {P::None, 2, 30},         {P::None, 254, 24},        {P::None, 4294967295, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cloud_prefix_for_hosts_v4(c.hosts, c.provider), c.want) << name(c.provider) << " " << c.hosts;

    // Any count: the subnet found holds the hosts, and no smaller allowed one does.
    std::mt19937 rng(2024);
    for (const P p : CLOUD_PROVIDERS) {
        for (int i = 0; i < 2000; ++i) {
            const auto hosts = static_cast<std::uint32_t>(rng() >> (rng() % 32));
            const auto prefix = cloud_prefix_for_hosts_v4(hosts, p);
            if (!prefix) {
                const std::uint8_t largest = p == P::None ? 0 : cloud_rules(p).v4.sizes.shortest;
                EXPECT_LT(cloud_usable_hosts(Subnet::of(Family::V4, 0, largest), p), hosts) << name(p) << " " << hosts;
                continue;
            }
            EXPECT_TRUE(cloud_allows(Subnet::of(Family::V4, 0, *prefix), p));
            EXPECT_GE(cloud_usable_hosts(Subnet::of(Family::V4, 0, *prefix), p), hosts) << name(p) << " " << hosts;
            const Subnet smaller = Subnet::of(Family::V4, 0, static_cast<std::uint8_t>(*prefix + 1));
            // (The plain rule never gives a /31: two hosts get a /30.)
            if (p != P::None && cloud_allows(smaller, p)) {
                EXPECT_LT(cloud_usable_hosts(smaller, p), hosts) << name(p) << " " << hosts;
            }
        }
    }
}

// VLSM in a cloud: each requirement gets the smallest subnet the provider
// allows that holds it after the reservations.
TEST(Cloud, VlsmPacking) {
    struct Alloc {
        const char* name;
        const char* subnet;
        u128 usable, waste;
    };
    struct Case {
        P provider;
        const char* parent;
        std::vector<VlsmRequirement> requirements;
        std::vector<Alloc> want;
        std::vector<std::string> free;
        const char* why;
    };
    const Case cases[] = {
        {P::None, "10.0.0.0/24", {{"A", 50}, {"B", 20}, {"C", 2}},
         {{"A", "10.0.0.0/26", 62, 12}, {"B", "10.0.0.64/27", 30, 10}, {"C", "10.0.0.96/30", 2, 0}},
         {"10.0.0.100/30", "10.0.0.104/29", "10.0.0.112/28", "10.0.0.128/25"}, "plain"},
        {P::Aws, "10.0.0.0/24", {{"A", 50}, {"B", 20}, {"C", 2}},
         {{"A", "10.0.0.0/26", 59, 9}, {"B", "10.0.0.64/27", 27, 7}, {"C", "10.0.0.96/28", 11, 9}},
         {"10.0.0.112/28", "10.0.0.128/25"}, "AWS: two hosts still take its smallest subnet, a /28"},
        {P::Aws, "10.0.0.0/24", {{"A", 59}, {"B", 60}},
         {{"A", "10.0.0.128/26", 59, 0}, {"B", "10.0.0.0/25", 123, 63}}, {"10.0.0.192/26"},
         "AWS: 59 hosts fill a /26 (64 - 5), 60 need a /25"},
        {P::Azure, "10.0.0.0/28", {{"A", 3}, {"B", 3}},
         {{"A", "10.0.0.0/29", 3, 0}, {"B", "10.0.0.8/29", 3, 0}}, {}, "Azure: three hosts in a /29"},
        {P::Gcp, "10.0.0.0/27", {{"A", 4}, {"B", 5}},
         {{"A", "10.0.0.16/29", 4, 0}, {"B", "10.0.0.0/28", 12, 7}}, {"10.0.0.24/29"},
         "Google Cloud: four in a /29, five need a /28"},
        {P::Oci, "10.0.0.0/28", {{"A", 1}, {"B", 2}},
         {{"A", "10.0.0.8/30", 1, 0}, {"B", "10.0.0.0/29", 5, 3}}, {"10.0.0.12/30"}, "Oracle Cloud: one host in a /30"},
    };
    for (const Case& c : cases) {
        const auto plan = calculate_vlsm(net(c.parent), c.requirements, c.provider);
        ASSERT_TRUE(plan.has_value()) << c.why;
        ASSERT_EQ(plan->allocations.size(), c.want.size()) << c.why;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            const VlsmAllocation& a = plan->allocations[i];
            EXPECT_EQ(a.name, c.want[i].name) << c.why;
            EXPECT_EQ(a.subnet.cidr(), c.want[i].subnet) << c.why << " " << a.name;
            EXPECT_EQ(a.usable_hosts, c.want[i].usable) << c.why << " " << a.name;
            EXPECT_EQ(a.waste, c.want[i].waste) << c.why << " " << a.name;
        }
        EXPECT_EQ(cidr_texts(plan->free_blocks), c.free) << c.why;
    }
}

TEST(Cloud, VlsmRefusals) {
    using K = VlsmError::Kind;
    EXPECT_EQ(calculate_vlsm(net("10.0.0.0/8"), std::vector<VlsmRequirement>{{"Big", 65532}}, P::Aws),
              std::unexpected(VlsmError{K::CloudSize, "Big", P::Aws}))
        << "more than AWS's largest subnet, a /16, holds";
    EXPECT_TRUE(calculate_vlsm(net("10.0.0.0/8"), std::vector<VlsmRequirement>{{"Big", 65531}}, P::Aws).has_value())
        << "a whole /16";
    EXPECT_EQ(calculate_vlsm(net("10.0.0.0/24"), std::vector<VlsmRequirement>{{"Lab", 300}}, P::Aws),
              std::unexpected(VlsmError{K::CannotFit, "Lab"}))
        << "a /23 is allowed, but larger than the parent";
    EXPECT_EQ(calculate_vlsm(net("10.0.0.0/24"), std::vector<VlsmRequirement>{{"Lab", 252}}, P::Aws),
              std::unexpected(VlsmError{K::CannotFit, "Lab"}))
        << "252 hosts need a /23 after AWS's five";
    EXPECT_EQ(calculate_vlsm(net("2001:db8::/48"), std::vector<VlsmRequirement>{}, P::Aws),
              std::unexpected(VlsmError{K::Ipv4Only, {}}));
}

TEST(Cloud, Codes) {
    for (const P p : CLOUD_PROVIDERS) EXPECT_EQ(cloud_from_code(cloud_rules(p).code), p);
    EXPECT_EQ(cloud_from_code("AWS"), std::nullopt) << "codes are lower case";
    EXPECT_EQ(cloud_from_code(""), std::nullopt);
    EXPECT_EQ(cloud_from_code("google"), std::nullopt);
    EXPECT_EQ(cloud_rules(P::Gcp).name, "Google Cloud");
}

}  // namespace
}  // namespace cidrova
