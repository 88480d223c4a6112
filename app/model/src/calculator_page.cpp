// [SECTION] Calculation
// [SECTION] Enumeration
// [SECTION] Map actions and undo
//
// The calculator page's model: the result computed from the inputs when
// they change, the enumeration that fills map_subnets and the split and join
// edits the subnet map asks for.
#include "model/calculator_page.hpp"

#include <algorithm>

#include "cidrova/nibble.hpp"
#include "cidrova/text.hpp"

namespace cidrova {
namespace calculator_page {

std::string input_key(const CalculatorPage& page, IpVersion family, CloudProvider cloud) {
    std::string key;
    key.reserve(24 + page.address_input.size() + page.prefix_input.size() + page.hosts_input.size() +
                page.subnets_input.size());
    key.append(to_string(family)).append("|");
    key.append(to_string(page.input_mode)).append("|");
    key.append(cloud_rules(cloud).code).append(page.nibble ? "+nibble|" : "|");
    key.append(page.address_input).append("|");
    key.append(page.prefix_input).append("|");
    key.append(page.hosts_input).append("|");
    key.append(page.subnets_input);
    return key;
}

namespace {

// [SECTION] Calculation

void recalculate(CalculatorPage& page, IpVersion family, CloudProvider cloud, const Strings& s) {
    page.error.reset();
    page.result.reset();
    page.split_base.reset();
    page.map_subnets.clear();
    page.map_selection.reset();
    page.enumeration_key.clear();
    page.map_refused.reset();

    // Nothing typed yet: no result and no error.
    if (trim_white_space(page.address_input).empty()) return;
    CalcInputs in{family, page.input_mode, page.address_input, page.prefix_input, page.hosts_input, page.subnets_input};
    in.cloud = cloud;
    // Nibbles are an IPv6 habit: an IPv4 count is never rounded, whatever
    // the option says while IPv6 is away.
    in.nibble = page.nibble && family == IpVersion::V6;
    in.v6_subnets = true;
    auto result = calculate(in);
    if (!result) {
        page.error = s.calc_error_text(result.error());
        return;
    }
    // The prefix field shows the prefix found for the host count (the caller
    // takes the key after this, so the next frame does not calculate the
    // same outcome again).
    if (family == IpVersion::V4 && page.input_mode == InputMode::HostsNeeded) {
        page.prefix_input = std::to_string(result->subnet.prefix());
    }
    page.split_base = result->subnet;
    // A subnet count divides the parent: the list is the parent's subnets
    // of the prefix found, which the split field shows (it is no input of
    // the calculation, so writing it calculates nothing again).
    if (page.input_mode == InputMode::SubnetsNeeded) {
        if (const auto parent = parse_u8_decimal(trim_white_space(page.prefix_input))) {
            page.split_base = Subnet::of(result->subnet.family(), result->typed_address, *parent);
            page.split_prefix_input = std::to_string(result->subnet.prefix());
        }
    }
    page.result = std::move(*result);
}

}  // namespace

bool update(CalculatorPage& page, IpVersion family, const Strings& s, CloudProvider cloud) {
    std::string key = input_key(page, family, cloud);
    if (key == page.key) return false;
    page.key = std::move(key);
    recalculate(page, family, cloud, s);
    page.key = input_key(page, family, cloud);  // hosts mode writes the prefix field
    // The subnets of the new result come with it. (The app enumerates after
    // every update, for the split field's changes; when nothing changed
    // that is one comparison of keys.)
    enumerate(page, cloud);
    return true;
}

// [SECTION] Enumeration

// The key holds the split prefix as a number, not as typed: a split on the
// map rewrites "+26", " 26" or "026" as "26", which must not re-enumerate
// the network and throw the edited list away. Text that is no prefix keys
// as empty and enumerates nothing.
std::optional<SplitRequest> split_request(std::string_view text, const Subnet& network, bool nibble,
                                          CloudProvider cloud) {
    const auto typed = parse_u8_decimal(trim_white_space(text));
    if (!typed) return std::nullopt;
    SplitRequest r{*typed, std::nullopt, false};
    // Outside the network's range the split refuses it as typed.
    if (r.target < network.prefix() || r.target > network.width()) return r;
    if (nibble && !network.is_v4() && !on_nibble_boundary(r.target)) {
        r.rounded_from = r.target;
        r.target = nibble_ceil(r.target);
    }
    r.cloud_refuses = !cloud_allows(Subnet::of(network.family(), 0, r.target), cloud);
    return r;
}

void enumerate(CalculatorPage& page, CloudProvider cloud) {
    if (!page.split_base) return;
    const Subnet network = *page.split_base;
    const auto request = split_request(page.split_prefix_input, network, page.nibble, cloud);
    std::string key = request ? std::to_string(request->target) : std::string();
    key.append("|").append(network.cidr()).append("|").append(cloud_rules(cloud).code);
    if (key == page.enumeration_key) return;
    page.enumeration_key = std::move(key);

    if (!request || request->cloud_refuses) return;
    if (auto list = split_network(network, request->target)) {
        page.map_subnets = std::move(*list);
        // A new list: the block selected in the old one is gone.
        page.map_selection.reset();
        page.map_refused.reset();
    }
}

// [SECTION] Map actions and undo

void apply_map_action(CalculatorPage& page, const MapAction& action, CloudProvider cloud) {
    auto& list = page.map_subnets;
    if (action.kind != MapAction::Kind::None) page.map_refused.reset();
    switch (action.kind) {
        case MapAction::Kind::None:
            return;
        case MapAction::Kind::Split: {
            if (action.a >= list.size()) return;
            const Subnet block = list[action.a];
            const std::vector<Subnet> pieces = split_step(block, page.nibble && !block.is_v4());
            if (pieces.empty()) return;
            if (!cloud_allows(pieces.front(), cloud)) {
                page.map_refused = pieces.front().prefix();
                return;
            }
            page.push_undo();
            list[action.a] = pieces.front();
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(action.a) + 1, pieces.begin() + 1, pieces.end());
            // The selection stays on its block (a split block: its first piece).
            if (page.map_selection && *page.map_selection > action.a) *page.map_selection += pieces.size() - 1;
            // When the first block was split this changes the enumeration key,
            // and the enumeration of this frame rebuilds the whole list at the
            // new length.
            page.split_prefix_input = std::to_string(list.front().prefix());
            return;
        }
        case MapAction::Kind::Join: {
            const std::size_t lo = std::min(action.a, action.b);
            const std::size_t hi = std::max(action.a, action.b);
            if (hi >= list.size() || lo == hi) return;
            const auto joined = list[lo].join(list[hi]);
            if (!joined) return;
            if (!cloud_allows(*joined, cloud)) {
                page.map_refused = joined->prefix();
                return;
            }
            page.push_undo();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(hi));
            list[lo] = *joined;
            // The selection stays on its block (a joined half: the whole),
            // and never past the shorter list's end.
            if (page.map_selection && *page.map_selection == hi) page.map_selection = lo;
            if (page.map_selection && *page.map_selection > hi) --*page.map_selection;
            return;
        }
    }
}

}  // namespace calculator_page

void CalculatorPage::push_undo() {
    undo_stack.push_back(map_subnets);
    if (undo_stack.size() > UNDO_LIMIT) undo_stack.erase(undo_stack.begin());
    redo_stack.clear();
}

void CalculatorPage::undo() {
    if (undo_stack.empty()) return;
    redo_stack.push_back(std::move(map_subnets));
    map_subnets = std::move(undo_stack.back());
    undo_stack.pop_back();
    map_selection.reset();
}

void CalculatorPage::redo() {
    if (redo_stack.empty()) return;
    undo_stack.push_back(std::move(map_subnets));
    map_subnets = std::move(redo_stack.back());
    redo_stack.pop_back();
    map_selection.reset();
}

}  // namespace cidrova
