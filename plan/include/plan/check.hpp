// The checks of an address plan: what is wrong or doubtful in it, each
// finding with a stable code, a severity, the line (and the column) it is
// on and the data its message is built from. text/ words the messages; the
// codes are the same in every language, for --ignore and for CI.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/notation.hpp"
#include "plan/plan.hpp"

namespace cidrova {

enum class FindingCode : std::uint8_t {
    BadNetwork,        // error: a network cell that is no network
    HostBits,          // error: an address with bits set below its prefix
    DuplicateNetwork,  // error: the same network twice in one VRF
    InvalidVlan,       // error: a VLAN cell that is no VLAN ID from 1 to 4094
    DuplicateVlan,     // warning: a VLAN ID twice in one site and family
    DuplicateName,     // warning: a name twice under one parent
    UnknownStatus,     // warning: a status other than NetBox's four
    NibbleBoundary,    // warning: an IPv6 block below another, off a nibble
    OverUtilised,      // warning: a block fuller than the limit
    HoldsActive,       // warning: a reserved or deprecated block holding an active one
    MissingNetwork,    // warning: a row with cells but no network
    RepeatedColumn,    // warning: a header cell naming a column again
};
inline constexpr std::size_t FINDING_CODE_COUNT = 12;

enum class Severity : std::uint8_t { Error, Warning };

// "bad-network", "host-bits", …: what --ignore takes and reports print.
std::string_view finding_code_name(FindingCode code) noexcept;
std::optional<FindingCode> finding_code_from_name(std::string_view name) noexcept;
Severity finding_severity(FindingCode code) noexcept;

struct Finding {
    FindingCode code = FindingCode::BadNetwork;
    Severity severity = Severity::Error;
    std::uint32_t line = 0;    // from 1
    std::uint32_t column = 0;  // the field, from 1; 0 for the row as a whole
    // The data of the message, by code:
    //   BadNetwork: subject the cell's text, error why
    //   HostBits: subject the cell's text, other the network it stands for
    //   DuplicateNetwork, MissingNetwork: subject the network text
    //   InvalidVlan, UnknownStatus: subject the cell's text
    //   DuplicateVlan: subject the VLAN ID, other_line the first use
    //   DuplicateName: subject the name, other_line the first use
    //   DuplicateNetwork: other_line the first row of that network
    //   NibbleBoundary: subject the network
    //   OverUtilised: subject the network, ratio its use
    //   HoldsActive: status Reserved or Deprecated, subject the active
    //     block's network, other_line its line
    //   RepeatedColumn: subject the header cell, other_column the first one
    std::string subject;
    std::string other;
    std::uint32_t other_line = 0;
    std::uint32_t other_column = 0;
    NotationError error;
    double ratio = 0;
    BlockStatus status = BlockStatus::Active;
};

struct CheckOptions {
    // A block with children using more than this share of its addresses is
    // reported (0.9: 90 %).
    double max_utilisation = 0.9;
};

// Every finding of a plan, by line, then in the order of the codes.
std::vector<Finding> check_plan(const Plan& plan, const CheckOptions& options = {});

}  // namespace cidrova
