// Addresses as they are used in the field, through the shared calculator:
// cloud rules and nibble rounding in the calculation, the detail rows of
// what an IPv6 address carries, of a cloud's reservations and of nibble
// boundaries, and the sentences of the new errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cidrova/eui64.hpp"
#include "cidrova/nat64.hpp"
#include "cidrova/vlsm.hpp"
#include "text/address_tools.hpp"
#include "text/calculator.hpp"

namespace cidrova {
namespace {

const Strings& EN = strings_for(Lang::En);
using P = CloudProvider;
using M = InputMode;

struct Inputs {
    IpVersion family;
    M mode;
    const char* address;
    const char* prefix;
    const char* count = "";  // hosts or subnets, as the mode reads it
    P cloud = P::None;
    bool nibble = false;
    bool v6_subnets = false;
};

std::expected<CalcResult, CalcError> run(const Inputs& in) {
    CalcInputs c{in.family, in.mode, in.address, in.prefix, "", ""};
    (in.mode == M::HostsNeeded ? c.hosts : c.subnets) = in.count;
    c.cloud = in.cloud;
    c.nibble = in.nibble;
    c.v6_subnets = in.v6_subnets;
    return calculate(c);
}

TEST(FieldCalculation, CloudsAndCounts) {
    const IpVersion V4 = IpVersion::V4, V6 = IpVersion::V6;
    const struct {
        Inputs in;
        const char* want;  // the CIDR, or the English error
        const char* why;
    } cases[] = {
        {{V4, M::Prefix, "10.0.0.9", "24", "", P::Aws}, "10.0.0.0/24", "a size AWS allows"},
        {{V4, M::Prefix, "10.0.0.9", "30", "", P::Aws}, "A /30 subnet is not allowed: AWS allows subnets of /16–/28",
         "smaller than AWS's smallest"},
        {{V4, M::Prefix, "10.0.0.9", "15", "", P::Oci},
         "A /15 subnet is not allowed: Oracle Cloud allows subnets of /16–/30", "larger than Oracle's largest"},
        {{V4, M::HostsNeeded, "10.0.0.9", "", "60", P::Aws}, "10.0.0.0/25", "60 hosts need a /25 after five reserved"},
        {{V4, M::HostsNeeded, "10.0.0.9", "", "60"}, "10.0.0.0/26", "a plain /26 holds 62"},
        {{V4, M::HostsNeeded, "10.0.0.9", "", "2", P::Azure}, "10.0.0.8/29", "Azure's smallest subnet"},
        {{V4, M::HostsNeeded, "10.0.0.9", "", "70000", P::Aws},
         "Too many hosts for one subnet: AWS allows subnets of /16–/28", "more than a /16 holds"},
        {{V4, M::HostsNeeded, "10.0.0.9", "", "x", P::Aws}, "Invalid host count", "the count is judged first"},
        {{V4, M::SubnetsNeeded, "10.0.0.9", "24", "64", P::Aws},
         "A /30 subnet is not allowed: AWS allows subnets of /16–/28", "a count that leads below the smallest"},
        {{V6, M::Prefix, "2001:db8::1", "46", "", P::Aws},
         "A /46 subnet is not allowed: AWS allows subnets of /44, /48, /52, /56, /60, /64", "AWS's IPv6 steps"},
        {{V6, M::Prefix, "2001:db8::1", "", "", P::Gcp},
         "A /128 subnet is not allowed: Google Cloud allows subnets of /64", "an IPv6 host in a cloud"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "32", "300", P::None, true, true}, "2001:db8::/44",
         "300 sites on nibbles: /44s"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "32", "300", P::None, false, true}, "2001:db8::/41", "without rounding"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "32", "300", P::None, true, false}, "2001:db8::/32",
         "IPv6 takes the prefix as it stands unless asked to count"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "", "300", P::None, true, true},
         "Invalid parent prefix for subnet count mode", "no parent prefix"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "129", "3", P::None, false, true},
         "Invalid parent prefix for subnet count mode", "a parent above 128"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "120", "300", P::None, true, true},
         "Cannot create 300 subnets from /120", "more than the parent holds"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "32", "", P::None, true, true}, "Invalid subnet count", "no count"},
        {{V4, M::SubnetsNeeded, "10.0.0.9", "24", "5", P::None, true}, "10.0.0.0/28", "IPv4 rounds too, if asked"},
    };
    for (const auto& c : cases) {
        const auto got = run(c.in);
        EXPECT_EQ(got ? got->subnet.cidr() : EN.calc_error_text(got.error()), c.want) << c.why;
    }
}

