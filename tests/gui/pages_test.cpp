// The list of pages against the window: every row names a page the
// toolbar, the shortcuts and the settings file can tell apart, and every
// page forgets what it worded when the language changes. A page added to
// the list without inputs here fails, so that its language switch is
// checked too.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "harness.hpp"
#include "io/settings.hpp"
#include "pages.hpp"
#include "temp_dir.hpp"
#include "text/list_reader.hpp"

namespace cidrova::testing {
namespace {

TEST(Pages, RowsTellThePagesApart) {
    std::set<std::string_view> names;
    std::set<int> digits = {IPV4_SHORTCUT_DIGIT, IPV6_SHORTCUT_DIGIT};
    std::set<std::string> labels;
    for (std::size_t i = 0; i < PAGES.size(); ++i) {
        const Page& page = PAGES[i];
        EXPECT_EQ(static_cast<std::size_t>(page.mode), i) << page.settings_name << ": rows in the order of CalcMode";
        EXPECT_TRUE(names.insert(page.settings_name).second) << page.settings_name << " twice";
        EXPECT_TRUE(digits.insert(page.shortcut_digit).second) << page.settings_name << ": its digit is taken";
        EXPECT_TRUE(page.shortcut_digit >= 0 && page.shortcut_digit <= 9) << page.settings_name;
        EXPECT_TRUE(page.update && page.show && page.forget_texts && page.text_bytes) << page.settings_name;
        EXPECT_EQ(page_of(page.mode).settings_name, page.settings_name);
        EXPECT_EQ(page_from_settings_name(page.settings_name), page.mode);
        for (std::size_t l = 0; l < LANG_COUNT; ++l) {
            const Strings& s = strings_for(static_cast<Lang>(l));
            EXPECT_TRUE(labels.insert(std::string(lang_code(static_cast<Lang>(l))) + ":" + s.*page.label).second)
                << page.settings_name << ": its label is another page's in " << lang_code(static_cast<Lang>(l));
        }
    }
    // Names are read back exactly: another case is no page.
    EXPECT_EQ(page_from_settings_name("VLSM"), std::nullopt);
    EXPECT_EQ(page_from_settings_name("sets"), std::nullopt);
    EXPECT_EQ(page_from_settings_name(""), std::nullopt);
    // The browser's page keeps exactly these digits from the browser.
    std::string want;
    for (const int d : digits) want += static_cast<char>('0' + d);
    EXPECT_EQ(shortcut_digits(), want);
}

TEST(Pages, SettingsKeepThePageAndTheTheme) {
    for (const Page& page : PAGES) {
        for (const Theme theme : {Theme::Light, Theme::Dark}) {
            Harness h;
            h.app().calc_mode = page.mode;
            h.app().theme = theme;
            const StoredChoices back = read_choices(h.app().settings_text());
            EXPECT_EQ(page_from_settings_name(back.page), page.mode) << page.settings_name;
            EXPECT_EQ(theme_from_name(back.theme), theme) << page.settings_name;
        }
    }
    EXPECT_EQ(theme_from_name("light"), std::nullopt);
}

// Inputs that make each page word a result or an error.
struct PageInputs {
    CalcMode mode;
    std::function<void(CidrovaApp&)> fill;
};

const PageInputs INPUTS[] = {
    {CalcMode::Calculator, [](CidrovaApp& a) { a.calculator.address_input = "10.0.0.300"; }},
    {CalcMode::Vlsm,
     [](CidrovaApp& a) {
         a.vlsm.address_input = "10.0.0.0";
         a.vlsm.prefix_input = "24";
         a.vlsm.rows = {{"Lab", "9999"}};
     }},
    {CalcMode::Supernet, [](CidrovaApp& a) { a.supernet.input = "10.0.0.0/8\n10.0.0.0/33"; }},
    {CalcMode::Overlap, [](CidrovaApp& a) { a.overlap.input = "10.0.0.0/8\n10.0.0.0/16\n192.168.1.0/24"; }},
    {CalcMode::Sets,
     [](CidrovaApp& a) {
         a.sets.input_a = "10.0.0.0/8";
         a.sets.input_b = "10.1.0.0/16\n10.0.0.300/8";
     }},
    {CalcMode::Plan,
     [](CidrovaApp& a) {
         // A container with free space and a block twice: a finding.
         a.plan.doc.plan = Plan::load("prefix,name\n10.0.0.0/16,HQ\n10.0.1.0/24,Lab\n10.0.1.0/24,Lab\n").value();
         ++a.plan.revision;
     }},
};

// After a change of language a page shows what a window started in that
// language shows for the same inputs.
TEST(Pages, ALanguageSwitchRewordsEveryPage) {
    for (const Page& page : PAGES) {
        const PageInputs* inputs = nullptr;
        for (const PageInputs& in : INPUTS) {
            if (in.mode == page.mode) inputs = &in;
        }
        if (inputs == nullptr) {
            ADD_FAILURE() << page.settings_name << ": give the page inputs here";
            continue;
        }
        Harness switched({std::string("en_GB.UTF-8"), std::nullopt});
        switched.app().calc_mode = page.mode;
        inputs->fill(switched.app());
        switched.frames(3);
        const std::string english = switched.drawn_text();
        switched.click("toolbar/lang");
        switched.click("lang:de");
        switched.frames(3);
        // What the harness read is the last frame's, of whichever window
        // drew last.
        const std::string after_switch = switched.drawn_text();

        Harness german({std::string("de_DE.UTF-8"), std::nullopt});
        german.app().calc_mode = page.mode;
        inputs->fill(german.app());
        german.frames(3);
        EXPECT_NE(german.drawn_text(), english) << page.settings_name << ": the inputs word nothing";
        EXPECT_EQ(after_switch, german.drawn_text()) << page.settings_name;
    }
}

// A list loaded from a file names the file and the line of its first
// invalid line, under the field and on the status bar, as cidrova-cli does;
// once the text is edited it names no file any more.
TEST(Pages, AnInvalidLineOfALoadedFileIsNamedByFileAndLine) {
    TempDir dir;
    const auto file = dir.write("routes.txt", "10.0.0.0/8\n10.1.0.0/16\n10.0.0.300/24\n");
    const struct {
        CalcMode mode;
        const char* load;
        std::string& (*input)(CidrovaApp&);
        const char* prefix;  // what the page's sentence starts with
    } cases[] = {
        {CalcMode::Supernet, "supernet/load", [](CidrovaApp& a) -> std::string& { return a.supernet.input; }, ""},
        {CalcMode::Overlap, "overlap/load", [](CidrovaApp& a) -> std::string& { return a.overlap.input; }, ""},
        {CalcMode::Sets, "sets/load_b", [](CidrovaApp& a) -> std::string& { return a.sets.input_b; }, "B"},
    };
    const Strings& s = strings_for(Lang::En);
    for (const auto& c : cases) {
        Harness h({}, ImVec2(1000, 800));
        h.app().calc_mode = c.mode;
        h.frame();
        h.dialog_answers.push_back(file);
        h.click(c.load);
        h.frames(3);
        const auto said = page_of(c.mode).status(h.app());
        ASSERT_TRUE(said) << page_of(c.mode).settings_name;
        EXPECT_NE(said->text.find("routes.txt:3: "), std::string::npos) << said->text;
        EXPECT_TRUE(said->is_error);
        EXPECT_TRUE(h.shows(said->text)) << "under the field";
        if (*c.prefix) {
            EXPECT_TRUE(said->text.starts_with(fill(s.err_in_list, c.prefix, ""))) << said->text;
        }

        c.input(h.app()) += "\n";  // an edit: the text is no longer the file's
        h.frames(2);
        EXPECT_FALSE(page_of(c.mode).status(h.app())) << page_of(c.mode).settings_name;
        EXPECT_FALSE(h.shows("routes.txt:3:")) << page_of(c.mode).settings_name;
    }
}

}  // namespace
}  // namespace cidrova::testing
