// The calculator page as a model: the inputs as typed, the network or error
// the calculator gives for them, the subnet list the map and the table show
// with its split and join edits, and their undo history. No window code;
// widgets/calculator_panel draws what this holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/subnet.hpp"
#include "text/calculator.hpp"
#include "text/modes.hpp"
#include "text/strings.hpp"

namespace cidrova {

// The edit the subnet map asks for; indices are positions in the list.
struct MapAction {
    enum class Kind { None, Split, Join };
    Kind kind = Kind::None;
    std::size_t a = 0;  // the block to split, or the lower block of a join
    std::size_t b = 0;  // the upper block of a join
};

// The page's state in the application object.
struct CalculatorPage {
    std::string address_input;
    std::string prefix_input = "24";
    std::string hosts_input;
    std::string subnets_input;
    std::string split_prefix_input;
    InputMode input_mode = InputMode::Prefix;
    std::optional<CalcResult> result;
    std::optional<std::string> error;
    std::string key;  // the inputs the result belongs to
    std::vector<Subnet> map_subnets;
    std::optional<std::size_t> map_selection;
    std::string enumeration_key;  // the split prefix and network the list belongs to
    std::vector<std::vector<Subnet>> undo_stack;
    std::vector<std::vector<Subnet>> redo_stack;

    static constexpr std::size_t UNDO_LIMIT = 50;

    // Records a snapshot of map_subnets for undo (at most UNDO_LIMIT kept).
    void push_undo();
    // Control+Z and Control+Y: the list before the last edit, and back.
    void undo();
    void redo();
};

namespace calculator_page {

// The change key of the inputs in a family: the family, the input mode and
// the four texts as typed. key holds the key the result belongs to.
std::string input_key(const CalculatorPage& page, IpVersion family);

// Calculates again when the inputs or the family changed since the last
// time: the result or the error text, and in hosts mode the prefix field
// shows the prefix found. Returns true when it calculated.
bool update(CalculatorPage& page, IpVersion family, const Strings& s);

// Fills the subnet list with the split of `network` the split field asks
// for (see split_network), when the field or the network changed; text
// that is not a prefix, or a split refused, keeps the last list. A new list
// clears the map's selection.
void enumerate(CalculatorPage& page, const Subnet& network);

// Applies a split or join the map asks for, recorded for undo. The map's
// selection stays on the block it was on (the lower half of a split block,
// the whole of a joined one).
void apply_map_action(CalculatorPage& page, const MapAction& action);

}  // namespace calculator_page
}  // namespace cidrova
