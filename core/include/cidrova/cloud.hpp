// The subnets of the public clouds: which addresses of a subnet each
// provider keeps for itself (and what for), and which subnet sizes it
// allows, as its own documentation states them (the sources are cited beside
// the table in cloud.cpp). With them, the usable hosts, the first and last
// usable address and the smallest subnet for a number of hosts in that
// cloud. `None` is a plain network: IPv4 keeps its network and broadcast
// addresses (except on /31 and /32), IPv6 only its first address, as
// Subnet's own methods say.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cidrova/subnet.hpp"
#include "cidrova/u128.hpp"

namespace cidrova {

enum class CloudProvider : std::uint8_t { None, Aws, Azure, Gcp, Oci };

// Every choice, in the order a list of them shows.
inline constexpr CloudProvider CLOUD_PROVIDERS[] = {CloudProvider::None, CloudProvider::Aws, CloudProvider::Azure,
                                                   CloudProvider::Gcp, CloudProvider::Oci};

// What a reserved address is for; the interface gives each its label
// (Strings::reserved_label).
enum class ReservedUse : std::uint8_t {
    Network,    // the network address
    Router,     // the subnet's router, its default gateway
    Dns,        // the provider's DNS server
    Future,     // kept for the provider's future use
    Broadcast,  // the broadcast address (kept even where broadcast is not supported)
    Provider,   // reserved by the provider, for a purpose its page does not give
};

// "network", "router", "dns", "future", "broadcast", "provider": the
// purpose as a word for programs (cidrova-cli's JSON), in no language.
std::string_view reserved_use_code(ReservedUse use) noexcept;

// One reserved address: the offset-th from the first address of the
// subnet, or from the last one.
struct ReservedSlot {
    bool from_end = false;
    std::uint8_t offset = 0;
    ReservedUse use = ReservedUse::Network;
};

// The prefix lengths a provider allows for its subnets: from `shortest`
// (its largest subnet) to `longest` (its smallest), every `step` bits.
struct SubnetSizes {
    std::uint8_t shortest = 0;
    std::uint8_t longest = 0;
    std::uint8_t step = 1;

    constexpr bool allows(unsigned prefix) const noexcept {
        return prefix >= shortest && prefix <= longest && (prefix - shortest) % step == 0;
    }
};

// The rules of one address family. The slots counted from the start have
// the offsets 0, 1, …, those from the end too, so the usable addresses are
// one run between them; no slots means the plain rule of Subnet.
struct CloudFamilyRules {
    SubnetSizes sizes;
    std::span<const ReservedSlot> reserved;
};

struct CloudRules {
    CloudProvider provider = CloudProvider::None;
    std::string_view code;  // what --cloud and the settings file write: "none", "aws", "azure", "gcp", "oci"
    std::string_view name;  // the provider's own name, the same in every language: "AWS", "Google Cloud"
    CloudFamilyRules v4;
    CloudFamilyRules v6;

    constexpr const CloudFamilyRules& of(Family family) const noexcept { return family == Family::V4 ? v4 : v6; }
};

const CloudRules& cloud_rules(CloudProvider provider) noexcept;

// The provider of a code, exactly as `code` spells it; nothing otherwise.
std::optional<CloudProvider> cloud_from_code(std::string_view code) noexcept;

// Whether the provider allows a subnet of this size in its family.
bool cloud_allows(const Subnet& subnet, CloudProvider provider) noexcept;

// A reserved address of a subnet and its purpose.
struct ReservedAddress {
    u128 address = 0;
    ReservedUse use = ReservedUse::Network;

    friend constexpr bool operator==(const ReservedAddress&, const ReservedAddress&) = default;
};

// The provider's reserved addresses of the subnet, ascending; none for
// `None` and for a family whose reservations the provider does not document.
// Meaningful for the sizes the provider allows.
std::vector<ReservedAddress> reserved_addresses(const Subnet& subnet, CloudProvider provider);

// The addresses of the subnet that are left for hosts, and the first and
// last of them. For `None` and a family without reservations, Subnet's
// usable_hosts, first_host and last_host. Meaningful for the sizes the
// provider allows (a subnet with no more addresses than reservations has 0
// usable hosts).
Count cloud_usable_hosts(const Subnet& subnet, CloudProvider provider) noexcept;
u128 cloud_first_host(const Subnet& subnet, CloudProvider provider) noexcept;
u128 cloud_last_host(const Subnet& subnet, CloudProvider provider) noexcept;

// The smallest IPv4 subnet the provider allows that still has `hosts`
// usable hosts after its reservations: a count below the smallest subnet's
// capacity gets the smallest subnet. Nothing when even the largest subnet
// is too small. For `None`, Subnet::prefix_for_hosts_v4.
std::optional<std::uint8_t> cloud_prefix_for_hosts_v4(std::uint32_t hosts, CloudProvider provider) noexcept;

}  // namespace cidrova
