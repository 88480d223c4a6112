// [SECTION] Start-up and exit
// [SECTION] The plan, the window's document
// [SECTION] Frame
// [SECTION] Toolbar and status bar
// [SECTION] Shortcuts
// [SECTION] Central page and fitting the window
#include "app.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // the central window's content extent

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "fonts.hpp"
#include "io/file_io.hpp"
#include "io/settings.hpp"
#include "model/plan_link.hpp"
#include "platform/keys.hpp"
#include "platform/platform.hpp"
#include "probe.hpp"
#include "pages.hpp"
#include "widgets/common.hpp"
#include "widgets/input_panel.hpp"

namespace cidrova {

namespace {

constexpr float TOOLBAR_HEIGHT = 48;
constexpr float STATUS_HEIGHT = 24;
constexpr float CENTRAL_PADDING = 8;

// The toolbar's toggle rows give each label SEGMENT_PAD of room; in a
// window too narrow for that (five pages in a language with long names, at
// the narrowest window) every segment gives up the same share of it, down
// to this, so that the rows never run into each other.
constexpr float MIN_SEGMENT_PAD = 10;

// The room beside each toolbar segment's label in a window `width` wide:
// the address family, 12 points, the pages, 12, the theme, 12 and the
// 142 points of the language box.
float toolbar_segment_pad(float width, std::span<const std::pair<int, const char*>> family,
                          std::span<const std::pair<int, const char*>> pages,
                          std::span<const std::pair<int, const char*>> themes) {
    const float needed = 8 + segmented_control_width(family) + 12 + segmented_control_width(pages) + 12 +
                         segmented_control_width(themes) + 12 + 142;
    if (needed <= width) return SEGMENT_PAD;
    const auto segments = static_cast<float>(family.size() + pages.size() + themes.size());
    return std::max(MIN_SEGMENT_PAD, std::floor(SEGMENT_PAD - (needed - width) / segments));
}

constexpr ImGuiWindowFlags PANEL_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing;

}  // namespace

// [SECTION] Start-up and exit

CidrovaApp::CidrovaApp(const StartupEnvironment& env, WindowShell* shell) : shell_(shell) {
    lang = env.locale ? lang_from_locale(*env.locale) : Lang::En;
    settings_file = env.settings;
    StoredChoices stored = load_choices(settings_file);
    if (stored.found) {
        theme = theme_from_name(stored.theme).value_or(Theme::Dark);
        ip_version = stored.ip_version;
        calc_mode = page_from_settings_name(stored.page).value_or(CalcMode::Calculator);
        if (stored.lang) lang = *stored.lang;
        cloud = stored.cloud;
    }
    fonts_set_language(lang);
    apply_theme(ImGui::GetStyle(), theme);
    // theme_dirty stays set: the first frame applies the theme once more.

    // The plan: the files opened last, the autosaves a crash left (offered
    // on the Plan page), and a file named on the command line.
    plan.recent = std::move(stored.recent_files);
    if (env.cache) plan.autosave.folder = *env.cache / plan_page::RECOVERY_FOLDER;
    plan_page::find_recoveries(plan);
    if (!plan.recoveries.empty()) calc_mode = CalcMode::Plan;
    if (env.open) open_file(*env.open);
}

CidrovaApp::~CidrovaApp() = default;

void CidrovaApp::set_language(Lang l) {
    lang = l;
    for (const Page& page : PAGES) page.forget_texts(*this);
    fonts_set_language(lang);
}

std::string CidrovaApp::settings_text() const {
    std::string text = format_settings(to_string(theme), ip_version, page_of(calc_mode).settings_name, lang);
    text.append("\n").append(cloud_setting_line(cloud));
    return text + format_recent_files(plan.recent);
}

// [SECTION] The plan, the window's document

void CidrovaApp::plan_request(const PlanRequest& request) {
    calc_mode = CalcMode::Plan;
    carry_out(plan_page::request(plan, request, strings_for(lang)));
}

void CidrovaApp::open_file(const std::filesystem::path& path) { plan_request({PlanRequest::Kind::OpenFile, path}); }

bool CidrovaApp::may_close() {
    if (wants_close || !plan_page::unsaved(plan)) return true;
    plan_request({PlanRequest::Kind::Close, {}});
    return wants_close;
}

std::string CidrovaApp::window_title() const {
    if (!plan.doc.path && !plan_page::unsaved(plan)) return "Cidrova";
    return plan_page::title(plan, strings_for(lang)) + " \xE2\x80\x94 Cidrova";
}

namespace {

// The requesters of the plan's dialogs, whose answers come late in a
// browser, and of its link.
constexpr std::string_view PLAN_OPEN = "plan/open";
constexpr std::string_view PLAN_SAVE = "plan/save";
constexpr std::string_view PLAN_LINK = "plan/link";

std::vector<platform::FileFilter> plan_filters(const Strings& s) {
    return {{s.plan_filter, {"csv"}}, {s.filter_all, {}}};
}

// The name the plan's file has, or is proposed for a plan without one.
std::string plan_file_name(const PlanPage& plan) {
    return plan.doc.path ? plan.doc.path->filename().string() : "plan.csv";
}

}  // namespace

void CidrovaApp::carry_out(PlanNext next) {
    const Strings& s = strings_for(lang);
    switch (next) {
        case PlanNext::None: return;
        case PlanNext::Close: wants_close = true; return;
        case PlanNext::ChooseOpenPath: {
            const auto filters = plan_filters(s);
            if (const auto path = platform::open_file_dialog(filters, PLAN_OPEN, platform::FileUse::Document)) {
                plan_page::open_path_chosen(plan, path, s);
            } else if (!platform::answers_late()) {
                plan_page::open_path_chosen(plan, std::nullopt, s);
            }
            return;
        }
        case PlanNext::ChooseSavePath: {
            const auto filters = plan_filters(s);
            const std::string proposed = plan_file_name(plan);
            if (const auto path =
                    platform::save_file_dialog(filters, proposed, PLAN_SAVE, platform::FileUse::Document)) {
                carry_out(plan_page::save_path_chosen(plan, path, s));
            } else if (!platform::answers_late()) {
                carry_out(plan_page::save_path_chosen(plan, std::nullopt, s));
            }
            return;
        }
    }
}

void CidrovaApp::copy_plan_link() {
    // The bytes as they stand, as the autosave keeps them: what the
    // receiver opens is what this window shows.
    platform::make_link(plan.doc.plan.save(), plan_file_name(plan), PLAN_LINK);
}

void CidrovaApp::take_plan_offer(PlanOffer& offer) {
    if (!offer.taken) return;
    offer.taken = false;
    static_cast<void>(plan_page::add_to_plan(plan, offer.blocks, strings_for(lang)));
    offer.blocks.clear();
    calc_mode = CalcMode::Plan;
}

void CidrovaApp::on_exit() {
    if (!settings_file) return;
    save_settings_file(*settings_file, settings_text());
}

// [SECTION] Frame

void CidrovaApp::ui() {
    probe::begin_frame();
    if (theme_dirty) {
        theme_dirty = false;
        apply_theme(ImGui::GetStyle(), theme);
    }
    const Palette& p = palette_for(theme);
    const Strings& s = strings_for(lang);

    // The plan's dialogs that answer late (in a browser), and its autosave,
    // whatever page is shown.
    if (auto path = platform::take_late_answer(PLAN_OPEN)) plan_page::open_path_chosen(plan, path, s);
    if (auto path = platform::take_late_answer(PLAN_SAVE)) carry_out(plan_page::save_path_chosen(plan, path, s));
    if (auto path = platform::take_late_answer(platform::DOCUMENT_NOT_WRITTEN)) {
        plan_page::file_not_written(plan, *path, s);
    }
    if (auto path = platform::take_late_answer(PLAN_LINK)) {
        const auto link = read_whole_file(*path);
        if (link) {
            if (const auto made = plan_link::link_made(plan, *link, s)) ImGui::SetClipboardText(made->c_str());
        }
    }
    plan_page::autosave(plan, ImGui::GetTime());

    // The toolbar and the shortcuts choose the page; its results are
    // brought up to date before anything shows them, the status bar
    // included. A message on the status bar belongs to the page that set it.
    const CalcMode shown = calc_mode;
    toolbar(p, s);
    shortcuts();
    if (calc_mode != shown) status.clear();
    // The toolbar may have chosen another theme or language.
    const Palette& palette = palette_for(theme);
    const Strings& strings = strings_for(lang);
    const Page& page = page_of(calc_mode);
    wants_next_frame = page.update(*this, strings);
    status_bar(palette, strings);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float central_height = std::max(0.0f, display.y - TOOLBAR_HEIGHT - STATUS_HEIGHT);
    const float content_height = central_page(page, palette, strings);
    fit_to_content(content_height, central_height);

    // A window that opens or closes (a prompt, a menu) takes a frame to find
    // its size before it shows: one that opened without an event (the file
    // changed on disk) gets that frame too. Only ImGui's internal state says
    // which popups are open.
    const int popups = ImGui::GetCurrentContext()->OpenPopupStack.Size;
    if (popups != open_popups_) wants_next_frame = true;
    open_popups_ = popups;
}

// [SECTION] Toolbar and status bar

void CidrovaApp::toolbar(const Palette& p, const Strings& s) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(display.x, TOOLBAR_HEIGHT));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::Begin("toolbar", nullptr, PANEL_FLAGS | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 6));

    const ImVec2 r_min = ImGui::GetWindowPos();
    const ImVec2 r_max(r_min.x + display.x, r_min.y + TOOLBAR_HEIGHT);
    const float top = std::floor((r_min.y + r_max.y) * 0.5f - 14);

    const std::pair<int, const char*> family_segments[] = {{static_cast<int>(IpVersion::V4), s.ip_v4},
                                                           {static_cast<int>(IpVersion::V6), s.ip_v6}};
    std::vector<std::pair<int, const char*>> page_segments;
    std::vector<int> pages_off;
    for (const Page& page : PAGES) {
        page_segments.emplace_back(static_cast<int>(page.mode), s.*page.label);
        if (page.ipv4_only && ip_version == IpVersion::V6) pages_off.push_back(static_cast<int>(page.mode));
    }
    const std::pair<int, const char*> theme_segments[] = {{static_cast<int>(Theme::Light), s.theme_light},
                                                          {static_cast<int>(Theme::Dark), s.theme_dark}};
    const float pad = toolbar_segment_pad(display.x, family_segments, page_segments, theme_segments);

    // Address family; a page for IPv4 only turns IPv6 off.
    ImGui::SetCursorScreenPos(ImVec2(r_min.x + 8, top));
    ImGui::PushID("ip_version");
    const float family_width = segmented_control_width(family_segments, pad);
    const int v6_off[] = {static_cast<int>(IpVersion::V6)};
    int family = static_cast<int>(ip_version);
    segmented_control(p, family, family_segments,
                      page_of(calc_mode).ipv4_only ? std::span<const int>(v6_off) : std::span<const int>(), pad);
    ip_version = static_cast<IpVersion>(family);
    ImGui::PopID();

    // Work mode, 12 points right of the address family: one segment per
    // page, the pages for IPv4 only turned off while IPv6 is chosen.
    ImGui::SetCursorScreenPos(ImVec2(r_min.x + 8 + family_width + 12, top));
    ImGui::PushID("calc_mode");
    int mode = static_cast<int>(calc_mode);
    segmented_control(p, mode, page_segments, pages_off, pad);
    calc_mode = static_cast<CalcMode>(mode);
    ImGui::PopID();

    // Language: 132 points wide, 142 to 4 points from the right edge.
    ImGui::SetCursorScreenPos(ImVec2(r_max.x - 142, top));
    ImGui::PushFont(prop(13));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, (28 - ImGui::GetFontSize()) * 0.5f));
    // A widget's colours, not a text field's: the hover fill, and the
    // widget text on the face and in the list.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, col(p.widget_fill));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, col(p.widget_hover_fill));
    ImGui::PushStyleColor(ImGuiCol_Text, col(p.widget_text));
    ImGui::SetNextItemWidth(132);
    const bool open = ImGui::BeginCombo("##lang", lang_native_name(lang), ImGuiComboFlags_HeightLargest);
    probe::item("toolbar/lang");
    if (open) {
        for (std::size_t i = 0; i < LANG_COUNT; ++i) {
            const auto l = static_cast<Lang>(i);
            const bool chosen = list_entry(lang_native_name(l), l == lang);
            if (probe::enabled) probe::item(std::string("lang:").append(lang_code(l)));
            if (chosen && l != lang) set_language(l);
        }
        if (probe::enabled) {
            const ImVec2 wp = ImGui::GetWindowPos();
            const ImVec2 ws = ImGui::GetWindowSize();
            probe::rect("toolbar/lang_popup", wp, ImVec2(wp.x + ws.x, wp.y + ws.y));
        }
        ImGui::EndCombo();
    }
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    ImGui::PopFont();

    // Theme, ending 12 points left of the language box.
    const float theme_width = segmented_control_width(theme_segments, pad);
    ImGui::SetCursorScreenPos(ImVec2(r_max.x - 142 - 12 - theme_width, top));
    ImGui::PushID("theme");
    int chosen_theme = static_cast<int>(theme);
    if (segmented_control(p, chosen_theme, theme_segments, {}, pad)) {
        theme = static_cast<Theme>(chosen_theme);
        apply_theme(ImGui::GetStyle(), theme);
    }
    ImGui::PopID();

    // AddLine strokes half a pixel below and right of its points: the line
    // fills the toolbar's last row of pixels.
    ImGui::GetWindowDrawList()->AddLine(ImVec2(r_min.x, r_max.y - 1), ImVec2(r_max.x, r_max.y - 1),
                                        col(p.group_border));
    ImGui::PopStyleVar(2);
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void CidrovaApp::status_bar(const Palette& p, const Strings& s) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, display.y - STATUS_HEIGHT));
    ImGui::SetNextWindowSize(ImVec2(display.x, STATUS_HEIGHT));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::Begin("status_bar", nullptr, PANEL_FLAGS | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const ImVec2 pos = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddLine(pos, ImVec2(pos.x + display.x, pos.y), col(p.group_border));
    const float line = prop(11)->FontSize * ImGui::GetIO().FontGlobalScale;
    ImGui::SetCursorPosY((STATUS_HEIGHT - line) * 0.5f);
    const Page& page = page_of(calc_mode);
    if (status) {
        label(status.text(s), 11, status.is_error ? p.error : p.muted_text);
    } else if (const auto said = page.status ? page.status(*this) : std::nullopt) {
        label(said->text, 11, said->is_error ? p.error : p.muted_text);
    } else {
        label(calculator.result ? s.status_ready : s.hint_enter_address, 11, p.muted_text);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

// [SECTION] Shortcuts

void CidrovaApp::shortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.KeyCtrl) return;
    const auto pressed = [](int key) { return ImGui::IsKeyPressed(key, false); };
    const auto digit = [&](int d) { return pressed(keys::DIGIT_0 + d) || pressed(keys::KEYPAD_0 + d); };
    const Page& shown = page_of(calc_mode);
    for (const bool redo : {false, true}) {
        if (!pressed(redo ? keys::Y : keys::Z)) continue;
        if (shown.undo) {
            shown.undo(*this, redo);
        } else if (redo) {
            calculator.redo();
        } else {
            calculator.undo();
        }
    }
    // The plan's file commands, from any page: they open the Plan page.
    const Strings& s = strings_for(lang);
    if (pressed(keys::N)) plan_request({PlanRequest::Kind::New, {}});
    if (pressed(keys::O)) plan_request({PlanRequest::Kind::Open, {}});
    if (pressed(keys::S)) {
        calc_mode = CalcMode::Plan;
        carry_out(io.KeyShift ? PlanNext::ChooseSavePath : plan_page::save_command(plan, s));
    }
    if (digit(IPV4_SHORTCUT_DIGIT)) ip_version = IpVersion::V4;
    if (digit(IPV6_SHORTCUT_DIGIT) && !page_of(calc_mode).ipv4_only) ip_version = IpVersion::V6;
    for (const Page& page : PAGES) {
        if (digit(page.shortcut_digit) && !(page.ipv4_only && ip_version == IpVersion::V6)) calc_mode = page.mode;
    }
}

