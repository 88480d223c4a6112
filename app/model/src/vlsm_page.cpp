// The VLSM page's change key and planning.
#include "model/vlsm_page.hpp"

#include "cidrova/text.hpp"

namespace cidrova::vlsm_page {

namespace {

void append_escaped(std::string& key, const std::string& text) {
    for (const char c : text) {
        if (c == '|' || c == ':' || c == '\\') key += '\\';
        key += c;
    }
}

}  // namespace

std::optional<std::expected<Subnet, SubnetParseError>> parent(const std::string& address, const std::string& prefix) {
    const std::string_view a = trim_white_space(address);
    const std::string_view p = trim_white_space(prefix);
    if (a.empty() || p.empty()) return std::nullopt;
    std::string joined(a);
    joined += '/';
    joined += p;
    return Subnet::parse(joined);
}

std::string input_key(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows,
                      CloudProvider cloud) {
    std::string key(cloud_rules(cloud).code);
    key += '|';
    append_escaped(key, address);
    key += '|';
    append_escaped(key, prefix);
    for (const VlsmRow& row : rows) {
        key += '|';
        append_escaped(key, row.name);
        key += ':';
        append_escaped(key, row.hosts);
    }
    return key;
}

void plan(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows,
          CloudProvider cloud, std::optional<VlsmResult>& result, std::optional<std::string>& error,
          const Strings& s) {
    result.reset();
    error.reset();
    const auto network = parent(address, prefix);
    if (!network) return;
    if (!*network) {
        error = fill(s.err_invalid_parent, s.subnet_error_detail(network->error()));
        return;
    }

    std::vector<VlsmRequirement> requirements;
    for (const VlsmRow& row : rows) {
        const std::string_view name = trim_white_space(row.name);
        const std::string_view hosts = trim_white_space(row.hosts);
        if (name.empty() || hosts.empty()) continue;
        const auto count = parse_u32_decimal(hosts);
        if (!count) {
            error = fill(s.err_requirement_hosts, name, hosts);
            return;
        }
        requirements.push_back({std::string(name), *count});
    }
    if (requirements.empty()) return;

    auto planned = calculate_vlsm(**network, requirements, cloud);
    if (planned) {
        result = std::move(*planned);
    } else {
        error = fill(s.err_vlsm, s.vlsm_error_detail(planned.error()));
    }
}

void update(VlsmPage& page, const Strings& s, CloudProvider cloud) {
    std::string fresh = input_key(page.address_input, page.prefix_input, page.rows, cloud);
    if (fresh == page.key) return;
    page.key = std::move(fresh);
    plan(page.address_input, page.prefix_input, page.rows, cloud, page.result, page.error, s);
}

}  // namespace cidrova::vlsm_page
