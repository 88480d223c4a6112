// CSV and HTML writers for the export files.
#include "text/export_format.hpp"

#include <cerrno>

namespace cidrova {

void append_html_escaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += ch;
        }
    }
}

namespace {

// The page's fixed <style> element, one line per rule.
void append_html_style(std::string& out) {
    out +=
        "<style>\n"
        "body { font-family: Inter, sans-serif; margin: 20px; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th, td { border: 1px solid #ddd; padding: 8px; text-align: left; font-family: 'JetBrains Mono', "
        "monospace; }\n"
        "th { background-color: #2B7AE0; color: white; }\n"
        "tr:nth-child(even) { background-color: #f8f8f8; }\n"
        "</style>\n";
}

// Room for a whole table: its head and about 64 bytes a row.
std::string table_buffer(std::size_t rows) {
    std::string out;
    out.reserve(256 + rows * 64);
    return out;
}

}  // namespace

ExportFormat export_format_for_path(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".html" || ext == ".htm" ? ExportFormat::Html : ExportFormat::Csv;
}

bool is_text_export_path(const std::filesystem::path& path) { return path.extension().string() == ".txt"; }

const char* write_failure_reason(std::error_code error, const Strings& s) noexcept {
    if (error == std::errc::no_space_on_device || error.value() == EDQUOT) return s.export_err_disk_full;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system) {
        return s.export_err_permission;
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return s.export_err_no_folder;
    }
    return s.export_err_other;
}

std::string export_failure_text(std::error_code error, const Strings& s) {
    return fill(s.status_export_failed, write_failure_reason(error, s));
}

std::size_t write_address(Family family, u128 address, char* buf) noexcept {
    return family == Family::V4 ? Ipv4Address(static_cast<std::uint32_t>(address)).write(buf)
                                : Ipv6Address(address).write_compressed(buf);
}

// [SECTION] Table writer

TableWriter::TableWriter(std::string& out, ExportFormat format, const char* title,
                         std::initializer_list<const char*> headers)
    : out_(&out), format_(format) {
    if (format_ == ExportFormat::Html) {
        out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
        out += title;
        out += "</title>\n";
        append_html_style(out);
        out += "</head>\n<body>\n<table>\n<tr>";
        for (const char* h : headers) out.append("<th>").append(h).append("</th>");
        out += "</tr>\n";
    } else {
        bool first = true;
        for (const char* h : headers) {
            if (!first) out += ',';
            first = false;
            csv_field(h);
        }
        out += '\n';
    }
}

void TableWriter::begin_row() {
    first_cell_ = true;
    if (format_ == ExportFormat::Html) *out_ += "<tr>";
}

void TableWriter::cell(std::string_view value, bool free_text, std::string_view html_prefix) {
    std::string& out = *out_;
    if (format_ == ExportFormat::Html) {
        out += "<td>";
        out += html_prefix;
        if (free_text) {
            append_html_escaped(out, value);
        } else {
            out += value;
        }
        out += "</td>";
    } else {
        if (!first_cell_) out += ',';
        csv_field(value, free_text);
    }
    first_cell_ = false;
}

void TableWriter::end_row() { *out_ += format_ == ExportFormat::Html ? "</tr>\n" : "\n"; }

void TableWriter::finish() {
    if (format_ == ExportFormat::Html) *out_ += "</table>\n</body>\n</html>";
}