// [SECTION] Central page and fitting the window

float CidrovaApp::central_page(const Page& page, const Palette& p, const Strings& s) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, TOOLBAR_HEIGHT));
    ImGui::SetNextWindowSize(ImVec2(display.x, std::max(0.0f, display.y - TOOLBAR_HEIGHT - STATUS_HEIGHT)));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(p.background));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(CENTRAL_PADDING, CENTRAL_PADDING));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::Begin("central", nullptr, PANEL_FLAGS);
    PlanOffer offer;
    page.show(*this, PageFrame{p, s, ip_version, status, offer, cloud});
    take_plan_offer(offer);
    // The height ImGui scrolls over: up to the lowest point any item reached
    // (not just the last cursor position). Only the window's internal
    // layout state has it; the public API reports it one frame late.
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float content = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    return std::max(0.0f, content);
}

void CidrovaApp::fit_to_content(float content_height, float central_height) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float screen = display.y;
    const float wanted = std::clamp(content_height + (screen - central_height) + 16, 400.0f, 900.0f);
    if (std::fabs(wanted - screen) > 8 && std::fabs(wanted - last_fit_height) < 1 && shell_) {
        shell_->request_inner_size(display.x, wanted);
    }
    last_fit_height = wanted;
}

std::optional<double> seconds_until_work(const CidrovaApp& app) {
    std::optional<double> soonest = seconds_until_caret_blinks();
    const auto plan = plan_page::seconds_until_work(app.plan, ImGui::GetTime(), app.calc_mode == CalcMode::Plan);
    if (plan) soonest = soonest ? std::min(*soonest, *plan) : *plan;
    return soonest;
}

std::optional<double> seconds_until_caret_blinks() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!g.IO.ConfigInputTextCursorBlink || g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return std::nullopt;
    // ImGui shows the caret while CursorAnim <= 0 or fmod(CursorAnim, 1.2)
    // <= 0.8, and the frame's time step moves CursorAnim on.
    constexpr double ON = 0.8, PERIOD = 1.2;
    const double anim = static_cast<double>(g.InputTextState.CursorAnim);
    if (anim <= 0) return ON - anim;
    const double phase = std::fmod(anim, PERIOD);
    return phase <= ON ? ON - phase : PERIOD - phase;
}

}  // namespace cidrova
