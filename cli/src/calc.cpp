// `cidrova-cli calc`.
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "text/calculator.hpp"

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

void append_json_field(std::string& out, const char* key, bool first = false) {
    out += first ? "{\n  \"" : ",\n  \"";
    out += key;
    out += "\": ";
}

std::string calc_json(const CalcResult& r) {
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
    out += std::to_string(n.prefix());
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

Result run_calc(const Args& args, const Context& ctx) {
    if (args.positional.size() != 1) {
        return usage_error(args.positional.empty() ? "calc needs an address" : "calc takes one address");
    }
    if (args.hosts && args.subnets) return usage_error("--hosts and --subnets cannot be used together");
    const std::string_view text = args.positional[0];
    if ((args.hosts || args.subnets) && text.find(':') != std::string_view::npos) {
        return usage_error("--hosts and --subnets apply to IPv4 addresses only");
    }

    const auto result = calculate(calc_inputs(text, args));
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
