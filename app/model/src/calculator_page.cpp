// [SECTION] Calculation
// [SECTION] Enumeration
// [SECTION] Map actions and undo
//
// The calculator page's model: the result computed from the inputs when
// they change, the enumeration that fills map_subnets and the split and join
// edits the subnet map asks for.
#include "model/calculator_page.hpp"

#include <algorithm>

#include "cidrova/text.hpp"

namespace cidrova {
namespace calculator_page {

std::string input_key(const CalculatorPage& page, IpVersion family) {
    std::string key;
    key.reserve(16 + page.address_input.size() + page.prefix_input.size() + page.hosts_input.size() +
                page.subnets_input.size());
    key.append(to_string(family)).append("|");
    key.append(to_string(page.input_mode)).append("|");
    key.append(page.address_input).append("|");
    key.append(page.prefix_input).append("|");
    key.append(page.hosts_input).append("|");
    key.append(page.subnets_input);
    return key;
}

namespace {

// [SECTION] Calculation

void recalculate(CalculatorPage& page, IpVersion family, const Strings& s) {
    page.error.reset();
    page.result.reset();
    page.map_subnets.clear();
    page.map_selection.reset();
    page.enumeration_key.clear();

    // Nothing typed yet: no result and no error.
    if (trim_white_space(page.address_input).empty()) return;
    auto result = calculate(
        {family, page.input_mode, page.address_input, page.prefix_input, page.hosts_input, page.subnets_input});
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
    page.result = std::move(*result);
}

}  // namespace

bool update(CalculatorPage& page, IpVersion family, const Strings& s) {
    std::string key = input_key(page, family);
    if (key == page.key) return false;
    page.key = std::move(key);
    recalculate(page, family, s);
    page.key = input_key(page, family);  // hosts mode writes the prefix field
    // The enumeration runs again after the split controls; running it here
    // too lets the map of this very frame show the rebuilt list instead of
    // disappearing for one frame while the user types.
    if (page.result) enumerate(page, page.result->subnet);
    return true;
}

// [SECTION] Enumeration

// The key holds the split prefix as a number, not as typed: a split on the
// map rewrites "+26", " 26" or "026" as "26", which must not re-enumerate
// the network and throw the edited list away. Text that is no prefix keys
// as empty and enumerates nothing.
void enumerate(CalculatorPage& page, const Subnet& network) {
    const auto target = parse_u8_decimal(trim_white_space(page.split_prefix_input));
    std::string key = target ? std::to_string(*target) : std::string();
    key.append("|").append(network.cidr());
    if (key == page.enumeration_key) return;
    page.enumeration_key = std::move(key);

    if (!target) return;
    if (auto list = split_network(network, *target)) {
        page.map_subnets = std::move(*list);
        // A new list: the block selected in the old one is gone.
        page.map_selection.reset();
    }
}

// [SECTION] Map actions and undo

void apply_map_action(CalculatorPage& page, const MapAction& action) {
    auto& list = page.map_subnets;
    switch (action.kind) {
        case MapAction::Kind::None:
            return;
        case MapAction::Kind::Split: {
            if (action.a >= list.size()) return;
            const Subnet block = list[action.a];
            if (block.prefix() >= block.width()) return;
            const auto half = static_cast<std::uint8_t>(block.prefix() + 1);
            const u128 upper_bit = static_cast<u128>(1) << (block.width() - half);
            page.push_undo();
            list[action.a] = Subnet::of(block.family(), block.address(), half);
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(action.a) + 1,
                        Subnet::of(block.family(), block.address() | upper_bit, half));
            // The selection stays on its block (a split block: its lower half).
            if (page.map_selection && *page.map_selection > action.a) ++*page.map_selection;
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
