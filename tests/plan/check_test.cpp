// The checks of a plan: a plan with one planted fault per row, each found
// on its line with its code, and the plans that look alike but are sound
// (dual stack, the same VLAN at two sites, the same name under two blocks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/check.hpp"

namespace cidrova {
namespace {

std::vector<std::string> findings_of(const std::string& text, CheckOptions options = {}) {
    const auto plan = Plan::load(text);
    EXPECT_TRUE(plan);
    std::vector<std::string> out;
    if (!plan) return out;
    for (const Finding& f : check_plan(*plan, options)) {
        out.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                      std::string(finding_code_name(f.code)) + " " + f.subject +
                      (f.other_line != 0 ? " @" + std::to_string(f.other_line) : ""));
    }
    return out;
}

TEST(PlanCheck, PlantedFaultsAtTheirLines) {
    const std::string plan =
        "prefix,name,status,vlan,site,description,name\n"  // 1: name twice
        "10.0.0.0/16,Campus,container,,HQ,,\n"             // 2
        "10.0.1.0/24,Servers,active,10,HQ,,\n"             // 3
        "10.0.2.0/24,Servers,active,10,HQ,,\n"             // 4: name and VLAN again
        "10.0.1.0/24,Twin,active,,HQ,,\n"                  // 5: the network again
        "10.0.3.7/24,Hosts,,,HQ,,\n"                       // 6: host bits
        "10.0.300.0/24,Typo,,,HQ,,\n"                      // 7: no network
        "10.0.4.0/24,Bad VLAN,,5000,HQ,,\n"                // 8
        "10.0.5.0/24,Odd,in production,,HQ,,\n"            // 9: unknown status
        ",Orphan,,,HQ,x,\n"                                // 10: no network
        "2001:db8::/32,V6,container,,,,\n"                 // 11
        "2001:db8:10::/46,Off nibble,,,,,\n"               // 12
        "2001:db8:20::/64,Link,,,,,\n"                     // 13: sound
        "2001:db8:20::/127,P2P,,,,,\n"                     // 14: longer than /64, left alone
        "192.168.0.0/24,Lab,reserved,,,,\n"                // 15
        "192.168.0.0/25,Bench,active,,,,\n"                // 16
        "172.16.0.0/30,Full,deprecated,,,,\n"              // 17
        "172.16.0.0/31,A,,,,,\n"                           // 18
        "172.16.0.2/31,B,,,,,\n";                          // 19
    const std::vector<std::string> want = {
        "1:7 repeated-column name",
        "4:4 duplicate-vlan 10 @3",
        "4:2 duplicate-name Servers @3",
        "5:1 duplicate-network 10.0.1.0/24 @3",
        "6:1 host-bits 10.0.3.7/24",
        "7:1 bad-network 10.0.300.0/24",
        "8:4 invalid-vlan 5000",
        "9:3 unknown-status in production",
        "10:1 missing-network ",
        "12:1 nibble-boundary 2001:db8:10::/46",
        "15:3 holds-active 192.168.0.0/25 @16",
        "17:1 over-utilised 172.16.0.0/30",
    };
    // Sorted by line, then by code.
    std::vector<std::string> got = findings_of(plan);
    EXPECT_EQ(got, want);
}

TEST(PlanCheck, SoundPlansThatLookAlike) {
    const struct {
        const char* why;
        std::string plan;
        double limit = 0.9;
    } cases[] = {
        {"dual stack: one VLAN, an IPv4 and an IPv6 block",
         "prefix,vlan,site\n10.0.0.0/24,10,A\n2001:db8::/64,10,A\n"},
        {"one VLAN ID at two sites", "prefix,vlan,site\n10.0.0.0/24,10,A\n10.0.1.0/24,10,B\n"},
        {"one name under two blocks",
         "prefix,name\n10.0.0.0/16,A\n10.0.0.0/24,Servers\n10.1.0.0/16,B\n10.1.0.0/24,Servers\n"},
        {"one network in two VRFs", "prefix,vrf\n10.0.0.0/8,red\n10.0.0.0/8,blue\n"},
        {"an IPv6 root off a nibble (a registry's /29)", "prefix\n2001:db8::/29\n"},
        {"a reserved block holding reserved ones", "prefix,status\n10.0.0.0/24,reserved\n10.0.0.0/25,reserved\n"},
        {"blank rows and a title", "My plan\n\nprefix,name\n10.0.0.0/8,A\n,\n"},
        {"a block exactly at the limit", "prefix\n10.0.0.0/29\n10.0.0.0/30\n10.0.0.4/31\n10.0.0.6/32\n", 0.875},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findings_of(c.plan, {c.limit}), std::vector<std::string>{}) << c.why;
    }
}

TEST(PlanCheck, TheUtilisationLimitIsAnOption) {
    const std::string plan = "prefix\n10.0.0.0/24\n10.0.0.0/25\n";  // 50 % used
    EXPECT_TRUE(findings_of(plan).empty());
    EXPECT_EQ(findings_of(plan, {0.4}), std::vector<std::string>{"2:1 over-utilised 10.0.0.0/24"});
    EXPECT_TRUE(findings_of(plan, {0.5}).empty()) << "fuller than, not as full as";
}

TEST(PlanCheck, CodesAndSeverities) {
    for (std::size_t i = 0; i < FINDING_CODE_COUNT; ++i) {
        const auto code = static_cast<FindingCode>(i);
        EXPECT_EQ(finding_code_from_name(finding_code_name(code)), code);
    }
    EXPECT_EQ(finding_severity(FindingCode::BadNetwork), Severity::Error);
    EXPECT_EQ(finding_severity(FindingCode::DuplicateNetwork), Severity::Error);
    EXPECT_EQ(finding_severity(FindingCode::OverUtilised), Severity::Warning);
    EXPECT_FALSE(finding_code_from_name("bad_network"));
}

}  // namespace
}  // namespace cidrova
