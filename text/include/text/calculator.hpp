// The calculator: the network of the calculator's inputs as typed, the
// labelled detail rows of that network in a language, and its split into
// equal subnets with the first-1,000 fallback. The window's calculator page
// and cidrova-cli's calc and split call these; neither has a calculator of
// its own, so both give the same network, the same error and the same rows
// for the same input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cidrova/cloud.hpp"
#include "cidrova/embedded.hpp"
#include "cidrova/eui64.hpp"
#include "cidrova/subnet.hpp"
#include "text/modes.hpp"
#include "text/strings.hpp"

namespace cidrova {

// [SECTION] Calculation

// The calculator's fields as typed, untrimmed.
struct CalcInputs {
    IpVersion family = IpVersion::V4;
    InputMode mode = InputMode::Prefix;  // how an IPv4 prefix is found; IPv6 always reads `prefix`
    std::string_view address;
    std::string_view prefix;   // the prefix length, or in SubnetsNeeded mode the parent's
    std::string_view hosts;    // HostsNeeded: the usable hosts wanted
    std::string_view subnets;  // SubnetsNeeded: the subnets wanted
    // Whose subnet rules apply: a size the provider does not allow is an
    // error, and hosts are counted after its reservations.
    CloudProvider cloud = CloudProvider::None;
    // SubnetsNeeded rounds the prefix found up to a nibble boundary.
    bool nibble = false;
    // Whether IPv6 reads SubnetsNeeded as IPv4 does; otherwise IPv6 takes
    // `prefix` as it stands in every mode.
    bool v6_subnets = false;
};

// The kind of an address of either family.
using AddressScope = std::variant<Ipv4Scope, Ipv6Scope>;

// The scope worded in a language.
const char* scope_text(const AddressScope& scope, const Strings& s) noexcept;

// The network and, from the address as typed (before its host bits are
// cleared), its class, default mask (IPv4 only) and scope.
struct CalcResult {
    Subnet subnet;
    std::optional<std::string> class_text;
    std::optional<std::string> default_mask_text;
    AddressScope scope;
    // The address as typed, host bits kept: what the IPv6 rows read the
    // addresses it carries from.
    u128 typed_address = 0;
    CloudProvider cloud = CloudProvider::None;
    // The prefix a subnet count gave before it was rounded up to a nibble
    // boundary; absent when no rounding changed it.
    std::optional<std::uint8_t> nibble_from;
};

// Why the inputs give no network; Strings::calc_error_text says it.
struct CalcError {
    enum class Kind : std::uint8_t {
        InvalidIpv4,          // `ipv4` says why
        InvalidIpv6,          // `ipv6` says why
        EnterPrefix,          // IPv4 prefix field empty
        PrefixRangeV4,        // not a number from 0 to 32
        PrefixRangeV6,        // not a number from 0 to 128
        InvalidHostCount,     // not a number that fits 32 bits
        CannotFitHosts,       // `count` hosts need more than the IPv4 space
        ParentPrefixForCount, // SubnetsNeeded without a parent prefix from 0 to 32
        InvalidSubnetCount,   // not a number that fits 32 bits
        CannotCreateSubnets,  // `count` subnets do not fit in a /`parent_prefix`
        CloudSubnet,          // the `cloud` allows no /`prefix` subnet in `family`
        CloudHosts,           // more hosts than the `cloud`'s largest IPv4 subnet holds
    };
    Kind kind = Kind::EnterPrefix;
    Ipv4ParseError ipv4 = Ipv4ParseError::Empty;
    Ipv6ParseError ipv6 = Ipv6ParseError::Empty;
    std::uint32_t count = 0;
    std::uint8_t parent_prefix = 0;
    CloudProvider cloud = CloudProvider::None;
    Family family = Family::V4;
    std::uint8_t prefix = 0;

    friend bool operator==(const CalcError&, const CalcError&) = default;
};

// The network of the inputs. Texts are trimmed; prefix and counts read as
// parse_u8_decimal and parse_u32_decimal read them. An empty IPv6 prefix is
// a /128, an empty IPv4 one an error; IPv6 ignores the input mode unless
// `v6_subnets` is set, and then only reads SubnetsNeeded. An empty
// address is an invalid address: the window shows nothing for it before
// asking. In a cloud, HostsNeeded finds the smallest subnet the provider
// allows that holds the hosts after its reservations, and every network
// found must be of a size the provider allows.
std::expected<CalcResult, CalcError> calculate(const CalcInputs& inputs);

// [SECTION] Detail rows

struct DetailRow {
    const char* label;  // "CIDR:", "Usable Hosts:", … in the language
    std::string value;  // as shown and copied: "192.168.1.0/24", "254 hosts"
    bool monospace;     // an address, mask or number the window sets in the monospace font
};

// One box of the details panel: Network or Mask Details for IPv4, Address
// or Prefix Details for IPv6.
struct DetailBox {
    const char* heading;
    std::vector<DetailRow> rows;
};

// What the address as typed carries, each only where it applies: the
// IPv4 addresses of the transition formats, the MAC of an EUI-64
// identifier, and for an interface's address (one with an interface
// identifier) its link-local and solicited-node addresses. All absent for
// IPv4. The detail rows show these.
struct CarriedAddresses {
    std::optional<Ipv4Address> ipv4_mapped;
    std::optional<Ipv4Address> ipv4_compatible;
    std::optional<Ipv4Address> six_to_four;
    std::optional<TeredoAddress> teredo;
    std::optional<Ipv4Address> nat64;            // 64:ff9b::/96
    std::optional<Ipv4Address> nat64_local_use;  // 64:ff9b:1::/48, read as a /96
    std::optional<Ipv4Address> isatap;
    std::optional<MacAddress> mac;
    std::optional<Ipv6Address> link_local;
    std::optional<Ipv6Address> solicited_node;
};
CarriedAddresses carried_addresses(const CalcResult& result);

// The two boxes, left then right. Counts carry the language's unit word
// ("254 hosts"); in languages without unit words the bare count ("254").
std::array<DetailBox, 2> detail_rows(const CalcResult& result, const Strings& s);

// [SECTION] Split

// At most this many subnets are listed when a split is refused as too large
// for Subnet::enumerate.
inline constexpr std::size_t SPLIT_FALLBACK_COUNT = 1000;

// How many subnets of prefix `target` `network` holds (2^(target -
// prefix)). Refused with PrefixOutOfRange when the target is not a longer
// prefix within the width, and with TooManySubnets when it is 64 bits or
// more longer (IPv6): no list of those could ever be written out.
std::expected<std::uint64_t, SplitError> split_count(const Subnet& network, std::uint8_t target) noexcept;

// Every subnet of `network` with prefix `target`, ascending; when there
// would be more than Subnet::enumerate lists, the first min(2^(target -
// prefix), SPLIT_FALLBACK_COUNT). Refused when the target is not a longer
// prefix within the width, or (IPv6) 64 bits or more longer.
std::expected<std::vector<Subnet>, SplitError> split_network(const Subnet& network, std::uint8_t target);

}  // namespace cidrova
