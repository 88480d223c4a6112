// Sentences and tables of address plans.
#include "text/plan_text.hpp"

#include <cmath>
#include <cstdio>

#include "cidrova/text.hpp"
#include "text/network_list.hpp"

namespace cidrova {

// [SECTION] Sentences

std::string plan_finding_message(const Strings& s, const Finding& f) {
    // Cell texts are shown as error messages show lines: controls and
    // direction marks visible, long ones cut.
    const std::string subject = displayed_line(f.subject);
    const std::string other_line = std::to_string(f.other_line);
    switch (f.code) {
        case FindingCode::BadNetwork: return fill(s.finding_bad_network, subject, s.notation_error_detail(f.error));
        case FindingCode::HostBits: return fill(s.finding_host_bits, subject, f.other);
        case FindingCode::DuplicateNetwork: return fill(s.finding_duplicate_network, subject, other_line);
        case FindingCode::InvalidVlan: return fill(s.finding_invalid_vlan, subject);
        case FindingCode::DuplicateVlan: return fill(s.finding_duplicate_vlan, subject, other_line);
        case FindingCode::DuplicateName: return fill(s.finding_duplicate_name, subject, other_line);
        case FindingCode::UnknownStatus: return fill(s.finding_unknown_status, subject);
        case FindingCode::NibbleBoundary: return fill(s.finding_nibble_boundary, subject);
        case FindingCode::OverUtilised: return fill(s.finding_over_utilised, subject, percent_text(f.ratio));
        case FindingCode::HoldsActive:
            return fill(f.status == BlockStatus::Deprecated ? s.finding_deprecated_holds_active
                                                            : s.finding_reserved_holds_active,
                        subject, other_line);
        case FindingCode::MissingNetwork: return s.finding_missing_network;
        case FindingCode::RepeatedColumn:
            return fill(s.finding_repeated_column, subject, std::to_string(f.other_column));
    }
    return {};
}

std::string plan_load_error_message(const Strings& s, const PlanLoadError& e) {
    switch (e.kind) {
        case PlanLoadError::Kind::Csv:
            switch (e.csv.kind) {
                case CsvError::Kind::Binary: return s.plan_err_binary;
                case CsvError::Kind::NotUtf8: return s.plan_err_not_utf8;
                case CsvError::Kind::UnclosedQuote: return s.plan_err_unclosed_quote;
            }
            break;
        case PlanLoadError::Kind::NoNetworkColumn: return s.plan_err_no_network_column;
        case PlanLoadError::Kind::TooLarge: break;
    }
    return s.plan_err_binary;
}

PlanEditAttempt attempt_under(const Plan& plan, std::uint32_t parent) {
    PlanEditAttempt a;
    if (parent == Plan::NONE) return a;
    const Subnet& p = plan.network(parent);
    a.parent = p.cidr();
    a.shortest = p.prefix() + 1u;
    a.longest = p.width();
    return a;
}

std::string plan_edit_error_message(const Strings& s, const PlanEditError& e, const PlanEditAttempt& a) {
    switch (e.kind) {
        case PlanEditError::Kind::OutsideParent: return fill(s.plan_err_outside_parent, a.network, a.parent);
        case PlanEditError::Kind::Exists: return fill(s.plan_err_exists, a.network, std::to_string(e.line));
        case PlanEditError::Kind::InsideChild: return fill(s.plan_err_inside_child, a.network, std::to_string(e.line));
        case PlanEditError::Kind::NoFreeBlock: return fill(s.err_no_free_block, a.parent, std::to_string(a.prefix));
        case PlanEditError::Kind::PrefixOutOfRange:
        case PlanEditError::Kind::TooManyBlocks:
        case PlanEditError::Kind::HasChildren:
        case PlanEditError::Kind::NotABlock: break;
    }
    return fill(s.plan_err_prefix_range, std::to_string(a.shortest), std::to_string(a.longest));
}

std::string percent_text(double ratio) {
    if (ratio <= 0) return "0%";
    if (ratio >= 1) return "100%";
    // Where one decimal would round to 0.0% or 100.0%.
    if (ratio < 0.0005) return "<0.1%";
    if (ratio >= 0.9995) return ">99.9%";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f%%", ratio * 100);
    return buf;
}

// [SECTION] Tables

std::string spreadsheet_safe(std::string_view cell) {
    std::string out;
    if (runs_as_formula(cell)) out += '\'';
    out += cell;
    return out;
}

std::string plan_used_text(const Plan& plan, std::uint32_t node) {
    const bool holds = plan.node(node).end > node + 1;
    if (!holds && plan.row_of(node).status != PlanRow::Status::Container) return {};
    return percent_text(plan.utilisation(node));
}

namespace {

// The cells of one line of the view, in the order of the table.
struct LineCells {
    std::string network;
    std::string vrf;
    std::string name;
    std::string status;
    std::string vlan;
    std::string site;
    std::string role;
    std::string description;
    std::string used;
};

LineCells cells_of(const Plan& plan, const PlanLine& line) {
    LineCells c;
    if (line.kind == PlanLine::Kind::Free) {
        c.network = line.free.cidr();
        c.vrf = plan.vrf_name(plan.row_of(line.node).vrf);
        c.status = "free";
        return c;
    }
    const PlanRow& row = plan.row_of(line.node);
    const std::size_t record = plan.node(line.node).row;
    const auto trimmed = [&](PlanColumn col) { return std::string(trim_white_space(plan.cell(record, col))); };
    c.network = row.network.cidr();
    c.vrf = plan.vrf_name(row.vrf);
    c.name = trimmed(PlanColumn::Name);
    c.status = block_status_name(plan.status(line.node));
    c.vlan = row.vlan != 0 ? std::to_string(row.vlan) : trimmed(PlanColumn::Vlan);
    c.site = trimmed(PlanColumn::Site);
    c.role = trimmed(PlanColumn::Role);
    c.description = trimmed(PlanColumn::Description);
    c.used = plan_used_text(plan, line.node);
    return c;
}

}  // namespace

std::string export_plan_table(const Plan& plan, const Strings& s, ExportFormat format) {
    std::string out;
    const bool html = format == ExportFormat::Html;
    const bool vrfs = plan.has_vrfs();
    const auto table = [&]() -> TableWriter {
        if (html && vrfs) {
            return TableWriter(out, format, s.export_plan,
                               {s.col_network, s.col_vrf, s.col_name, s.col_status, s.col_vlan, s.col_site, s.col_role,
                                s.col_description, s.col_used});
        }
        if (html) {
            return TableWriter(out, format, s.export_plan,
                               {s.col_network, s.col_name, s.col_status, s.col_vlan, s.col_site, s.col_role,
                                s.col_description, s.col_used});
        }
        if (vrfs) {
            return TableWriter(out, format, s.export_plan,
                               {s.col_depth, s.col_network, s.col_vrf, s.col_name, s.col_status, s.col_vlan, s.col_site,
                                s.col_role, s.col_description, s.col_used});
        }
        return TableWriter(out, format, s.export_plan,
                           {s.col_depth, s.col_network, s.col_name, s.col_status, s.col_vlan, s.col_site, s.col_role,
                            s.col_description, s.col_used});
    };
    TableWriter t = table();
    // User texts: escaped in HTML, made harmless to spreadsheets in CSV.
    const auto text = [&](const std::string& v) { t.cell(v, true); };
    std::string indent;
    for (const PlanLine& line : plan_lines(plan)) {
        const LineCells c = cells_of(plan, line);
        t.begin_row();
        if (html) {
            indent.clear();
            for (unsigned d = 0; d < line.depth; ++d) indent += "&emsp;";
            t.cell(c.network, false, indent);
        } else {
            t.cell(std::to_string(line.depth));
            t.cell(c.network);
        }
        if (vrfs) text(c.vrf);
        text(c.name);
        t.cell(c.status);
        text(c.vlan);
        text(c.site);
        text(c.role);
        text(c.description);
        t.cell(c.used, true);  // "<0.1%" is text, not a tag
        t.end_row();
    }
    t.finish();
    return out;
}

namespace {

// A cell of a Markdown table: the characters Markdown or HTML would read as
// markup escaped, line breaks as <br>.
void append_markdown_cell(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "<br>";
                break;
            case '\n': out += "<br>"; break;
            case '\\':
            case '|':
            case '*':
            case '_':
            case '`':
            case '[':
            case ']':
                out += '\\';
                out += c;
                break;
            default: out += c;
        }
    }
}

}  // namespace