TEST(FieldCalculation, WhatTheResultKeeps) {
    const auto rounded = run({IpVersion::V6, M::SubnetsNeeded, "2001:db8::1", "32", "300", P::None, true, true});
    ASSERT_TRUE(rounded.has_value());
    EXPECT_EQ(rounded->nibble_from, 41);
    EXPECT_EQ(Ipv6Address(rounded->typed_address).to_compressed(), "2001:db8::1") << "host bits kept";
    const auto aligned = run({IpVersion::V6, M::SubnetsNeeded, "2001:db8::", "32", "256", P::None, true, true});
    ASSERT_TRUE(aligned.has_value());
    EXPECT_EQ(aligned->subnet.prefix(), 40);
    EXPECT_EQ(aligned->nibble_from, std::nullopt) << "256 subnets are /40s either way";
    const auto cloud = run({IpVersion::V4, M::Prefix, "10.0.0.9", "24", "", P::Gcp});
    ASSERT_TRUE(cloud.has_value());
    EXPECT_EQ(cloud->cloud, P::Gcp);
}

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows rows_of(const Inputs& in, const Strings& s = EN) {
    const auto r = run(in);
    EXPECT_TRUE(r.has_value()) << in.address;
    Rows out;
    if (!r) return out;
    for (const DetailBox& box : detail_rows(*r, s)) {
        for (const DetailRow& row : box.rows) out.emplace_back(row.label, row.value);
    }
    return out;
}

// The rows from `first` on, as many as `want` has.
Rows rows_from(const Rows& rows, const std::string& first, std::size_t count) {
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == first; });
    if (at == rows.end()) return {};
    const auto left = static_cast<std::size_t>(rows.end() - at);
    return Rows(at, at + static_cast<std::ptrdiff_t>(std::min(count, left)));
}

TEST(FieldRows, WhatAnIpv6AddressCarries) {
    const IpVersion V6 = IpVersion::V6;
    const struct {
        const char* address;
        const char* prefix;
        Rows want;  // consecutive rows, from the first of them
    } cases[] = {
        {"2001:0:4136:e378:8000:63bf:3fff:fdd2", "",
         {{"Teredo Server:", "65.54.227.120"},
          {"Teredo Client:", "192.0.2.45:40000"},
          {"Teredo Flags:", "0x8000 (cone NAT)"},
          {"Solicited-Node:", "ff02::1:ffff:fdd2"}}},
        {"2001:0:c000:201:100:ffff:ffff:fffe", "32", {{"Teredo Flags:", "0x0100"}}},
        {"2002:c000:204::1", "48",
         {{"6to4 IPv4:", "192.0.2.4"}, {"Link-Local:", "fe80::1"}, {"Solicited-Node:", "ff02::1:ff00:1"}}},
        {"::ffff:192.0.2.1", "", {{"IPv4-Mapped:", "192.0.2.1"}, {"Prefix:", "/128"}}},
        {"::192.0.2.1", "", {{"IPv4-Compatible:", "192.0.2.1"}, {"Prefix:", "/128"}}},
        {"64:ff9b::192.0.2.33", "", {{"NAT64 IPv4:", "192.0.2.33"}, {"Prefix:", "/128"}}},
        {"64:ff9b:1::c000:221", "96", {{"NAT64 Local-Use IPv4 (/96):", "192.0.2.33"}, {"Prefix:", "/96"}}},
        {"fe80::5efe:c000:221", "64", {{"ISATAP IPv4:", "192.0.2.33"}, {"Solicited-Node:", "ff02::1:ff00:221"}}},
        {"2001:db8::21a:2bff:fe3c:4d5e", "64",
         {{"MAC (EUI-64):", "00:1a:2b:3c:4d:5e"},
          {"Link-Local:", "fe80::21a:2bff:fe3c:4d5e"},
          {"Solicited-Node:", "ff02::1:ff3c:4d5e"},
          {"Prefix:", "/64"}}},
        // A network's own address names no interface: nothing after the total.
        {"2001:db8::", "64", {{"Total:", "2^64 addresses"}, {"Prefix:", "/64"}}},
    };
    for (const auto& c : cases) {
        const Rows rows = rows_of({V6, M::Prefix, c.address, c.prefix});
        EXPECT_EQ(rows_from(rows, c.want.front().first, c.want.size()), c.want) << c.address;
    }
}

