// `cidrova-cli calc`.
#include "calc.hpp"

#include "cidrova/text.hpp"
#include "cli.hpp"

namespace cidrova::cli {

namespace {

std::string with_unit(std::string count, const char* unit) {
    // Languages without unit words show the bare count.
    if (*unit != '\0') {
        count += ' ';
        count += unit;
    }
    return count;
}

std::string number(unsigned value) { return std::to_string(value); }

std::string power_of_two(unsigned bits) {
    std::string out = "2^";
    out += number(bits);
    return out;
}

std::expected<CalcOutcome, std::string> calculate_v6(std::string_view address_text,
                                                     std::optional<std::string_view> prefix_text, const Strings& s) {
    const auto address = Ipv6Address::parse(address_text);
    if (!address) return std::unexpected(fill(s.err_invalid_ipv6, s.ipv6_error_text(address.error())));
    std::uint8_t prefix = 128;
    if (prefix_text && !prefix_text->empty()) {
        const auto p = parse_u8_decimal(*prefix_text);
        if (!p || *p > 128) return std::unexpected(std::string(s.err_prefix_range_v6));
        prefix = *p;
    }
    return CalcOutcome{Subnet::v6(*address, prefix), std::nullopt, std::nullopt,
                       std::string(address->scope_description())};
}

std::expected<CalcOutcome, std::string> calculate_v4(std::string_view address_text,
                                                     std::optional<std::string_view> prefix_text,
                                                     const CalcRequest& request, const Strings& s) {
    const auto address = Ipv4Address::parse(address_text);
    if (!address) return std::unexpected(fill(s.err_invalid_ipv4, s.ipv4_error_text(address.error())));

    std::uint8_t prefix = 32;
    if (request.hosts) {
        // The host count decides; a prefix in the text is ignored.
        const auto hosts = parse_u32_decimal(trim_white_space(*request.hosts));
        if (!hosts) return std::unexpected(std::string(s.err_invalid_host_count));
        const auto p = Subnet::prefix_for_hosts_v4(*hosts);
        if (!p) return std::unexpected(fill(s.err_cannot_fit_hosts, std::to_string(*hosts)));
        prefix = *p;
    } else if (request.count) {
        // The text's prefix is the parent the subnets are carved from.
        const auto parent = prefix_text ? parse_u8_decimal(*prefix_text) : std::nullopt;
        if (!parent || *parent > 32) return std::unexpected(std::string(s.err_parent_prefix_for_count));
        const auto count = parse_u32_decimal(trim_white_space(*request.count));
        if (!count) return std::unexpected(std::string(s.err_invalid_subnet_count));
        const auto p = Subnet::prefix_for_subnet_count_v4(*parent, *count);
        if (!p) {
            return std::unexpected(fill(s.err_cannot_create_subnets, std::to_string(*count), number(*parent)));
        }
        prefix = *p;
    } else if (prefix_text) {
        // A bare address is a host route; a slash with nothing after it is
        // the page's empty prefix field.
        if (prefix_text->empty()) return std::unexpected(std::string(s.err_enter_prefix));
        const auto p = parse_u8_decimal(*prefix_text);
        if (!p || *p > 32) return std::unexpected(std::string(s.err_prefix_range_v4));
        prefix = *p;
    }
    return CalcOutcome{Subnet::v4(*address, prefix), std::string(to_string(address->address_class())),
                       address->default_mask().to_string(), std::string(address->scope_description())};
}

void append_json_field(std::string& out, const char* key, bool first = false) {
    out += first ? "{\n  \"" : ",\n  \"";
    out += key;
    out += "\": ";
}

std::string calc_json(const CalcOutcome& r) {
    const Subnet& n = r.subnet;
    const bool v4 = n.is_v4();
    char buf[48];
    std::string out;
    append_json_field(out, "cidr", true);
    append_json_string(out, n.cidr());
    append_json_field(out, "version");
    out += v4 ? "4" : "6";
    append_json_field(out, "network");
    append_json_string(out, n.network_addr_str());
    append_json_field(out, "prefix");
    out += number(n.prefix());
    append_json_field(out, "first_host");
    append_json_string(out, n.first_host_str());
    append_json_field(out, "last_host");
    append_json_string(out, n.last_host_str());
    append_json_field(out, "last_address");
    append_json_string(out, n.last_addr_str());
    append_json_field(out, "broadcast");
    append_json_optional(out, n.broadcast_str());
    append_json_field(out, "netmask");
    append_json_optional(out, n.mask_str());
    append_json_field(out, "wildcard");
    append_json_optional(out, n.wildcard_str());
    append_json_field(out, "hex_mask");
    append_json_string(out, n.hex_mask());
    append_json_field(out, "total_addresses");
    append_json_string(out, decimal(n.total_addresses(), buf));
    append_json_field(out, "usable_hosts");
    append_json_string(out, decimal(n.usable_hosts(), buf));
    append_json_field(out, "class");
    append_json_optional(out, r.class_text);
    append_json_field(out, "default_mask");
    append_json_optional(out, r.default_mask_text);
    append_json_field(out, "scope");
    append_json_string(out, r.scope_text);
    append_json_field(out, "expanded");
    append_json_optional(out, v4 ? std::nullopt : std::optional(n.v6_address().to_expanded()));
    std::optional<std::string> interface_id;
    if (!v4 && static_cast<std::uint64_t>(n.address()) != 0) {
        interface_id = Ipv6Address(static_cast<std::uint64_t>(n.address())).to_compressed();
    }
    append_json_field(out, "interface_id");
    append_json_optional(out, interface_id);
    out += "\n}\n";
    return out;
}

}  // namespace

std::expected<CalcOutcome, std::string> calculate(const CalcRequest& request, const Strings& s) {
    const std::string_view text = trim_white_space(request.text);
    std::string_view address_text = text;
    std::optional<std::string_view> prefix_text;
    if (const auto slash = text.rfind('/'); slash != std::string_view::npos) {
        address_text = trim_white_space(text.substr(0, slash));
        prefix_text = trim_white_space(text.substr(slash + 1));
    }
    if (address_text.find(':') != std::string_view::npos) return calculate_v6(address_text, prefix_text, s);
    return calculate_v4(address_text, prefix_text, request, s);
}

std::vector<DetailRow> detail_rows(const CalcOutcome& r, const Strings& s) {
    const Subnet& n = r.subnet;
    const unsigned p = n.prefix();
    std::vector<DetailRow> rows;
    if (n.is_v4()) {
        rows.push_back({s.label_cidr, n.cidr()});
        rows.push_back({s.label_network, n.network_addr_str()});
        if (const auto b = n.broadcast_str()) {
            rows.push_back({s.label_broadcast, *b});
        } else {
            rows.push_back({s.label_broadcast, p == 31 ? s.na_point_to_point : s.na_host_route});
        }
        rows.push_back({s.label_first_host, n.first_host_str()});
        rows.push_back({s.label_last_host, n.last_host_str()});
        rows.push_back({s.label_usable_hosts, with_unit(n.usable_hosts_str(), s.unit_hosts)});
        rows.push_back({s.label_total, with_unit(n.total_addresses_str(), s.unit_addresses)});
        rows.push_back({s.label_decimal, to_decimal(n.address())});
        rows.push_back({s.label_subnet_mask, n.mask_str().value_or("")});
        rows.push_back({s.label_wildcard, n.wildcard_str().value_or("")});
        rows.push_back({s.label_hex_mask, n.hex_mask()});
        rows.push_back({s.label_mask_bits, number(p)});
        rows.push_back({s.label_host_bits, number(32 - p)});
        rows.push_back({s.label_scope, r.scope_text});
        if (r.class_text) rows.push_back({s.label_class, *r.class_text});
        if (r.default_mask_text) rows.push_back({s.label_default_mask, *r.default_mask_text});
        return rows;
    }

    const Ipv6Address address = n.v6_address();
    rows.push_back({s.label_compressed, address.to_compressed()});
    rows.push_back({s.label_expanded, address.to_expanded()});
    if (const auto low = static_cast<std::uint64_t>(n.address()); low != 0) {
        rows.push_back({s.label_interface_id, Ipv6Address(low).to_compressed()});
    }
    const unsigned host_bits = 128 - p;
    // Exact counts up to 39 host bits; beyond that a power is easier to read.
    std::string total = host_bits < 40 ? n.total_addresses_str() : power_of_two(host_bits);
    rows.push_back({s.label_total, with_unit(std::move(total), s.unit_addresses)});
    std::string prefix = "/";
    prefix += number(p);
    rows.push_back({s.label_prefix, std::move(prefix)});
    rows.push_back({s.label_host_bits, number(host_bits)});
    rows.push_back({s.label_scope, r.scope_text});
    if (p <= 48) rows.push_back({s.label_subnets_48, to_decimal(pow2_saturating(48 - p))});
    if (p <= 64) rows.push_back({s.label_subnets_64, to_decimal(pow2_saturating(64 - p))});
    return rows;
}

Result run_calc(const Args& args, const Context& ctx) {
    if (args.positional.size() != 1) {
        return usage_error(args.positional.empty() ? "calc needs an address" : "calc takes one address");
    }
    if (args.hosts && args.subnets) return usage_error("--hosts and --subnets cannot be used together");
    const std::string_view text = args.positional[0];
    if ((args.hosts || args.subnets) && text.find(':') != std::string_view::npos) {
        return usage_error("--hosts and --subnets apply to IPv4 addresses only");
    }

    const auto result = calculate({text, args.hosts, args.subnets}, ctx.strings);
    if (!result) return sentence(result.error());

    if (args.json) {
        ctx.out.text += calc_json(*result);
        return {};
    }
    for (const DetailRow& row : detail_rows(*result, ctx.strings)) {
        ctx.out.text += row.label;
        ctx.out.text += ' ';
        ctx.out.text += row.value;
        ctx.out.text += '\n';
    }
    return {};
}

}  // namespace cidrova::cli
