// `cidrova-cli eui64` and `cidrova-cli nat64`: addresses built from a prefix
// and a MAC or an IPv4 address, and IPv4 addresses read back out of NAT64
// ones, as the shared address tools build them.
#include "cli.hpp"
#include "json.hpp"
#include "text/address_tools.hpp"

namespace cidrova::cli {

Result run_eui64(const Args& args, const Context& ctx) {
    if (args.positional.size() != 2) return usage_error("eui64 needs an IPv6 prefix and a MAC address");
    const auto answer = build_eui64(args.positional[0], args.positional[1], ctx.strings);
    if (!answer) return sentence(answer.error());

    std::string& out = ctx.out.text;
    if (args.json) {
        JsonWriter json(out);
        json.begin_object();
        json.field("mac", answer->mac.to_string());
        json.field("interface_id", Ipv6Address(answer->interface_id).to_compressed());
        json.field("address", answer->address.to_compressed());
        json.field("link_local", answer->link_local.to_compressed());
        json.end();
        return {};
    }
    for (const DetailRow& row : eui64_rows(*answer, ctx.strings)) out.append(row.label).append(" ").append(row.value).append("\n");
    return {};
}

Result run_nat64(const Args& args, const Context& ctx) {
    if (args.positional.size() < 2) {
        return usage_error(args.extract ? "nat64 --extract needs a prefix and at least one IPv6 address"
                                        : "nat64 needs a prefix and at least one IPv4 address");
    }
    // Every address is judged before anything is written.
    std::vector<Nat64Answer> answers;
    answers.reserve(args.positional.size() - 1);
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        auto answer = build_nat64(args.positional[0], args.positional[i], args.extract, ctx.strings);
        if (!answer) return sentence(answer.error());
        answers.push_back(*answer);
    }

    std::string& out = ctx.out.text;
    if (args.json) {
        JsonWriter json(out);
        json.begin_array();
        for (const Nat64Answer& a : answers) {
            json.begin_object(JsonWriter::Layout::Inline);
            json.field("prefix", a.prefix.cidr());
            json.field("ipv4", a.ipv4.to_string());
            json.field("ipv6", nat64_address_text(a));
            json.end();
        }
        json.end();
        return {};
    }
    for (const Nat64Answer& a : answers) out.append(args.extract ? a.ipv4.to_string() : nat64_address_text(a)).append("\n");
    return {};
}

}  // namespace cidrova::cli
