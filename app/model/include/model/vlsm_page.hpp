// The VLSM page as a model: the parent and the named host requirements as
// typed, and the plan or the error made from them (in the subnet rules of
// the chosen cloud) when they change. No window code; widgets/vlsm_panel
// draws what this holds.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/vlsm.hpp"
#include "text/strings.hpp"

namespace cidrova {

// One requirement row as typed.
struct VlsmRow {
    std::string name;
    std::string hosts;
};

// The page's state in the application object.
struct VlsmPage {
    std::string address_input;
    std::string prefix_input;
    std::vector<VlsmRow> rows = {VlsmRow{}};
    std::optional<VlsmResult> result;
    std::optional<std::string> error;
    std::string key;  // input_key of the inputs the result belongs to
};

namespace vlsm_page {

// The change key of the inputs: the cloud's code and the untrimmed texts
// joined as cloud|address|prefix|name:hosts|name:hosts… A "|", ":" or "\"
// inside a text is written with a "\" before it, so that different inputs
// never share a key.
std::string input_key(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows,
                      CloudProvider cloud = CloudProvider::None);

// The parent as typed, when both texts are there; its parse error otherwise.
std::optional<std::expected<Subnet, SubnetParseError>> parent(const std::string& address, const std::string& prefix);

// Plans the inputs in a cloud's subnet rules (calculate_vlsm: each block
// holds its hosts after the provider's reservations and is a size the
// provider allows): sets either `result` or `error`, or neither when the
// parent or every requirement row is incomplete.
void plan(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows,
          CloudProvider cloud, std::optional<VlsmResult>& result, std::optional<std::string>& error,
          const Strings& s);

// Plans again when the inputs or the cloud changed since the last plan.
void update(VlsmPage& page, const Strings& s, CloudProvider cloud = CloudProvider::None);

}  // namespace vlsm_page
}  // namespace cidrova
