// `cidrova-cli split`: the subnets of a network at a longer prefix, as the
// calculator's subnet table lists them.
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "text/calculator.hpp"
#include "text/export_format.hpp"

namespace cidrova::cli {

Result run_split(const Args& args, const Context& ctx) {
    if (args.positional.size() != 2) return usage_error("split needs a network and a prefix length");
    const Strings& s = ctx.strings;

    const std::string_view network_text = trim_white_space(args.positional[0]);
    const auto network = Subnet::parse(network_text);
    if (!network) {
        return sentence(fill(s.err_invalid_network, network_text, s.subnet_error_detail(network.error())));
    }
    std::string_view target_text = trim_white_space(args.positional[1]);
    if (target_text.starts_with('/')) target_text.remove_prefix(1);
    const auto target = parse_u8_decimal(target_text);
    if (!target) return sentence(fill(s.err_subnet, s.perr_invalid_prefix));
    const auto subnets = split_network(*network, *target);
    if (!subnets) return sentence(fill(s.err_subnet, s.split_error_detail(subnets.error())));

    std::string& out = ctx.out.text;
    const bool v4 = network->is_v4();
    switch (args.format) {
        case Format::Csv: out = export_subnet_table(*subnets, v4, s, ExportFormat::Csv); break;
        case Format::Html: out = export_subnet_table(*subnets, v4, s, ExportFormat::Html); break;
        case Format::Text: {
            char buf[48];
            out.reserve(subnets->size() * 20);
            for (const Subnet& n : *subnets) {
                out.append(buf, n.write_cidr(buf));
                out += '\n';
            }
            break;
        }
        case Format::Json: {
            char buf[48];
            out.reserve(subnets->size() * 150);
            JsonWriter json(out);
            json.begin_array();
            for (const Subnet& n : *subnets) {
                json.begin_object(JsonWriter::Layout::Inline);
                json.field("network", std::string_view(buf, n.write_cidr(buf)));
                json.field("first_host", n.first_host_str());
                json.field("last_host", n.last_host_str());
                json.field_or_null("broadcast", n.broadcast_str());
                json.field("usable_hosts", decimal(n.usable_hosts(), buf));
                json.end();
            }
            json.end();
            break;
        }
    }
    return {};
}

}  // namespace cidrova::cli
