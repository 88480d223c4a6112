// The small enumerations the calculation's inputs switch on, with the text
// forms written to the settings file and used in change keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace cidrova {

enum class IpVersion : std::uint8_t { V4, V6 };
enum class InputMode : std::uint8_t { Prefix, HostsNeeded, SubnetsNeeded };

constexpr std::string_view to_string(IpVersion v) noexcept { return v == IpVersion::V4 ? "V4" : "V6"; }

constexpr std::string_view to_string(InputMode m) noexcept {
    switch (m) {
        case InputMode::Prefix: return "Prefix";
        case InputMode::HostsNeeded: return "HostsNeeded";
        case InputMode::SubnetsNeeded: return "SubnetsNeeded";
    }
    return "Prefix";
}

}  // namespace cidrova