TEST(FieldRows, NibbleBoundaries) {
    const IpVersion V6 = IpVersion::V6;
    const struct {
        Inputs in;
        const char* want;
    } cases[] = {
        {{V6, M::Prefix, "2001:db8::", "48"}, "yes"},
        {{V6, M::Prefix, "2001:db8::", "41"}, "no (nearest /40 and /44)"},
        {{V6, M::Prefix, "::", "0"}, "yes"},
        {{V6, M::Prefix, "::1", "127"}, "no (nearest /124 and /128)"},
        {{V6, M::SubnetsNeeded, "2001:db8::", "32", "300", P::None, true, true}, "yes (rounded up from /41)"},
    };
    for (const auto& c : cases) {
        const Rows rows = rows_of(c.in);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>("Nibble Boundary:", c.want))) << c.in.prefix;
    }
    for (const auto& [label, value] : rows_of({IpVersion::V4, M::Prefix, "10.0.0.0", "24"})) {
        EXPECT_NE(label, "Nibble Boundary:") << "IPv4 has none";
    }
}

TEST(FieldRows, CloudReservations) {
    const Rows aws = rows_of({IpVersion::V4, M::Prefix, "10.0.0.0", "24", "", P::Aws});
    EXPECT_EQ(rows_from(aws, "First Host:", 3),
              (Rows{{"First Host:", "10.0.0.4"}, {"Last Host:", "10.0.0.254"}, {"Usable Hosts:", "251 hosts"}}));
    EXPECT_EQ(rows_from(aws, "Cloud:", 6), (Rows{{"Cloud:", "AWS"},
                                                 {"Reserved (network address):", "10.0.0.0"},
                                                 {"Reserved (router):", "10.0.0.1"},
                                                 {"Reserved (DNS):", "10.0.0.2"},
                                                 {"Reserved (future use):", "10.0.0.3"},
                                                 {"Reserved (broadcast):", "10.0.0.255"}}));
    const Rows gcp = rows_of({IpVersion::V4, M::Prefix, "10.1.2.0", "24", "", P::Gcp});
    EXPECT_EQ(rows_from(gcp, "Reserved (future use):", 2),
              (Rows{{"Reserved (future use):", "10.1.2.254"}, {"Reserved (broadcast):", "10.1.2.255"}}));
    EXPECT_EQ(rows_from(gcp, "Last Host:", 1), (Rows{{"Last Host:", "10.1.2.253"}}));

    // IPv6 shows its host range only where the cloud reserves addresses.
    const Rows v6 = rows_of({IpVersion::V6, M::Prefix, "2001:db8:1234:1a00::", "64", "", P::Aws});
    EXPECT_EQ(rows_from(v6, "Cloud:", 4), (Rows{{"Cloud:", "AWS"},
                                                {"First Host:", "2001:db8:1234:1a00::4"},
                                                {"Last Host:", "2001:db8:1234:1a00:ffff:ffff:ffff:fffe"},
                                                {"Usable Hosts:", "18,446,744,073,709,551,611 hosts"}}));
    const Rows azure = rows_of({IpVersion::V6, M::Prefix, "2001:db8::", "64", "", P::Azure});
    EXPECT_EQ(rows_from(azure, "Cloud:", 2), (Rows{{"Cloud:", "Azure"}, {"Prefix:", "/64"}}));

    // Without a cloud, no cloud rows at all.
    for (const auto& [label, value] : rows_of({IpVersion::V4, M::Prefix, "10.0.0.0", "24"})) {
        EXPECT_FALSE(label.starts_with("Reserved") || label == "Cloud:") << label;
    }
}

