// The pages of the window, in toolbar order: the one list that the toolbar,
// the keyboard shortcuts, the settings file, the frame, the language
// switch, the browser's page and the monkey test read. Adding a page is its
// model (model/), its view (widgets/), its texts and one row in pages.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/plan_page.hpp"
#include "cidrova/cloud.hpp"
#include "text/modes.hpp"
#include "text/strings.hpp"

namespace cidrova {

class CidrovaApp;
struct Palette;

// The work modes, one a page.
enum class CalcMode : std::uint8_t { Calculator, Vlsm, Supernet, Overlap, Sets, Plan };

// A message the status bar shows in place of its usual word, worded anew
// each frame so that it follows a change of language; it belongs to the
// page that set it and goes when another page is shown.
struct StatusLine {
    std::function<std::string(const Strings&)> text;
    bool is_error = false;

    void set(std::function<std::string(const Strings&)> words, bool error) {
        text = std::move(words);
        is_error = error;
    }
    void clear() { text = nullptr; }
    explicit operator bool() const { return static_cast<bool>(text); }
};

// Blocks a page's view offers to the plan ("Add to Plan" under the
// Calculator's map and the VLSM results): the app adds them once the page
// is drawn.
struct PlanOffer {
    std::vector<PlanAddition> blocks;
    bool taken = false;
};

// What every page's view draws with.
struct PageFrame {
    const Palette& palette;
    const Strings& strings;
    IpVersion family;
    StatusLine& status;
    PlanOffer& to_plan;
    // The cloud whose subnet rules apply, shared by the pages that split
    // networks (the calculator and VLSM pages show the same choice).
    CloudProvider& cloud;
};

struct Page {
    CalcMode mode;
    std::string_view settings_name;  // what the settings file stores for it
    const char* Strings::*label;     // its toolbar segment
    int shortcut_digit;              // Control with this digit opens it
    bool ipv4_only;                  // IPv6 turns it off (and it turns IPv6 off)

    // Brings the page's results up to date with its inputs, before its
    // view draws; true while it has work left for the next frame (a long
    // list being read a slice at a time).
    bool (*update)(CidrovaApp& app, const Strings& s);
    // Draws the page: its inputs, which the user edits, and its results.
    void (*show)(CidrovaApp& app, const PageFrame& frame);
    // The interface language changed: whatever the page worded in the old
    // one (results, error texts) is made again on its next update.
    void (*forget_texts)(CidrovaApp& app);
    // The bytes of text the page holds (what was typed or loaded, and the
    // keys its results belong to): the share of the window's memory that
    // grows with what the user gives it.
    std::size_t (*text_bytes)(const CidrovaApp& app);
    // Control+Z and Control+Y on the page (without: the Calculator's map
    // history, wherever one is).
    bool (*undo)(CidrovaApp& app, bool redo) = nullptr;
    // What the status bar says on the page (without: the Calculator's
    // Ready or its hint), unless a message of the page's is up.
    struct Said {
        std::string text;
        bool is_error = false;
    };
    std::optional<Said> (*status)(const CidrovaApp& app) = nullptr;
};

extern const std::span<const Page> PAGES;

// The row of a page.
const Page& page_of(CalcMode mode) noexcept;

// The page a settings file names; nothing for a name no page has.
std::optional<CalcMode> page_from_settings_name(std::string_view name) noexcept;

// Control with these digits chooses the address family.
inline constexpr int IPV4_SHORTCUT_DIGIT = 4;
inline constexpr int IPV6_SHORTCUT_DIGIT = 6;
// Every digit the window takes with Control, ascending ("1234567").
std::string shortcut_digits();

}  // namespace cidrova
