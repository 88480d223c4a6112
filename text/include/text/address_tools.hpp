// Building addresses from the texts a user types: the EUI-64 (SLAAC)
// address of a MAC in a prefix, and a NAT64 address from an IPv4 address or
// the IPv4 address inside one, with the sentence of the first thing wrong in
// the language. cidrova-cli's eui64 and nat64 and the window's tool share
// these, so both read the same texts the same way and say the same thing.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/eui64.hpp"
#include "cidrova/nat64.hpp"
#include "text/calculator.hpp"

namespace cidrova {

// [SECTION] EUI-64

struct Eui64Answer {
    MacAddress mac;
    std::uint64_t interface_id = 0;
    Ipv6Address address;     // the SLAAC address in the prefix
    Ipv6Address link_local;  // in fe80::/64
};

// The prefix is judged before the MAC, so an IPv4 network or a prefix
// longer than /64 is named as such whatever the MAC is. Texts are trimmed.
std::expected<Eui64Answer, std::string> build_eui64(std::string_view prefix, std::string_view mac, const Strings& s);

// MAC, interface identifier, SLAAC address and link-local address, labelled
// in the language (cidrova-cli eui64 prints these).
std::vector<DetailRow> eui64_rows(const Eui64Answer& a, const Strings& s);

// [SECTION] NAT64

struct Nat64Answer {
    Subnet prefix;
    Ipv4Address ipv4;
    Ipv6Address ipv6;
};

// `address` is an IPv4 address to embed, or with `extract` an IPv6 address
// to read one out of. The prefix is judged first, then the address.
std::expected<Nat64Answer, std::string> build_nat64(std::string_view prefix, std::string_view address, bool extract,
                                                   const Strings& s);

// The IPv6 address as RFC 6052's examples write it: a /96 with its IPv4
// address dotted (64:ff9b::192.0.2.33), the other lengths compressed.
std::string nat64_address_text(const Nat64Answer& a);

// [SECTION] Cloud splits

// The sentence refusing a split of `network` into /`target` where the cloud
// allows no subnet of that size; nothing where it does (and for targets
// outside the network's range, which the split refuses on its own).
std::optional<std::string> cloud_split_error(const Subnet& network, std::uint8_t target, CloudProvider cloud,
                                             const Strings& s);

}  // namespace cidrova
