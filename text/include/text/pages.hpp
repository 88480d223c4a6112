// The pages of the window, in toolbar order: the one list the toolbar, the
// keyboard shortcuts, the settings file and the frame read. Adding a page
// is a row here (and its CalcMode value, label text, state and view).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "text/modes.hpp"
#include "text/strings.hpp"

namespace cidrova {

struct Page {
    CalcMode mode;
    std::string_view settings_name;  // what the settings file stores for it
    const char* Strings::*label;     // its toolbar segment
    int shortcut_digit;              // Control with this digit opens it
    bool ipv4_only;                  // IPv6 turns it off (and it turns IPv6 off)
};

inline constexpr Page PAGES[] = {
    {CalcMode::Calculator, "Calculator", &Strings::mode_calculator, 1, false},
    {CalcMode::Vlsm, "Vlsm", &Strings::mode_vlsm, 2, true},
    {CalcMode::Supernet, "Supernet", &Strings::mode_supernet, 3, false},
    {CalcMode::Overlap, "Overlap", &Strings::mode_overlap, 5, false},
    {CalcMode::Sets, "Sets", &Strings::mode_sets, 7, false},
};

// The row of a page.
constexpr const Page& page_of(CalcMode mode) noexcept {
    for (const Page& p : PAGES) {
        if (p.mode == mode) return p;
    }
    return PAGES[0];
}

// The page a settings file names; nothing for a name no page has.
constexpr std::optional<CalcMode> page_from_settings_name(std::string_view name) noexcept {
    for (const Page& p : PAGES) {
        if (p.settings_name == name) return p.mode;
    }
    return std::nullopt;
}

}  // namespace cidrova
