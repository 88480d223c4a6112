// `cidrova-cli vlsm`: named host requirements packed into a parent network.
#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "cidrova/vlsm.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "text/export_format.hpp"

namespace cidrova::cli {

namespace {

struct RequirementText {
    std::string_view name;
    std::string_view hosts;
};

// Splits "NAME=HOSTS" at the last "=", so names may hold "=" themselves.
std::optional<RequirementText> split_requirement(std::string_view arg) {
    const auto eq = arg.rfind('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return RequirementText{trim_white_space(arg.substr(0, eq)), trim_white_space(arg.substr(eq + 1))};
}

void append_text(std::string& out, const VlsmResult& plan, const Strings& s) {
    char buf[48];
    for (const VlsmAllocation& a : plan.allocations) {
        out += a.name;
        out += '\t';
        out += decimal(a.hosts_required, buf);
        out += '\t';
        out.append(buf, a.subnet.write_cidr(buf));
        out += '\t';
        out += decimal(a.usable_hosts, buf);
        out += '\t';
        out += decimal(a.waste, buf);
        out += '\n';
    }
    for (const Subnet& free : plan.free_blocks) {
        const std::string cidr = free.cidr();
        out += fill(s.free_space_entry, cidr, decimal(free.total_addresses(), buf));
        out += '\n';
    }
}

void append_json(std::string& out, const VlsmResult& plan) {
    char buf[48];
    JsonWriter json(out);
    json.begin_object();
    json.key("allocations");
    json.begin_array();
    for (const VlsmAllocation& a : plan.allocations) {
        json.begin_object(JsonWriter::Layout::Inline);
        json.field("name", a.name);
        json.field("required", decimal(a.hosts_required, buf));
        json.field("cidr", std::string_view(buf, a.subnet.write_cidr(buf)));
        json.field("network", a.subnet.network_addr_str());
        json.number_field("prefix", a.subnet.prefix());
        json.field("usable", decimal(a.usable_hosts, buf));
        json.field("waste", decimal(a.waste, buf));
        json.end();
    }
    json.end();
    json.key("free_blocks");
    json.begin_array();
    for (const Subnet& free : plan.free_blocks) {
        json.begin_object(JsonWriter::Layout::Inline);
        json.field("cidr", std::string_view(buf, free.write_cidr(buf)));
        json.field("total_addresses", decimal(free.total_addresses(), buf));
        json.end();
    }
    json.end();
    json.end();
}

}  // namespace

Result run_vlsm(const Args& args, const Context& ctx) {
    if (args.positional.size() < 2) return usage_error("vlsm needs a parent network and at least one NAME=HOSTS");
    const Strings& s = ctx.strings;

    // The shape of every requirement is checked before any value is judged.
    std::vector<RequirementText> texts;
    texts.reserve(args.positional.size() - 1);
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        const auto r = split_requirement(args.positional[i]);
        if (!r) return usage_error("expected NAME=HOSTS, got " + quoted(args.positional[i]));
        if (!is_valid_utf8(r->name)) return usage_error("requirement names must be UTF-8 text");
        // Like an empty row of the requirements table, a requirement without
        // a name or without a host count is left out.
        if (!r->name.empty() && !r->hosts.empty()) texts.push_back(*r);
    }
    if (texts.empty()) return usage_error("no requirement has both a name and a host count");

    // A parent of any network notation; a bare address is a host, never a
    // parent, so it lacks its prefix.
    const std::string_view parent_text = trim_white_space(args.positional[0]);
    auto parent = parse_network_notation(parent_text);
    if (parent && parent_text.find('/') == std::string_view::npos && Subnet::parse(parent_text)) {
        parent = std::unexpected(NotationError::of(SubnetParseError::of(SubnetParseError::Kind::MissingPrefix)));
    }
    if (!parent) return sentence(fill(s.err_invalid_parent, s.notation_error_detail(parent.error())));

    std::vector<VlsmRequirement> requirements;
    requirements.reserve(texts.size());
    for (const RequirementText& r : texts) {
        const auto hosts = parse_u32_decimal(r.hosts);
        if (!hosts) return sentence(fill(s.err_requirement_hosts, r.name, r.hosts));
        requirements.push_back({std::string(r.name), *hosts});
    }

    const auto plan = calculate_vlsm(*parent, requirements, args.cloud);
    if (!plan) return sentence(fill(s.err_vlsm, s.vlsm_error_detail(plan.error())));

    std::string& out = ctx.out.text;
    switch (args.format) {
        case Format::Csv: out = export_vlsm_allocations(*plan, s, ExportFormat::Csv); break;
        case Format::Html: out = export_vlsm_allocations(*plan, s, ExportFormat::Html); break;
        case Format::Text: append_text(out, *plan, s); break;
        case Format::Json: append_json(out, *plan); break;
    }
    return {};
}

}  // namespace cidrova::cli
