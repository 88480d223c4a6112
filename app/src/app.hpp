// CidrovaApp: the one object that holds the window's state, and the frame
// that draws the toolbar, the status bar and the page of the current mode,
// handles the shortcuts and fits the window to its content.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/overlap.hpp"
#include "cidrova/subnet.hpp"
#include "cidrova/vlsm.hpp"
#include "text/calculator.hpp"
#include "text/modes.hpp"
#include "text/strings.hpp"
#include "theme.hpp"

struct ImGuiContext;

namespace cidrova {

struct VlsmRow {
    std::string name;
    std::string hosts;
};

// What the application needs from the window it runs in.
struct WindowShell {
    virtual ~WindowShell() = default;
    // Ask for a new inner size in points; the window may apply it later.
    virtual void request_inner_size(float width, float height) = 0;
};

// Start-up inputs that come from outside the application object.
struct StartupEnvironment {
    std::optional<std::string> locale;                // the system's preferred locale
    std::optional<std::filesystem::path> settings;    // cidrova.ini, if there is a home
};

// What the supernet and overlap pages keep between frames so that they do
// not redo their parsing, layout and measuring every frame (see
// supernet_panel and overlap_panel).
struct SupernetCache;
struct OverlapCache;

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
    // Records a snapshot of map_subnets for undo (at most 50 kept).
    void push_undo();

    // --- State, with the initial values users see at start-up -----------
    std::optional<std::size_t> map_selection;
    std::optional<VlsmResult> vlsm_result;
    std::optional<std::vector<Subnet>> supernet_result;
    std::optional<CalcResult> calc_result;
    std::string address_input;
    std::string prefix_input = "24";
    std::string hosts_input;
    std::string subnets_input;
    std::string split_prefix_input;
    std::vector<Subnet> map_subnets;
    std::string calc_key;
    std::string enumeration_key;
    std::vector<std::vector<Subnet>> undo_stack;
    std::vector<std::vector<Subnet>> redo_stack;
    std::string vlsm_address_input;
    std::string vlsm_prefix_input;
    std::vector<VlsmRow> vlsm_rows = {VlsmRow{}};
    std::string vlsm_key;
    std::string supernet_input;
    std::string supernet_key;
    std::string overlap_input;
    std::vector<OverlapResult> overlap_results;
    std::string overlap_key;
    std::optional<std::string> calc_error;
    std::optional<std::string> vlsm_error;
    std::optional<std::string> supernet_error;
    std::optional<std::string> overlap_error;
    float last_fit_height = 0;
    IpVersion ip_version = IpVersion::V4;
    Theme theme = Theme::Dark;
    bool theme_dirty = true;
    InputMode input_mode = InputMode::Prefix;
    CalcMode calc_mode = CalcMode::Calculator;
    Lang lang = Lang::En;

    // Where settings are written on exit; nothing without a home folder.
    std::optional<std::filesystem::path> settings_file;
    // Per-page caches, rebuilt from the state above whenever it changes.
    std::unique_ptr<SupernetCache> supernet_cache;
    std::unique_ptr<OverlapCache> overlap_cache;
    // The page has work left for the next frame (a long list being read):
    // the frame loop should not wait for an event.
    bool wants_next_frame = false;

    static constexpr std::size_t UNDO_LIMIT = 50;

private:
    void toolbar(const Palette& p, const Strings& s);
    void status_bar(const Palette& p, const Strings& s);
    void shortcuts();
    float central_page(const Palette& p, const Strings& s);
    void fit_to_content(float content_height, float central_height);
    void undo();
    void redo();

    WindowShell* shell_;
};

// The calculator page (recalculation, views and map actions).
void show_calculator(const Palette& p, CidrovaApp& app, const Strings& s);

}  // namespace cidrova
