// The small enumerations the application switches on, with the text forms
// written to the settings file and used in change keys (a page's name is in
// text/pages.hpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace cidrova {

// The window's pages; text/pages.hpp lists them with what each page needs.
enum class CalcMode : std::uint8_t { Calculator, Vlsm, Supernet, Overlap, Sets };
enum class IpVersion : std::uint8_t { V4, V6 };
enum class InputMode : std::uint8_t { Prefix, HostsNeeded, SubnetsNeeded };
enum class Theme : std::uint8_t { Light, Dark };

constexpr std::string_view to_string(IpVersion v) noexcept { return v == IpVersion::V4 ? "V4" : "V6"; }

constexpr std::string_view to_string(InputMode m) noexcept {
    switch (m) {
        case InputMode::Prefix: return "Prefix";
        case InputMode::HostsNeeded: return "HostsNeeded";
        case InputMode::SubnetsNeeded: return "SubnetsNeeded";
    }
    return "Prefix";
}

constexpr std::string_view to_string(Theme t) noexcept { return t == Theme::Light ? "Light" : "Dark"; }

}  // namespace cidrova
