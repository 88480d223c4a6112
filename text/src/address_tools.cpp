// [SECTION] EUI-64
// [SECTION] NAT64
// [SECTION] Cloud splits
#include "text/address_tools.hpp"

#include "cidrova/embedded.hpp"
#include "cidrova/text.hpp"
#include "text/network_list.hpp"

namespace cidrova {

namespace {

// A prefix as every network is read, with the sentence of a text that is none.
std::expected<Subnet, std::string> read_prefix(std::string_view text, const Strings& s) {
    text = trim_white_space(text);
    const auto prefix = Subnet::parse(text);
    if (!prefix) return std::unexpected(fill(s.err_invalid_network, displayed_line(text), s.subnet_error_detail(prefix.error())));
    return *prefix;
}

// An address that is none, quoted as the lines of a list are, so that the
// wrong one of several is named.
std::string invalid_address(std::string_view text, const SubnetParseError& e, const Strings& s) {
    return fill(s.err_invalid_network, displayed_line(text), s.subnet_error_detail(e));
}

}  // namespace

// [SECTION] EUI-64

std::expected<Eui64Answer, std::string> build_eui64(std::string_view prefix_text, std::string_view mac_text,
                                                   const Strings& s) {
    const auto prefix = read_prefix(prefix_text, s);
    if (!prefix) return std::unexpected(prefix.error());
    if (const auto ok = check_slaac_prefix(*prefix); !ok) {
        return std::unexpected(s.eui64_error_text(ok.error(), *prefix, MacAddress{}));
    }
    mac_text = trim_white_space(mac_text);
    const auto mac = MacAddress::parse(mac_text);
    if (!mac) return std::unexpected(fill(s.err_invalid_mac, displayed_line(mac_text), s.mac_error_text(mac.error())));
    const auto address = slaac_address(*prefix, *mac);
    if (!address) return std::unexpected(s.eui64_error_text(address.error(), *prefix, *mac));
    return Eui64Answer{*mac, eui64_interface_id(*mac), *address, link_local_address(*mac)};
}

std::vector<DetailRow> eui64_rows(const Eui64Answer& a, const Strings& s) {
    return {{s.label_mac, a.mac.to_string(), true},
            {s.label_interface_id, Ipv6Address(a.interface_id).to_compressed(), true},
            {s.label_slaac, a.address.to_compressed(), true},
            {s.label_link_local, a.link_local.to_compressed(), true}};
}

// [SECTION] NAT64

std::expected<Nat64Answer, std::string> build_nat64(std::string_view prefix_text, std::string_view address_text,
                                                   bool extract, const Strings& s) {
    const auto prefix = read_prefix(prefix_text, s);
    if (!prefix) return std::unexpected(prefix.error());
    if (const auto ok = check_nat64_prefix(*prefix); !ok) {
        return std::unexpected(s.nat64_error_text(ok.error(), *prefix, {}));
    }
    const std::string_view text = trim_white_space(address_text);
    if (extract) {
        const auto a = Ipv6Address::parse(text);
        if (!a) return std::unexpected(invalid_address(text, SubnetParseError::of(a.error()), s));
        const auto v4 = nat64_extract(*prefix, *a);
        if (!v4) return std::unexpected(s.nat64_error_text(v4.error(), *prefix, displayed_line(text)));
        return Nat64Answer{*prefix, *v4, *a};
    }
    const auto a = Ipv4Address::parse(text);
    if (!a) return std::unexpected(invalid_address(text, SubnetParseError::of(a.error()), s));
    const auto v6 = nat64_embed(*prefix, *a);
    if (!v6) return std::unexpected(s.nat64_error_text(v6.error(), *prefix, displayed_line(text)));
    return Nat64Answer{*prefix, *a, *v6};
}

std::string nat64_address_text(const Nat64Answer& a) {
    // RFC 5952 section 5 recommends the dotted tail where the prefix says
    // the last 32 bits are an IPv4 address; the other lengths cut it apart.
    return a.prefix.prefix() == 96 ? to_mixed_notation(a.ipv6) : a.ipv6.to_compressed();
}

// [SECTION] Cloud splits

std::optional<std::string> cloud_split_error(const Subnet& network, std::uint8_t target, CloudProvider cloud,
                                             const Strings& s) {
    if (target < network.prefix() || target > network.width()) return std::nullopt;
    if (cloud_allows(Subnet::of(network.family(), 0, target), cloud)) return std::nullopt;
    return fill(s.err_cloud_subnet, std::to_string(target), s.cloud_sizes_text(cloud, network.family()));
}

}  // namespace cidrova
