// [SECTION] Input group
// [SECTION] Results
// [SECTION] Page
#include "widgets/vlsm_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "cidrova/text.hpp"
#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"
#include "widgets/field_controls.hpp"
#include "widgets/panel_parts.hpp"
#include "widgets/subnet_map.hpp"

namespace cidrova::vlsm_panel {

// [SECTION] Input group

namespace {

void input_group(const Palette& p, std::string& address, std::string& prefix, std::vector<VlsmRow>& rows,
                 CloudProvider& cloud, const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_vlsm, 15, p.heading_text);
    space(4);

    ImGui::AlignTextToFramePadding();
    label(s.label_parent_network, 12, p.muted_text);
    ImGui::SameLine();
    if (text_field(p, "##vlsm_address", address, 180, FontFamily::Monospace, 13, "192.168.1.0")) {
        fonts_note_text(address);
    }
    probe::item("vlsm/address");
    ImGui::SameLine();
    label("/", 13, p.muted_text);
    ImGui::SameLine();
    if (text_field(p, "##vlsm_prefix", prefix, 40, FontFamily::Monospace, 13, "24")) fonts_note_text(prefix);
    probe::item("vlsm/prefix");
    // Blocks hold their hosts after the cloud's reservations, in the sizes
    // it allows; the same choice as the calculator's.
    space(4);
    cloud_choice(p, cloud, s, "vlsm/cloud");

    space(8);
    label(s.heading_requirements, 13, p.heading_text);
    space(4);

    std::optional<std::size_t> remove;
    std::array<char, 24> number{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        VlsmRow& row = rows[i];
        ImGui::PushID(static_cast<int>(i));
        const std::string probe_prefix = probe::enabled ? "vlsm/row/" + std::to_string(i) + "/" : std::string();

        ImGui::AlignTextToFramePadding();
        std::snprintf(number.data(), number.size(), "%zu.", i + 1);
        label(number.data(), 12, p.muted_text);
        ImGui::SameLine();
        if (text_field(p, "##name", row.name, 140, FontFamily::Proportional, 12, s.hint_subnet_name)) {
            fonts_note_text(row.name);
        }
        if (probe::enabled) probe::item(probe_prefix + "name");
        ImGui::SameLine();
        label(s.label_hosts, 12, p.muted_text);
        ImGui::SameLine();
        if (text_field(p, "##hosts", row.hosts, 60, FontFamily::Monospace, 13, "50")) fonts_note_text(row.hosts);
        if (probe::enabled) probe::item(probe_prefix + "hosts");
        // The small button sits centred on the fields' line.
        ImGui::SameLine();
        const float line_top = ImGui::GetCursorPosY();
        const float scale = ImGui::GetIO().FontGlobalScale;
        const float field_h = field_height();
        const float button_h = prop(12)->FontSize * scale + 2 * 2;
        ImGui::SetCursorPosY(line_top + std::max(0.0f, (field_h - button_h) * 0.5f));
        if (button("\xC3\x97", p, 12, ImVec2(4, 2))) remove = i;
        if (probe::enabled) probe::item(probe_prefix + "remove");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            label(s.button_remove, 13, p.strong_text);
            ImGui::EndTooltip();
        }
        ImGui::SetCursorPosY(std::max(line_top + field_h, line_top + button_h) + ImGui::GetStyle().ItemSpacing.y);
        ImGui::PopID();
    }
    if (remove) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*remove));

    space(4);
    if (button(s.button_add_requirement, p)) rows.emplace_back();
    probe::item("vlsm/add");
}

// [SECTION] Results

struct ResultActions {
    bool exported = false;
    bool to_plan = false;
};

