// The calculator page's views, top to bottom.
#include "widgets/calculator_panel.hpp"

#include <imgui.h>

#include <string>

#include "fonts.hpp"
#include "probe.hpp"
#include "text/address_tools.hpp"
#include "widgets/address_builder_panel.hpp"
#include "widgets/binary_view.hpp"
#include "widgets/common.hpp"
#include "widgets/details_panel.hpp"
#include "widgets/export.hpp"
#include "widgets/input_panel.hpp"
#include "widgets/subnet_map.hpp"
#include "widgets/subnet_table.hpp"

namespace cidrova::calculator_panel {

void show(const PageFrame& f, CalculatorPage& page) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    input_panel::show(p, page, f.family, f.cloud, s);

    space(8);
    if (page.error) {
        label(*page.error, 13, p.error);
        space(4);
    }
    const bool v6 = f.family == IpVersion::V6;
    if (!page.result) {
        // The builder reads no network of the calculator's but its own.
        if (v6) address_builder_panel::show(p, page.builder, "", s);
        return;
    }

    const CalcResult& result = *page.result;
    const bool is_v4 = result.subnet.is_v4();

    binary_view::show(p, result, s);
    space(8);
    details_panel::show(p, result, s);
    space(8);
    if (v6) {
        address_builder_panel::show(p, page.builder, result.subnet.cidr(), s);
        space(8);
    }

    // What the split field, the map and the table divide.
    const Subnet base = page.split_base.value_or(result.subnet);
    if (!page.map_subnets.empty()) {
        const MapAction action = subnet_map::show(p, base, page.map_subnets, page.map_selection, s);
        calculator_page::apply_map_action(page, action, f.cloud);
        // A split or join into a size the cloud does not allow was refused.
        if (page.map_refused) {
            if (const auto refused = cloud_split_error(base, *page.map_refused, f.cloud, s)) {
                space(4);
                label(*refused, 13, p.error);
            }
        }
        space(8);
    }

    std::string split = subnet_table::show_controls(p, base, page.nibble, f.cloud, page.split_prefix_input, s);
    if (split != page.split_prefix_input) {
        fonts_note_text(split);
        page.split_prefix_input = std::move(split);
    }

    if (!page.map_subnets.empty()) {
        space(4);
        subnet_table::show_table(p, page.map_subnets, page.map_selection, is_v4, f.cloud, s);
        space(4);
        const bool export_clicked = export_button("subnet_table_export", p, s);
        probe::item("calculator/export");
        ImGui::SameLine();
        if (button(s.plan_add_to_plan, p)) {
            f.to_plan.blocks = plan_page::additions_of(page.map_subnets);
            f.to_plan.taken = true;
        }
        probe::item("calculator/add_to_plan");
        // The content is built only after a file was chosen, so the list is
        // read in place rather than copied every frame.
        if (export_clicked) {
            const std::vector<Subnet>& list = page.map_subnets;
            const CloudProvider cloud = f.cloud;
            run_export(s, f.status,
                       [&](ExportFormat format) { return export_subnet_table(list, is_v4, s, format, cloud); });
        }
    }
}

}  // namespace cidrova::calculator_panel
