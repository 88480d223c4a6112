// The VLSM page on the real CidrovaApp: planning from the typed texts, the
// order of its checks and their error texts, the rows and their buttons,
// the result groups and the export.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "cidrova/vlsm.hpp"
#include "panel_fixture.hpp"
#include "text/export_format.hpp"
#include "widgets/vlsm_panel.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

struct Page {
    std::unique_ptr<Harness> h = on_page(CalcMode::Vlsm);
    CidrovaApp& app() { return h->app(); }
    void set(std::string address, std::string prefix, std::vector<VlsmRow> rows) {
        app().vlsm.address_input = std::move(address);
        app().vlsm.prefix_input = std::move(prefix);
        app().vlsm.rows = std::move(rows);
        h->frame();
    }
};

TEST(VlsmPanel, TypedPlanShowsAllocationsFreeSpaceAndMap) {
    Page page;
    Harness& h = *page.h;
    h.type_into("vlsm/address", "192.168.1.0");
    h.type_into("vlsm/prefix", "24");
    h.click("vlsm/add");
    h.click("vlsm/add");
    const std::pair<const char*, const char*> rows[] = {{"A", "50"}, {"B", "20"}, {"C", "10"}};
    for (std::size_t i = 0; i < 3; ++i) {
        h.type_into("vlsm/row/" + std::to_string(i) + "/name", rows[i].first);
        h.type_into("vlsm/row/" + std::to_string(i) + "/hosts", rows[i].second);
    }
    h.frame();

    ASSERT_TRUE(page.app().vlsm.result.has_value()) << page.app().vlsm.error.value_or("");
    EXPECT_FALSE(page.app().vlsm.error.has_value());
    // Every cell of the table as the user reads it, row by row.
    for (const char* cell : {"A", "50", "192.168.1.0", "/26", "62", "12",     //
                             "B", "20", "192.168.1.64", "/27", "30", "10",    //
                             "C", "192.168.1.96", "/28", "14", "4",           //
                             "Name", "Required", "Network", "Prefix", "Usable", "Waste"}) {
        EXPECT_TRUE(h.shows(cell)) << cell;
    }
    EXPECT_TRUE(h.shows("192.168.1.112/28 (16 addresses)"));
    EXPECT_TRUE(h.shows("192.168.1.128/25 (128 addresses)"));
    // Rows one under another, in the order of the requirements.
    EXPECT_LT(h.rect("text:192.168.1.0").min.y, h.rect("text:192.168.1.64").min.y);
    EXPECT_LT(h.rect("text:192.168.1.64").min.y, h.rect("text:192.168.1.96").min.y);
}

TEST(VlsmPanel, ColumnsAreAtLeastTheirMinimumAndGrowWithTheirText) {
    Page page;
    Harness& h = *page.h;
    const std::string long_name = "Building 7, floor 3, east wing laboratories";
    page.set("10.0.0.0", "16", {{long_name, "5"}, {"x", "2"}});
    ASSERT_TRUE(page.app().vlsm.result);
    const float name_x = h.rect("text:" + long_name).min.x;
    EXPECT_GT(h.rect("text:Required").min.x, h.rect("text:" + long_name).max.x) << "the name column widened";
    // A short name keeps the name column at its 100-point minimum.
    page.set("10.0.0.0", "16", {{"x", "2"}});
    EXPECT_GE(h.rect("text:Required").min.x - name_x, 100);
    EXPECT_GE(h.rect("text:Prefix").min.x - h.rect("text:Network").min.x, 140);
}

