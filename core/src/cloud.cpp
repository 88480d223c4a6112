// The cloud providers' subnet rules as one table, and the counts built on it.
#include "cidrova/cloud.hpp"

#include <algorithm>

namespace cidrova {

namespace {

using U = ReservedUse;

constexpr ReservedSlot first(std::uint8_t offset, ReservedUse use) { return {false, offset, use}; }
constexpr ReservedSlot last(std::uint8_t offset, ReservedUse use) { return {true, offset, use}; }

// [SECTION] The table, with its sources
//
// Amazon Web Services: Amazon VPC User Guide, "Subnet CIDR blocks"
// (https://docs.aws.amazon.com/vpc/latest/userguide/subnet-sizing.html).
// - "The first four IP addresses and the last IP address in each subnet CIDR
//   block are not available for your use": in 10.0.0.0/24, 10.0.0.0 the
//   network address, 10.0.0.1 the VPC router, 10.0.0.2 the DNS server (the
//   base of the VPC network range plus two), 10.0.0.3 future use, and
//   10.0.0.255 the network broadcast address, reserved though broadcast is
//   not supported in a VPC.
// - IPv4 subnets are between /16 and /28.
// - IPv6 subnets are /44 to /64 in steps of 4 bits; the first four and the
//   last IPv6 address of each subnet are reserved as well.
constexpr ReservedSlot AWS_V4[] = {first(0, U::Network), first(1, U::Router), first(2, U::Dns),
                                   first(3, U::Future), last(0, U::Broadcast)};
constexpr ReservedSlot AWS_V6[] = {first(0, U::Provider), first(1, U::Provider), first(2, U::Provider),
                                   first(3, U::Provider), last(0, U::Provider)};

// Microsoft Azure: Azure Virtual Network FAQ
// (https://learn.microsoft.com/en-us/azure/virtual-network/virtual-networks-faq).
// - "Are there any restrictions on using IP addresses within these subnets?":
//   Azure reserves the first four addresses and the last one of each subnet;
//   in 192.168.1.0/24, 192.168.1.0 the network address, 192.168.1.1 the
//   default gateway, 192.168.1.2 and 192.168.1.3 to map the Azure DNS IP
//   addresses into the virtual network, 192.168.1.255 the network broadcast
//   address.
// - "How small and how large can virtual networks and subnets be?": the
//   smallest IPv4 subnet is /29 and the largest /2; IPv6 subnets must be
//   exactly /64. (The FAQ's reservations are given for IPv4; no IPv6
//   reservations are applied.)
constexpr ReservedSlot AZURE_V4[] = {first(0, U::Network), first(1, U::Router), first(2, U::Dns), first(3, U::Dns),
                                     last(0, U::Broadcast)};

// Google Cloud: VPC documentation, "Subnets"
// (https://cloud.google.com/vpc/docs/subnets).
// - Reserved addresses in every primary IPv4 subnet range: the network (the
//   first address), the default gateway (the second), the second-to-last
//   address (reserved by Google Cloud for potential future use) and the
//   broadcast address (the last).
// - IPv4 subnet ranges from /4 to /29; a subnet's IPv6 range is a /64. (No
//   IPv6 reservations are applied.)
constexpr ReservedSlot GCP_V4[] = {first(0, U::Network), first(1, U::Router), last(1, U::Future),
                                   last(0, U::Broadcast)};

// Oracle Cloud Infrastructure: Networking documentation, "VCNs and Subnets"
// (https://docs.oracle.com/en-us/iaas/Content/Network/Tasks/Overview_of_VCNs_and_Subnets.htm).
// - The first two IPv4 addresses and the last one of each subnet's CIDR are
//   reserved: the network address, the subnet's default gateway, and the
//   broadcast address.
// - "With IPv4 addresses as well as IPv6 addresses, the first two addresses
//   and the last in the subnet's CIDR are reserved by the Networking
//   service"; IPv6-enabled subnets are always /64. The page names no use for
//   the IPv6 ones.
// - IPv4 subnets from /16 to /30.
constexpr ReservedSlot OCI_V4[] = {first(0, U::Network), first(1, U::Router), last(0, U::Broadcast)};
constexpr ReservedSlot OCI_V6[] = {first(0, U::Provider), first(1, U::Provider), last(0, U::Provider)};

constexpr CloudRules RULES[] = {
    {CloudProvider::None, "none", "", {{0, 32, 1}, {}}, {{0, 128, 1}, {}}},
    {CloudProvider::Aws, "aws", "AWS", {{16, 28, 1}, AWS_V4}, {{44, 64, 4}, AWS_V6}},
    {CloudProvider::Azure, "azure", "Azure", {{2, 29, 1}, AZURE_V4}, {{64, 64, 1}, {}}},
    {CloudProvider::Gcp, "gcp", "Google Cloud", {{4, 29, 1}, GCP_V4}, {{64, 64, 1}, {}}},
    {CloudProvider::Oci, "oci", "Oracle Cloud", {{16, 30, 1}, OCI_V4}, {{64, 64, 1}, OCI_V6}},
};

// [SECTION] Counts

// The reserved slots at each end of a subnet.
struct EndCounts {
    unsigned front = 0;
    unsigned back = 0;
};

EndCounts end_counts(const CloudFamilyRules& rules) noexcept {
    EndCounts c;
    for (const ReservedSlot& slot : rules.reserved) ++(slot.from_end ? c.back : c.front);
    return c;
}

const CloudFamilyRules& rules_for(const Subnet& subnet, CloudProvider provider) noexcept {
    return cloud_rules(provider).of(subnet.family());
}

}  // namespace

std::string_view reserved_use_code(ReservedUse use) noexcept {
    switch (use) {
        case ReservedUse::Network: return "network";
        case ReservedUse::Router: return "router";
        case ReservedUse::Dns: return "dns";
        case ReservedUse::Future: return "future";
        case ReservedUse::Broadcast: return "broadcast";
        case ReservedUse::Provider: return "provider";
    }
    return "provider";
}

const CloudRules& cloud_rules(CloudProvider provider) noexcept {
    for (const CloudRules& r : RULES) {
        if (r.provider == provider) return r;
    }
    return RULES[0];
}

std::optional<CloudProvider> cloud_from_code(std::string_view code) noexcept {
    for (const CloudRules& r : RULES) {
        if (r.code == code) return r.provider;
    }
    return std::nullopt;
}

bool cloud_allows(const Subnet& subnet, CloudProvider provider) noexcept {
    return rules_for(subnet, provider).sizes.allows(subnet.prefix());
}

std::vector<ReservedAddress> reserved_addresses(const Subnet& subnet, CloudProvider provider) {
    const CloudFamilyRules& rules = rules_for(subnet, provider);
    std::vector<ReservedAddress> out;
    out.reserve(rules.reserved.size());
    for (const ReservedSlot& slot : rules.reserved) {
        const u128 at = slot.from_end ? subnet.last_address() - slot.offset : subnet.address() + slot.offset;
        out.push_back({at, slot.use});
    }
    std::stable_sort(out.begin(), out.end(), [](const ReservedAddress& a, const ReservedAddress& b) {
        return a.address < b.address;
    });
    return out;
}

Count cloud_usable_hosts(const Subnet& subnet, CloudProvider provider) noexcept {
    const CloudFamilyRules& rules = rules_for(subnet, provider);
    if (rules.reserved.empty()) return subnet.usable_hosts();
    // A provider's subnets are never a whole family: the count fits.
    const u128 total = subnet.total_addresses().saturated();
    const u128 kept = rules.reserved.size();
    return total > kept ? total - kept : 0;
}

u128 cloud_first_host(const Subnet& subnet, CloudProvider provider) noexcept {
    const CloudFamilyRules& rules = rules_for(subnet, provider);
    if (rules.reserved.empty()) return subnet.first_host();
    return subnet.address() + end_counts(rules).front;
}

u128 cloud_last_host(const Subnet& subnet, CloudProvider provider) noexcept {
    const CloudFamilyRules& rules = rules_for(subnet, provider);
    if (rules.reserved.empty()) return subnet.last_host();
    return subnet.last_address() - end_counts(rules).back;
}

std::optional<std::uint8_t> cloud_prefix_for_hosts_v4(std::uint32_t hosts, CloudProvider provider) noexcept {
    const CloudFamilyRules& rules = cloud_rules(provider).v4;
    if (rules.reserved.empty()) return Subnet::prefix_for_hosts_v4(hosts);
    // From the smallest allowed subnet up: the first one that holds them.
    const SubnetSizes& sizes = rules.sizes;
    for (int p = sizes.longest; p >= sizes.shortest; p -= sizes.step) {
        const std::uint64_t size = std::uint64_t{1} << (32 - p);
        if (size > rules.reserved.size() && size - rules.reserved.size() >= hosts) {
            return static_cast<std::uint8_t>(p);
        }
    }
    return std::nullopt;
}

}  // namespace cidrova
