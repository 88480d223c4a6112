// `cidrova-cli calc`.
#include <cstdio>

#include "cidrova/nibble.hpp"
#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "text/calculator.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

// The calculator's fields for a command line: TEXT is ADDRESS[/PREFIX].
// Without a slash the network is the address itself (a /32 or /128), except
// that --subnets needs the parent's prefix; a slash with nothing after it is
// the window's empty prefix field.
CalcInputs calc_inputs(std::string_view text, const Args& args) {
    text = trim_white_space(text);
    std::string_view address = text;
    std::optional<std::string_view> prefix;
    if (const auto slash = text.rfind('/'); slash != std::string_view::npos) {
        address = trim_white_space(text.substr(0, slash));
        prefix = trim_white_space(text.substr(slash + 1));
    }
    CalcInputs in;
    in.family = address.find(':') != std::string_view::npos ? IpVersion::V6 : IpVersion::V4;
    in.address = address;
    in.cloud = args.cloud;
    in.nibble = args.nibble;
    in.v6_subnets = true;
    if (args.hosts) {
        in.mode = InputMode::HostsNeeded;
        in.hosts = *args.hosts;
    } else if (args.subnets) {
        in.mode = InputMode::SubnetsNeeded;
        in.subnets = *args.subnets;
    }
    if (prefix) {
        in.prefix = *prefix;
    } else if (in.mode == InputMode::Prefix) {
        in.prefix = in.family == IpVersion::V4 ? "32" : "128";
    }
    return in;
}

// The inputs of calc's arguments, with a dotted mask (a second argument, or
// the text after the last "/" when it has a dot) read as its prefix length.
// The address is judged before the mask, so a wrong address gets the
// calculator's own error. The inputs' prefix is set by the caller from
// `mask_prefix`, which must outlive them.
struct MaskedInputs {
    CalcInputs inputs;
    std::optional<std::string> mask_prefix;
};

std::expected<MaskedInputs, Failure> with_mask_as_prefix(std::span<const std::string_view> positional,
                                                         const Args& args, const Strings& s) {
    std::string_view text = trim_white_space(positional[0]);
    std::optional<std::string_view> mask;
    std::string shown(text);  // the text an error quotes
    if (positional.size() == 2) {
        if (text.find('/') != std::string_view::npos) return usage_error("calc takes a prefix or a mask, not both");
        mask = trim_white_space(positional[1]);
        shown.append(" ").append(*mask);
    } else if (const auto slash = text.rfind('/'); slash != std::string_view::npos &&
                                                   text.find('.', slash) != std::string_view::npos) {
        mask = trim_white_space(text.substr(slash + 1));
        text = trim_white_space(text.substr(0, slash));
    } else if (const auto [blank, len] = find_white_space(text); slash == std::string_view::npos &&
                                                                 blank != std::string_view::npos) {
        // "ADDRESS MASK" quoted as one argument, as every other command reads it.
        mask = trim_white_space(text.substr(blank + len));
        text = text.substr(0, blank);
    }
    MaskedInputs out{calc_inputs(text, args), {}};
    if (!mask) return out;

    CalcInputs address_only = out.inputs;
    address_only.mode = InputMode::Prefix;
    address_only.cloud = CloudProvider::None;
    address_only.prefix = address_only.family == IpVersion::V4 ? "32" : "128";
    if (const auto r = calculate(address_only); !r) return sentence(s.calc_error_text(r.error()));

    const auto invalid = [&](const std::string& reason) {
        return sentence(fill(s.err_invalid_network, displayed_line(shown), reason));
    };
    if (out.inputs.family == IpVersion::V6) return invalid(s.perr_mask_after_ipv6);
    const auto m = Ipv4Address::parse(*mask);
    if (!m) return invalid(fill(s.perr_invalid_mask, s.ipv4_error_text(m.error())));
    const auto prefix = mask_prefix_length(*m);
    if (!prefix) return invalid(s.perr_noncontiguous_mask);
    out.mask_prefix = std::to_string(*prefix);
    return out;
}

