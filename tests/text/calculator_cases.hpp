// The calculator's tables of cases, shared by the test of the calculator
// itself (tests/text, no window) and the tests of the window's calculator
// page (tests/gui), which must show exactly what the calculator gives.
#pragma once

#include <utility>
#include <vector>

#include "text/modes.hpp"

namespace cidrova::testing {

// Inputs as typed, and the CIDR of the result or the English error text.
struct CalculationCase {
    IpVersion version;
    InputMode mode;
    const char* address;
    const char* prefix;
    const char* hosts;
    const char* subnets;
    const char* want;  // the CIDR of the result, or the error text
    const char* why;
};

inline const std::vector<CalculationCase>& calculation_cases() {
    using M = InputMode;
    const IpVersion V4 = IpVersion::V4, V6 = IpVersion::V6;
    static const std::vector<CalculationCase> cases = {
        {V4, M::Prefix, "192.168.1.130", "26", "", "", "192.168.1.128/26", "host bits cleared"},
        {V4, M::Prefix, " 10.1.2.3 ", " 24 ", "", "", "10.1.2.0/24", "inputs are trimmed"},
        {V4, M::Prefix, "10.1.2.3", "+24", "", "", "10.1.2.0/24", "leading plus"},
        {V4, M::Prefix, "10.1.2.3", "024", "", "", "10.1.2.0/24", "leading zero"},
        {V4, M::Prefix, "10.1.2.3", "0", "", "", "0.0.0.0/0", "prefix 0"},
        {V4, M::Prefix, "10.1.2.3", "", "", "", "Please enter a prefix length", "empty prefix"},
        {V4, M::Prefix, "10.1.2.3", "33", "", "", "Invalid prefix length (must be 0-32)", "above 32"},
        {V4, M::Prefix, "10.1.2.3", "-1", "", "", "Invalid prefix length (must be 0-32)", "negative"},
        {V4, M::Prefix, "10.1.2.3", "256", "", "", "Invalid prefix length (must be 0-32)", "not 8-bit"},
        {V4, M::Prefix, "300.1.2.3", "24", "", "", "Invalid IPv4 address: octet value out of range (0-255)",
         "octet range"},
        {V4, M::Prefix, "10.1.2", "24", "", "", "Invalid IPv4 address: too few octets (expected 4)", "3 octets"},
        {V4, M::Prefix, "10.01.2.3", "24", "", "", "Invalid IPv4 address: leading zeros are not allowed",
         "leading zeros"},
        {V4, M::HostsNeeded, "192.168.1.130", "24", "50", "", "192.168.1.128/26", "50 hosts need a /26"},
        {V4, M::HostsNeeded, "10.0.0.1", "24", "", "", "Invalid host count", "hosts empty"},
        {V4, M::HostsNeeded, "10.0.0.1", "24", "x", "", "Invalid host count", "hosts not a number"},
        {V4, M::HostsNeeded, "10.0.0.1", "24", "4294967295", "", "Cannot fit 4294967295 hosts in any prefix",
         "too many hosts"},
        {V4, M::SubnetsNeeded, "10.0.0.77", "24", "", "5", "10.0.0.64/27", "5 subnets of a /24"},
        {V4, M::SubnetsNeeded, "10.0.0.77", "24", "", "0", "Cannot create 0 subnets from /24", "0 subnets"},
        {V4, M::SubnetsNeeded, "10.0.0.77", "31", "", "4", "Cannot create 4 subnets from /31", "too many"},
        {V4, M::SubnetsNeeded, "10.0.0.77", "24", "", "", "Invalid subnet count", "count empty"},
        {V4, M::SubnetsNeeded, "10.0.0.77", "", "", "5", "Invalid parent prefix for subnet count mode",
         "parent empty"},
        {V4, M::SubnetsNeeded, "10.0.0.77", "33", "", "5", "Invalid parent prefix for subnet count mode",
         "parent above 32"},
        {V6, M::Prefix, "2001:db8::1", "", "", "", "2001:db8::1/128", "empty IPv6 prefix is /128"},
        {V6, M::Prefix, "2001:db8::1", "129", "", "", "Invalid prefix length (must be 0-128)", "above 128"},
        {V6, M::Prefix, "2001:db8::1", "0", "", "", "::/0", "prefix 0"},
        {V6, M::HostsNeeded, "2001:db8::1", "64", "", "", "2001:db8::/64", "input mode ignored for IPv6"},
        {V6, M::Prefix, "1::2::3", "64", "", "", "Invalid IPv6 address: multiple :: in address", "two ::"},
        {V6, M::Prefix, "10.0.0.1", "64", "", "", "Invalid IPv6 address: too few groups (expected 8, or use :: for zeros)", "IPv4 text in IPv6 mode"},
    };
    return cases;
}

// A network and the English detail rows it must show (label, value), and
// labels or values that must not appear.
struct DetailsCase {
    IpVersion version;
    const char* address;
    const char* prefix;
    std::vector<std::pair<const char*, const char*>> shown;  // label, value
    std::vector<const char*> absent;                          // labels or values not drawn
};

inline const std::vector<DetailsCase>& details_cases() {
    const IpVersion V4 = IpVersion::V4, V6 = IpVersion::V6;
    static const std::vector<DetailsCase> cases = {
        {V4, "192.168.1.77", "24",
         {{"CIDR:", "192.168.1.0/24"},
          {"Network:", "192.168.1.0"},
          {"Broadcast:", "192.168.1.255"},
          {"First Host:", "192.168.1.1"},
          {"Last Host:", "192.168.1.254"},
          {"Usable Hosts:", "254 hosts"},
          {"Total:", "256 addresses"},
          {"Decimal:", "3232235776"},
          {"Subnet Mask:", "255.255.255.0"},
          {"Wildcard:", "0.0.0.255"},
          {"Hex Mask:", "0xFFFFFF00"},
          {"Mask Bits:", "24"},
          {"Host Bits:", "8"},
          {"Class:", "C"},
          {"Default Mask:", "255.255.255.0"}},
         {"N/A (point-to-point)", "Compressed:"}},
        {V4, "10.0.0.0", "31",
         {{"Broadcast:", "N/A (point-to-point)"}, {"First Host:", "10.0.0.0"}, {"Last Host:", "10.0.0.1"}},
         {}},
        {V4, "10.0.0.1", "32", {{"Broadcast:", "N/A (host route)"}}, {}},
        {V6, "2001:db8::", "64",
         {{"Compressed:", "2001:db8::"},
          {"Expanded:", "2001:0db8:0000:0000:0000:0000:0000:0000"},
          {"Total:", "2^64 addresses"},
          {"Prefix:", "/64"},
          {"Host Bits:", "64"},
          {"/64 subnets:", "1"}},
         {"Interface ID:", "/48 subnets:", "Class:", "Default Mask:", "Hex Mask:", "Broadcast:"}},
        {V6, "2001:db8::1", "", {{"Interface ID:", "::1"}, {"Total:", "1 addresses"}}, {}},
        {V6, "2001:db8::21a:2bff:fe3c:4d5e", "128", {{"Interface ID:", "::21a:2bff:fe3c:4d5e"}}, {}},
        {V6, "2001:db8::", "48", {{"/48 subnets:", "1"}, {"/64 subnets:", "65536"}}, {}},
        {V6, "2001:db8::", "32", {{"/48 subnets:", "65536"}}, {}},
        {V6, "::", "0",
         {{"Total:", "2^128 addresses"}, {"/64 subnets:", "18446744073709551616"}},
         {}},
        {V6, "2001:db8::", "39", {{"Total:", "2^89 addresses"}}, {}},
        {V6, "2001:db8::", "89", {{"Total:", "549,755,813,888 addresses"}}, {}},
        {V6, "2001:db8::", "100", {{"Total:", "268,435,456 addresses"}}, {}},
        {V6, "2001:db8::", "49", {{"/64 subnets:", "32768"}}, {"/48 subnets:"}},
        {V6, "2001:db8::", "65", {}, {"/48 subnets:", "/64 subnets:"}},
    };
    return cases;
}

}  // namespace cidrova::testing
