// What must hold after every frame of the window, whatever the input:
//
// - the map's selection is inside its list, the list is ascending, disjoint
//   and of one family, and the undo and redo stacks together stay within the
//   undo limit;
// - every result a page keeps is what the calculator and the page models
//   compute afresh from its inputs, in the current language, whenever the
//   page's change key says the result is current (and a list still being
//   read shows no result and no error);
// - every ImGui stack the views push is popped again;
// - no frame takes longer than a bound (a guard against hangs, far above
//   the slowest frame measured under the sanitizers), and no page keeps
//   asking for frames for ever;
// - the memory in use stays below a bound that grows with the texts the
//   window holds;
// - the Plan page's tree, view and files are what they must be
//   (plan_invariants.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "harness.hpp"
#include "plan_invariants.hpp"
#include "script.hpp"
#include "text/modes.hpp"
#include "pages.hpp"

namespace cidrova::monkey {

using testing::Harness;

struct Limits {
    // One frame's processor time, font rebuild included: a guard against
    // hangs, over twice the slowest frame measured under the sanitizers
    // (9.7 s: a plan of 10^6 rows opened in the frame of its click; 8.1 s:
    // an export of 4,194,304 IPv6 blocks, a 630 MB file; 3.8 s without them).
    double frame_seconds = 20.0;
    // Memory in use: this much, and this many bytes per byte of text the
    // window holds (inputs, change keys, clipboard).
    std::size_t heap_base = std::size_t{768} << 20;
    std::size_t heap_per_text_byte = 64;
    // Frames a page may ask for in a row (a long list read a slice per frame).
    int busy_frames = 2000;
};

struct Failure {
    std::string invariant;  // a short name, the same for the same fault
    std::string detail;
};

// The bytes allocated and not yet freed.
std::size_t heap_in_use();

// How often the frames showed what the invariants are about, so that a run
// says what it exercised.
enum class Seen : std::uint8_t {
    CalcResult,
    CalcError,
    MapList,
    MapSelection,
    UndoHistory,
    RedoHistory,
    VlsmResult,
    VlsmError,
    SupernetResult,
    SupernetError,
    OverlapPairs,
    OverlapError,
    SetsResult,
    SetsError,
    ListReading,
    LanguageChange,
    ThemeChange,
    CloudRules,
    NibbleSplits,
    BuiltAddress,
    BuilderError,
    PlanBlocks,
    PlanLarge,
    PlanCollapsed,
    PlanSelection,
    PlanUnsaved,
    PlanFindings,
    PlanError,
    PlanPrompt,
    Count
};
inline constexpr const char* SEEN_NAMES[] = {
    "calculator result", "calculator error", "map",          "map selection", "undo history",
    "redo history",      "VLSM plan",        "VLSM error",   "routes",        "supernet error",
    "overlap pairs",     "overlap error",    "set result",   "set error",     "list reading",
    "language change",   "theme change",     "cloud rules",  "nibble splits", "built address",
    "builder error",     "plan blocks",       "plan of 10^5 rows", "plan collapsed", "plan selection",
    "plan unsaved",      "plan findings",     "plan error",        "plan prompt",
};
static_assert(std::size(SEEN_NAMES) == static_cast<std::size_t>(Seen::Count));

struct FrameStats {
    std::uint64_t frames = 0;
    std::array<std::uint64_t, static_cast<std::size_t>(Seen::Count)> seen{};
    std::vector<std::uint64_t> frames_per_page = std::vector<std::uint64_t>(PAGES.size());
    double worst_frame = 0;
    std::string worst_frame_action;  // the action the slowest frame belonged to
    std::size_t peak_heap = 0;
    std::size_t peak_text = 0;
    std::uint64_t recomputations = 0;  // results checked against a fresh computation
    // Input events handed to the window: pointer moves, button presses and
    // releases, wheel turns, key presses and releases, resizes; and apart
    // from them the characters typed. Frames without input are not counted.
    std::uint64_t input_events = 0;
    std::uint64_t typed_characters = 0;
};

class Invariants {
public:
    explicit Invariants(const Limits& limits) : limits_(limits) {}
    // Checks the frame that just ended.
    std::optional<Failure> check(Harness& h);
    // Checks what is left at the end of an action: the comparisons the
    // frames of a large plan leave to it.
    std::optional<Failure> check_action_end(Harness& h) { return plan_.check_action_end(h.app()); }
    const FrameStats& stats() const { return stats_; }
    const PlanCheckCounts& plan_counts() const { return plan_.counts(); }
    // The Plan page's files and folder (plan_invariants.hpp).
    PlanInvariants& plan() { return plan_; }
    // The action whose frames are being checked.
    void set_action(const Action* action) { action_ = action; }
    void count_input(std::uint64_t n) { stats_.input_events += n; }
    void count_typed(std::uint64_t n) { stats_.typed_characters += n; }

private:
    std::optional<Failure> check_calculator(const CidrovaApp& app);
    std::optional<Failure> check_builder(const CidrovaApp& app);
    std::optional<Failure> check_vlsm(const CidrovaApp& app);
    std::optional<Failure> check_supernet(const CidrovaApp& app);
    std::optional<Failure> check_overlap(const CidrovaApp& app);
    std::optional<Failure> check_sets(const CidrovaApp& app);
    std::optional<Failure> check_page(const CidrovaApp& app, CalcMode mode);
    std::optional<Failure> check_imgui_stacks();
    std::optional<Failure> check_resources(Harness& h);
    void count_seen(const CidrovaApp& app);

    // A list page's result last found equal to a fresh computation: it is
    // computed afresh again only when the text, the language or the result
    // changed (or every so many frames for short texts), since a long list
    // takes as long to check as to read.
    struct Checked {
        bool valid = false;
        std::string key;
        Lang lang = Lang::En;
        std::size_t result_size = 0;
        bool error = false;
        std::uint32_t frames = 0;
    };
    bool needs_check(Checked& c, const std::string& key, Lang lang, std::size_t result_size, bool error) const;

    Limits limits_;
    FrameStats stats_;
    PlanInvariants plan_;
    Checked supernet_;
    Checked overlap_;
    Checked sets_;
    const Action* action_ = nullptr;
    int busy_run_ = 0;
    Lang last_lang_ = Lang::En;
    Theme last_theme_ = Theme::Dark;
};

}  // namespace cidrova::monkey
