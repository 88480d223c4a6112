// [SECTION] Route table
// [SECTION] Page
#include "widgets/supernet_panel.hpp"

#include <imgui.h>

#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"
#include "widgets/network_table.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova::supernet_panel {

// [SECTION] Route table

namespace {

// The route table's column widths, measured once per result.
void measure_columns(const std::vector<Subnet>& routes, ViewState& view, std::uint64_t result) {
    network_table::ColumnMeasure measure;
    for (const Subnet& r : routes) measure.add(r);
    measure.finish(routes.size(), view.widths);
    view.widths_for = result;
}

// Returns true when Export was clicked.
bool show_results(const Palette& p, const std::vector<Subnet>& routes, const Strings& s, ViewState& view,
                  std::uint64_t result) {
    const GroupFrame frame(p);
    const auto heading =
        panel_parts::begin_heading_row(s.heading_summary_routes, 13, p.heading_text, s.button_export);
    const bool export_clicked = export_button("supernet_export", p, s);
    probe::item("supernet/export");
    panel_parts::end_heading_row(heading);
    space(4);

    if (view.widths_for != result) measure_columns(routes, view, result);
    network_table::show(
        "supernet_routes", s.col_summary_route, routes.size(), view.widths,
        [&](u128 row) { return routes[static_cast<std::size_t>(row)]; }, p, s);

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

void show(const PageFrame& f, SupernetPage& page, ViewState& view) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    const SupernetCache& cache = supernet_page::cache(page);
    follow_text_changes(view.field, cache.text_changes);
    ImGui::PushID("supernet");

    const char* example =
        f.family == IpVersion::V6 ? "2001:db8::/32\n2001:db8:1::/48" : "192.168.0.0/24\n192.168.1.0/24";
    panel_parts::network_list_group(p, s.heading_summarisation, example,
                                    {"##supernet_input", "supernet/load", "supernet/input"}, page.input,
                                    view.field, page.source, s);

    space(8);
    if (page.error) {
        label(*page.error, 13, p.error);
        space(4);
    }
    const bool export_clicked = page.result && show_results(p, *page.result, s, view, cache.text_changes);
    ImGui::PopID();
    if (export_clicked) {
        const std::vector<Subnet>& routes = *page.result;
        run_export(s, f.status, [&](ExportFormat format) { return export_summary_routes(routes, s, format); });
    }
}

}  // namespace cidrova::supernet_panel