bool runs_as_formula(std::string_view text) noexcept {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// RFC 4180: quote a field holding a comma, quote, CR or LF; double quotes.
// Typed text that a spreadsheet would run starts after an apostrophe.
void TableWriter::csv_field(std::string_view v, bool free_text) {
    std::string& out = *out_;
    const bool neutralise = free_text && runs_as_formula(v);
    const bool quote = v.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quote) out += '"';
    if (neutralise) out += '\'';
    if (!quote) {
        out += v;
        return;
    }
    for (const char ch : v) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

// [SECTION] The four tables

TableWriter begin_subnet_table(std::string& out, bool is_v4, const Strings& s, ExportFormat f) {
    if (is_v4) {
        return TableWriter(out, f, s.export_subnet_table,
                           {s.col_index, s.col_network, s.col_first_host, s.col_last_host, s.col_broadcast,
                            s.col_hosts});
    }
    return TableWriter(out, f, s.export_subnet_table,
                       {s.col_index, s.col_network, s.col_first_host, s.col_last_host, s.col_hosts});
}

// Written through stack buffers: a split of millions of rows allocates
// nothing per row.
void add_subnet_row(TableWriter& table, std::size_t index, const Subnet& subnet, CloudProvider cloud) {
    char buf[48];
    table.begin_row();
    table.cell(decimal(index + 1, buf));
    table.cell(std::string_view(buf, subnet.write_cidr(buf)));
    table.cell(std::string_view(buf, subnet.write_address(cloud_first_host(subnet, cloud), buf)));
    table.cell(std::string_view(buf, subnet.write_address(cloud_last_host(subnet, cloud), buf)));
    // Broadcast: IPv4 below /31 only.
    if (subnet.is_v4()) {
        table.cell(subnet.prefix() >= 31 ? std::string_view{}
                                          : std::string_view(buf, subnet.write_address(subnet.last_address(), buf)));
    }
    table.cell(format_with_commas(cloud_usable_hosts(subnet, cloud)));
    table.end_row();
}

std::string export_subnet_table(std::span<const Subnet> subnets, bool is_v4, const Strings& s, ExportFormat f,
                                CloudProvider cloud) {
    std::string out = table_buffer(subnets.size());
    TableWriter w = begin_subnet_table(out, is_v4, s, f);
    for (std::size_t i = 0; i < subnets.size(); ++i) add_subnet_row(w, i, subnets[i], cloud);
    w.finish();
    return out;
}

std::string export_vlsm_allocations(const VlsmResult& result, const Strings& s, ExportFormat f) {
    std::string out = table_buffer(result.allocations.size());
    TableWriter w(out, f, s.export_vlsm_allocations,
                  {s.col_name, s.col_required, s.col_network, s.col_prefix, s.col_usable, s.col_waste});
    char buf[48];
    for (const VlsmAllocation& a : result.allocations) {
        w.begin_row();
        w.cell(a.name, true);
        w.cell(decimal(a.hosts_required, buf));
        w.cell(a.subnet.network_addr_str());
        // CSV carries the slash in the value; HTML writes it before the digits.
        const std::string prefix = std::to_string(a.subnet.prefix());
        if (f == ExportFormat::Html) {
            w.cell(prefix, false, "/");
        } else {
            w.cell("/" + prefix);
        }
        w.cell(decimal(a.usable_hosts, buf));
        w.cell(decimal(a.waste, buf));
        w.end_row();
    }
    w.finish();
    return out;
}

TableWriter begin_summary_table(std::string& out, const Strings& s, ExportFormat f) {
    return TableWriter(out, f, s.export_summary_routes, {s.col_index, s.col_summary_route, s.col_total_addresses});
}

void add_summary_row(TableWriter& table, std::size_t index, const Subnet& route) {
    char buf[48];
    table.begin_row();
    table.cell(decimal(index + 1, buf));
    table.cell(std::string_view(buf, route.write_cidr(buf)));
    table.cell(decimal(route.total_addresses(), buf));
    table.end_row();
}

std::string export_summary_routes(std::span<const Subnet> routes, const Strings& s, ExportFormat f) {
    std::string out = table_buffer(routes.size());
    TableWriter w = begin_summary_table(out, s, f);
    for (std::size_t i = 0; i < routes.size(); ++i) add_summary_row(w, i, routes[i]);
    w.finish();
    return out;
}

TableWriter begin_overlap_table(std::string& out, const Strings& s, ExportFormat f) {
    return TableWriter(out, f, s.export_overlap_results, {s.col_network_a, s.col_network_b, s.col_relationship});
}

void add_overlap_rows(TableWriter& table, std::span<const OverlapResult> results, const Strings& s) {
    for (const OverlapResult& r : results) {
        table.begin_row();
        table.cell(r.network_a.cidr());
        table.cell(r.network_b.cidr());
        table.cell(s.overlap_description(r), true);
        table.end_row();
    }
}

std::string export_overlap_results(std::span<const OverlapResult> results, const Strings& s, ExportFormat f) {
    std::string out = table_buffer(results.size());
    TableWriter w = begin_overlap_table(out, s, f);
    add_overlap_rows(w, results, s);
    w.finish();
    return out;
}

// [SECTION] Address sets, ranges and reverse zones

TableWriter begin_set_table(std::string& out, const Strings& s, ExportFormat f) {
    return TableWriter(out, f, s.export_address_set,
                       {s.col_index, s.col_network, s.col_first_address, s.col_last_address, s.col_total_addresses});
}

void add_set_row(TableWriter& table, u128 number, const Subnet& network) {
    char buf[48];
    table.begin_row();
    table.cell(decimal(number, buf));
    table.cell(std::string_view(buf, network.write_cidr(buf)));
    table.cell(std::string_view(buf, write_address(network.family(), network.address(), buf)));
    table.cell(std::string_view(buf, write_address(network.family(), network.last_address(), buf)));
    table.cell(decimal(network.total_addresses(), buf));
    table.end_row();
}

TableWriter begin_range_table(std::string& out, const Strings& s, ExportFormat f) {
    return TableWriter(out, f, s.export_address_ranges,
                       {s.col_index, s.col_first_address, s.col_last_address, s.col_total_addresses});
}

void add_range_row(TableWriter& table, u128 number, const AddressRange& range) {
    char buf[48];
    table.begin_row();
    table.cell(decimal(number, buf));
    table.cell(std::string_view(buf, write_address(range.family, range.first, buf)));
    table.cell(std::string_view(buf, write_address(range.family, range.last, buf)));
    table.cell(decimal(range.address_count(), buf));
    table.end_row();
}

TableWriter begin_reverse_zone_table(std::string& out, const Strings& s, ExportFormat f) {
    return TableWriter(out, f, s.export_reverse_zones, {s.col_network, s.col_reverse_zone});
}

void add_reverse_zone_row(TableWriter& table, const Subnet& network, std::string_view zone) {
    char buf[48];
    table.begin_row();
    table.cell(std::string_view(buf, network.write_cidr(buf)));
    table.cell(zone);
    table.end_row();
}

}  // namespace cidrova
