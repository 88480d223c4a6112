// `cidrova-cli split`: the subnets of a network at a longer prefix, as the
// calculator's subnet table lists them. Every subnet is written (or the first
// --limit N), streamed through the output block: a split into millions of
// subnets runs in constant memory and stops early when the reader goes away.
#include <algorithm>
#include <cstdint>

#include "cidrova/nibble.hpp"
#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "cli.hpp"
#include "json.hpp"
#include "text/address_tools.hpp"
#include "text/calculator.hpp"
#include "text/export_format.hpp"

namespace cidrova::cli {

Result run_split(const Args& args, const Context& ctx) {
    if (args.positional.size() != 2) return usage_error("split needs a network and a prefix length");
    const Strings& s = ctx.strings;

    std::uint64_t limit = UINT64_MAX;
    if (args.limit) {
        const auto parsed = count_option("--limit", *args.limit, 0, UINT64_MAX);
        if (!parsed) return std::unexpected(parsed.error());
        limit = *parsed;
    }

    const std::string_view network_text = trim_white_space(args.positional[0]);
    const auto network = parse_network_notation(network_text);
    if (!network) {
        return sentence(fill(s.err_invalid_network, network_text, s.notation_error_detail(network.error())));
    }
    auto target = parse_prefix_length(args.positional[1]);
    if (!target) return sentence(fill(s.err_subnet, s.perr_invalid_prefix));
    if (args.nibble) {
        if (network->is_v4()) return usage_error("--nibble applies to IPv6 networks only");
        // Within the width; a target beyond it is refused below as it stands.
        if (*target <= 128 && !on_nibble_boundary(*target)) {
            const std::uint8_t rounded = nibble_ceil(*target);
            note(ctx, fill(s.note_nibble_rounded, std::to_string(*target), std::to_string(rounded)));
            target = rounded;
        }
    }
    if (const auto refused = cloud_split_error(*network, *target, args.cloud, s)) return sentence(*refused);
    const auto total = split_count(*network, *target);
    if (!total) return sentence(fill(s.err_subnet, s.split_error_detail(total.error())));

    const std::uint64_t count = std::min(*total, limit);
    // The i-th subnet starts i steps after the network address.
    const u128 step = host_mask(*target, network->width()) + 1;
    const auto subnet = [&](std::uint64_t i) { return Subnet::of(network->family(), network->address() + i * step, *target); };
    Output& output = ctx.out;
    std::string& out = output.text;
    const bool v4 = network->is_v4();
    switch (args.format) {
        case Format::Csv:
        case Format::Html: {
            TableWriter table =
                begin_subnet_table(out, v4, s, args.format == Format::Csv ? ExportFormat::Csv : ExportFormat::Html);
            for (std::uint64_t i = 0; i < count && !output.failed(); ++i) {
                add_subnet_row(table, static_cast<std::size_t>(i), subnet(i), args.cloud);
                output.flush_if_large();
            }
            table.finish();
            break;
        }
        case Format::Text: {
            char buf[48];
            for (std::uint64_t i = 0; i < count && !output.failed(); ++i) {
                std::size_t n = subnet(i).write_cidr(buf);
                buf[n++] = '\n';
                out.append(buf, n);
                output.flush_if_large();
            }
            break;
        }
        case Format::Json: {
            char buf[48];
            JsonWriter json(out);
            json.begin_array();
            for (std::uint64_t i = 0; i < count && !output.failed(); ++i) {
                const Subnet n = subnet(i);
                json.begin_object(JsonWriter::Layout::Inline);
                json.field("network", std::string_view(buf, n.write_cidr(buf)));
                json.field("first_host", std::string_view(buf, n.write_address(cloud_first_host(n, args.cloud), buf)));
                json.field("last_host", std::string_view(buf, n.write_address(cloud_last_host(n, args.cloud), buf)));
                if (v4 && n.prefix() < 31) {
                    json.field("broadcast", std::string_view(buf, n.write_address(n.last_address(), buf)));
                } else {
                    json.key("broadcast");
                    json.null();
                }
                json.field("usable_hosts", decimal(cloud_usable_hosts(n, args.cloud), buf));
                json.end();
                output.flush_if_large();
            }
            json.end();
            break;
        }
    }
    return {};
}

}  // namespace cidrova::cli