// Every language has a label of its own for every row; the rows of the
// languages differ only in their labels and words, never in their values'
// addresses.
TEST(FieldRows, EveryLanguageLabelsEveryRow) {
    const Inputs inputs[] = {
        {IpVersion::V6, M::Prefix, "2001:0:4136:e378:8000:63bf:3fff:fdd2", ""},
        {IpVersion::V6, M::Prefix, "2001:db8::21a:2bff:fe3c:4d5e", "64", "", P::Aws},
        {IpVersion::V4, M::Prefix, "10.0.0.0", "24", "", P::Azure},
    };
    for (const Inputs& in : inputs) {
        const Rows en = rows_of(in);
        for (std::size_t i = 0; i < LANG_COUNT; ++i) {
            const auto lang = static_cast<Lang>(i);
            const Rows rows = rows_of(in, strings_for(lang));
            ASSERT_EQ(rows.size(), en.size()) << lang_code(lang);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                EXPECT_FALSE(rows[r].first.empty()) << lang_code(lang) << " " << en[r].first;
                if (en[r].second.find(':') != std::string::npos || en[r].second.find('.') != std::string::npos) {
                    // Addresses, and the Teredo flags' "0x8000" within its words.
                    EXPECT_NE(rows[r].second.find(en[r].second.substr(0, 6)), std::string::npos)
                        << lang_code(lang) << " " << en[r].first << ": " << rows[r].second;
                }
            }
        }
    }
}

TEST(FieldTexts, Sentences) {
    const Subnet v6 = Subnet::parse("2001:db8::/33").value();
    const Subnet v4 = Subnet::parse("192.0.2.0/24").value();
    const Subnet u96 = Subnet::parse("2001:db8:122:344:100::/96").value();
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {EN.mac_error_text(MacParseError::Empty), "empty input"},
        {EN.mac_error_text(MacParseError::TooShort), "too short for a MAC address"},
        {EN.mac_error_text(MacParseError::TooLong), "too long for a MAC address"},
        {EN.mac_error_text(MacParseError::InvalidHex), "not a hexadecimal digit"},
        {EN.mac_error_text(MacParseError::GroupSize), "a group of the wrong size (two hex digits, four with dots)"},
        {EN.mac_error_text(MacParseError::MixedSeparators), "mixed separators"},
        {EN.eui64_error_text(Eui64Error::NotIpv6, v4, MacAddress{}), "An IPv6 prefix is needed, not 192.0.2.0/24"},
        {EN.eui64_error_text(Eui64Error::PrefixTooLong, Subnet::parse("::/96").value(), MacAddress{}),
         "EUI-64 needs a prefix of /64 or shorter, not /96"},
        {EN.eui64_error_text(Eui64Error::MulticastMac, v6, MacAddress(0x01005E000001)),
         "01:00:5e:00:00:01 is a multicast (group) MAC address: it names a group, not one interface"},
        {EN.nat64_error_text(Nat64Error::NotIpv6, v4, "192.0.2.33"), "An IPv6 prefix is needed, not 192.0.2.0/24"},
        {EN.nat64_error_text(Nat64Error::PrefixLength, v6, "192.0.2.33"),
         "NAT64 prefixes are /32, /40, /48, /56, /64 or /96, not /33"},
        {EN.nat64_error_text(Nat64Error::PrefixReservedBits, u96, "192.0.2.33"),
         "Bits 64–71 of 2001:db8:122:344:100::/96 must be zero (RFC 6052)"},
        {EN.nat64_error_text(Nat64Error::OutsidePrefix, v6, "2001:db9::1"), "2001:db9::1 is not inside 2001:db8::/33"},
        {EN.nat64_error_text(Nat64Error::AddressReservedBits, v6, "2001:db8:c000:221:100::"),
         "Bits 64–71 of 2001:db8:c000:221:100:: must be zero (RFC 6052)"},
        {EN.cloud_sizes_text(P::Azure, Family::V4), "Azure allows subnets of /2–/29"},
        {EN.cloud_sizes_text(P::Azure, Family::V6), "Azure allows subnets of /64"},
        {EN.cloud_sizes_text(P::Gcp, Family::V4), "Google Cloud allows subnets of /4–/29"},
        {EN.cloud_sizes_text(P::Oci, Family::V6), "Oracle Cloud allows subnets of /64"},
        {EN.cloud_sizes_text(P::Aws, Family::V6), "AWS allows subnets of /44, /48, /52, /56, /60, /64"},
        {EN.vlsm_error_detail(VlsmError{VlsmError::Kind::CloudSize, "Big", P::Aws}),
         "requirement 'Big' needs a larger subnet: AWS allows subnets of /16–/28"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

    // The reserved addresses' labels are six different texts in every language.
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const Strings& s = strings_for(static_cast<Lang>(i));
        std::vector<std::string> labels;
        for (const ReservedUse u : {ReservedUse::Network, ReservedUse::Router, ReservedUse::Dns, ReservedUse::Future,
                                    ReservedUse::Broadcast, ReservedUse::Provider}) {
            labels.emplace_back(s.reserved_label(u));
        }
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end())
            << lang_code(static_cast<Lang>(i));
    }
}