std::string export_plan_markdown(const Plan& plan, const Strings& s) {
    std::string out = "# ";
    out += s.export_plan;
    out += "\n\n";
    const bool vrfs = plan.has_vrfs();
    std::vector<std::string_view> headers{s.col_network};
    if (vrfs) headers.emplace_back(s.col_vrf);
    for (const char* h : {s.col_name, s.col_status, s.col_vlan, s.col_site, s.col_role, s.col_description, s.col_used}) {
        headers.emplace_back(h);
    }
    out += '|';
    for (const std::string_view h : headers) {
        out += ' ';
        append_markdown_cell(out, h);
        out += " |";
    }
    out += "\n|";
    for (std::size_t i = 0; i < headers.size(); ++i) out += "---|";
    out += '\n';
    for (const PlanLine& line : plan_lines(plan)) {
        const LineCells c = cells_of(plan, line);
        out += "| ";
        for (unsigned d = 0; d < line.depth; ++d) out += "&emsp;";
        out += c.network;
        for (const std::string* v : {&c.vrf, &c.name, &c.status, &c.vlan, &c.site, &c.role, &c.description, &c.used}) {
            if (v == &c.vrf && !vrfs) continue;
            out += " | ";
            append_markdown_cell(out, *v);
        }
        out += " |\n";
    }
    return out;
}

