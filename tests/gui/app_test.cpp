// The application frame: start-up, settings, toolbar, shortcuts, themes,
// undo and fitting the window, on the real CidrovaApp without a window.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstddef>
#include <cstring>

#include "calculator_helpers.hpp"
#include "cidrova/text.hpp"
#include "fonts.hpp"
#include "harness.hpp"
#include "io/file_io.hpp"
#include "io/settings.hpp"
#include "temp_dir.hpp"
#include "pages.hpp"
#include "widgets/common.hpp"
#include "widgets/input_panel.hpp"

#include <imgui_internal.h>  // ImTextCharFromUtf8, to walk a text by characters

namespace cidrova::testing {
namespace {

TEST(StartUp, DefaultsWithoutSettings) {
    TempDir dir;
    Harness h({std::nullopt, dir.path() / "none" / "cidrova.ini"});
    h.frame();
    CidrovaApp& app = h.app();
    EXPECT_EQ(app.theme, Theme::Dark);
    EXPECT_EQ(app.ip_version, IpVersion::V4);
    EXPECT_EQ(app.calc_mode, CalcMode::Calculator);
    EXPECT_EQ(app.lang, Lang::En);
    EXPECT_EQ(app.calculator.prefix_input, "24");
    EXPECT_EQ(app.calculator.address_input, "");
    EXPECT_EQ(app.vlsm.rows.size(), 1u);
    EXPECT_FALSE(app.theme_dirty) << "the first frame applied the theme";
    EXPECT_TRUE(h.shows("Enter an IP address"));
}

TEST(StartUp, LanguageFromLocaleAndSettings) {
    TempDir dir;
    struct Case {
        std::optional<std::string> locale;
        std::optional<std::string> settings;
        Lang want;
        Theme theme;
        CalcMode mode;
        const char* why;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", std::nullopt, Lang::De, Theme::Dark, CalcMode::Calculator, "locale only"},
        {"xx_YY", std::nullopt, Lang::En, Theme::Dark, CalcMode::Calculator, "unknown locale"},
        {std::nullopt, std::nullopt, Lang::En, Theme::Dark, CalcMode::Calculator, "no locale"},
        {"fr_FR", "language=de", Lang::De, Theme::Dark, CalcMode::Calculator, "settings override the locale"},
        {"fr_FR", "theme=Light", Lang::Fr, Theme::Light, CalcMode::Calculator, "no language key keeps the locale"},
        {"fr_FR", "theme=light\ncalc_mode=Overlap", Lang::Fr, Theme::Dark, CalcMode::Overlap, "case matters"},
        {"ja_JP", "garbage", Lang::Ja, Theme::Dark, CalcMode::Calculator, "no key at all"},
    };
    for (const Case& c : cases) {
        std::optional<std::filesystem::path> path;
        if (c.settings) path = dir.write("cidrova.ini", *c.settings);
        Harness h({c.locale, path});
        h.frame();
        EXPECT_EQ(h.app().lang, c.want) << c.why;
        EXPECT_EQ(h.app().theme, c.theme) << c.why;
        EXPECT_EQ(h.app().calc_mode, c.mode) << c.why;
    }
}

TEST(StartUp, StoredVlsmWithIpv6ShowsBothSegmentsDisabled) {
    TempDir dir;
    Harness h({std::nullopt, dir.write("cidrova.ini", "calc_mode=Vlsm\nip_version=V6")});
    h.frame();
    EXPECT_EQ(h.app().calc_mode, CalcMode::Vlsm);
    EXPECT_EQ(h.app().ip_version, IpVersion::V6);
    // Clicking the disabled IPv6 segment changes nothing; IPv4 ends the state.
    h.click("segment:IPv6");
    EXPECT_EQ(h.app().ip_version, IpVersion::V6);
    h.click("segment:IPv4");
    EXPECT_EQ(h.app().ip_version, IpVersion::V4);
    EXPECT_EQ(h.app().calc_mode, CalcMode::Vlsm);
}

// The four lines as before, then the cloud chosen on the calculator page.
TEST(Exit, WritesTheChoices) {
    TempDir dir;
    const auto path = dir.path() / "a" / "Brenmoor" / "Cidrova" / "cidrova.ini";
    {
        Harness h({"de_DE", path});
        h.frame();
        h.click(std::string("segment:") + strings_for(Lang::De).theme_light);
        h.click("segment:IPv6");
        h.click("calculator/cloud");
        h.click("cloud:azure");
        h.click(std::string("segment:") + strings_for(Lang::De).mode_supernet);
        h.app().on_exit();
    }
    EXPECT_EQ(read_whole_file(path).value(),
              "theme=Light\nip_version=V6\ncalc_mode=Supernet\nlanguage=de\ncloud=azure");
    Harness again({std::nullopt, path});
    again.frame();
    EXPECT_EQ(again.app().lang, Lang::De);
    EXPECT_EQ(again.app().theme, Theme::Light);
    EXPECT_EQ(again.app().calc_mode, CalcMode::Supernet);
    EXPECT_EQ(again.app().cloud, CloudProvider::Azure);
}

TEST(Toolbar, SegmentsSelectAndDisabledSegmentsRefuse) {
    Harness h;
    h.frame();
    const Strings& s = strings_for(Lang::En);
    h.click(std::string("segment:") + s.mode_vlsm);
    EXPECT_EQ(h.app().calc_mode, CalcMode::Vlsm);
    h.click("segment:IPv6");
    EXPECT_EQ(h.app().ip_version, IpVersion::V4) << "IPv6 is disabled in VLSM mode";
    h.click(std::string("segment:") + s.mode_overlap);
    h.click("segment:IPv6");
    EXPECT_EQ(h.app().ip_version, IpVersion::V6);
    h.click(std::string("segment:") + s.mode_vlsm);
    EXPECT_EQ(h.app().calc_mode, CalcMode::Overlap) << "VLSM is disabled with IPv6";
    h.click(std::string("segment:") + s.mode_calculator);
    EXPECT_EQ(h.app().calc_mode, CalcMode::Calculator);
}

TEST(Toolbar, SegmentGeometry) {
    Harness h;
    h.frame();
    const Strings& s = strings_for(Lang::En);
    // Each segment is its label's width + 24 by 28, with a 1-point gap; so
    // labels of 30 and 40 points make a 54 + 64 + 1 = 119-point row.
    const auto v4 = h.rect("segment:IPv4");
    const auto v6 = h.rect("segment:IPv6");
    EXPECT_FLOAT_EQ(v4.max.x - v4.min.x, text_width(s.ip_v4, FontFamily::Proportional, 12) + 24);
    EXPECT_FLOAT_EQ(v6.max.x - v6.min.x, text_width(s.ip_v6, FontFamily::Proportional, 12) + 24);
    EXPECT_FLOAT_EQ(v4.max.y - v4.min.y, 28);
    EXPECT_FLOAT_EQ(v6.min.x - v4.max.x, 1);
    EXPECT_FLOAT_EQ(v4.min.x, 8);
    EXPECT_FLOAT_EQ(v4.min.y, 10) << "centred in the 48-point toolbar";
    // The work-mode row starts 12 points after the address-family row.
    EXPECT_FLOAT_EQ(h.rect(std::string("segment:") + s.mode_calculator).min.x, v6.max.x + 12);
    // The language box spans 142 to 10 points from the right edge; the
    // theme row ends 12 points before it.
    const auto lang = h.rect("toolbar/lang");
    EXPECT_FLOAT_EQ(lang.min.x, 800 - 142);
    EXPECT_FLOAT_EQ(lang.max.x - lang.min.x, 132);
    EXPECT_FLOAT_EQ(h.rect(std::string("segment:") + s.theme_dark).max.x, 800 - 142 - 12);
    const std::pair<int, const char*> pair[] = {{0, s.ip_v4}, {1, s.ip_v6}};
    EXPECT_FLOAT_EQ(segmented_control_width(pair), v6.max.x - v4.min.x);
}

// At the narrowest window, in a language with long page names, every
// toolbar segment gives up the same share of the room beside its label, so
// that the rows stay apart; a window wide enough keeps them as they are.
TEST(Toolbar, NarrowWindowNarrowsEverySegmentAlike) {
    for (const auto& [width, lang] : {std::pair(720.0f, Lang::Bg), std::pair(720.0f, Lang::Ru),
                                      std::pair(1100.0f, Lang::Ru), std::pair(720.0f, Lang::En),
                                      std::pair(800.0f, Lang::En)}) {
        Harness h(StartupEnvironment{std::string(lang_code(lang)), std::nullopt}, ImVec2(width, 600));
        h.frame();
        const Strings& s = strings_for(lang);
        std::vector<const char*> labels = {s.ip_v4, s.ip_v6};
        for (const Page& page : PAGES) labels.push_back(s.*page.label);
        labels.push_back(s.theme_light);
        labels.push_back(s.theme_dark);
        std::vector<float> pads;
        float right = 0;
        for (const char* text : labels) {
            const auto r = h.rect(std::string("segment:") + text);
            pads.push_back(r.max.x - r.min.x - text_width(text, FontFamily::Proportional, 12));
            EXPECT_GE(r.min.x, right) << lang_code(lang) << " " << text << ": the rows overlap";
            right = r.max.x;
        }
        EXPECT_LE(right, h.rect("toolbar/lang").min.x - 12) << lang_code(lang);
        for (const float pad : pads) EXPECT_NEAR(pad, pads[0], 0.01) << lang_code(lang) << ": one share for all";
        const bool roomy = (lang == Lang::En && width >= 800) || width > 1000;
        if (roomy) {
            EXPECT_NEAR(pads[0], 24, 0.01) << lang_code(lang) << " at " << width;
        } else {
            EXPECT_LT(pads[0], 24) << lang_code(lang) << " at " << width;
            EXPECT_GE(pads[0], 10) << lang_code(lang) << " at " << width;
        }
    }
}

TEST(Shortcuts, Table) {
    struct Case {
        CalcMode mode_before;
        IpVersion ip_before;
        int key;
        bool ctrl;
        CalcMode mode_after;
        IpVersion ip_after;
        const char* why;
    };
    using M = CalcMode;
    using V = IpVersion;
    const Case cases[] = {
        {M::Calculator, V::V4, GLFW_KEY_2, true, M::Vlsm, V::V4, "Ctrl+2"},
        {M::Calculator, V::V4, GLFW_KEY_KP_2, true, M::Vlsm, V::V4, "keypad 2"},
        {M::Calculator, V::V6, GLFW_KEY_2, true, M::Calculator, V::V6, "no VLSM with IPv6"},
        {M::Vlsm, V::V4, GLFW_KEY_6, true, M::Vlsm, V::V4, "no IPv6 in VLSM"},
        {M::Calculator, V::V4, GLFW_KEY_6, true, M::Calculator, V::V6, "Ctrl+6"},
        {M::Calculator, V::V6, GLFW_KEY_KP_4, true, M::Calculator, V::V4, "keypad 4"},
        {M::Overlap, V::V4, GLFW_KEY_1, true, M::Calculator, V::V4, "Ctrl+1"},
        {M::Calculator, V::V4, GLFW_KEY_3, true, M::Supernet, V::V4, "Ctrl+3"},
        {M::Calculator, V::V4, GLFW_KEY_5, true, M::Overlap, V::V4, "Ctrl+5"},
        {M::Calculator, V::V4, GLFW_KEY_KP_5, true, M::Overlap, V::V4, "keypad 5"},
        {M::Calculator, V::V4, GLFW_KEY_7, true, M::Sets, V::V4, "Ctrl+7"},
        {M::Vlsm, V::V4, GLFW_KEY_KP_7, true, M::Sets, V::V4, "keypad 7"},
        {M::Supernet, V::V6, GLFW_KEY_7, true, M::Sets, V::V6, "the Sets page takes IPv6"},
        {M::Sets, V::V4, GLFW_KEY_6, true, M::Sets, V::V6, "and IPv6 stays on it"},
        {M::Calculator, V::V4, GLFW_KEY_4, true, M::Calculator, V::V4, "4 is IPv4, not a mode"},
        {M::Calculator, V::V4, GLFW_KEY_3, false, M::Calculator, V::V4, "no Control"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.app().calc_mode = c.mode_before;
        h.app().ip_version = c.ip_before;
        h.frame();
        h.key(c.key, c.ctrl);
        EXPECT_EQ(h.app().calc_mode, c.mode_after) << c.why;
        EXPECT_EQ(h.app().ip_version, c.ip_after) << c.why;
    }
}

TEST(Shortcuts, WorkWhileATextFieldHasFocus) {
    Harness h;
    h.frame();
    h.click("calculator/address");
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    h.key(GLFW_KEY_3, true);
    EXPECT_EQ(h.app().calc_mode, CalcMode::Supernet);
}

// A chord as typing tools send it: Control down, key down, then the key and
// Control up in either order (xdotool lets go of Control first). Cut into
// the batches the window's event poll may deliver between two frames: bit i
// of `cuts` ends a batch after event i.
std::vector<std::vector<InputEvent>> chord_in_batches(int key, bool control_up_first, unsigned cuts) {
    const int ctrl = GLFW_KEY_LEFT_CONTROL;
    const InputEvent chord[] = {press(ctrl), press(key), release(control_up_first ? ctrl : key),
                                release(control_up_first ? key : ctrl)};
    std::vector<std::vector<InputEvent>> batches(1);
    for (unsigned i = 0; i < 4; ++i) {
        batches.back().push_back(chord[i]);
        if (i < 3 && (cuts >> i & 1u)) batches.emplace_back();
    }
    return batches;
}

TEST(Shortcuts, ChordsHoweverTheEventsAreBatched) {
    // Every way of cutting the four events into batches (all in one: cuts
    // 0; Control alone first: cuts 1), in both release orders.
    Harness h;
    h.frame();
    const int digits[] = {GLFW_KEY_3, GLFW_KEY_5, GLFW_KEY_1};
    const CalcMode modes[] = {CalcMode::Supernet, CalcMode::Overlap, CalcMode::Calculator};
    for (const bool control_up_first : {false, true}) {
        for (unsigned cuts = 0; cuts < 8; ++cuts) {
            for (int d = 0; d < 3; ++d) {
                for (const auto& batch : chord_in_batches(digits[d], control_up_first, cuts)) h.events(batch);
                EXPECT_EQ(page_of(h.app().calc_mode).settings_name, page_of(modes[d]).settings_name)
                    << "digit " << d << ", cuts " << cuts << ", Control up first: " << control_up_first;
                EXPECT_FALSE(ImGui::GetIO().KeyCtrl) << "Control is up again";
            }
        }
    }
}

TEST(Shortcuts, UndoAndRedoChordsHoweverTheEventsAreBatched) {
    Harness h;
    h.frame();
    CidrovaApp& app = h.app();
    for (const bool control_up_first : {false, true}) {
        for (unsigned cuts = 0; cuts < 8; ++cuts) {
            app.calculator.push_undo();
            app.calculator.map_subnets = {Subnet::v4(Ipv4Address(cuts << 8), 24)};
            for (const auto& batch : chord_in_batches(GLFW_KEY_Z, control_up_first, cuts)) h.events(batch);
            EXPECT_TRUE(app.calculator.map_subnets.empty()) << "undo, cuts " << cuts << ", Control up first: " << control_up_first;
            for (const auto& batch : chord_in_batches(GLFW_KEY_Y, control_up_first, cuts)) h.events(batch);
            EXPECT_EQ(app.calculator.map_subnets.size(), 1u) << "redo, cuts " << cuts << ", Control up first: " << control_up_first;
            app.calculator.map_subnets.clear();
        }
    }
}

TEST(Shortcuts, EventsAfterAChordKeepTheirOrder) {
    struct Case {
        std::vector<InputEvent> batch;
        CalcMode want;
        const char* why;
    };
    const int ctrl = GLFW_KEY_LEFT_CONTROL;
    const Case cases[] = {
        {{press(ctrl), press(GLFW_KEY_1), release(GLFW_KEY_1), release(ctrl), press(GLFW_KEY_5), release(GLFW_KEY_5)},
         CalcMode::Calculator,
         "the 5 typed after Control was let go is no shortcut"},
        {{press(ctrl), press(GLFW_KEY_3), release(GLFW_KEY_3), release(ctrl), press(ctrl), press(GLFW_KEY_5),
          release(GLFW_KEY_5), release(ctrl)},
         CalcMode::Overlap,
         "two chords in one batch: both act, in order"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.app().calc_mode = CalcMode::Supernet;
        h.frame();
        h.events(c.batch);
        EXPECT_EQ(page_of(h.app().calc_mode).settings_name, page_of(c.want).settings_name) << c.why;
    }
}

TEST(Shortcuts, TypingKeepsItsOrderWithinOneBatch) {
    // Backspace, then "x": ImGui reads a frame's characters before its
    // keys, so both in one frame would type the x and erase it.
    Harness h;
    h.frame();
    h.click("calculator/address");
    h.type("ab");
    h.events({press(GLFW_KEY_BACKSPACE), release(GLFW_KEY_BACKSPACE), press(GLFW_KEY_X), typed('x'),
              release(GLFW_KEY_X)});
    EXPECT_EQ(h.app().calculator.address_input, "ax");
}

std::vector<Subnet> list_of(int n) {
    std::vector<Subnet> out;
    for (int i = 0; i < n; ++i) out.push_back(Subnet::v4(Ipv4Address(static_cast<std::uint32_t>(i) << 8), 24));
    return out;
}

TEST(Undo, SnapshotsAndShortcuts) {
    Harness h;
    h.frame();
    CidrovaApp& app = h.app();
    h.key(GLFW_KEY_Z, true);  // empty history: nothing happens
    EXPECT_TRUE(app.calculator.map_subnets.empty());

    // 51 edits: only the last 50 can be undone.
    for (int i = 1; i <= 51; ++i) {
        app.calculator.push_undo();
        app.calculator.map_subnets = list_of(i);
    }
    EXPECT_EQ(app.calculator.undo_stack.size(), 50u);
    app.calculator.map_selection = 3;
    h.key(GLFW_KEY_Z, true);
    EXPECT_EQ(app.calculator.map_subnets.size(), 50u);
    EXPECT_FALSE(app.calculator.map_selection.has_value()) << "undo clears the selection";
    for (int i = 0; i < 60; ++i) h.key(GLFW_KEY_Z, true);
    EXPECT_EQ(app.calculator.map_subnets.size(), 1u) << "the oldest snapshot was dropped";
    EXPECT_EQ(app.calculator.redo_stack.size(), 50u);

    h.key(GLFW_KEY_Y, true);
    EXPECT_EQ(app.calculator.map_subnets.size(), 2u);
    h.key(GLFW_KEY_Y, true);
    EXPECT_EQ(app.calculator.map_subnets.size(), 3u);
    // A new edit after undoing empties the redo stack.
    h.key(GLFW_KEY_Z, true);
    h.key(GLFW_KEY_Z, true);
    app.calculator.push_undo();
    app.calculator.map_subnets = list_of(7);
    EXPECT_TRUE(app.calculator.redo_stack.empty());
    h.key(GLFW_KEY_Y, true);
    EXPECT_EQ(app.calculator.map_subnets.size(), 7u);
}

TEST(Undo, ActsOnTheMapWhicheverTextFieldHasFocus) {
    // Control+Z and Control+Y belong to the subnet map: a focused field
    // keeps its text (ImGui's own text undo would take the last typing
    // back), so the calculator's inputs and result stay as they are.
    struct Case {
        CalcMode page;
        const char* field;
        const char* text;
        std::string& (*input)(CidrovaApp&);
        const char* why;
    };
    const Case cases[] = {
        {CalcMode::Calculator, "calculator/prefix", "25", [](CidrovaApp& a) -> std::string& { return a.calculator.prefix_input; }, "prefix: would become 2"},
        {CalcMode::Calculator, "calculator/address", "10.1.2.3", [](CidrovaApp& a) -> std::string& { return a.calculator.address_input; }, "address"},
        {CalcMode::Calculator, "calculator/split", "27", [](CidrovaApp& a) -> std::string& { return a.calculator.split_prefix_input; }, "split prefix"},
        {CalcMode::Vlsm, "vlsm/address", "10.0.0.0", [](CidrovaApp& a) -> std::string& { return a.vlsm.address_input; }, "another page's field"},
        {CalcMode::Overlap, "overlap/input", "10.0.0.0/8\n10.0.0.0/9", [](CidrovaApp& a) -> std::string& { return a.overlap.input; }, "a text area"},
    };
    for (const Case& c : cases) {
        for (const bool history : {false, true}) {
            Harness h({}, TALL);
            enter(h, "192.168.1.0", "24", "26");
            if (history) choose(h, "map/block/1", "map/menu/split");
            CidrovaApp& app = h.app();
            app.calc_mode = c.page;
            h.frame();
            h.type_into(c.field, c.text);
            ASSERT_EQ(c.input(app), c.text) << c.why;
            const std::string result = app.calculator.result ? app.calculator.result->subnet.cidr() : "";
            const std::vector<Subnet> map = app.calculator.map_subnets;
            const std::size_t depth = app.calculator.undo_stack.size();

            h.key(GLFW_KEY_Z, true);
            EXPECT_EQ(c.input(app), c.text) << c.why << ", history " << history;
            EXPECT_EQ(app.calculator.result ? app.calculator.result->subnet.cidr() : "", result) << c.why;
            EXPECT_EQ(app.calculator.map_subnets == map, !history) << c.why << ": the map is undone when it can be";
            EXPECT_EQ(app.calculator.undo_stack.size(), history ? depth - 1 : depth) << c.why;

            h.key(GLFW_KEY_Y, true);
            EXPECT_EQ(c.input(app), c.text) << c.why << ", history " << history;
            EXPECT_EQ(app.calculator.map_subnets, map) << c.why;
        }
    }
}

TEST(Language, ChangeEmptiesTheKeysAndRebuildsFonts) {
    Harness h;
    h.frame();
    CidrovaApp& app = h.app();
    app.calculator.key = "a";
    app.calculator.enumeration_key = "b";
    app.vlsm.key = "c";
    app.supernet.key = "d";
    app.overlap.key = "e";
    h.click("toolbar/lang");
    ASSERT_TRUE(h.has("lang:th"));
    // The list scrolls; bring Thai into view first.
    for (int i = 0; i < 20 && h.rect("lang:th").max.y > h.rect("toolbar/lang_popup").max.y; ++i) {
        h.move_mouse(h.rect("toolbar/lang_popup").centre());
        h.scroll(-1);
    }
    h.click("lang:th");
    EXPECT_EQ(app.lang, Lang::Th);
    // The calculator page shown rebuilt its key at once; the other pages'
    // keys stay empty until they are shown.
    EXPECT_NE(app.calculator.key, "a");
    EXPECT_NE(app.calculator.enumeration_key, "b");
    EXPECT_EQ(app.vlsm.key, "");
    EXPECT_EQ(app.supernet.key, "");
    EXPECT_EQ(app.overlap.key, "");
    h.frame();
    EXPECT_TRUE(h.shows(strings_for(Lang::Th).hint_enter_address));
    // Every character of the Thai record is in the atlas now.
    ImFont* f = font(FontFamily::Proportional, 13);
    for (const char* text : {strings_for(Lang::Th).status_ready, strings_for(Lang::Th).mode_calculator}) {
        for (const char* c = text; *c;) {
            unsigned int cp = 0;
            c += ImTextCharFromUtf8(&cp, c, nullptr);
            EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr) << std::hex << cp;
        }
    }
}

// Every byte of two styles but the padding after ImGuiStyle's three bools,
// which a copy need not keep.
bool same_style(const ImGuiStyle& a, const ImGuiStyle& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    constexpr std::size_t hole = offsetof(ImGuiStyle, AntiAliasedFill) + sizeof(bool);
    constexpr std::size_t after = offsetof(ImGuiStyle, CurveTessellationTol);
    return std::memcmp(x, y, hole) == 0 && std::memcmp(x + after, y + after, sizeof(ImGuiStyle) - after) == 0;
}

TEST(Theme, SwitchingBackAndForthGivesIdenticalStyle) {
    Harness h;
    h.frame();
    const ImGuiStyle dark = ImGui::GetStyle();
    const Strings& s = strings_for(Lang::En);
    h.click(std::string("segment:") + s.theme_light);
    EXPECT_EQ(h.app().theme, Theme::Light);
    const ImGuiStyle light = ImGui::GetStyle();
    EXPECT_FALSE(same_style(dark, light));
    EXPECT_EQ(ImGui::GetColorU32(ImGuiCol_TextDisabled), to_imgui(palette_for(Theme::Light).hint_text));
    h.click(std::string("segment:") + s.theme_dark);
    h.click(std::string("segment:") + s.theme_light);
    h.click(std::string("segment:") + s.theme_dark);
    EXPECT_TRUE(same_style(dark, ImGui::GetStyle()));
    EXPECT_EQ(ImGui::GetColorU32(ImGuiCol_TextDisabled), to_imgui(palette_for(Theme::Dark).hint_text));
}

TEST(Theme, PremultipliedColoursOverTheirBackdrop) {
    // What the renderer's premultiplied blending gives: the colour plus the
    // backdrop times one minus alpha, each channel at most 255. ImGui's
    // straight-alpha style entries get these opaque results.
    struct Case {
        Rgba top, backdrop, want;
        const char* why;
    };
    const Palette& dark = palette_for(Theme::Dark);
    const Palette& light = palette_for(Theme::Light);
    const Case cases[] = {
        {dark.selection_fill, dark.text_field_fill, rgb(0x5BAAFF), "dark selected text: blue past its alpha"},
        {dark.selection_fill, dark.group_fill, rgb(0x55A4FF), "dark chosen list entry"},
        {light.selection_fill, light.text_field_fill, rgb(0x9FB7DB), "light selected text"},
        {dark.row_selected, dark.group_fill, rgb(0x5FAEFF), "dark selected row"},
        {rgb(0x123456), rgb(0xFFFFFF), rgb(0x123456), "opaque covers"},
        {Rgba{0, 0, 0, 0}, rgb(0x2A2A2A), rgb(0x2A2A2A), "transparent shows the backdrop"},
    };
    for (const Case& c : cases) {
        const Rgba got = over(c.top, c.backdrop);
        EXPECT_EQ(to_imgui(got), to_imgui(c.want)) << c.why;
    }
    // ImGui's style holds them, not an un-premultiplied approximation.
    Harness h;
    h.frame();
    EXPECT_EQ(ImGui::GetColorU32(ImGuiCol_TextSelectedBg), to_imgui(rgb(0x5BAAFF)));
    EXPECT_EQ(ImGui::GetColorU32(ImGuiCol_Header), to_imgui(rgb(0x55A4FF)));
}

TEST(WidgetStates, TextFillAndOutlineColoursInBothThemes) {
    // ImGui 1.86 has no style entries for these: idle fields and the
    // language box write in `widget_text` (ImGui's text colour is the
    // labels' `strong_text`), the box's face takes `widget_hover_fill` under
    // the pointer, a pressed button's text is white, and a focused field
    // has a 2-point `accent` outline.
    for (const Theme theme : {Theme::Dark, Theme::Light}) {
        const char* name = theme == Theme::Dark ? "dark" : "light";
        TempDir dir;
        Harness h({std::nullopt, dir.write("cidrova.ini", theme == Theme::Dark ? "theme=Dark" : "theme=Light")}, TALL);
        enter(h, "192.168.1.130", "24", "26");
        const Palette& p = palette_for(theme);
        const ImU32 widget_text = colour_of(p.widget_text);
        const ImU32 strong_text = colour_of(p.strong_text);

        const auto field = h.rect("calculator/address");
        const float field_mid = (field.min.y + field.max.y) * 0.5f;
        const auto in_field = colours_along(ImVec2(field.min.x + 4, field_mid), 60);
        EXPECT_TRUE(in_field.count(widget_text)) << name << ": field text";
        EXPECT_FALSE(in_field.count(strong_text)) << name << ": field text";

        const auto lang = h.rect("toolbar/lang");
        const float lang_mid = (lang.min.y + lang.max.y) * 0.5f;
        auto on_face = colours_along(ImVec2(lang.min.x + 4, lang_mid), 60);
        EXPECT_TRUE(on_face.count(widget_text)) << name << ": language box text";
        EXPECT_FALSE(on_face.count(strong_text)) << name << ": language box text";
        EXPECT_EQ(colour_at(ImVec2(lang.min.x + 30, lang.min.y + 4)), colour_of(p.widget_fill)) << name;
        h.move_mouse(lang.centre());
        EXPECT_EQ(colour_at(ImVec2(lang.min.x + 30, lang.min.y + 4)), colour_of(p.widget_hover_fill))
            << name << ": language box under the pointer";

        // The Export button, held down: accent fill, white text.
        const auto button = h.rect("calculator/export");
        const ImVec2 text_row(button.min.x, (button.min.y + button.max.y) * 0.5f);
        ImGuiIO& io = ImGui::GetIO();
        h.move_mouse(button.centre());
        EXPECT_FALSE(colours_along(text_row, button.max.x - button.min.x).count(colour_of(WHITE))) << name;
        io.MouseDown[0] = true;
        h.frames(2);
        const auto pressed = colours_along(text_row, button.max.x - button.min.x);
        EXPECT_TRUE(pressed.count(colour_of(WHITE))) << name << ": pressed button text";
        EXPECT_TRUE(pressed.count(colour_of(p.accent))) << name << ": pressed button fill";
        EXPECT_FALSE(pressed.count(widget_text)) << name << ": pressed button text";
        h.move_mouse(ImVec2(4, 4));  // let go away from the button: no export
        io.MouseDown[0] = false;
        h.frames(2);

        // Focus: an outline over the field's edge (its exact width shows
        // only in pixels: the look test under Xvfb reads them).
        const ImVec2 edge(field.min.x + 30, field.min.y + 1);
        EXPECT_NE(colour_at(edge), colour_of(p.accent)) << name;
        h.click("calculator/address");
        EXPECT_EQ(colour_at(edge), colour_of(p.accent)) << name << ": focus outline";
        EXPECT_TRUE(colours_along(ImVec2(field.min.x + 4, field_mid), 60).count(widget_text)) << name << ": focused";
    }
}

TEST(Fit, FollowsContentAfterTwoEqualFramesWithinLimits) {
    Harness h;
    // Little content: the wanted height is the 400-point minimum; the
    // request comes on the second frame that wants it.
    h.frame();
    EXPECT_TRUE(h.shell().requests.empty());
    h.frame();
    ASSERT_EQ(h.shell().requests.size(), 1u);
    EXPECT_FLOAT_EQ(h.shell().requests[0].y, 400);
    EXPECT_FLOAT_EQ(h.shell().requests[0].x, 800);
    h.resize(ImVec2(800, 400));
    h.frames(3);
    EXPECT_EQ(h.shell().requests.size(), 1u) << "at the wanted height nothing more is asked";
    // Within 8 points nothing is asked either.
    h.resize(ImVec2(800, 407));
    h.frames(3);
    EXPECT_EQ(h.shell().requests.size(), 1u);
}

TEST(Fonts, InterfaceSymbolsHaveGlyphs) {
    Harness h;
    h.frame();
    ImFont* f = font(FontFamily::Proportional, 12);
    // ☀ ⚠ ✅ directly; 🌙 and 📂 through their private-use stand-ins.
    for (const unsigned c : {0x2600u, 0x26A0u, 0x2705u, 0xE000u, 0xE001u, 0x00D7u}) {
        EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << c;
    }
    EXPECT_EQ(display_text("\xF0\x9F\x8C\x99 Dark"), "\xEE\x80\x80 Dark");
    EXPECT_EQ(display_text("plain"), "plain");
}

// The idle frame loop sleeps until the caret next shows or hides: nothing
// to wait for without a focused field, and ImGui's own blink (0.8 s on,
// 0.4 s off, on at once after a keystroke) with one.
TEST(IdleLoop, WaitsForTheCaretOfTheFocusedFieldOnly) {
    TempDir dir;
    Harness h({std::nullopt, dir.path() / "cidrova.ini"});
    h.frames(3);
    EXPECT_FALSE(seconds_until_caret_blinks()) << "no field focused";

    h.type_into("calculator/address", "10.0.0.1");
    ASSERT_TRUE(seconds_until_caret_blinks()) << "the address field is focused";
    ImGuiInputTextState& state = ImGui::GetCurrentContext()->InputTextState;
    const struct {
        float anim;
        double wait;
        const char* why;
    } cases[] = {
        {-0.3f, 1.1, "just typed: on for 0.3 s more than a blink"},
        {0.0f, 0.8, "the start of a blink"},
        {0.5f, 0.3, "on, 0.3 s before it hides"},
        {0.9f, 0.3, "off, 0.3 s before it shows"},
        {2.5f, 0.7, "a later blink, on again since 2.4 s"},
    };
    for (const auto& c : cases) {
        state.CursorAnim = c.anim;
        const auto wait = seconds_until_caret_blinks();
        ASSERT_TRUE(wait) << c.why;
        EXPECT_NEAR(*wait, c.wait, 1e-5) << c.why;
    }

    ImGui::GetIO().ConfigInputTextCursorBlink = false;
    EXPECT_FALSE(seconds_until_caret_blinks()) << "a caret that does not blink needs no frames";
    ImGui::GetIO().ConfigInputTextCursorBlink = true;
    h.click("segment:IPv6");
    h.frames(2);
    EXPECT_FALSE(seconds_until_caret_blinks()) << "the field lost focus";
}

// A loaded file of every ideograph of U+4E00-U+9FFF: the first ones are
// added to the atlas, at most MAX_TYPED_CHARS of them (all 20,992 took
// seconds to rasterise, in one frame, into a texture taller than graphics
// cards take).
TEST(Fonts, TypedCharactersAreAddedUpToTheLimit) {
    Harness h;
    h.frame();
    const auto ideographs = [] {
        ImFont* f = font(FontFamily::Monospace, 13);
        std::size_t n = 0;
        for (unsigned cp = 0x4E00; cp <= 0x9FFF; ++cp) n += f->FindGlyphNoFallback(static_cast<ImWchar>(cp)) != nullptr;
        return n;
    };
    const std::size_t before = ideographs();  // those of the language menu
    std::string text;
    for (char32_t cp = 0x4E00; cp <= 0x9FFF; ++cp) append_utf8(text, cp);
    fonts_note_text(text);
    h.frame();
    const std::size_t found = ideographs();
    if (found == 0) GTEST_SKIP() << "no CJK font on this system";
    ImFont* f = font(FontFamily::Monospace, 13);
    EXPECT_NE(f->FindGlyphNoFallback(0x4E00), nullptr) << "the first characters are added";
    EXPECT_GT(found, before);
    EXPECT_LE(found, before + MAX_TYPED_CHARS);
    EXPECT_LE(ImGui::GetIO().Fonts->TexHeight, 16384);
    // Characters noted later, past the limit, are not added.
    fonts_note_text("\xEA\xB0\x80");  // U+AC00
    h.frame();
    EXPECT_EQ(f->FindGlyphNoFallback(0xAC00), nullptr);
}

}  // namespace
}  // namespace cidrova::testing
