// The calculator page's address builder as a model: an EUI-64 (SLAAC)
// address from a prefix and a MAC, and a NAT64 address from a prefix and an
// IPv4 address or the IPv4 address inside one. The fields as typed, and the
// answer or the sentence of the first thing wrong, made again when they
// change. address_tools builds both, as it does for cidrova-cli eui64 and
// nat64, so the window reads the same texts and says the same things.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/address_tools.hpp"
#include "text/strings.hpp"

namespace cidrova {

struct AddressBuilder {
    // An empty prefix field stands for the calculator's IPv6 network (the
    // field paints it as its example).
    std::string eui64_prefix;
    std::string mac;
    // An empty prefix field stands for the well-known prefix of RFC 6052.
    std::string nat64_prefix;
    // The IPv4 address to embed, or with `nat64_extract` the IPv6 address
    // to read one out of.
    std::string nat64_address;
    bool nat64_extract = false;

    std::optional<Eui64Answer> eui64;
    std::optional<std::string> eui64_error;
    std::optional<Nat64Answer> nat64;
    std::optional<std::string> nat64_error;
    std::string key;  // the fields (and the network they default to) the answers belong to
};

namespace address_builder {

inline constexpr std::string_view NAT64_WELL_KNOWN_PREFIX = "64:ff9b::/96";

// The prefixes the builder uses: the field's text, or what an empty field
// stands for (`network`: the calculator's IPv6 network as CIDR text, empty
// when it has none).
std::string_view eui64_prefix(const AddressBuilder& b, std::string_view network);
std::string_view nat64_prefix(const AddressBuilder& b);

// The change key: every field and the network an empty EUI-64 prefix
// stands for.
std::string input_key(const AddressBuilder& b, std::string_view network);

// Builds again when the key changed: each answer, or its error sentence in
// the language. A tool whose MAC or address field is blank (only white
// space) has neither, and so has the EUI-64 box while its prefix field is
// blank and there is no network to stand for it. Returns true when it
// built.
bool update(AddressBuilder& b, std::string_view network, const Strings& s);

}  // namespace address_builder
}  // namespace cidrova
