// [SECTION] Route table
// [SECTION] Page
#include "widgets/supernet_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::supernet_panel {

// [SECTION] Route table

namespace {

// The widest text of each column, measured once per result: the table is
// clipped to the visible rows, so ImGui's own fitting would only see those
// and the columns would change width while scrolling.
void measure_columns(const std::vector<Subnet>& routes, SupernetCache& cache) {
    std::size_t longest_cidr = 0;
    std::array<char, 64> buf{};
    const Subnet* widest_cidr = nullptr;
    const Subnet* largest = nullptr;
    for (const Subnet& r : routes) {
        const std::size_t len = r.write_cidr(buf.data());
        if (len > longest_cidr) {
            longest_cidr = len;
            widest_cidr = &r;
        }
        if (!largest || r.total_addresses() > largest->total_addresses()) largest = &r;
    }
    cache.widths[0] = text_width(std::to_string(routes.size()), FontFamily::Proportional, 12);
    cache.widths[1] = widest_cidr ? text_width(widest_cidr->cidr(), FontFamily::Monospace, 12) : 0;
    cache.widths[2] = largest ? text_width(to_decimal(largest->total_addresses()), FontFamily::Monospace, 12) : 0;
    cache.widths_for = routes.data();
    cache.widths_for_size = routes.size();
}

// Returns true when Export was clicked.
bool show_results(const Palette& p, const std::vector<Subnet>& routes, const Strings& s, SupernetCache& cache) {
    const GroupFrame frame(p);
    const auto heading =
        panel_parts::begin_heading_row(s.heading_summary_routes, 13, p.heading_text, s.button_export);
    const bool export_clicked = export_button("supernet_export", p, s);
    probe::item("supernet/export");
    panel_parts::end_heading_row(heading);
    space(4);

    if (cache.widths_for != routes.data() || cache.widths_for_size != routes.size()) measure_columns(routes, cache);
    using panel_parts::column_width;
    const panel_parts::TableColumn columns[] = {
        {s.col_index, column_width(50, s.col_index, cache.widths[0])},
        {s.col_summary_route, column_width(180, s.col_summary_route, cache.widths[1])},
        {s.col_total_addresses, column_width(100, s.col_total_addresses, cache.widths[2])},
    };
    if (panel_parts::begin_table("supernet_routes", columns, p)) {
        std::array<char, 64> cidr{};
        std::array<char, 48> number{};
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(std::min<std::size_t>(routes.size(), INT_MAX)), panel_parts::TABLE_ROW_HEIGHT);
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const Subnet& r = routes[static_cast<std::size_t>(row)];
                panel_parts::table_row(p);
                const int n = std::snprintf(number.data(), number.size(), "%d", row + 1);
                panel_parts::table_cell(0, std::string_view(number.data(), static_cast<std::size_t>(n)), 12,
                                        p.muted_text, false);
                panel_parts::table_cell(1, std::string_view(cidr.data(), r.write_cidr(cidr.data())), 12,
                                        p.strong_text, true);
                const std::size_t digits = to_decimal(r.total_addresses(), number.data());
                panel_parts::table_cell(2, std::string_view(number.data(), digits), 12, p.strong_text, true);
            }
        }
        clipper.End();
        panel_parts::end_table();
    }

    space(8);
    if (routes.size() == 1) {
        label(s.status_summarised, 12, p.success);
    } else {
        label(s.status_not_single_route, 12, p.warning);
    }
    return export_clicked;
}

}  // namespace

// [SECTION] Page

void show(const PageFrame& f, SupernetPage& page) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    SupernetCache& cache = supernet_page::cache(page);
    ImGui::PushID("supernet");

    const char* example =
        f.family == IpVersion::V6 ? "2001:db8::/32\n2001:db8:1::/48" : "192.168.0.0/24\n192.168.1.0/24";
    panel_parts::network_list_group(p, s.heading_summarisation, example,
                                    {"##supernet_input", "supernet/load", "supernet/input"}, page.input,
                                    cache.field, s);

    space(8);
    if (page.error) {
        label(*page.error, 13, p.error);
        space(4);
    }
    const bool export_clicked = page.result && show_results(p, *page.result, s, cache);
    ImGui::PopID();
    if (export_clicked) {
        const std::vector<Subnet>& routes = *page.result;
        run_export(s, f.status, [&](ExportFormat format) { return export_summary_routes(routes, s, format); });
    }
}

}  // namespace cidrova::supernet_panel
