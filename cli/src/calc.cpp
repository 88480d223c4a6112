// `cidrova-cli calc`.
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "json.hpp"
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
    json.field("first_host", n.first_host_str());
    json.field("last_host", n.last_host_str());
    json.field("last_address", n.last_addr_str());
    json.field_or_null("broadcast", n.broadcast_str());
    json.field_or_null("netmask", n.mask_str());
    json.field_or_null("wildcard", n.wildcard_str());
    json.field("hex_mask", n.hex_mask());
    json.field("total_addresses", decimal(n.total_addresses(), buf));
    json.field("usable_hosts", decimal(n.usable_hosts(), buf));
    json.field_or_null("class", r.class_text);
    json.field_or_null("default_mask", r.default_mask_text);
    json.field("scope", r.scope_text);
    json.field_or_null("expanded", v4 ? std::nullopt : std::optional(n.v6_address().to_expanded()));
    std::optional<std::string> interface_id;
    if (!v4 && static_cast<std::uint64_t>(n.address()) != 0) {
        interface_id = Ipv6Address(static_cast<std::uint64_t>(n.address())).to_compressed();
    }
    json.field_or_null("interface_id", interface_id);
    json.end();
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