// The values of the field's addresses, each null where it does not apply:
// the cloud and its reserved addresses, the nibble boundary (IPv6), and
// what the address as typed carries.
void add_field_json(JsonWriter& json, const CalcResult& r) {
    const Subnet& n = r.subnet;
    char buf[48];
    json.key("cloud");
    if (r.cloud == CloudProvider::None) {
        json.null();
    } else {
        json.string(cloud_rules(r.cloud).code);
    }
    json.key("reserved");
    if (r.cloud == CloudProvider::None) {
        json.null();
    } else {
        json.begin_array();
        for (const ReservedAddress& a : reserved_addresses(n, r.cloud)) {
            json.begin_object(JsonWriter::Layout::Inline);
            json.field("address", std::string_view(buf, n.write_address(a.address, buf)));
            json.field("use", reserved_use_code(a.use));
            json.end();
        }
        json.end();
    }
    json.key("nibble_boundary");
    if (n.is_v4()) {
        json.null();
    } else {
        json.boolean(on_nibble_boundary(n.prefix()));
    }
    json.key("nibble_rounded_from");
    if (r.nibble_from) {
        json.number(*r.nibble_from);
    } else {
        json.null();
    }

    const CarriedAddresses c = carried_addresses(r);
    const auto v4 = [&](std::string_view key, const std::optional<Ipv4Address>& a) {
        json.field_or_null(key, a ? std::optional(a->to_string()) : std::nullopt);
    };
    const auto v6 = [&](std::string_view key, const std::optional<Ipv6Address>& a) {
        json.field_or_null(key, a ? std::optional(a->to_compressed()) : std::nullopt);
    };
    v4("ipv4_mapped", c.ipv4_mapped);
    v4("ipv4_compatible", c.ipv4_compatible);
    v4("6to4", c.six_to_four);
    json.key("teredo");
    if (c.teredo) {
        json.begin_object(JsonWriter::Layout::Inline);
        json.field("server", c.teredo->server.to_string());
        json.field("client", c.teredo->client.to_string());
        json.number_field("port", c.teredo->port);
        char flags[8];
        std::snprintf(flags, sizeof flags, "0x%04x", unsigned{c.teredo->flags});
        json.field("flags", flags);
        json.key("cone");
        json.boolean(c.teredo->cone());
        json.end();
    } else {
        json.null();
    }
    v4("nat64", c.nat64);
    v4("nat64_local_use", c.nat64_local_use);
    v4("isatap", c.isatap);
    json.field_or_null("mac", c.mac ? std::optional(c.mac->to_string()) : std::nullopt);
    v6("link_local", c.link_local);
    v6("solicited_node", c.solicited_node);
}

// One object; counts as decimal strings (they outgrow JSON numbers), values
// that do not apply as null.
std::string calc_json(const CalcResult& r) {
    const Subnet& n = r.subnet;
    const bool v4 = n.is_v4();
    char buf[48];
    std::string out;
    JsonWriter json(out);
    json.begin_object();
    json.field("cidr", n.cidr());
    json.number_field("version", v4 ? 4 : 6);
    json.field("network", n.network_addr_str());
    json.number_field("prefix", n.prefix());
    char host[48];
    json.field("first_host", std::string_view(host, n.write_address(cloud_first_host(n, r.cloud), host)));
    json.field("last_host", std::string_view(host, n.write_address(cloud_last_host(n, r.cloud), host)));
    json.field("last_address", n.last_addr_str());
    json.field_or_null("broadcast", n.broadcast_str());
    json.field_or_null("netmask", n.mask_str());
    json.field_or_null("wildcard", n.wildcard_str());
    json.field("hex_mask", n.hex_mask());
    json.field("total_addresses", decimal(n.total_addresses(), buf));
    json.field("usable_hosts", decimal(cloud_usable_hosts(n, r.cloud), buf));
    json.field_or_null("class", r.class_text);
    json.field_or_null("default_mask", r.default_mask_text);
    // The English wording in every language: keys and values of JSON are
    // for programs.
    json.field("scope", scope_text(r.scope, strings_for(Lang::En)));
    json.field_or_null("expanded", v4 ? std::nullopt : std::optional(n.v6_address().to_expanded()));
    std::optional<std::string> interface_id;
    if (!v4 && static_cast<std::uint64_t>(n.address()) != 0) {
        interface_id = n.v6_address().interface_id_str();
    }
    json.field_or_null("interface_id", interface_id);
    add_field_json(json, r);
    json.end();
    return out;
}

}  // namespace

Result run_calc(const Args& args, const Context& ctx) {
    if (args.positional.empty()) return usage_error("calc needs an address");
    if (args.positional.size() > 2) return usage_error("calc takes an address and at most a mask");
    if (args.hosts && args.subnets) return usage_error("--hosts and --subnets cannot be used together");
    const std::string_view text = args.positional[0];
    const bool v6 = text.find(':') != std::string_view::npos;
    if (args.hosts && v6) return usage_error("--hosts applies to IPv4 addresses only");
    if (args.nibble && !args.subnets) return usage_error("--nibble rounds the prefix of --subnets; give both");
    if (args.nibble && !v6) return usage_error("--nibble applies to IPv6 networks only");

    // ADDRESS MASK and ADDRESS/MASK: the mask becomes the prefix.
    const auto masked = with_mask_as_prefix(args.positional, args, ctx.strings);
    if (!masked) return std::unexpected(masked.error());
    CalcInputs inputs = masked->inputs;
    if (masked->mask_prefix) inputs.prefix = *masked->mask_prefix;

    const auto result = calculate(inputs);
    if (!result) return sentence(ctx.strings.calc_error_text(result.error()));

    if (args.json) {
        ctx.out.text += calc_json(*result);
        return {};
    }
    for (const DetailBox& box : detail_rows(*result, ctx.strings)) {
        for (const DetailRow& row : box.rows) {
            ctx.out.text += row.label;
            ctx.out.text += ' ';
            ctx.out.text += row.value;
            ctx.out.text += '\n';
        }
    }
    return {};
}

}  // namespace cidrova::cli
