// CidrovaApp: the one object that holds the window's state, and the frame
// that draws the toolbar, the status bar and the page of the current mode,
// handles the shortcuts and fits the window to its content.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/calculator_page.hpp"
#include "model/overlap_page.hpp"
#include "model/sets_page.hpp"
#include "model/supernet_page.hpp"
#include "model/vlsm_page.hpp"
#include "model/plan_page.hpp"
#include "widgets/overlap_panel.hpp"
#include "widgets/plan_panel.hpp"
#include "widgets/sets_panel.hpp"
#include "widgets/supernet_panel.hpp"
#include "pages.hpp"
#include "text/modes.hpp"
#include "text/strings.hpp"
#include "theme.hpp"

namespace cidrova {

// What the application needs from the window it runs in.
struct WindowShell {
    virtual ~WindowShell() = default;
    // Ask for a new inner size in points; the window may apply it later.
    virtual void request_inner_size(float width, float height) = 0;
};

// Start-up inputs that come from outside the application object.
struct StartupEnvironment {
    std::optional<std::string> locale = {};              // the system's preferred locale
    std::optional<std::filesystem::path> settings = {};  // cidrova.ini, if there is a home
    std::optional<std::filesystem::path> cache = {};     // the cache folder, if there is one
    std::optional<std::filesystem::path> open = {};      // a plan named on the command line
};

// The application object is the state of its pages (one member a page,
// each page's view gets its own; pages.cpp lists them) and the choices
// shared by all of them.
class CidrovaApp {
public:
    // Fonts and text styles must already be installed on the ImGui context.
    CidrovaApp(const StartupEnvironment& env, WindowShell* shell);
    ~CidrovaApp();
    CidrovaApp(const CidrovaApp&) = delete;
    CidrovaApp& operator=(const CidrovaApp&) = delete;

    // The whole frame; called once per frame between NewFrame and Render.
    void ui();
    // The window is closing: write the settings file.
    void on_exit();
    // What the settings file keeps of the choices made.
    std::string settings_text() const;

    // --- The plan, the window's document ------------------------------------
    // A file dropped on the window (or named when it started) opens on the
    // Plan page, after the unsaved-changes prompt where the plan has some.
    void open_file(const std::filesystem::path& path);
    // The window's close button: true when it may close now; otherwise the
    // Plan page asks first, and wants_close says when the answer lets it.
    bool may_close();
    bool wants_close = false;
    // "hq.csv - Cidrova" while a plan has a file or unsaved changes.
    std::string window_title() const;
    // A file command (on the Plan page, which it shows), then what it asks
    // of the window: a dialog, closing.
    void plan_request(const PlanRequest& request);
    void carry_out(PlanNext next);
    // Copy Link: asks the platform for a link that holds the plan; the link
    // arrives on a later frame and goes to the clipboard, unless it is too
    // big to pass on.
    void copy_plan_link();

    // --- The pages ---------------------------------------------------------
    CalculatorPage calculator;
    VlsmPage vlsm;
    SupernetPage supernet;
    OverlapPage overlap;
    SetsPage sets;
    PlanPage plan;
    // The views' own state: what they measured and laid out, their fields'
    // line indexes, the block being edited.
    supernet_panel::ViewState supernet_view;
    overlap_panel::ViewState overlap_view;
    sets_panel::ViewState sets_view;
    plan_panel::ViewState plan_view;

    // --- Shared state, with the initial values users see at start-up -----
    float last_fit_height = 0;
    IpVersion ip_version = IpVersion::V4;
    Theme theme = Theme::Dark;
    bool theme_dirty = true;
    CalcMode calc_mode = CalcMode::Calculator;
    Lang lang = Lang::En;
    // Whose subnet rules the calculator and VLSM pages apply: one choice,
    // which both pages show and change.
    CloudProvider cloud = CloudProvider::None;
    // What the status bar says for the page shown, in place of its word.
    StatusLine status;

    // Where settings are written on exit; nothing without a home folder.
    std::optional<std::filesystem::path> settings_file;
    // The page has work left for the next frame (a long list being read):
    // the frame loop should not wait for an event.
    bool wants_next_frame = false;

private:
    void toolbar(const Palette& p, const Strings& s);
    void status_bar(const Palette& p, const Strings& s);
    void shortcuts();
    void set_language(Lang l);
    void take_plan_offer(PlanOffer& offer);
    float central_page(const Page& page, const Palette& p, const Strings& s);
    void fit_to_content(float content_height, float central_height);

    WindowShell* shell_;
    int open_popups_ = 0;
};

// Seconds until the application has work no event brings: the caret of
// the focused field shows or hides (see below), the plan's autosave or the
// look at its file is due. The frame loop sleeps no longer than that.
std::optional<double> seconds_until_work(const CidrovaApp& app);

// Seconds until the text caret of the focused field next shows or hides
// (ImGui: on for 0.8 s, off for 0.4 s, on again at once after a keystroke);
// nothing when no text field is focused or the caret does not blink. The
// frame loop sleeps that long when nothing else can change the screen.
std::optional<double> seconds_until_caret_blinks();

}  // namespace cidrova
