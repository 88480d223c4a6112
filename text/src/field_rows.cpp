// Detail rows of the field's addresses.
#include "field_rows.hpp"

#include <cstdio>

#include "cidrova/embedded.hpp"
#include "cidrova/eui64.hpp"
#include "cidrova/nibble.hpp"

namespace cidrova {

// A count grouped as the language groups digits, with the language's unit
// word after it; where the noun would change with the number (unit_hosts
// and unit_addresses empty, see en.lang) the bare count.
std::string with_unit(std::string count, const char* unit) {
    if (*unit != '\0') count.append(" ").append(unit);
    return count;
}

void append_cloud_rows(std::vector<DetailRow>& rows, const CalcResult& r, const Strings& s) {
    if (r.cloud == CloudProvider::None) return;
    const Subnet& n = r.subnet;
    rows.push_back({s.label_cloud, std::string(cloud_rules(r.cloud).name), false});
    const std::vector<ReservedAddress> reserved = reserved_addresses(n, r.cloud);
    char buf[48];
    const auto address = [&](u128 a) { return std::string(buf, n.write_address(a, buf)); };
    // IPv4's own rows already count after the reservations; IPv6 shows no
    // host range of its own.
    if (!n.is_v4() && !reserved.empty()) {
        rows.push_back({s.label_first_host, address(cloud_first_host(n, r.cloud)), true});
        rows.push_back({s.label_last_host, address(cloud_last_host(n, r.cloud)), true});
        rows.push_back(
            {s.label_usable_hosts, with_unit(group_digits(cloud_usable_hosts(n, r.cloud), s), s.unit_hosts), false});
    }
    for (const ReservedAddress& a : reserved) rows.push_back({s.reserved_label(a.use), address(a.address), true});
}

CarriedAddresses carried_addresses(const CalcResult& r) {
    CarriedAddresses c;
    if (r.subnet.is_v4()) return c;
    const Ipv6Address a(r.typed_address);
    c.ipv4_mapped = ipv4_mapped(a);
    c.ipv4_compatible = ipv4_compatible(a);
    c.six_to_four = six_to_four(a);
    c.teredo = teredo(a);
    c.nat64 = nat64_well_known(a);
    c.nat64_local_use = nat64_local_use(a);
    if (!is_interface_unicast(a)) return c;
    c.isatap = isatap(a);
    c.mac = mac_from_interface_id(static_cast<std::uint64_t>(a.value()));
    // An interface's addresses: only an address with an interface
    // identifier names one (2001:db8::/64 does not).
    if (static_cast<std::uint64_t>(a.value()) == 0) return c;
    c.link_local = link_local_counterpart(a);
    c.solicited_node = solicited_node(a);
    return c;
}

std::string teredo_flags_text(const TeredoAddress& t, const Strings& s) {
    char flags[8];
    std::snprintf(flags, sizeof flags, "0x%04x", unsigned{t.flags});
    return t.cone() ? fill(s.teredo_cone, flags) : std::string(flags);
}

void append_carried_rows(std::vector<DetailRow>& rows, const CalcResult& r, const Strings& s) {
    const CarriedAddresses c = carried_addresses(r);
    const auto v4_row = [&](const char* label, const std::optional<Ipv4Address>& v4) {
        if (v4) rows.push_back({label, v4->to_string(), true});
    };
    v4_row(s.label_ipv4_mapped, c.ipv4_mapped);
    v4_row(s.label_ipv4_compatible, c.ipv4_compatible);
    v4_row(s.label_6to4, c.six_to_four);
    if (c.teredo) {
        rows.push_back({s.label_teredo_server, c.teredo->server.to_string(), true});
        rows.push_back({s.label_teredo_client, c.teredo->client.to_string() + ":" + std::to_string(c.teredo->port), true});
        rows.push_back({s.label_teredo_flags, teredo_flags_text(*c.teredo, s), true});
    }
    v4_row(s.label_nat64, c.nat64);
    v4_row(s.label_nat64_local, c.nat64_local_use);
    v4_row(s.label_isatap, c.isatap);
    if (c.mac) rows.push_back({s.label_mac, c.mac->to_string(), true});
    if (c.link_local) rows.push_back({s.label_link_local, c.link_local->to_compressed(), true});
    if (c.solicited_node) rows.push_back({s.label_solicited_node, c.solicited_node->to_compressed(), true});
}

DetailRow nibble_row(const CalcResult& r, const Strings& s) {
    const std::uint8_t p = r.subnet.prefix();
    if (!on_nibble_boundary(p)) {
        return {s.label_nibble, fill(s.nibble_no, std::to_string(nibble_floor(p)), std::to_string(nibble_ceil(p))),
                false};
    }
    if (r.nibble_from) return {s.label_nibble, fill(s.nibble_rounded, std::to_string(*r.nibble_from)), false};
    return {s.label_nibble, s.nibble_yes, false};
}

}  // namespace cidrova
