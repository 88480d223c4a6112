// [SECTION] Calculation
// [SECTION] Detail rows
// [SECTION] Split
#include "text/calculator.hpp"

#include <algorithm>

#include "cidrova/nibble.hpp"
#include "cidrova/text.hpp"
#include "field_rows.hpp"

namespace cidrova {

// [SECTION] Calculation

namespace {

using Kind = CalcError::Kind;

std::unexpected<CalcError> failure(Kind kind) { return std::unexpected(CalcError{.kind = kind}); }

// A prefix length as users type it: trimmed, optional "+", digits only, at
// most `max`.
std::optional<std::uint8_t> parse_prefix(std::string_view text, unsigned max) {
    const auto v = parse_u8_decimal(trim_white_space(text));
    if (!v || *v > max) return std::nullopt;
    return v;
}

// The prefix that gives the subnets wanted, from the parent prefix in
// `prefix`, and the prefix it had before a nibble rounding changed it.
struct CountedPrefix {
    std::uint8_t prefix = 0;
    std::optional<std::uint8_t> nibble_from;
};

std::expected<CountedPrefix, CalcError> prefix_for_count(const CalcInputs& in, Family family) {
    const auto parent = parse_prefix(in.prefix, family == Family::V4 ? 32 : 128);
    if (!parent) return failure(Kind::ParentPrefixForCount);
    const auto count = parse_u32_decimal(trim_white_space(in.subnets));
    if (!count) return failure(Kind::InvalidSubnetCount);
    const auto p = prefix_for_subnet_count(family, *parent, *count, in.nibble);
    if (!p) {
        return std::unexpected(
            CalcError{.kind = Kind::CannotCreateSubnets, .count = *count, .parent_prefix = *parent});
    }
    CountedPrefix out{*p, std::nullopt};
    if (const auto plain = prefix_for_subnet_count(family, *parent, *count, false); plain && *plain != *p) {
        out.nibble_from = *plain;
    }
    return out;
}

// A network the cloud does not allow is no answer in it.
std::expected<void, CalcError> check_cloud(const Subnet& subnet, CloudProvider cloud) {
    if (cloud_allows(subnet, cloud)) return {};
    return std::unexpected(
        CalcError{.kind = Kind::CloudSubnet, .cloud = cloud, .family = subnet.family(), .prefix = subnet.prefix()});
}

std::expected<CalcResult, CalcError> calculate_v6(const CalcInputs& in) {
    const auto address = Ipv6Address::parse(trim_white_space(in.address));
    if (!address) return std::unexpected(CalcError{.kind = Kind::InvalidIpv6, .ipv6 = address.error()});
    std::uint8_t prefix = 128;
    std::optional<std::uint8_t> nibble_from;
    if (in.v6_subnets && in.mode == InputMode::SubnetsNeeded) {
        const auto counted = prefix_for_count(in, Family::V6);
        if (!counted) return std::unexpected(counted.error());
        prefix = counted->prefix;
        nibble_from = counted->nibble_from;
    } else if (!trim_white_space(in.prefix).empty()) {
        const auto p = parse_prefix(in.prefix, 128);
        if (!p) return failure(Kind::PrefixRangeV6);
        prefix = *p;
    }
    const Subnet subnet = Subnet::v6(*address, prefix);
    if (const auto ok = check_cloud(subnet, in.cloud); !ok) return std::unexpected(ok.error());
    return CalcResult{.subnet = subnet,
                      .class_text = std::nullopt,
                      .default_mask_text = std::nullopt,
                      .scope = address->scope(),
                      .typed_address = address->value(),
                      .cloud = in.cloud,
                      .nibble_from = nibble_from};
}

std::expected<CalcResult, CalcError> calculate_v4(const CalcInputs& in) {
    const auto address = Ipv4Address::parse(trim_white_space(in.address));
    if (!address) return std::unexpected(CalcError{.kind = Kind::InvalidIpv4, .ipv4 = address.error()});

    std::uint8_t prefix = 0;
    std::optional<std::uint8_t> nibble_from;
    switch (in.mode) {
        case InputMode::Prefix: {
            if (trim_white_space(in.prefix).empty()) return failure(Kind::EnterPrefix);
            const auto p = parse_prefix(in.prefix, 32);
            if (!p) return failure(Kind::PrefixRangeV4);
            prefix = *p;
            break;
        }
        case InputMode::HostsNeeded: {
            const auto hosts = parse_u32_decimal(trim_white_space(in.hosts));
            if (!hosts) return failure(Kind::InvalidHostCount);
            const auto p = cloud_prefix_for_hosts_v4(*hosts, in.cloud);
            if (!p && in.cloud != CloudProvider::None) {
                return std::unexpected(CalcError{.kind = Kind::CloudHosts, .count = *hosts, .cloud = in.cloud});
            }
            if (!p) return std::unexpected(CalcError{.kind = Kind::CannotFitHosts, .count = *hosts});
            prefix = *p;
            break;
        }
        case InputMode::SubnetsNeeded: {
            const auto counted = prefix_for_count(in, Family::V4);
            if (!counted) return std::unexpected(counted.error());
            prefix = counted->prefix;
            nibble_from = counted->nibble_from;
            break;
        }
    }
    const Subnet subnet = Subnet::v4(*address, prefix);
    if (const auto ok = check_cloud(subnet, in.cloud); !ok) return std::unexpected(ok.error());
    return CalcResult{.subnet = subnet,
                      .class_text = std::string(to_string(address->address_class())),
                      .default_mask_text = address->default_mask().to_string(),
                      .scope = address->scope(),
                      .typed_address = address->value(),
                      .cloud = in.cloud,
                      .nibble_from = nibble_from};
}

}  // namespace

const char* scope_text(const AddressScope& scope, const Strings& s) noexcept {
    return std::visit([&s](auto kind) { return s.scope_text(kind); }, scope);
}

std::expected<CalcResult, CalcError> calculate(const CalcInputs& inputs) {
    return inputs.family == IpVersion::V6 ? calculate_v6(inputs) : calculate_v4(inputs);
}

// [SECTION] Detail rows

namespace {

std::vector<DetailRow> network_rows_v4(const CalcResult& r, const Strings& s) {
    const Subnet& n = r.subnet;
    std::vector<DetailRow> rows;
    rows.push_back({s.label_cidr, n.cidr(), true});
    rows.push_back({s.label_network, n.network_addr_str(), true});
    if (const auto broadcast = n.broadcast_str()) {
        rows.push_back({s.label_broadcast, *broadcast, true});
    } else {
        rows.push_back({s.label_broadcast, n.prefix() == 31 ? s.na_point_to_point : s.na_host_route, false});
    }
    // Without a cloud these are the plain network's host range and count.
    char buf[48];
    rows.push_back({s.label_first_host, std::string(buf, n.write_address(cloud_first_host(n, r.cloud), buf)), true});
    rows.push_back({s.label_last_host, std::string(buf, n.write_address(cloud_last_host(n, r.cloud), buf)), true});
    rows.push_back(
        {s.label_usable_hosts, with_unit(group_digits(cloud_usable_hosts(n, r.cloud), s), s.unit_hosts), false});
    rows.push_back({s.label_total, with_unit(group_digits(n.total_addresses(), s), s.unit_addresses), false});
    rows.push_back({s.label_decimal, to_decimal(n.v4_address().value()), true});
    append_cloud_rows(rows, r, s);
    return rows;
}

std::vector<DetailRow> mask_rows_v4(const CalcResult& r, const Strings& s) {
    const Subnet& n = r.subnet;
    std::vector<DetailRow> rows;
    rows.push_back({s.label_subnet_mask, n.mask_str().value_or(""), true});
    rows.push_back({s.label_wildcard, n.wildcard_str().value_or(""), true});
    rows.push_back({s.label_hex_mask, n.hex_mask(), true});
    rows.push_back({s.label_mask_bits, std::to_string(n.prefix()), false});
    rows.push_back({s.label_host_bits, std::to_string(32 - n.prefix()), false});
    rows.push_back({s.label_scope, scope_text(r.scope, s), false});
    if (r.class_text) rows.push_back({s.label_class, *r.class_text, false});
    if (r.default_mask_text) rows.push_back({s.label_default_mask, *r.default_mask_text, true});
    return rows;
}

std::vector<DetailRow> address_rows_v6(const CalcResult& r, const Strings& s) {
    const Subnet& n = r.subnet;
    const Ipv6Address address = n.v6_address();
    std::vector<DetailRow> rows;
    rows.push_back({s.label_compressed, address.to_compressed(), true});
    rows.push_back({s.label_expanded, address.to_expanded(), true});
    if (const auto low = static_cast<std::uint64_t>(address.value()); low != 0) {
        rows.push_back({s.label_interface_id, address.interface_id_str(), true});
    }
    // Exact counts up to 39 host bits; beyond that a power of two reads better.
    const unsigned host_bits = 128u - n.prefix();
    std::string total = "2^";
    if (host_bits < 40) {
        total = group_digits(n.total_addresses(), s);
    } else {
        total.append(std::to_string(host_bits));
    }
    rows.push_back({s.label_total, with_unit(std::move(total), s.unit_addresses), false});
    append_carried_rows(rows, r, s);
    append_cloud_rows(rows, r, s);
    return rows;
}

std::vector<DetailRow> prefix_rows_v6(const CalcResult& r, const Strings& s) {
    const unsigned p = r.subnet.prefix();
    std::vector<DetailRow> rows;
    std::string prefix = "/";
    prefix.append(std::to_string(p));  // not "/" + …: g++ 12 warns wrongly (-Wrestrict) about that
    rows.push_back({s.label_prefix, std::move(prefix), false});
    rows.push_back({s.label_host_bits, std::to_string(128 - p), false});
    rows.push_back({s.label_scope, scope_text(r.scope, s), false});
    if (p <= 48) rows.push_back({s.label_subnets_48, to_decimal(Count::pow2(48 - p)), false});
    if (p <= 64) rows.push_back({s.label_subnets_64, to_decimal(Count::pow2(64 - p)), false});
    rows.push_back(nibble_row(r, s));
    return rows;
}

}  // namespace

std::array<DetailBox, 2> detail_rows(const CalcResult& result, const Strings& s) {
    if (result.subnet.is_v4()) {
        return {DetailBox{s.heading_network_details, network_rows_v4(result, s)},
                DetailBox{s.heading_mask_details, mask_rows_v4(result, s)}};
    }
    return {DetailBox{s.heading_address_details, address_rows_v6(result, s)},
            DetailBox{s.heading_prefix_details, prefix_rows_v6(result, s)}};
}

// [SECTION] Split

std::expected<std::uint64_t, SplitError> split_count(const Subnet& network, std::uint8_t target) noexcept {
    if (target < network.prefix() || target > network.width()) return std::unexpected(SplitError::PrefixOutOfRange);
    const unsigned diff = target - network.prefix();
    if (diff >= 64) return std::unexpected(SplitError::TooManySubnets);
    return std::uint64_t{1} << diff;
}

std::expected<std::vector<Subnet>, SplitError> split_network(const Subnet& network, std::uint8_t target) {
    auto all = network.enumerate(target);
    if (all || all.error() != SplitError::TooManySubnets) return all;
    const auto total = split_count(network, target);
    if (!total) return std::unexpected(total.error());
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(*total, SPLIT_FALLBACK_COUNT));
    const u128 step = host_mask(target, network.width()) + 1;
    std::vector<Subnet> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(Subnet::of(network.family(), network.address() + i * step, target));
    return out;
}

}  // namespace cidrova
