// [SECTION] Change key and planning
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
#include "widgets/panel_parts.hpp"
#include "widgets/subnet_map.hpp"

namespace cidrova::vlsm_panel {

// [SECTION] Change key and planning

namespace {

void append_escaped(std::string& key, const std::string& text) {
    for (const char c : text) {
        if (c == '|' || c == ':' || c == '\\') key += '\\';
        key += c;
    }
}

// The parent as typed, when both texts are there and it parses.
std::optional<std::expected<Subnet, SubnetParseError>> parse_parent(const std::string& address,
                                                                    const std::string& prefix) {
    const std::string_view a = trim_white_space(address);
    const std::string_view p = trim_white_space(prefix);
    if (a.empty() || p.empty()) return std::nullopt;
    std::string joined(a);
    joined += '/';
    joined += p;
    return Subnet::parse(joined);
}

}  // namespace

std::string input_key(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows) {
    std::string key;
    append_escaped(key, address);
    key += '|';
    append_escaped(key, prefix);
    for (const VlsmRow& row : rows) {
        key += '|';
        append_escaped(key, row.name);
        key += ':';
        append_escaped(key, row.hosts);
    }
    return key;
}

void plan(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows,
          std::optional<VlsmResult>& result, std::optional<std::string>& error, const Strings& s) {
    result.reset();
    error.reset();
    const auto parent = parse_parent(address, prefix);
    if (!parent) return;
    if (!*parent) {
        error = fill(s.err_invalid_parent, s.subnet_error_detail(parent->error()));
        return;
    }

    std::vector<VlsmRequirement> requirements;
    for (const VlsmRow& row : rows) {
        const std::string_view name = trim_white_space(row.name);
        const std::string_view hosts = trim_white_space(row.hosts);
        if (name.empty() || hosts.empty()) continue;
        const auto count = parse_u32_decimal(hosts);
        if (!count) {
            error = fill(s.err_requirement_hosts, name, hosts);
            return;
        }
        requirements.push_back({std::string(name), *count});
    }
    if (requirements.empty()) return;

    auto planned = calculate_vlsm(**parent, requirements);
    if (planned) {
        result = std::move(*planned);
    } else {
        error = fill(s.err_vlsm, s.vlsm_error_detail(planned.error()));
    }
}

// [SECTION] Input group

namespace {

void input_group(const Palette& p, std::string& address, std::string& prefix, std::vector<VlsmRow>& rows,
                 const Strings& s) {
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
        const float field_h = mono(13)->FontSize * scale + 2 * ImGui::GetStyle().FramePadding.y;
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

void allocation_group(const Palette& p, const VlsmResult& result, const Strings& s) {
    const GroupFrame frame(p);
    const auto heading = panel_parts::begin_heading_row(s.heading_allocations, 13, p.heading_text, s.button_export);
    export_button("vlsm_export", p, s,
                  [&](ExportFormat f) { return export_vlsm_allocations(result, s, f); });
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
    if (!panel_parts::begin_table("vlsm_allocations", columns, p)) return;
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

void show_results(const Palette& p, const std::string& address, const std::string& prefix,
                  const VlsmResult& result, const Strings& s) {
    allocation_group(p, result, s);
    if (!result.free_blocks.empty()) {
        space(8);
        free_space_group(p, result, s);
    }
    space(8);

    // The map shows the plan but never changes it: it gets a fresh
    // selection every frame and its split or join requests are dropped.
    const auto parent = parse_parent(address, prefix);
    if (!parent || !*parent) return;
    std::vector<Subnet> blocks;
    blocks.reserve(result.allocations.size() + result.free_blocks.size());
    for (const VlsmAllocation& a : result.allocations) blocks.push_back(a.subnet);
    blocks.insert(blocks.end(), result.free_blocks.begin(), result.free_blocks.end());
    if (blocks.empty()) return;
    std::optional<std::size_t> selection;
    (void)subnet_map::show(p, **parent, blocks, selection, s);
}

}  // namespace

// [SECTION] Page

void show(const Palette& p, std::string& address, std::string& prefix, std::vector<VlsmRow>& rows,
          std::optional<VlsmResult>& result, std::optional<std::string>& error, std::string& key,
          const Strings& s) {
    ImGui::PushID("vlsm");
    input_group(p, address, prefix, rows, s);

    std::string fresh = input_key(address, prefix, rows);
    if (fresh != key) {
        key = std::move(fresh);
        plan(address, prefix, rows, result, error, s);
    }

    space(8);
    if (error) {
        label(*error, 13, p.error);
        space(4);
    }
    if (result) show_results(p, address, prefix, *result, s);
    ImGui::PopID();
}

}  // namespace cidrova::vlsm_panel
