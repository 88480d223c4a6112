// [SECTION] Calculation
// [SECTION] Enumeration
// [SECTION] Map actions
// [SECTION] Calculator page
//
// The page of the Calculator mode: the input panel, the result computed from
// it when the inputs change, the views of the result, the enumeration that
// fills map_subnets and the split and join edits the subnet map asks for.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "app.hpp"
#include "cidrova/text.hpp"
#include "text/export_format.hpp"
#include "fonts.hpp"
#include "probe.hpp"
#include "widgets/binary_view.hpp"
#include "widgets/common.hpp"
#include "widgets/details_panel.hpp"
#include "widgets/export.hpp"
#include "widgets/input_panel.hpp"
#include "widgets/subnet_map.hpp"
#include "widgets/subnet_table.hpp"

namespace cidrova {

namespace {

std::string calculator_key(const CidrovaApp& app) {
    std::string key;
    key.reserve(16 + app.address_input.size() + app.prefix_input.size() + app.hosts_input.size() +
                app.subnets_input.size());
    key.append(to_string(app.ip_version)).append("|");
    key.append(to_string(app.input_mode)).append("|");
    key.append(app.address_input).append("|");
    key.append(app.prefix_input).append("|");
    key.append(app.hosts_input).append("|");
    key.append(app.subnets_input);
    return key;
}

// [SECTION] Calculation

void recalculate(CidrovaApp& app, const Strings& s) {
    app.calc_error.reset();
    app.calc_result.reset();
    app.map_subnets.clear();
    app.map_selection.reset();
    app.enumeration_key.clear();

    // Nothing typed yet: no result and no error.
    if (trim_white_space(app.address_input).empty()) return;
    auto result = calculate({app.ip_version, app.input_mode, app.address_input, app.prefix_input, app.hosts_input,
                             app.subnets_input});
    if (!result) {
        app.calc_error = s.calc_error_text(result.error());
        return;
    }
    // The prefix field shows the prefix found for the host count (the caller
    // takes the key after this, so the next frame does not calculate the
    // same outcome again).
    if (app.ip_version == IpVersion::V4 && app.input_mode == InputMode::HostsNeeded) {
        app.prefix_input = std::to_string(result->subnet.prefix());
    }
    app.calc_result = std::move(*result);
}

// [SECTION] Enumeration

void enumerate(CidrovaApp& app, const Subnet& network) {
    std::string key = app.split_prefix_input;
    key.append("|").append(network.cidr());
    if (key == app.enumeration_key) return;
    app.enumeration_key = std::move(key);

    const auto target = parse_u8_decimal(trim_white_space(app.split_prefix_input));
    if (!target) return;
    if (auto list = split_network(network, *target)) app.map_subnets = std::move(*list);
}

// [SECTION] Map actions

void apply_map_action(CidrovaApp& app, const subnet_map::MapAction& action) {
    auto& list = app.map_subnets;
    switch (action.kind) {
        case subnet_map::MapAction::Kind::None:
            return;
        case subnet_map::MapAction::Kind::Split: {
            if (action.a >= list.size()) return;
            const Subnet block = list[action.a];
            if (block.prefix() >= block.width()) return;
            const auto half = static_cast<std::uint8_t>(block.prefix() + 1);
            const u128 upper_bit = static_cast<u128>(1) << (block.width() - half);
            app.push_undo();
            list[action.a] = Subnet::of(block.family(), block.address(), half);
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(action.a) + 1,
                        Subnet::of(block.family(), block.address() | upper_bit, half));
            // When the first block was split this changes the enumeration key,
            // and the enumeration of this frame rebuilds the whole list at the
            // new length.
            app.split_prefix_input = std::to_string(list.front().prefix());
            return;
        }
        case subnet_map::MapAction::Kind::Join: {
            const std::size_t lo = std::min(action.a, action.b);
            const std::size_t hi = std::max(action.a, action.b);
            if (hi >= list.size() || lo == hi) return;
            const auto joined = list[lo].join(list[hi]);
            if (!joined) return;
            app.push_undo();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(hi));
            list[lo] = *joined;
            return;
        }
    }
}

}  // namespace

// [SECTION] Calculator page

void show_calculator(const Palette& p, CidrovaApp& app, const Strings& s) {
    input_panel::show(p, app, s);

    std::string key = calculator_key(app);
    if (key != app.calc_key) {
        app.calc_key = std::move(key);
        for (const std::string* text : {&app.address_input, &app.prefix_input, &app.hosts_input, &app.subnets_input})
            fonts_note_text(*text);
        recalculate(app, s);
        app.calc_key = calculator_key(app);  // hosts mode writes the prefix field
        // The enumeration runs again after the split controls; running it
        // here too lets the map of this very frame show the rebuilt list
        // instead of disappearing for one frame while the user types.
        if (app.calc_result) enumerate(app, app.calc_result->subnet);
    }

    space(8);
    if (app.calc_error) {
        label(*app.calc_error, 13, p.error);
        space(4);
    }
    if (!app.calc_result) return;

    const CalcResult& result = *app.calc_result;
    const bool is_v4 = result.subnet.is_v4();

    binary_view::show(p, result, s);
    space(8);
    details_panel::show(p, result, s);
    space(8);

    if (!app.map_subnets.empty()) {
        const subnet_map::MapAction action =
            subnet_map::show(p, result.subnet, app.map_subnets, app.map_selection, s);
        apply_map_action(app, action);
        space(8);
    }

    std::string split = subnet_table::show_controls(p, result, app.split_prefix_input, s);
    if (split != app.split_prefix_input) {
        fonts_note_text(split);
        app.split_prefix_input = std::move(split);
    }
    enumerate(app, result.subnet);

    if (!app.map_subnets.empty()) {
        space(4);
        subnet_table::show_table(p, app.map_subnets, app.map_selection, is_v4, s);
        space(4);
        // The content is built only after a file was chosen, in this frame,
        // so the list is read in place rather than copied every frame.
        const std::vector<Subnet>& list = app.map_subnets;
        export_button("subnet_table_export", p, s,
                      [&](ExportFormat f) { return export_subnet_table(list, is_v4, s, f); });
        probe::item("calculator/export");
    }
}

}  // namespace cidrova
