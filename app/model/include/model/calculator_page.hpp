// The calculator page as a model: the inputs as typed, the network or error
// the calculator gives for them, the subnet list the map and the table show
// with its split and join edits (on nibble boundaries and within a cloud's
// subnet sizes when asked), their undo history, and the EUI-64 and NAT64
// builder. No window code; widgets/calculator_panel draws what this holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/cloud.hpp"
#include "cidrova/subnet.hpp"
#include "model/address_builder.hpp"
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
    // IPv6 splits go to nibble boundaries (multiples of 4 bits): the prefix
    // a subnet count gives, the split field's prefix and a split on the map.
    bool nibble = false;
    std::optional<CalcResult> result;
    std::optional<std::string> error;
    std::string key;  // the inputs the result belongs to
    // The network the split field, the map and the table divide: the
    // result's, or in subnets mode the parent's, which the subnet count
    // divides (the split field then shows the prefix found).
    std::optional<Subnet> split_base;
    std::vector<Subnet> map_subnets;
    std::optional<std::size_t> map_selection;
    std::string enumeration_key;  // the split prefix and network the list belongs to
    // The prefix of the block the last split or join on the map would have
    // made, when the cloud allows no subnet of it (nothing was changed); the
    // view says why. The next edit or list clears it.
    std::optional<std::uint8_t> map_refused;
    AddressBuilder builder;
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

// What a split field's text asks of a network: the prefix to split into,
// for IPv6 with `nibble` rounded up to the next nibble boundary (the
// prefix as typed is kept when that moved it), and whether the cloud
// allows no subnet of that size. Nothing for text that is no prefix.
struct SplitRequest {
    std::uint8_t target = 0;
    std::optional<std::uint8_t> rounded_from;
    bool cloud_refuses = false;
};
std::optional<SplitRequest> split_request(std::string_view text, const Subnet& network, bool nibble,
                                          CloudProvider cloud);

// The change key of the inputs in a family and a cloud: the family, the
// input mode, the cloud, the nibble option and the four texts as typed. key
// holds the key the result belongs to.
std::string input_key(const CalculatorPage& page, IpVersion family, CloudProvider cloud = CloudProvider::None);

// Calculates again when the inputs, the family or the cloud changed since
// the last time: the result or the error text; in hosts mode the prefix
// field shows the prefix found, in subnets mode the split field does (and
// the list is the parent's split). IPv6 reads the subnets mode too.
// Returns true when it calculated.
bool update(CalculatorPage& page, IpVersion family, const Strings& s, CloudProvider cloud = CloudProvider::None);

// Fills the subnet list with the split of split_base the split field asks
// for (split_request, then split_network), when the field, the network, the
// nibble option or the cloud changed. Text that is not a prefix, or a split
// refused (by the cloud too), keeps the last list. A new list clears the
// map's selection.
void enumerate(CalculatorPage& page, CloudProvider cloud = CloudProvider::None);

// Applies a split or join the map asks for, recorded for undo: a split
// halves the block, or with the nibble option (IPv6) cuts it into the
// blocks of the next nibble boundary (2 to 16 of them). A block of a size
// the cloud does not allow is never made (map_refused says so). The map's
// selection stays on the block it was on (the first piece of a split block,
// the whole of a joined one).
void apply_map_action(CalculatorPage& page, const MapAction& action, CloudProvider cloud = CloudProvider::None);

}  // namespace calculator_page
}  // namespace cidrova