TEST(VlsmPanel, OrderOfChecksAndErrorTexts) {
    struct Case {
        const char* address;
        const char* prefix;
        std::vector<VlsmRow> rows;
        std::optional<std::string> error;  // nothing: no error line
        bool result;
        const char* why;
    };
    const std::string bad_hosts = EN.err_requirement_hosts;
    const auto hosts_error = [&](const char* name, const char* hosts) { return cidrova::fill(bad_hosts, name, hosts); };
    const Case cases[] = {
        {"", "24", {{"A", "50"}}, std::nullopt, false, "no address: nothing below the inputs"},
        {"192.168.1.0", "  ", {{"A", "50"}}, std::nullopt, false, "blank prefix: nothing"},
        {"192.168.1", "24", {{"A", "50"}}, "Invalid parent network: IPv4: too few octets (expected 4)", false,
         "unparsable parent"},
        {"192.168.1.0", "33", {{"A", "50"}}, "Invalid parent network: prefix length out of range", false,
         "prefix out of range"},
        {"192.168.1.0", "24", {{"A", ""}, {"", "50"}, {"  ", " "}}, std::nullopt, false,
         "incomplete rows are skipped silently; none left: nothing"},
        {"192.168.1.0", "24", {{"A", ""}, {"B", "20"}}, std::nullopt, true, "a complete row after an incomplete one"},
        {"192.168.1.0", "24", {{" Lab ", " 1,000 "}}, hosts_error("Lab", "1,000"), false, "separators, trimmed"},
        {"192.168.1.0", "24", {{"A", "-5"}}, hosts_error("A", "-5"), false, "minus sign"},
        {"192.168.1.0", "24", {{"A", "+"}}, hosts_error("A", "+"), false, "a lone plus"},
        {"192.168.1.0", "24", {{"A", "4294967296"}}, hosts_error("A", "4294967296"), false, "2^32"},
        {"192.168.1.0", "24", {{"A", "x"}, {"B", "y"}}, hosts_error("A", "x"), false, "first bad row wins"},
        {"192.168.1.0", "24", {{"A", "1000"}, {"B", "y"}}, hosts_error("B", "y"),
         false, "host texts are read before planning"},
        {"192.168.1.0", "24", {{"Big", "300"}}, "VLSM error: cannot fit requirement 'Big' in any prefix", false,
         "a /23 is larger than the parent"},
        {"192.168.1.0", "24", {{"A", "100"}, {"B", "100"}, {"C", "100"}},
         "VLSM error: requirements exceed parent network capacity", false, "three /25"},
        {"2001:db8::", "32", {{"A", "50"}}, "VLSM error: VLSM is only supported for IPv4", false, "IPv6 parent"},
        {"2001:db8::", "32", {{"A", ""}}, std::nullopt, false, "IPv6 parent without complete rows: nothing"},
        {" 192.168.1.0 ", " 24 ", {{"A", " +30 "}}, std::nullopt, true, "spaces and a leading plus"},
    };
    Page page;
    for (const Case& c : cases) {
        page.set(c.address, c.prefix, c.rows);
        EXPECT_EQ(page.app().vlsm.error, c.error) << c.why;
        EXPECT_EQ(page.app().vlsm.result.has_value(), c.result) << c.why;
        if (c.error) {
            EXPECT_TRUE(page.h->shows(*c.error)) << c.why;
        }
        EXPECT_EQ(page.h->shows(EN.heading_allocations), c.result) << c.why;
    }
    // The accepted "+30" is 30 hosts under the trimmed name.
    ASSERT_TRUE(page.app().vlsm.result);
    EXPECT_EQ(page.app().vlsm.result->allocations.at(0).name, "A");
    EXPECT_EQ(page.app().vlsm.result->allocations.at(0).hosts_required, 30u);
}

TEST(VlsmPanel, RemovingAndAddingRows) {
    Page page;
    Harness& h = *page.h;
    page.set("10.0.0.0", "24", {{"A", "10"}, {"B", "20"}, {"C", "30"}});
    ASSERT_TRUE(page.app().vlsm.result);
    // The middle row goes; the rows after it move up and the plan follows
    // in the frame of the click.
    h.click("vlsm/row/1/remove");
    ASSERT_EQ(page.app().vlsm.rows.size(), 2u);
    EXPECT_EQ(page.app().vlsm.rows[1].name, "C");
    ASSERT_TRUE(page.app().vlsm.result);
    EXPECT_EQ(page.app().vlsm.result->allocations.size(), 2u);

    // The tooltip names the button.
    h.move_mouse(ImVec2(1, 1));
    EXPECT_FALSE(h.shows(EN.button_remove));
    h.move_mouse(h.rect("vlsm/row/0/remove").centre());
    h.frame();
    EXPECT_TRUE(h.shows(EN.button_remove));

    h.click("vlsm/row/1/remove");
    h.click("vlsm/row/0/remove");
    EXPECT_TRUE(page.app().vlsm.rows.empty()) << "every row has its button, the last one too";
    EXPECT_FALSE(page.app().vlsm.result);
    EXPECT_FALSE(page.app().vlsm.error);
    EXPECT_FALSE(h.has("vlsm/row/0/name"));
    h.click("vlsm/add");
    ASSERT_EQ(page.app().vlsm.rows.size(), 1u);
    EXPECT_EQ(page.app().vlsm.rows[0].name, "");
    EXPECT_EQ(page.app().vlsm.rows[0].hosts, "");
}

