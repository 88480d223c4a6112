// `cidrova-cli calc`: one network from an address with an optional prefix,
// a host count or a subnet count, by the calculator page's rules, and the
// rows of the details panel for it.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/subnet.hpp"
#include "text/strings.hpp"

namespace cidrova::cli {

// The calculator's result; the three texts describe the address as typed,
// not the network address.
struct CalcOutcome {
    Subnet subnet;
    std::optional<std::string> class_text;         // IPv4 only
    std::optional<std::string> default_mask_text;  // IPv4 only
    std::string scope_text;
};

// How the prefix is found.
struct CalcRequest {
    std::string_view text;                  // address, optionally "/prefix"
    std::optional<std::string_view> hosts;  // IPv4: smallest block with this many hosts
    std::optional<std::string_view> count;  // IPv4: split the text's prefix into this many subnets
};

// The network, or the error sentence the calculator page shows.
std::expected<CalcOutcome, std::string> calculate(const CalcRequest& request, const Strings& s);

struct DetailRow {
    const char* label;
    std::string value;
};

// The rows of the details panel, left box then right box.
std::vector<DetailRow> detail_rows(const CalcOutcome& result, const Strings& s);

}  // namespace cidrova::cli
