// The checks of a plan, in one pass over its rows and one over its tree.
#include "plan/check.hpp"

#include <algorithm>
#include <deque>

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
    }

    // [SECTION] VLAN IDs per site and family
    // The blocks with a VLAN, site by site in file order (a counting sort:
    // no map of a million entries), each site's IDs in a table of 2 × 4,096.
    {
        std::vector<std::uint32_t> start(plan.site_count() + 1, 0);
        for (const PlanRow& row : rows) {
            if (row.kind == PlanRow::Kind::Block && row.vlan != 0) ++start[row.site + 1];
        }
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        std::vector<std::uint32_t> by_site(start.back());
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::uint32_t i = 0; i < rows.size(); ++i) {
            if (rows[i].kind == PlanRow::Kind::Block && rows[i].vlan != 0) by_site[fill[rows[i].site]++] = i;
        }
        constexpr std::uint32_t UNSEEN = UINT32_MAX;
        std::vector<std::uint32_t> first(2 * 4096, UNSEEN);
        std::vector<std::uint32_t> touched;
        const std::uint32_t vlan_field = field_of(plan, PlanColumn::Vlan);
        for (std::size_t site = 0; site + 1 < start.size(); ++site) {
            for (std::uint32_t k = start[site]; k < start[site + 1]; ++k) {
                const PlanRow& row = rows[by_site[k]];
                const std::uint32_t slot = (row.network.is_v4() ? 0u : 4096u) + row.vlan;
                if (first[slot] == UNSEEN) {
                    first[slot] = by_site[k];
                    touched.push_back(slot);
                    continue;
                }
                Finding& f = add(FindingCode::DuplicateVlan, by_site[k], vlan_field);
                f.subject = std::to_string(row.vlan);
                f.other_line = plan.line(first[slot]);
            }
            for (const std::uint32_t slot : touched) first[slot] = UNSEEN;
            touched.clear();
        }
    }

    // [SECTION] The tree
    const auto nodes = plan.nodes();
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
    }

    // [SECTION] Names per parent
    // The children of each block, and the roots of each VRF, sorted by name:
    // a name that comes again is reported on its later rows, naming the
    // first. Names are views of the file's bytes (a quoted one is copied).
    if (const auto name_column = plan.columns().of(PlanColumn::Name)) {
        struct Named {
            std::uint32_t scope;
            std::string_view name;
            std::uint32_t row;
            bool operator<(const Named& o) const {
                if (scope != o.scope) return scope < o.scope;
                if (name != o.name) return name < o.name;
                return row < o.row;
            }
        };
        std::vector<std::string_view> fields;
        std::deque<std::string> unquoted;
        const auto name_of = [&](std::uint32_t record) -> std::string_view {
            plan.table().raw_fields(record, fields);
            if (*name_column >= fields.size()) return {};
            const std::string_view raw = fields[*name_column];
            if (raw.starts_with('"')) return trim_white_space(unquoted.emplace_back(csv_value(raw)));
            return trim_white_space(raw);
        };
        std::vector<Named> group;
        const std::uint32_t name_field = field_of(plan, PlanColumn::Name);
        const auto report = [&]() {
            std::sort(group.begin(), group.end());
            for (std::size_t k = 1, first = 0; k < group.size(); ++k) {
                if (group[k].scope != group[first].scope || group[k].name != group[first].name) {
                    first = k;
                    continue;
                }
                if (group[k].name.empty()) continue;
                Finding& f = add(FindingCode::DuplicateName, group[k].row, name_field);
                f.subject = group[k].name;
                f.other_line = plan.line(group[first].row);
            }
            group.clear();
            unquoted.clear();
        };
        plan.for_each_root(
            [&](std::uint32_t r) { group.push_back({plan.row_of(r).vrf, name_of(nodes[r].row), nodes[r].row}); });
        report();
        for (std::uint32_t n = 0; n < nodes.size(); ++n) {
            if (nodes[n].end == n + 1) continue;
            plan.for_each_child(n, [&](std::uint32_t c) { group.push_back({0, name_of(nodes[c].row), nodes[c].row}); });
            report();
        }
    }

    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.code < b.code;
    });
    return out;
}

}  // namespace cidrova
