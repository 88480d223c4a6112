// The checks of a plan, in one pass over its rows and one over its tree.
#include "plan/check.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "cidrova/text.hpp"

namespace cidrova {

namespace {

struct CodeInfo {
    FindingCode code;
    std::string_view name;
    Severity severity;
};

constexpr CodeInfo CODES[] = {
    {FindingCode::BadNetwork, "bad-network", Severity::Error},
    {FindingCode::HostBits, "host-bits", Severity::Error},
    {FindingCode::DuplicateNetwork, "duplicate-network", Severity::Error},
    {FindingCode::InvalidVlan, "invalid-vlan", Severity::Error},
    {FindingCode::DuplicateVlan, "duplicate-vlan", Severity::Warning},
    {FindingCode::DuplicateName, "duplicate-name", Severity::Warning},
    {FindingCode::UnknownStatus, "unknown-status", Severity::Warning},
    {FindingCode::NibbleBoundary, "nibble-boundary", Severity::Warning},
    {FindingCode::OverUtilised, "over-utilised", Severity::Warning},
    {FindingCode::HoldsActive, "holds-active", Severity::Warning},
    {FindingCode::MissingNetwork, "missing-network", Severity::Warning},
    {FindingCode::RepeatedColumn, "repeated-column", Severity::Warning},
};
static_assert(std::size(CODES) == FINDING_CODE_COUNT);

// The field number (from 1) of a known column, 0 when the file has none.
std::uint32_t field_of(const Plan& plan, PlanColumn c) {
    const auto index = plan.columns().of(c);
    return index ? static_cast<std::uint32_t>(*index + 1) : 0;
}

}  // namespace

std::string_view finding_code_name(FindingCode code) noexcept { return CODES[static_cast<std::size_t>(code)].name; }

std::optional<FindingCode> finding_code_from_name(std::string_view name) noexcept {
    for (const CodeInfo& c : CODES) {
        if (c.name == name) return c.code;
    }
    return std::nullopt;
}

Severity finding_severity(FindingCode code) noexcept { return CODES[static_cast<std::size_t>(code)].severity; }

std::vector<Finding> check_plan(const Plan& plan, const CheckOptions& options) {
    std::vector<Finding> out;
    const auto add = [&](FindingCode code, std::size_t record, std::uint32_t column) -> Finding& {
        Finding& f = out.emplace_back();
        f.code = code;
        f.severity = finding_severity(code);
        f.line = plan.line(record);
        f.column = column;
        return f;
    };
    const std::uint32_t network_field = field_of(plan, PlanColumn::Network);

    for (const RepeatedColumn& r : plan.repeated_columns()) {
        Finding& f = add(FindingCode::RepeatedColumn, plan.header_record(), static_cast<std::uint32_t>(r.column + 1));
        f.subject = plan.headers()[r.column];
        f.other_column = static_cast<std::uint32_t>(r.first + 1);
    }

    // [SECTION] Each row by itself
    // VLAN IDs per site and family, with the record of their first use.
    std::unordered_map<std::uint64_t, std::uint32_t> vlans;
    const auto rows = plan.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanRow& row = rows[i];
        switch (row.kind) {
            case PlanRow::Kind::Invalid: {
                Finding& f = add(FindingCode::BadNetwork, i, network_field);
                f.subject = plan.network_text(i);
                if (const auto parsed = parse_network_notation(f.subject); !parsed) f.error = parsed.error();
                break;
            }
            case PlanRow::Kind::NoNetwork: add(FindingCode::MissingNetwork, i, network_field); break;
            case PlanRow::Kind::Block:
                if (row.host_bits) {
                    Finding& f = add(FindingCode::HostBits, i, network_field);
                    f.subject = plan.network_text(i);
                    f.other = row.network.cidr();
                }
                break;
            default: continue;
        }
        if (row.kind != PlanRow::Kind::Block && row.kind != PlanRow::Kind::Invalid) continue;
        if (row.vlan_invalid) {
            Finding& f = add(FindingCode::InvalidVlan, i, field_of(plan, PlanColumn::Vlan));
            f.subject = trim_white_space(plan.cell(i, PlanColumn::Vlan));
        }
        if (row.status == PlanRow::Status::Unknown) {
            Finding& f = add(FindingCode::UnknownStatus, i, field_of(plan, PlanColumn::Status));
            f.subject = trim_white_space(plan.cell(i, PlanColumn::Status));
        }
        if (row.kind == PlanRow::Kind::Block && row.vlan != 0) {
            const std::uint64_t key = std::uint64_t{row.site} << 17 | std::uint64_t{row.network.is_v4() ? 0u : 1u} << 16 |
                                      row.vlan;
            const auto [it, first] = vlans.try_emplace(key, static_cast<std::uint32_t>(i));
            if (!first) {
                Finding& f = add(FindingCode::DuplicateVlan, i, field_of(plan, PlanColumn::Vlan));
                f.subject = std::to_string(row.vlan);
                f.other_line = plan.line(it->second);
            }
        }
    }

    // [SECTION] The tree
    const auto nodes = plan.nodes();
    const auto name_column = plan.columns().of(PlanColumn::Name);
    std::unordered_map<std::string, std::uint32_t> names;
    std::string key;
    for (std::uint32_t n = 0; n < nodes.size(); ++n) {
        const PlanNode& node = nodes[n];
        const PlanRow& row = rows[node.row];
        const Subnet& network = row.network;
        if (node.repeat) {
            Finding& f = add(FindingCode::DuplicateNetwork, node.row, network_field);
            f.subject = network.cidr();
            if (const auto first = plan.find(row.vrf, network)) f.other_line = plan.line(plan.node(*first).row);
        }
        if (!network.is_v4() && node.parent != Plan::NONE && network.prefix() % 4 != 0 && network.prefix() <= 64) {
            add(FindingCode::NibbleBoundary, node.row, network_field).subject = network.cidr();
        }
        if (node.end > n + 1 && plan.utilisation(n) > options.max_utilisation) {
            Finding& f = add(FindingCode::OverUtilised, node.row, network_field);
            f.subject = network.cidr();
            f.ratio = plan.utilisation(n);
        }
        if (row.status == PlanRow::Status::Reserved || row.status == PlanRow::Status::Deprecated) {
            for (std::uint32_t d = n + 1; d < node.end; ++d) {
                if (rows[nodes[d].row].status != PlanRow::Status::Active) continue;
                Finding& f = add(FindingCode::HoldsActive, node.row, field_of(plan, PlanColumn::Status));
                f.status = plan.status(n);
                f.subject = plan.network(d).cidr();
                f.other_line = plan.line(nodes[d].row);
                break;
            }
        }
        if (name_column) {
            const std::string name(trim_white_space(plan.cell(node.row, *name_column)));
            if (name.empty()) continue;
            // Roots share a parent per VRF.
            const std::uint32_t scope = node.parent != Plan::NONE ? node.parent : Plan::NONE - 1 - row.vrf;
            key.resize(sizeof scope);
            std::memcpy(key.data(), &scope, sizeof scope);
            key += name;
            const auto [it, first] = names.try_emplace(key, node.row);
            if (!first) {
                // Reported on the later row of the file, naming the first.
                const std::uint32_t earlier = std::min(it->second, node.row);
                Finding& f = add(FindingCode::DuplicateName, std::max(it->second, node.row),
                                 field_of(plan, PlanColumn::Name));
                f.subject = name;
                f.other_line = plan.line(earlier);
                it->second = earlier;
            }
        }
    }

    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.code < b.code;
    });
    return out;
}

}  // namespace cidrova