// The window's EUI-64 and NAT64 tool and cidrova-cli read their fields
// through these; the prefix is judged before the address.
TEST(AddressTools, ReadingTheFields) {
    const auto text = [](const auto& r, auto ok) { return r ? ok(*r) : r.error(); };
    const auto eui = [&](const char* prefix, const char* mac) {
        return text(build_eui64(prefix, mac, EN), [](const Eui64Answer& a) { return a.address.to_compressed(); });
    };
    const auto nat = [&](const char* prefix, const char* address, bool extract) {
        return text(build_nat64(prefix, address, extract, EN), [extract](const Nat64Answer& a) {
            return extract ? a.ipv4.to_string() : nat64_address_text(a);
        });
    };
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {eui(" 2001:db8::/64 ", " 00:1A:2B:3C:4D:5E "), "2001:db8::21a:2bff:fe3c:4d5e"},
        {eui("192.0.2.0/24", "zz"), "An IPv6 prefix is needed, not 192.0.2.0/24"},
        {eui("2001:db8::/80", "zz"), "EUI-64 needs a prefix of /64 or shorter, not /80"},
        {eui("2001:db8::/x", "00:1a:2b:3c:4d:5e"), "Invalid network '2001:db8::/x': invalid prefix length"},
        {eui("2001:db8::/64", "zz"), "Invalid MAC address 'zz': not a hexadecimal digit"},
        {eui("2001:db8::/64", "33:33:00:00:00:01"),
         "33:33:00:00:00:01 is a multicast (group) MAC address: it names a group, not one interface"},
        {nat("64:ff9b::/96", "192.0.2.33", false), "64:ff9b::192.0.2.33"},
        {nat("2001:db8:100::/40", "192.0.2.33", false), "2001:db8:1c0:2:21::"},
        {nat("2001:db8:100::/40", "2001:db8:1c0:2:21::", true), "192.0.2.33"},
        {nat("2001:db8::/33", "nonsense", false), "NAT64 prefixes are /32, /40, /48, /56, /64 or /96, not /33"},
        {nat("64:ff9b::/96", "192.0.2", false), "Invalid network '192.0.2': IPv4: too few octets (expected 4)"},
        {nat("64:ff9b::/96", "1:2", true),
         "Invalid network '1:2': IPv6: too few groups (expected 8, or use :: for zeros)"},
        {nat("64:ff9b::/96", "64:ff9b:1::1", true), "64:ff9b:1::1 is not inside 64:ff9b::/96"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

    const auto answer = build_eui64("2001:db8:1:2::/64", "001a.2b3c.4d5e", EN);
    ASSERT_TRUE(answer.has_value());
    std::vector<std::pair<std::string, std::string>> rows;
    for (const DetailRow& r : eui64_rows(*answer, EN)) rows.emplace_back(r.label, r.value);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"MAC (EUI-64):", "00:1a:2b:3c:4d:5e"},
                        {"Interface ID:", "::21a:2bff:fe3c:4d5e"},
                        {"SLAAC Address:", "2001:db8:1:2:21a:2bff:fe3c:4d5e"},
                        {"Link-Local:", "fe80::21a:2bff:fe3c:4d5e"}}));
}

TEST(AddressTools, CloudSplits) {
    const Subnet v4 = Subnet::parse("10.0.0.0/24").value();
    EXPECT_EQ(cloud_split_error(v4, 28, P::Aws, EN), std::nullopt);
    EXPECT_EQ(cloud_split_error(v4, 29, P::Aws, EN), "A /29 subnet is not allowed: AWS allows subnets of /16–/28");
    EXPECT_EQ(cloud_split_error(v4, 30, P::None, EN), std::nullopt);
    EXPECT_EQ(cloud_split_error(v4, 23, P::Aws, EN), std::nullopt) << "the split refuses that itself";
    const Subnet v6 = Subnet::parse("2001:db8::/48").value();
    EXPECT_EQ(cloud_split_error(v6, 56, P::Azure, EN), "A /56 subnet is not allowed: Azure allows subnets of /64");
    EXPECT_EQ(cloud_split_error(v6, 52, P::Aws, EN), std::nullopt);
}

}  // namespace
}  // namespace cidrova