ResultActions allocation_group(const Palette& p, const VlsmResult& result, const Strings& s) {
    ResultActions actions;
    const GroupFrame frame(p);
    const float buttons = button_width(s.plan_add_to_plan) + ImGui::GetStyle().ItemSpacing.x + button_width(s.button_export);
    const auto heading = panel_parts::begin_heading_row(s.heading_allocations, 13, p.heading_text, buttons);
    actions.to_plan = button(s.plan_add_to_plan, p);
    probe::item("vlsm/add_to_plan");
    ImGui::SameLine();
    actions.exported = export_button("vlsm_export", p, s);
    probe::item("vlsm/export");
    panel_parts::end_heading_row(heading);
    space(4);

    // Cell texts first: the columns are as wide as their widest text.
    struct Cells {
        std::string required, network, prefix, usable, waste;
    };
    std::vector<Cells> cells;
    cells.reserve(result.allocations.size());
    float widths[6] = {};
    for (const VlsmAllocation& a : result.allocations) {
        std::string prefix_text = "/";
        prefix_text += std::to_string(a.subnet.prefix());
        Cells c{std::to_string(a.hosts_required), a.subnet.network_addr_str(), std::move(prefix_text),
                to_decimal(a.usable_hosts), to_decimal(a.waste)};
        widths[0] = std::max(widths[0], text_width(a.name, FontFamily::Proportional, 12));
        const std::string* mono_cells[] = {&c.required, &c.network, &c.prefix, &c.usable, &c.waste};
        for (std::size_t k = 0; k < 5; ++k) {
            widths[k + 1] = std::max(widths[k + 1], text_width(*mono_cells[k], FontFamily::Monospace, 12));
        }
        cells.push_back(std::move(c));
    }
    using panel_parts::column_width;
    const panel_parts::TableColumn columns[] = {
        {s.col_name, column_width(100, s.col_name, widths[0])},
        {s.col_required, column_width(60, s.col_required, widths[1])},
        {s.col_network, column_width(140, s.col_network, widths[2])},
        {s.col_prefix, column_width(40, s.col_prefix, widths[3])},
        {s.col_usable, column_width(60, s.col_usable, widths[4])},
        {s.col_waste, column_width(60, s.col_waste, widths[5])},
    };
    if (!panel_parts::begin_table("vlsm_allocations", columns, p)) return actions;
    for (std::size_t i = 0; i < result.allocations.size(); ++i) {
        const Cells& c = cells[i];
        panel_parts::table_row(p);
        panel_parts::table_cell(0, result.allocations[i].name, 12, p.strong_text, false);
        panel_parts::table_cell(1, c.required, 12, p.strong_text, true);
        panel_parts::table_cell(2, c.network, 12, p.strong_text, true);
        panel_parts::table_cell(3, c.prefix, 12, p.strong_text, true);
        panel_parts::table_cell(4, c.usable, 12, p.strong_text, true);
        panel_parts::table_cell(5, c.waste, 12, p.strong_text, true);
    }
    panel_parts::end_table();
    return actions;
}

void free_space_group(const Palette& p, const VlsmResult& result, const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_free_space, 13, p.heading_text);
    space(4);
    for (const Subnet& block : result.free_blocks) {
        const std::string entry = fill(s.free_space_entry, block.cidr(), to_decimal(block.total_addresses()));
        label(entry, 12, p.strong_text, true);
    }
}

ResultActions show_results(const Palette& p, const VlsmPage& page, const VlsmResult& result, const Strings& s) {
    const ResultActions actions = allocation_group(p, result, s);
    if (!result.free_blocks.empty()) {
        space(8);
        free_space_group(p, result, s);
    }
    space(8);

    // The map shows the plan but never changes it: it gets a fresh
    // selection every frame and its split or join requests are dropped.
    const auto parent = vlsm_page::parent(page.address_input, page.prefix_input);
    if (!parent || !*parent) return actions;
    std::vector<Subnet> blocks;
    blocks.reserve(result.allocations.size() + result.free_blocks.size());
    for (const VlsmAllocation& a : result.allocations) blocks.push_back(a.subnet);
    blocks.insert(blocks.end(), result.free_blocks.begin(), result.free_blocks.end());
    if (blocks.empty()) return actions;
    std::optional<std::size_t> selection;
    (void)subnet_map::show(p, **parent, blocks, selection, s);
    return actions;
}

}  // namespace

// [SECTION] Page

void show(const PageFrame& f, VlsmPage& page) {
    const Palette& p = f.palette;
    const Strings& s = f.strings;
    ImGui::PushID("vlsm");
    input_group(p, page.address_input, page.prefix_input, page.rows, f.cloud, s);

    space(8);
    if (page.error) {
        label(*page.error, 13, p.error);
        space(4);
    }
    const ResultActions actions = page.result ? show_results(p, page, *page.result, s) : ResultActions{};
    ImGui::PopID();
    if (actions.to_plan) {
        f.to_plan.blocks = plan_page::additions_of(*page.result);
        f.to_plan.taken = true;
    }
    if (actions.exported) {
        const VlsmResult& result = *page.result;
        run_export(s, f.status, [&](ExportFormat format) { return export_vlsm_allocations(result, s, format); });
    }
}

}  // namespace cidrova::vlsm_panel