TEST(VlsmPanel, WholeParentAllocatedDrawsNoFreeSpaceGroup) {
    Page page;
    page.set("192.168.1.0", "24", {{"A", "126"}, {"B", "126"}});
    ASSERT_TRUE(page.app().vlsm.result);
    EXPECT_TRUE(page.app().vlsm.result->free_blocks.empty());
    EXPECT_TRUE(page.h->shows(EN.heading_allocations));
    EXPECT_FALSE(page.h->shows(EN.heading_free_space));
    page.set("192.168.1.0", "24", {{"A", "126"}});
    EXPECT_TRUE(page.h->shows(EN.heading_free_space));
}

TEST(VlsmPanel, PlansOnlyWhenTheInputsChange) {
    Page page;
    page.set("10.0.0.0", "24", {{"A", "10"}});
    ASSERT_TRUE(page.app().vlsm.result);
    // A mark in the stored result survives unchanged frames...
    page.app().vlsm.result->allocations[0].name = "kept";
    page.h->frames(3);
    EXPECT_EQ(page.app().vlsm.result->allocations[0].name, "kept");
    // ...and any edit plans again, even one that only adds white space.
    page.app().vlsm.address_input += " ";
    page.h->frame();
    EXPECT_EQ(page.app().vlsm.result->allocations[0].name, "A");
}

TEST(VlsmPanel, KeyTellsApartTextsThatJoinAlike) {
    // Without escaping, "a" + "b:" and "a:b" + "" would give the same key
    // and the second input would keep the first one's error.
    const std::vector<VlsmRow> one = {{"a", "b:"}};
    const std::vector<VlsmRow> two = {{"a:b", ""}};
    EXPECT_NE(vlsm_page::input_key("1", "2", one), vlsm_page::input_key("1", "2", two));
    EXPECT_NE(vlsm_page::input_key("1|2", "3", {}), vlsm_page::input_key("1", "2|3", {}));
    EXPECT_EQ(vlsm_page::input_key("192.168.1.0", "24", {{"A", "50"}, {"B", "20"}}), "none|192.168.1.0|24|A:50|B:20");
    EXPECT_NE(vlsm_page::input_key("1", "2", one), vlsm_page::input_key("1", "2", one, CloudProvider::Aws));

    Page page;
    page.set("10.0.0.0", "24", one);
    EXPECT_TRUE(page.app().vlsm.error.has_value());
    page.set("10.0.0.0", "24", two);
    EXPECT_FALSE(page.app().vlsm.error.has_value());
}

TEST(VlsmPanel, ExportWritesTheAllocationTable) {
    TempDir dir;
    Page page;
    Harness& h = *page.h;
    page.set("192.168.1.0", "24", {{"A", "50"}, {"R&D <lab>", "20"}, {"C", "10"}});
    ASSERT_TRUE(page.app().vlsm.result);

    h.dialog_answers.push_back(dir.path() / "plan.csv");
    h.dialog_answers.push_back(dir.path() / "plan.html");
    h.dialog_answers.push_back(std::nullopt);  // cancelled
    h.click("vlsm/export");
    h.click("vlsm/export");
    h.click("vlsm/export");

    ASSERT_EQ(h.dialogs_opened.size(), 3u);
    EXPECT_EQ(h.dialogs_opened[0], platform::DialogKind::Save);
    EXPECT_EQ(h.dialog_proposed_names[0], "export.csv");
    ASSERT_EQ(h.dialog_filters[0].size(), 2u);
    EXPECT_EQ(h.dialog_filters[0][0].name, "CSV files");
    EXPECT_EQ(h.dialog_filters[0][1].extensions, std::vector<std::string>{"html"});
    EXPECT_EQ(dir.read("plan.csv"),
              "Name,Required,Network,Prefix,Usable,Waste\n"
              "A,50,192.168.1.0,/26,62,12\n"
              "R&D <lab>,20,192.168.1.64,/27,30,10\n"
              "C,10,192.168.1.96,/28,14,4\n");
    EXPECT_EQ(dir.read("plan.html"), export_vlsm_allocations(*page.app().vlsm.result, EN, ExportFormat::Html));
    EXPECT_NE(dir.read("plan.html").find("<td>R&amp;D &lt;lab&gt;</td>"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "the cancel wrote nothing";
}

}  // namespace
}  // namespace cidrova::testing
