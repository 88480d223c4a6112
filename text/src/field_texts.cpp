// The sentences of the field's addresses: MAC spellings, EUI-64 and NAT64
// addresses that cannot be built, and the cloud providers' limits.
#include <string>

#include "cidrova/cloud.hpp"
#include "cidrova/eui64.hpp"
#include "cidrova/nat64.hpp"
#include "text/strings.hpp"

namespace cidrova {

const char* Strings::mac_error_text(MacParseError e) const noexcept {
    switch (e) {
        case MacParseError::Empty: return perr_empty;
        case MacParseError::TooShort: return merr_too_short;
        case MacParseError::TooLong: return merr_too_long;
        case MacParseError::InvalidHex: return merr_hex;
        case MacParseError::GroupSize: return merr_group_size;
        case MacParseError::MixedSeparators: return merr_separators;
    }
    return merr_hex;
}

const char* Strings::reserved_label(ReservedUse use) const noexcept {
    switch (use) {
        case ReservedUse::Network: return label_reserved_network;
        case ReservedUse::Router: return label_reserved_router;
        case ReservedUse::Dns: return label_reserved_dns;
        case ReservedUse::Future: return label_reserved_future;
        case ReservedUse::Broadcast: return label_reserved_broadcast;
        case ReservedUse::Provider: return label_reserved_provider;
    }
    return label_reserved_provider;
}

// "/16–/28" for a run of sizes; "/44, /48, /52, /56, /60, /64" where the
// sizes go in steps; "/64" for one size.
std::string Strings::cloud_sizes_text(CloudProvider provider, Family family) const {
    const CloudRules& rules = cloud_rules(provider);
    const SubnetSizes sizes = rules.of(family).sizes;
    std::string list;
    if (sizes.step == 1 && sizes.shortest != sizes.longest) {
        list.append("/").append(std::to_string(sizes.shortest)).append("–/").append(std::to_string(sizes.longest));
    } else {
        for (unsigned p = sizes.shortest; p <= sizes.longest; p += sizes.step) {
            if (!list.empty()) list.append(", ");
            list.append("/").append(std::to_string(p));
        }
    }
    return fill(cloud_sizes, rules.name, list);
}

std::string Strings::eui64_error_text(Eui64Error e, const Subnet& prefix, MacAddress mac) const {
    switch (e) {
        case Eui64Error::NotIpv6: return fill(err_needs_ipv6, prefix.cidr());
        case Eui64Error::PrefixTooLong: return fill(err_eui64_prefix, std::to_string(prefix.prefix()));
        case Eui64Error::MulticastMac: return fill(err_multicast_mac, mac.to_string());
    }
    return fill(err_needs_ipv6, prefix.cidr());
}

std::string Strings::nat64_error_text(Nat64Error e, const Subnet& prefix, std::string_view address) const {
    switch (e) {
        case Nat64Error::NotIpv6: return fill(err_needs_ipv6, prefix.cidr());
        case Nat64Error::PrefixLength: return fill(err_nat64_length, std::to_string(prefix.prefix()));
        case Nat64Error::PrefixReservedBits: return fill(err_nat64_reserved, prefix.cidr());
        case Nat64Error::OutsidePrefix: return fill(err_nat64_outside, address, prefix.cidr());
        case Nat64Error::AddressReservedBits: return fill(err_nat64_reserved, address);
    }
    return fill(err_needs_ipv6, prefix.cidr());
}

}  // namespace cidrova
