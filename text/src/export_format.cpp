// CSV and HTML writers for the export files.
#include "text/export_format.hpp"

#include <initializer_list>

namespace cidrova {

namespace {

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

// Writes one table in either format straight into the output buffer, one
// cell at a time, so large tables cost no per-row containers.
class TableWriter {
public:
    TableWriter(ExportFormat format, const char* title, std::initializer_list<const char*> headers,
                std::size_t expected_rows)
        : format_(format) {
        out_.reserve(256 + expected_rows * 64);
        if (format_ == ExportFormat::Html) {
            out_ += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
            out_ += title;
            out_ += "</title>\n";
            push_html_style(out_);
            out_ += "</head>\n<body>\n<table>\n<tr>";
            for (const char* h : headers) out_.append("<th>").append(h).append("</th>");
            out_ += "</tr>\n";
        } else {
            bool first = true;
            for (const char* h : headers) {
                if (!first) out_ += ',';
                first = false;
                csv_field(h);
            }
            out_ += '\n';
        }
    }

    void begin_row() {
        first_cell_ = true;
        if (format_ == ExportFormat::Html) out_ += "<tr>";
    }

    // `escape` marks the free-text cells that HTML escapes (names and
    // sentences); every other value is written as it is.
    void cell(std::string_view value, bool escape = false, std::string_view html_prefix = {}) {
        if (format_ == ExportFormat::Html) {
            out_ += "<td>";
            out_ += html_prefix;
            if (escape) {
                append_html_escaped(out_, value);
            } else {
                out_ += value;
            }
            out_ += "</td>";
        } else {
            if (!first_cell_) out_ += ',';
            csv_field(value);
        }
        first_cell_ = false;
    }

    void end_row() { out_ += format_ == ExportFormat::Html ? "</tr>\n" : "\n"; }

    std::string finish() && {
        if (format_ == ExportFormat::Html) out_ += "</table>\n</body>\n</html>";
        return std::move(out_);
    }

private:
    // RFC 4180: quote a field holding a comma, quote, CR or LF; double quotes.
    void csv_field(std::string_view v) {
        if (v.find_first_of(",\"\r\n") == std::string_view::npos) {
            out_ += v;
            return;
        }
        out_ += '"';
        for (const char ch : v) {
            if (ch == '"') out_ += '"';
            out_ += ch;
        }
        out_ += '"';
    }

    ExportFormat format_;
    std::string out_;
    bool first_cell_ = true;
};

std::string_view decimal(u128 v, char* buf) { return {buf, to_decimal(v, buf)}; }

}  // namespace

ExportFormat export_format_for_path(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".html" || ext == ".htm" ? ExportFormat::Html : ExportFormat::Csv;
}

std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_html_escaped(out, text);
    return out;
}

void push_html_style(std::string& buffer) {
    buffer +=
        "<style>\n"
        "body { font-family: Inter, sans-serif; margin: 20px; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th, td { border: 1px solid #ddd; padding: 8px; text-align: left; font-family: 'JetBrains Mono', "
        "monospace; }\n"
        "th { background-color: #2B7AE0; color: white; }\n"
        "tr:nth-child(even) { background-color: #f8f8f8; }\n"
        "</style>\n";
}

std::string export_subnet_table(std::span<const Subnet> subnets, bool is_v4, const Strings& s, ExportFormat f) {
    TableWriter w = is_v4 ? TableWriter(f, s.export_subnet_table,
                                        {s.col_index, s.col_network, s.col_first_host, s.col_last_host,
                                         s.col_broadcast, s.col_hosts},
                                        subnets.size())
                          : TableWriter(f, s.export_subnet_table,
                                        {s.col_index, s.col_network, s.col_first_host, s.col_last_host,
                                         s.col_hosts},
                                        subnets.size());
    char buf[48];
    for (std::size_t i = 0; i < subnets.size(); ++i) {
        const Subnet& n = subnets[i];
        w.begin_row();
        w.cell(decimal(i + 1, buf));
        w.cell(n.cidr());
        w.cell(n.first_host_str());
        w.cell(n.last_host_str());
        if (is_v4) w.cell(n.broadcast_str().value_or(""));
        w.cell(n.usable_hosts_str());
        w.end_row();
    }
    return std::move(w).finish();
}

std::string export_vlsm_allocations(const VlsmResult& result, const Strings& s, ExportFormat f) {
    TableWriter w(f, s.export_vlsm_allocations,
                  {s.col_name, s.col_required, s.col_network, s.col_prefix, s.col_usable, s.col_waste},
                  result.allocations.size());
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
    return std::move(w).finish();
}

std::string export_summary_routes(std::span<const Subnet> routes, const Strings& s, ExportFormat f) {
    TableWriter w(f, s.export_summary_routes, {s.col_index, s.col_summary_route, s.col_total_addresses},
                  routes.size());
    char buf[48];
    for (std::size_t i = 0; i < routes.size(); ++i) {
        w.begin_row();
        w.cell(decimal(i + 1, buf));
        const std::size_t n = routes[i].write_cidr(buf);
        w.cell(std::string_view(buf, n));
        w.cell(decimal(routes[i].total_addresses(), buf));
        w.end_row();
    }
    return std::move(w).finish();
}

std::string export_overlap_results(std::span<const OverlapResult> results, const Strings& s, ExportFormat f) {
    TableWriter w(f, s.export_overlap_results, {s.col_network_a, s.col_network_b, s.col_relationship},
                  results.size());
    for (const OverlapResult& r : results) {
        w.begin_row();
        w.cell(r.network_a.cidr());
        w.cell(r.network_b.cidr());
        w.cell(s.overlap_description(r), true);
        w.end_row();
    }
    return std::move(w).finish();
}

}  // namespace cidrova
