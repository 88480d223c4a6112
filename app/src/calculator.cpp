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
#include "export_format.hpp"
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

// The fallback list of an enumeration too large for Subnet::enumerate.
constexpr std::size_t FALLBACK_LIMIT = 1000;

// A prefix length as users type it: trimmed, optional "+", digits only,
// at most `max`.
std::optional<std::uint8_t> parse_prefix(std::string_view text, unsigned max) {
    const auto v = parse_u8_decimal(trim_white_space(text));
    if (!v || *v > max) return std::nullopt;
    return v;
}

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

// Either the result or the error text, in the interface language.
struct Outcome {
    std::optional<CalcResult> result;
    std::optional<std::string> error;
};

Outcome error(std::string text) { return {std::nullopt, std::move(text)}; }

Outcome calculate_v6(const CidrovaApp& app, std::string_view address_text, const Strings& s) {
    const auto address = Ipv6Address::parse(address_text);
    if (!address) return error(fill(s.err_invalid_ipv6, s.ipv6_error_text(address.error())));
    std::uint8_t prefix = 128;
    if (!trim_white_space(app.prefix_input).empty()) {
        const auto p = parse_prefix(app.prefix_input, 128);
        if (!p) return error(s.err_prefix_range_v6);
        prefix = *p;
    }
    return {CalcResult{Subnet::v6(*address, prefix), std::nullopt, std::nullopt,
                       std::string(address->scope_description())},
            std::nullopt};
}

Outcome calculate_v4(CidrovaApp& app, std::string_view address_text, const Strings& s) {
    const auto address = Ipv4Address::parse(address_text);
    if (!address) return error(fill(s.err_invalid_ipv4, s.ipv4_error_text(address.error())));

    std::uint8_t prefix = 0;
    switch (app.input_mode) {
        case InputMode::Prefix: {
            if (trim_white_space(app.prefix_input).empty()) return error(s.err_enter_prefix);
            const auto p = parse_prefix(app.prefix_input, 32);
            if (!p) return error(s.err_prefix_range_v4);
            prefix = *p;
            break;
        }
        case InputMode::HostsNeeded: {
            const auto hosts = parse_u32_decimal(trim_white_space(app.hosts_input));
            if (!hosts) return error(s.err_invalid_host_count);
            const auto p = Subnet::prefix_for_hosts_v4(*hosts);
            if (!p) return error(fill(s.err_cannot_fit_hosts, to_decimal(*hosts)));
            // The prefix field shows the derived prefix (the caller takes
            // the key after this, so the next frame does not calculate the
            // same outcome again).
            app.prefix_input = std::to_string(*p);
            prefix = *p;
            break;
        }
        case InputMode::SubnetsNeeded: {
            const auto parent = parse_prefix(app.prefix_input, 32);
            if (!parent) return error(s.err_parent_prefix_for_count);
            const auto count = parse_u32_decimal(trim_white_space(app.subnets_input));
            if (!count) return error(s.err_invalid_subnet_count);
            const auto p = Subnet::prefix_for_subnet_count_v4(*parent, *count);
            if (!p) return error(fill(s.err_cannot_create_subnets, to_decimal(*count), to_decimal(*parent)));
            prefix = *p;
            break;
        }
    }
    return {CalcResult{Subnet::v4(*address, prefix),
                       std::string(to_string(address->address_class())), address->default_mask().to_string(),
                       std::string(address->scope_description())},
            std::nullopt};
}

void recalculate(CidrovaApp& app, const Strings& s) {
    app.calc_error.reset();
    app.calc_result.reset();
    app.map_subnets.clear();
    app.map_selection.reset();
    app.enumeration_key.clear();

    const std::string_view address = trim_white_space(app.address_input);
    if (address.empty()) return;
    Outcome out = app.ip_version == IpVersion::V6 ? calculate_v6(app, address, s) : calculate_v4(app, address, s);
    app.calc_result = std::move(out.result);
    app.calc_error = std::move(out.error);
}

// [SECTION] Enumeration

// The first min(2^(target - prefix), 1000) subnets of the target length, for
// splits Subnet::enumerate refuses as too large. Nothing when the target
// cannot be a subnet of the network.
std::optional<std::vector<Subnet>> first_subnets(const Subnet& network, unsigned target) {
    const unsigned width = network.width();
    if (target < network.prefix() || target > width) return std::nullopt;
    const unsigned diff = target - network.prefix();
    if (!network.is_v4() && diff >= 64) return std::nullopt;
    const u128 count = std::min<u128>(static_cast<u128>(1) << diff, FALLBACK_LIMIT);
    const u128 step = static_cast<u128>(1) << (width - target);
    std::vector<Subnet> out;
    out.reserve(static_cast<std::size_t>(count));
    for (u128 i = 0; i < count; ++i) {
        out.push_back(Subnet::of(network.family(), network.address() + i * step, static_cast<std::uint8_t>(target)));
    }
    return out;
}

// The key holds the split prefix as a number, not as typed: a split on the
// map rewrites "+26", " 26" or "026" as "26", which must not re-enumerate
// the network and throw the edited list away. Text that is no prefix keys
// as empty and enumerates nothing.
void enumerate(CidrovaApp& app, const Subnet& network) {
    const auto target = parse_u8_decimal(trim_white_space(app.split_prefix_input));
    std::string key = target ? std::to_string(*target) : std::string();
    key.append("|").append(network.cidr());
    if (key == app.enumeration_key) return;
    app.enumeration_key = std::move(key);

    if (!target) return;
    if (auto list = network.enumerate(*target)) {
        app.map_subnets = std::move(*list);
    } else if (auto first = first_subnets(network, *target)) {
        app.map_subnets = std::move(*first);
    }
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
    details_panel::show(p, result, is_v4, s);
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
