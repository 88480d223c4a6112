// `cidrova-cli eui64` and `cidrova-cli nat64`: addresses built from a prefix
// and a MAC or an IPv4 address, and IPv4 addresses read back out of NAT64
// ones.
#include "cidrova/embedded.hpp"
#include "cidrova/eui64.hpp"
#include "cidrova/nat64.hpp"
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

// The prefix argument, parsed as every network is, with the calculator's
// sentence for a text that is none.
std::expected<Subnet, Failure> prefix_argument(std::string_view text, const Strings& s) {
    text = trim_white_space(text);
    const auto prefix = Subnet::parse(text);
    if (!prefix) return sentence(fill(s.err_invalid_network, displayed_line(text), s.subnet_error_detail(prefix.error())));
    return *prefix;
}

// An address argument that is none, quoted as the lines of a list are, so
// that the wrong one of several is named.
std::string invalid_address(std::string_view text, const SubnetParseError& e, const Strings& s) {
    return fill(s.err_invalid_network, displayed_line(text), s.subnet_error_detail(e));
}

// RFC 6052's own examples write the /96 form with the IPv4 address dotted,
// as RFC 5952 section 5 recommends where the prefix says the last 32 bits
// are one; the other lengths split the IPv4 address, so they stay hexadecimal.
std::string nat64_text(const Subnet& prefix, Ipv6Address a) {
    return prefix.prefix() == 96 ? to_mixed_notation(a) : a.to_compressed();
}

}  // namespace

Result run_eui64(const Args& args, const Context& ctx) {
    if (args.positional.size() != 2) return usage_error("eui64 needs an IPv6 prefix and a MAC address");
    const Strings& s = ctx.strings;
    const auto prefix = prefix_argument(args.positional[0], s);
    if (!prefix) return std::unexpected(prefix.error());
    // The prefix is judged before the MAC, so that an IPv4 network is named
    // as such whatever the MAC is.
    if (const auto ok = check_slaac_prefix(*prefix); !ok) {
        return sentence(s.eui64_error_text(ok.error(), *prefix, MacAddress{}));
    }
    const std::string_view mac_text = trim_white_space(args.positional[1]);
    const auto mac = MacAddress::parse(mac_text);
    if (!mac) return sentence(fill(s.err_invalid_mac, displayed_line(mac_text), s.mac_error_text(mac.error())));
    const auto address = slaac_address(*prefix, *mac);
    if (!address) return sentence(s.eui64_error_text(address.error(), *prefix, *mac));

    const std::string interface_id = Ipv6Address(eui64_interface_id(*mac)).to_compressed();
    const std::string link_local = link_local_address(*mac).to_compressed();
    std::string& out = ctx.out.text;
    if (args.json) {
        JsonWriter json(out);
        json.begin_object();
        json.field("mac", mac->to_string());
        json.field("interface_id", interface_id);
        json.field("address", address->to_compressed());
        json.field("link_local", link_local);
        json.end();
        return {};
    }
    const auto line = [&](const char* label, const std::string& value) {
        out.append(label).append(" ").append(value).append("\n");
    };
    line(s.label_mac, mac->to_string());
    line(s.label_interface_id, interface_id);
    line(s.label_slaac, address->to_compressed());
    line(s.label_link_local, link_local);
    return {};
}

Result run_nat64(const Args& args, const Context& ctx) {
    if (args.positional.size() < 2) {
        return usage_error(args.extract ? "nat64 --extract needs a prefix and at least one IPv6 address"
                                        : "nat64 needs a prefix and at least one IPv4 address");
    }
    const Strings& s = ctx.strings;
    const auto prefix = prefix_argument(args.positional[0], s);
    if (!prefix) return std::unexpected(prefix.error());
    if (const auto ok = check_nat64_prefix(*prefix); !ok) return sentence(s.nat64_error_text(ok.error(), *prefix, {}));

    // Every address is judged before anything is written.
    struct Pair {
        Ipv4Address v4;
        Ipv6Address v6;
    };
    std::vector<Pair> pairs;
    pairs.reserve(args.positional.size() - 1);
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        const std::string_view text = trim_white_space(args.positional[i]);
        if (args.extract) {
            const auto a = Ipv6Address::parse(text);
            if (!a) return sentence(invalid_address(text, SubnetParseError::of(a.error()), s));
            const auto v4 = nat64_extract(*prefix, *a);
            if (!v4) return sentence(s.nat64_error_text(v4.error(), *prefix, displayed_line(text)));
            pairs.push_back({*v4, *a});
        } else {
            const auto a = Ipv4Address::parse(text);
            if (!a) return sentence(invalid_address(text, SubnetParseError::of(a.error()), s));
            const auto v6 = nat64_embed(*prefix, *a);
            if (!v6) return sentence(s.nat64_error_text(v6.error(), *prefix, displayed_line(text)));
            pairs.push_back({*a, *v6});
        }
    }

    std::string& out = ctx.out.text;
    if (args.json) {
        const std::string prefix_text = prefix->cidr();
        JsonWriter json(out);
        json.begin_array();
        for (const Pair& p : pairs) {
            json.begin_object(JsonWriter::Layout::Inline);
            json.field("prefix", prefix_text);
            json.field("ipv4", p.v4.to_string());
            json.field("ipv6", nat64_text(*prefix, p.v6));
            json.end();
        }
        json.end();
        return {};
    }
    for (const Pair& p : pairs) {
        out.append(args.extract ? p.v4.to_string() : nat64_text(*prefix, p.v6)).append("\n");
    }
    return {};
}

}  // namespace cidrova::cli