std::string export_plan_netbox(const Plan& plan) {
    std::string out = "prefix,status,vrf,tenant,vlan_site,vlan,role,description,tags\n";
    const auto field = [&](std::string_view v, bool last = false) {
        append_csv_field(out, spreadsheet_safe(v), ',', false);
        out += last ? '\n' : ',';
    };
    for (std::uint32_t n = 0; n < plan.nodes().size(); ++n) {
        const PlanRow& row = plan.row_of(n);
        const std::size_t record = plan.node(n).row;
        const auto trimmed = [&](PlanColumn col) { return std::string(trim_white_space(plan.cell(record, col))); };
        // Tags as NetBox takes them: separated by commas.
        std::string tags;
        const std::string cell = plan.cell(record, PlanColumn::Tags);
        std::size_t start = 0;
        while (start <= cell.size()) {
            std::size_t stop = cell.find_first_of(",;", start);
            if (stop == std::string::npos) stop = cell.size();
            const std::string_view tag = trim_white_space(std::string_view(cell).substr(start, stop - start));
            if (!tag.empty()) {
                if (!tags.empty()) tags += ',';
                tags += tag;
            }
            start = stop + 1;
        }
        const std::string site = trimmed(PlanColumn::Site);
        field(row.network.cidr());
        field(block_status_name(plan.status(n)));
        field(plan.vrf_name(row.vrf));
        field(trimmed(PlanColumn::Tenant));
        field(row.vlan != 0 ? site : std::string());
        field(row.vlan != 0 ? std::to_string(row.vlan) : std::string());
        field(trimmed(PlanColumn::Role));
        field(trimmed(PlanColumn::Description));
        field(tags, true);
    }
    return out;
}

}  // namespace cidrova
