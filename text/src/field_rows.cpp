// Detail rows of the field's addresses.
#include "field_rows.hpp"

#include <cstdio>

#include "cidrova/embedded.hpp"
#include "cidrova/eui64.hpp"
#include "cidrova/nibble.hpp"

namespace cidrova {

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
            {s.label_usable_hosts, with_unit(format_with_commas(cloud_usable_hosts(n, r.cloud)), s.unit_hosts), false});
    }
    for (const ReservedAddress& a : reserved) rows.push_back({s.reserved_label(a.use), address(a.address), true});
}

void append_carried_rows(std::vector<DetailRow>& rows, const CalcResult& r, const Strings& s) {
    if (r.subnet.is_v4()) return;
    const Ipv6Address a(r.typed_address);
    const auto v4_row = [&](const char* label, const std::optional<Ipv4Address>& v4) {
        if (v4) rows.push_back({label, v4->to_string(), true});
    };
    v4_row(s.label_ipv4_mapped, ipv4_mapped(a));
    v4_row(s.label_ipv4_compatible, ipv4_compatible(a));
    v4_row(s.label_6to4, six_to_four(a));
    if (const auto t = teredo(a)) {
        rows.push_back({s.label_teredo_server, t->server.to_string(), true});
        rows.push_back({s.label_teredo_client, t->client.to_string() + ":" + std::to_string(t->port), true});
        char flags[8];
        std::snprintf(flags, sizeof flags, "0x%04x", unsigned{t->flags});
        rows.push_back({s.label_teredo_flags, t->cone() ? fill(s.teredo_cone, flags) : std::string(flags), true});
    }
    v4_row(s.label_nat64, nat64_well_known(a));
    v4_row(s.label_nat64_local, nat64_local_use(a));
    if (!is_interface_unicast(a)) return;
    v4_row(s.label_isatap, isatap(a));
    if (const auto mac = mac_from_interface_id(static_cast<std::uint64_t>(a.value()))) {
        rows.push_back({s.label_mac, mac->to_string(), true});
    }
    // An interface's addresses: only an address with an interface
    // identifier names one (2001:db8::/64 does not).
    if (static_cast<std::uint64_t>(a.value()) == 0) return;
    if (const auto ll = link_local_counterpart(a)) rows.push_back({s.label_link_local, ll->to_compressed(), true});
    if (const auto sn = solicited_node(a)) rows.push_back({s.label_solicited_node, sn->to_compressed(), true});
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
