// The Plan page in the real application, driven as a user drives it: a
// spreadsheet's plan opened from the command line, a block renamed and a
// /26 added under a container, saved with Control+S, and the file changed
// in exactly those rows; the questions before unsaved changes are lost, for
// an autosave a crash left and for a file another program changed; blocks
// added from the VLSM page; the buttons that cannot act drawn disabled; the
// findings of rows outside the tree listed by line.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator_helpers.hpp"
#include "harness.hpp"
#include "io/recovery.hpp"
#include "temp_dir.hpp"

namespace cidrova::testing {
namespace {

// European Excel's CSV: semicolons, a byte-order mark, CRLF, address and
// mask apart, and a note with a line break inside its quotes.
const std::string SHEET =
    "\xEF\xBB\xBFSite;Subnet;Mask;VLAN;Name;Notes\r\n"
    "HQ;10.0.0.0;255.255.0.0;;Campus;Main site\r\n"
    "HQ;10.0.1.0;255.255.255.0;10;Servers;\"Rack A\r\nand rack B\"\r\n"
    "HQ;10.0.2.0;255.255.255.0;20;Clients;\r\n"
    "Branch;10.1.0.0;255.255.0.0;;Branch;\r\n";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The visible row of the table that shows a network.
std::optional<std::size_t> row_of(const CidrovaApp& app, const std::string& network) {
    for (std::size_t r = 0; r < app.plan.view.visible.size(); ++r) {
        const PlanLine& l = plan_page::visible_line(app.plan, r);
        const Subnet& n = l.kind == PlanLine::Kind::Free ? l.free : app.plan.doc.plan.network(l.node);
        if (n.cidr() == network) return r;
    }
    return std::nullopt;
}

std::unique_ptr<Harness> with_plan(const std::filesystem::path& file, const std::filesystem::path& cache = {},
                                   const std::filesystem::path& settings = {}) {
    StartupEnvironment env;
    env.open = file;
    if (!cache.empty()) env.cache = cache;
    if (!settings.empty()) env.settings = settings;
    auto h = std::make_unique<Harness>(env, ImVec2(1000, 800));
    h->frames(3);
    return h;
}

TEST(PlanPanel, RenameAndAddUnderAContainerChangeThoseRowsOnly) {
    TempDir dir;
    const auto file = dir.write("sheet.csv", SHEET);
    auto h = with_plan(file);
    CidrovaApp& app = h->app();
    ASSERT_EQ(app.calc_mode, CalcMode::Plan) << "a file named on the command line opens on the Plan page";
    EXPECT_TRUE(h->shows("sheet.csv"));
    EXPECT_TRUE(h->shows("Rack A") && !h->shows("and rack B")) << "a cell's line break is not drawn into the next row";
    EXPECT_EQ(app.window_title(), "sheet.csv \xE2\x80\x94 Cidrova");
    EXPECT_TRUE(h->has("plan/redo") && !h->has("plan/copy_link"))
        << "a desktop window has no address to put a plan in: no Copy Link";

    // Rename Clients.
    const auto clients = row_of(app, "10.0.2.0/24");
    ASSERT_TRUE(clients);
    h->click("plan/row/" + std::to_string(*clients));
    ASSERT_TRUE(h->has("plan/field/name"));
    h->type_into("plan/field/name", "Desktops");
    h->key(GLFW_KEY_ENTER);
    h->frames(2);
    EXPECT_EQ(app.window_title(), "*sheet.csv \xE2\x80\x94 Cidrova") << "the unsaved mark";

    // The next free /26 of the campus, named.
    const auto campus = row_of(app, "10.0.0.0/16");
    ASSERT_TRUE(campus);
    h->click("plan/row/" + std::to_string(*campus));
    h->type_into("plan/add_prefix", "26");
    h->type_into("plan/add_name", "Printers");
    h->click("plan/add");
    EXPECT_FALSE(app.plan.error) << app.plan.error.value_or("");
    EXPECT_TRUE(row_of(app, "10.0.0.0/26")) << "the first free /26 of 10.0.0.0/16";

    h->key(GLFW_KEY_S, true);
    h->frames(2);
    EXPECT_FALSE(plan_page::unsaved(app.plan));
    const std::vector<std::string> before = lines_of(SHEET), after = lines_of(dir.read("sheet.csv"));
    ASSERT_EQ(after.size(), before.size() + 1);
    // The new row goes after the campus's last row; the renamed one keeps
    // its cells, its delimiter and its line end; nothing else moves.
    const std::vector<std::string> want = {
        before[0], before[1], before[2], before[3],
        "HQ;10.0.2.0;255.255.255.0;20;Desktops;\r",
        ";10.0.0.0;255.255.255.192;;Printers;\r",
        before[5],
    };
    EXPECT_EQ(after, want);
}

// The buttons of the page that do nothing until there is something to do
// (Undo with no edit, Split with no block selected) say so in the disabled
// text colour, and do not light up under a press; the others write in the
// widgets' colour.
TEST(PlanPanel, ButtonsThatCannotActAreDrawnDisabled) {
    for (const Theme theme : {Theme::Dark, Theme::Light}) {
        const char* name = theme == Theme::Dark ? "dark" : "light";
        TempDir dir;
        const auto file = dir.write("sheet.csv", SHEET);
        auto h = with_plan(file, {}, dir.write("cidrova.ini", theme == Theme::Dark ? "theme=Dark" : "theme=Light"));
        const Palette& p = palette_for(theme);
        const auto text_colours = [&](const std::string& button) {
            const probe::ItemRect r = h->rect(button);
            return colours_along(ImVec2(r.min.x, (r.min.y + r.max.y) * 0.5f), r.max.x - r.min.x);
        };
        const auto drawn = [&](const std::string& button, bool enabled) {
            const std::set<ImU32> c = text_colours(button);
            return c.count(colour_of(enabled ? p.widget_text : p.disabled_text)) == 1 &&
                   c.count(colour_of(enabled ? p.disabled_text : p.widget_text)) == 0;
        };
        struct Case {
            const char* button;
            bool enabled;
        };
        // A plan just opened, nothing selected.
        for (const Case& c : std::initializer_list<Case>{{"plan/new", true},
                                                         {"plan/save", true},
                                                         {"plan/undo", false},
                                                         {"plan/redo", false},
                                                         {"plan/add", false},
                                                         {"plan/add_network", false},
                                                         {"plan/split", false},
                                                         {"plan/delete", false},
                                                         {"plan/delete_all", false}}) {
            EXPECT_TRUE(drawn(c.button, c.enabled))
                << name << ": " << c.button << (c.enabled ? " enabled" : " disabled");
        }

        // Held down, a disabled button keeps its look: no accent fill, its
        // text still in the disabled colour (not the white of a press).
        ImGuiIO& io = ImGui::GetIO();
        h->move_mouse(h->rect("plan/redo").centre());
        io.MouseDown[0] = true;
        h->frames(2);
        EXPECT_FALSE(text_colours("plan/redo").count(colour_of(p.accent))) << name << ": pressed Redo";
        EXPECT_TRUE(drawn("plan/redo", false)) << name << ": pressed Redo";
        io.MouseDown[0] = false;
        h->frames(2);

        // A block selected, then deleted: what acts on a block and Undo wake up.
        h->click("plan/row/" + std::to_string(*row_of(h->app(), "10.1.0.0/16")));
        for (const char* b : {"plan/add", "plan/split", "plan/delete", "plan/delete_all"}) {
            EXPECT_TRUE(drawn(b, true)) << name << ": " << b << " with a block selected";
        }
        h->click("plan/delete");
        h->frame();
        EXPECT_TRUE(drawn("plan/undo", true)) << name << ": Undo after an edit";
        EXPECT_TRUE(drawn("plan/redo", false)) << name << ": Redo after an edit";
    }
}

// A row the tree has no place for (one without a network) has its finding
// counted on the title's row and listed under it, by its line of the file,
// in the warning colour of the table's marks; a sheet with many such rows
// lists the first few and an ellipsis.
TEST(PlanPanel, FindingsOfRowsOutsideTheTreeAreListedByLine) {
    TempDir dir;
    const Palette& p = palette_for(Theme::Dark);
    // Line 7, after the quoted note's two lines.
    auto h = with_plan(dir.write("sheet.csv", SHEET + "HQ;;;;Printers;\r\n"));
    const std::string line = "Line 7: a row without a network";
    ASSERT_TRUE(h->has("text:" + line)) << h->drawn_text();
    EXPECT_TRUE(h->has("text:Errors: 0, warnings: 1"));
    const probe::ItemRect r = h->rect("text:" + line);
    const ImVec2 middle(r.min.x, (r.min.y + r.max.y) * 0.5f);
    EXPECT_TRUE(colours_along(middle, r.max.x - r.min.x).count(colour_of(p.warning))) << "the warning colour";
    EXPECT_LT(r.max.y, h->rect("plan/new").min.y) << "under the count, above the file's buttons";
    EXPECT_FALSE(h->has("plan/loose_more"));

    std::string many = SHEET;
    for (int i = 0; i < 40; ++i) many += "HQ;;;;Spare " + std::to_string(i) + ";\r\n";
    h.reset();
    h = with_plan(dir.write("many.csv", many));
    for (int l = 7; l < 12; ++l) {
        EXPECT_TRUE(h->has("text:Line " + std::to_string(l) + ": a row without a network")) << l;
    }
    EXPECT_FALSE(h->has("text:Line 12: a row without a network"));
    EXPECT_TRUE(h->has("plan/loose_more")) << "an ellipsis for the other 35";
    EXPECT_TRUE(h->has("text:Errors: 0, warnings: 40"));
}

TEST(PlanPanel, UnsavedChangesAreAskedAboutBeforeTheyAreLost) {
    TempDir dir;
    const auto file = dir.write("sheet.csv", SHEET);
    auto h = with_plan(file);
    CidrovaApp& app = h->app();
    h->click("plan/row/" + std::to_string(*row_of(app, "10.1.0.0/16")));
    h->click("plan/delete");
    ASSERT_TRUE(plan_page::unsaved(app.plan));

    // New: Cancel keeps the plan, Discard drops it. (A question takes a
    // frame to find its size before its buttons stay where they are.)
    h->click("plan/new");
    h->frames(2);
    ASSERT_TRUE(h->has("prompt/cancel"));
    h->click("prompt/cancel");
    h->frame();
    EXPECT_FALSE(h->has("prompt"));
    EXPECT_TRUE(plan_page::unsaved(app.plan));
    h->key(GLFW_KEY_N, true);
    h->frames(2);
    h->click("prompt/discard");
    EXPECT_FALSE(plan_page::unsaved(app.plan));
    EXPECT_FALSE(app.plan.doc.path) << "a new plan";
    EXPECT_EQ(dir.read("sheet.csv"), SHEET) << "the file is as it was";

    // The window's close button with unsaved changes: asked first; Save on
    // a plan without a file asks for a name, then lets the window close.
    h->click("plan/network");
    h->type_into("plan/network", "192.168.0.0/24");
    h->click("plan/add_network");
    ASSERT_TRUE(plan_page::unsaved(app.plan));
    EXPECT_FALSE(app.may_close());
    h->frames(3);
    ASSERT_TRUE(h->has("prompt/save"));
    h->dialog_answers.push_back(dir.path() / "new.csv");
    h->click("prompt/save");
    EXPECT_TRUE(app.wants_close);
    EXPECT_EQ(lines_of(dir.read("new.csv")).back(), "192.168.0.0/24,,,,,,,");
}

TEST(PlanPanel, AFileChangedOnDiskIsOfferedForReload) {
    TempDir dir;
    const auto file = dir.write("sheet.csv", SHEET);
    auto h = with_plan(file);
    CidrovaApp& app = h->app();
    dir.write("sheet.csv", SHEET + "DC;10.9.0.0;255.255.0.0;;DC;\r\n");
    h->frames(90);  // the file is looked at once a second
    h->frames(2);
    ASSERT_TRUE(h->has("prompt/reload"));
    h->click("prompt/reload");
    EXPECT_TRUE(row_of(app, "10.9.0.0/16"));
    EXPECT_FALSE(plan_page::unsaved(app.plan));
}

// An idle window sleeps until an event, but not past the plan's work: the
// look at its file while the page is shown, the autosave while changes are
// unsaved; with neither, it sleeps as long as no event comes.
TEST(PlanPanel, AnIdleWindowWakesForThePlansWork) {
    TempDir dir;
    const auto file = dir.write("sheet.csv", SHEET);
    auto h = with_plan(file, dir.path() / "cache");
    CidrovaApp& app = h->app();
    const auto wait = [&] { return plan_page::seconds_until_work(app.plan, ImGui::GetTime(), true); };
    ASSERT_TRUE(wait());
    EXPECT_LE(*wait(), plan_page::DISK_CHECK_INTERVAL) << "the file is looked at";
    EXPECT_FALSE(plan_page::seconds_until_work(app.plan, ImGui::GetTime(), false)) << "not while another page is shown";
    // A first change is autosaved at once; the next one after the interval,
    // which the window wakes for.
    h->click("plan/row/" + std::to_string(*row_of(app, "10.1.0.0/16")));
    h->click("plan/delete");
    ASSERT_TRUE(app.plan.autosave.file);
    EXPECT_FALSE(plan_page::seconds_until_work(app.plan, ImGui::GetTime(), false)) << "written: nothing left to do";
    h->click("plan/row/" + std::to_string(*row_of(app, "10.0.2.0/24")));
    h->click("plan/delete");
    const auto due = plan_page::seconds_until_work(app.plan, ImGui::GetTime(), false);
    ASSERT_TRUE(due) << "the second change's autosave is due";
    EXPECT_GT(*due, 0);
    EXPECT_LE(*due, plan_page::AUTOSAVE_INTERVAL);
}

TEST(PlanPanel, AnAutosaveACrashLeftIsOfferedAtTheStart) {
    TempDir dir;
    const auto file = dir.write("sheet.csv", SHEET);
    const auto cache = dir.path() / "cache";
    {
        // A window that made a change and autosaved it, then died.
        auto h = with_plan(file, cache);
        h->click("plan/row/" + std::to_string(*row_of(h->app(), "10.1.0.0/16")));
        h->click("plan/delete");
        plan_page::autosave(h->app().plan, 1e9);
        ASSERT_TRUE(h->app().plan.autosave.file);
        // Its autosave names a process that no longer runs.
        h->app().plan.autosave.file.reset();
    }
    StartupEnvironment env;
    env.cache = cache;
    auto h = std::make_unique<Harness>(env, ImVec2(1000, 800));
    h->frames(3);
    if (!h->has("prompt/restore")) GTEST_SKIP() << "the autosave still names this test's own process";
    EXPECT_EQ(h->app().calc_mode, CalcMode::Plan);
    h->click("prompt/restore");
    EXPECT_FALSE(row_of(h->app(), "10.1.0.0/16")) << "the deleted block stays deleted";
    EXPECT_TRUE(plan_page::unsaved(h->app().plan));
    EXPECT_EQ(dir.read("sheet.csv"), SHEET);
}

TEST(PlanPanel, VlsmResultsGoIntoThePlanWithTheirNames) {
    Harness h({}, ImVec2(1000, 800));
    CidrovaApp& app = h.app();
    app.calc_mode = CalcMode::Vlsm;
    app.vlsm.address_input = "10.0.0.0";
    app.vlsm.prefix_input = "24";
    app.vlsm.rows = {{"Lab", "50"}, {"Office", "20"}};
    h.frames(3);
    h.click("vlsm/add_to_plan");
    h.frames(2);
    EXPECT_EQ(app.calc_mode, CalcMode::Plan);
    EXPECT_TRUE(h.shows("Lab"));
    EXPECT_TRUE(h.shows("Office"));
    EXPECT_TRUE(row_of(app, "10.0.0.0/26"));
    EXPECT_TRUE(row_of(app, "10.0.0.64/27"));
    // One step of undo takes both away.
    h.key(GLFW_KEY_Z, true);
    EXPECT_TRUE(app.plan.view.visible.empty());
}

}  // namespace
}  // namespace cidrova::testing
