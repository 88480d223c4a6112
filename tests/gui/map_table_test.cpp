// The subnet map and the subnet table of the calculator page on the real
// CidrovaApp, headless: blocks, split and join with undo, the summary view,
// table rows and scrolling, the shared selection, copy menus and export.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "calculator_helpers.hpp"
#include "temp_dir.hpp"
#include "widgets/subnet_map.hpp"

namespace cidrova::testing {
namespace {

using Strs = std::vector<std::string>;

// Closes an open context menu with Escape.
void dismiss(Harness& h) {
    h.key(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(h.has("map/menu/copy_cidr"));
}

const Strs FOUR_26 = {"192.168.1.0/26", "192.168.1.64/26", "192.168.1.128/26", "192.168.1.192/26"};

// [SECTION] Map: drawing

TEST(SubnetMap, FourEqualBlocksInTheCategoryColours) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    ASSERT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26);
    const auto strip = h.rect("map/strip");
    EXPECT_FLOAT_EQ(strip.max.y - strip.min.y, 32);
    const float quarter = (strip.max.x - strip.min.x) / 4;
    for (int i = 0; i < 4; ++i) {
        const auto block = h.rect("map/block/" + std::to_string(i));
        EXPECT_NEAR(block.max.x - block.min.x, quarter, 0.01) << i;
        EXPECT_EQ(colour_at(ImVec2(block.min.x + 4, block.min.y + 4)), colour_of(CATEGORY_COLOURS[i])) << i;
        EXPECT_TRUE(drew(h, FOUR_26[static_cast<std::size_t>(i)]));  // the table's cell
    }
    EXPECT_TRUE(drew(h, "Subnet Map"));
}

TEST(SubnetMap, ColoursFollowStripPositionNotListOrder) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    // A list out of address order (as undo across networks can leave it).
    std::reverse(h.app().calculator.map_subnets.begin(), h.app().calculator.map_subnets.end());
    h.frame();
    const auto first_on_strip = h.rect("map/block/3");  // 192.168.1.0/26
    EXPECT_FLOAT_EQ(first_on_strip.min.x, h.rect("map/strip").min.x);
    EXPECT_EQ(colour_at(ImVec2(first_on_strip.min.x + 4, first_on_strip.min.y + 4)), colour_of(CATEGORY_COLOURS[0]));
}

TEST(SubnetMap, TinyBlocksKeepAMinimumOrAreSkipped) {
    // One /9 and 511 host routes of a /8: at 800 points the host routes
    // get their 6 units scaled to more than a point; in a 400-point window
    // to less, and they are skipped.
    for (const float window : {800.0f, 400.0f}) {
        Harness h({}, ImVec2(window, 900));
        enter(h, "10.0.0.0", "8", "9");
        std::vector<Subnet> list = {Subnet::v4(Ipv4Address(10, 0, 0, 0), 9)};
        for (std::uint32_t i = 0; i < 511; ++i) list.push_back(Subnet::v4(Ipv4Address(0x0A800000u + i), 32));
        h.app().calculator.map_subnets = list;
        h.frame();
        const auto strip = h.rect("map/strip");
        const auto big = h.rect("map/block/0");
        const auto w = static_cast<double>(strip.max.x - strip.min.x);
        const double total = w / 2 + 6.0 * 511;
        EXPECT_NEAR(big.max.x - big.min.x, (w / 2) * (w / total), 0.01) << window;
        const double tiny = 6 * w / total;
        EXPECT_EQ(h.has("map/block/1"), tiny >= 1) << window << ": tiny width " << tiny;
        EXPECT_TRUE(h.has("map/block/0"));
    }
}

TEST(SubnetMap, SummaryAbove512Entries) {
    Harness h({}, TALL);
    enter(h, "10.0.0.0", "8", "24");
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 65536u);
    EXPECT_TRUE(drew(h, "Subnet Map"));
    EXPECT_TRUE(drew(h, "(65,536 subnets)"));
    EXPECT_FALSE(h.has("map/strip"));
    EXPECT_FALSE(h.has("map/block/0"));

    enter(h, "10.0.0.0", "8", "17");  // exactly 512: still blocks
    EXPECT_TRUE(h.has("map/block/511"));
    enter(h, "10.0.0.0", "8", "18");  // 1,024
    EXPECT_TRUE(drew(h, "(1,024 subnets)"));
}

TEST(SubnetMap, TooltipAndCopyCidr) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    h.move_mouse(h.rect("map/block/1").centre());
    h.frame();
    EXPECT_TRUE(drew(h, "192.168.1.65 \xE2\x80\x94 192.168.1.127"));
    EXPECT_TRUE(drew(h, "Usable hosts: 62"));
    choose(h, "map/block/1", "map/menu/copy_cidr");
    EXPECT_EQ(h.clipboard(), "192.168.1.64/26");
    EXPECT_TRUE(h.app().calculator.undo_stack.empty()) << "copying is no edit";
}

// [SECTION] Map: split and join

TEST(SubnetMap, SplitTheSecondBlockChangesOnlyIt) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    choose(h, "map/block/1", "map/menu/split");
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets),
              (Strs{"192.168.1.0/26", "192.168.1.64/27", "192.168.1.96/27", "192.168.1.128/26", "192.168.1.192/26"}));
    EXPECT_EQ(h.app().calculator.split_prefix_input, "26");
    ASSERT_EQ(h.app().calculator.undo_stack.size(), 1u);
    EXPECT_EQ(cidrs(h.app().calculator.undo_stack.back()), FOUR_26);
    EXPECT_TRUE(drew(h, "Subnets (5 total)"));
    EXPECT_TRUE(h.has("map/block/4"));
}

TEST(SubnetMap, SplitKeepsTheListWhateverTheSplitTextLooksLike) {
    // The split rewrites the field as the first entry's prefix in plain
    // decimal; for these texts that is the same prefix, so the edited list
    // stays (the enumeration follows the prefix, not how it is written).
    struct Case {
        const char* split;
        const char* why;
    };
    const Case cases[] = {
        {"+26", "leading plus"},
        {" 26", "leading space"},
        {"26 ", "trailing space"},
        {"026", "leading zero"},
    };
    const Strs split_second = {"192.168.1.0/26", "192.168.1.64/27", "192.168.1.96/27", "192.168.1.128/26",
                               "192.168.1.192/26"};
    for (const Case& c : cases) {
        Harness h({}, TALL);
        enter(h, "192.168.1.0", "24", c.split);
        ASSERT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26) << c.why;
        choose(h, "map/block/1", "map/menu/split");
        EXPECT_EQ(h.app().calculator.split_prefix_input, "26") << c.why;
        EXPECT_EQ(cidrs(h.app().calculator.map_subnets), split_second) << c.why;
        EXPECT_EQ(h.app().calculator.undo_stack.size(), 1u) << c.why;
        h.frames(2);
        EXPECT_EQ(cidrs(h.app().calculator.map_subnets), split_second) << c.why << ": kept on later frames";
    }
}

TEST(SubnetMap, SplitTheFirstBlockReenumeratesAtTheNewPrefix) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    choose(h, "map/block/0", "map/menu/split");
    EXPECT_EQ(h.app().calculator.split_prefix_input, "27");
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 8u);
    for (const Subnet& n : h.app().calculator.map_subnets) EXPECT_EQ(n.prefix(), 27);
    EXPECT_TRUE(drew(h, "(8 subnets)"));
    // Undo brings back the list from before the split.
    h.key(GLFW_KEY_Z, true);
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26);
    h.frames(2);
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26) << "the enumeration does not undo the undo";
    h.key(GLFW_KEY_Y, true);
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 8u);
}

TEST(SubnetMap, DoubleClickSplits) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    h.double_click(h.rect("map/block/2").centre());
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets),
              (Strs{"192.168.1.0/26", "192.168.1.64/26", "192.168.1.128/27", "192.168.1.160/27", "192.168.1.192/26"}));
    EXPECT_EQ(h.app().calculator.undo_stack.size(), 1u);
}

TEST(SubnetMap, JoinSiblingsOnly) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    // 192.168.1.64/26 and 192.168.1.128/26 are neighbours but not halves of
    // one /25: the .64 block offers only "previous", the .128 block only "next".
    h.right_click("map/block/1");
    EXPECT_TRUE(h.has("map/menu/join_previous"));
    EXPECT_FALSE(h.has("map/menu/join_next"));
    dismiss(h);
    h.right_click("map/block/2");
    EXPECT_TRUE(h.has("map/menu/join_next"));
    EXPECT_FALSE(h.has("map/menu/join_previous"));
    dismiss(h);

    choose(h, "map/block/1", "map/menu/split");  // .64/27 and .96/27
    h.right_click("map/block/1");
    EXPECT_TRUE(h.has("map/menu/join_next")) << "the .64/27 half";
    EXPECT_FALSE(h.has("map/menu/join_previous")) << ".0/26 is no sibling of a /27";
    dismiss(h);
    choose(h, "map/block/2", "map/menu/join_previous");
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26);
    EXPECT_EQ(h.app().calculator.split_prefix_input, "26");
    EXPECT_EQ(h.app().calculator.undo_stack.size(), 2u);

    choose(h, "map/block/0", "map/menu/join_next");  // .0/26 + .64/26
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets), (Strs{"192.168.1.0/25", "192.168.1.128/26", "192.168.1.192/26"}));
    // Undo twice, redo once.
    h.key(GLFW_KEY_Z, true);
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26);
    h.key(GLFW_KEY_Z, true);
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 5u);
    h.key(GLFW_KEY_Y, true);
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets), FOUR_26);
}

TEST(SubnetMap, HostRoutesCannotBeSplit) {
    Harness h({}, TALL);
    enter(h, "10.0.0.0", "30", "32");
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 4u);
    h.double_click(h.rect("map/block/1").centre());
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4u);
    h.right_click("map/block/1");
    ASSERT_TRUE(h.has("map/menu/split"));
    h.click("map/menu/split");  // disabled
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4u);
    EXPECT_TRUE(h.app().calculator.undo_stack.empty());

    enter(h, "2001:db8::", "126", "128", IpVersion::V6);
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 4u);
    h.double_click(h.rect("map/block/0").centre());
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4u);
}

TEST(SubnetMap, Ipv6BlocksSplitAndJoin) {
    Harness h({}, TALL);
    enter(h, "2001:db8::", "48", "50", IpVersion::V6);
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 4u);
    choose(h, "map/block/3", "map/menu/split");
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets).back(), "2001:db8:0:e000::/51");
    choose(h, "map/block/3", "map/menu/join_next");
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets).back(), "2001:db8:0:c000::/50");
}

// [SECTION] Table

TEST(SubnetTable, RowsColumnsAndStripes) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    for (const char* header : {"#", "Network", "First Host", "Last Host", "Broadcast", "Hosts"})
        EXPECT_TRUE(drew(h, header)) << header;
    for (const char* cell : {"1", "4", "192.168.1.64/26", "192.168.1.65", "192.168.1.126", "192.168.1.127", "62"})
        EXPECT_TRUE(drew(h, cell)) << cell;
    const auto width = [&](int c) {
        const auto r = h.rect("table/cell/0/" + std::to_string(c));
        return r.max.x - r.min.x;
    };
    EXPECT_FLOAT_EQ(width(0), 40);
    EXPECT_FLOAT_EQ(width(1), 140);
    EXPECT_FLOAT_EQ(width(2), 120);
    EXPECT_FLOAT_EQ(width(4), 120);
    EXPECT_GE(width(5), 80) << "the hosts column takes the room left over";
    EXPECT_LE(h.rect("table/cell/0/5").max.x, h.rect("table/area").max.x);
    const auto row0 = h.rect("table/row/0");
    const auto row1 = h.rect("table/row/1");
    EXPECT_FLOAT_EQ(row0.max.y - row0.min.y, 28);
    EXPECT_FLOAT_EQ(row1.min.y, row0.max.y) << "rows of exactly 28 points";
    EXPECT_FLOAT_EQ(h.rect("table/area").max.y - h.rect("table/area").min.y, 4 * 28);

    const Palette& p = palette_for(h.app().theme);
    EXPECT_EQ(colour_at(ImVec2(row1.min.x + 1, row1.min.y + 1)), colour_of(p.row_stripe)) << "second row striped";
    EXPECT_EQ(colour_at(ImVec2(row0.min.x + 1, row0.min.y + 1)), colour_of(p.group_fill)) << "first row plain";
}

TEST(SubnetTable, Ipv6HasNoBroadcastColumnAndHostRoutesShowNA) {
    Harness h({}, TALL);
    enter(h, "2001:db8::", "48", "50", IpVersion::V6);
    EXPECT_FALSE(drew(h, "Broadcast"));
    EXPECT_FALSE(h.has("table/cell/0/4"));
    const auto net = h.rect("table/cell/0/1");
    EXPECT_FLOAT_EQ(net.max.x - net.min.x, 200);

    enter(h, "10.0.0.0", "30", "31");
    EXPECT_TRUE(drew(h, "N/A"));
    enter(h, "10.0.0.0", "30", "32");
    EXPECT_TRUE(drew(h, "N/A"));
}

TEST(SubnetTable, NarrowWindowShrinksAddressColumnsToFit) {
    Harness h({}, ImVec2(720, 1400));
    enter(h, "2001:db8::", "48", "64", IpVersion::V6);
    const auto hosts = h.rect("table/cell/0/5");
    EXPECT_FLOAT_EQ(hosts.max.x - hosts.min.x, 80);
    EXPECT_LE(hosts.max.x, h.rect("table/area").max.x);
}

TEST(SubnetTable, OnlyVisibleRowsAreBuiltAndScrollingReachesTheEnd) {
    Harness h({}, TALL);
    enter(h, "10.0.0.0", "8", "24");
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 65536u);
    EXPECT_TRUE(drew(h, "Subnets (65536 total)"));
    EXPECT_FLOAT_EQ(h.rect("table/area").max.y - h.rect("table/area").min.y, 400);
    int built = 0;
    for (const auto& [name, rect] : probe::items()) built += name.rfind("table/row/", 0) == 0;
    EXPECT_LE(built, 16);
    EXPECT_GE(built, 14);

    h.move_mouse(h.rect("table/area").centre());
    h.scroll(-100000);
    EXPECT_TRUE(h.has("table/row/65535"));
    EXPECT_FALSE(h.has("table/row/0"));
    EXPECT_TRUE(drew(h, "10.255.255.0/24"));
    EXPECT_TRUE(drew(h, "65536"));
}

TEST(SubnetTable, CopyMenuPerCell) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    choose(h, "table/cell/2/2", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "192.168.1.129");
    choose(h, "table/cell/3/1", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "192.168.1.192/26");
    choose(h, "table/cell/1/0", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "2");
    EXPECT_FALSE(h.app().calculator.map_selection) << "a right-click does not select";
}

// [SECTION] Selection shared by the table and the map

TEST(Selection, SharedBetweenTableAndMap) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");
    const Palette& p = palette_for(h.app().theme);

    h.click("table/row/2");
    EXPECT_EQ(h.app().calculator.map_selection, 2u);
    const auto block = h.rect("map/block/2");
    EXPECT_EQ(colour_at(ImVec2(block.min.x + 1, block.min.y + 10)), colour_of(p.accent)) << "outlined";
    EXPECT_EQ(colour_at(ImVec2(block.min.x + 4, block.min.y + 10)), colour_of(CATEGORY_COLOURS[2])) << "2 points wide";
    const auto row = h.rect("table/row/2");
    EXPECT_EQ(colour_at(ImVec2(row.min.x + 1, row.min.y + 1)), colour_of(p.row_selected));

    h.click("map/block/1");
    EXPECT_EQ(h.app().calculator.map_selection, 1u);
    const auto row1 = h.rect("table/row/1");
    EXPECT_EQ(colour_at(ImVec2(row1.min.x + 1, row1.min.y + 1)), colour_of(p.row_selected));

    // Undo clears it; so does a new calculation.
    choose(h, "map/block/3", "map/menu/split");
    h.click("map/block/0");
    h.key(GLFW_KEY_Z, true);
    EXPECT_FALSE(h.app().calculator.map_selection);
    h.click("table/row/0");
    enter(h, "192.168.2.0", "24", "26");
    EXPECT_FALSE(h.app().calculator.map_selection);
}

// [SECTION] Export

TEST(SubnetTableExport, WritesTheTableInTheChosenFormat) {
    const TempDir dir("calc-export");
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24", "26");

    h.dialog_answers.push_back(dir / "subnets.csv");
    h.click("calculator/export");
    ASSERT_EQ(h.dialogs_opened.size(), 1u);
    EXPECT_EQ(h.dialog_proposed_names[0], "export.csv");
    ASSERT_EQ(h.dialog_filters[0].size(), 2u);
    EXPECT_EQ(h.dialog_filters[0][0].name, "CSV files");
    EXPECT_EQ(h.dialog_filters[0][1].name, "HTML files");
    std::stringstream csv;
    csv << std::ifstream(dir / "subnets.csv").rdbuf();
    EXPECT_EQ(csv.str().substr(0, csv.str().find('\n', csv.str().find('\n') + 1) + 1),
              "#,Network,First Host,Last Host,Broadcast,Hosts\n1,192.168.1.0/26,192.168.1.1,192.168.1.62,192.168.1.63,62\n");

    // The list as edited on the map is what is written.
    choose(h, "map/block/3", "map/menu/split");
    h.dialog_answers.push_back(dir / "report.html");
    h.click("calculator/export");
    std::stringstream html;
    html << std::ifstream(dir / "report.html").rdbuf();
    EXPECT_EQ(html.str().rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.str().find("<td>192.168.1.224/27</td>"), std::string::npos);

    h.click("calculator/export");  // cancelled: nothing more
    EXPECT_EQ(h.dialogs_opened.size(), 3u);
}

// [SECTION] The map on its own, as the VLSM page uses it

TEST(SubnetMapView, ShowsAPlanWithAFreshSelectionAndNoEdits) {
    Harness h({}, TALL);
    h.frame();
    // Drawn inside a frame of the harness's context, like a page would.
    ImGui::NewFrame();
    ImGui::Begin("plan");
    std::optional<std::size_t> selection;
    const std::vector<Subnet> list = {Subnet::v4(Ipv4Address(10, 0, 0, 0), 25), Subnet::v4(Ipv4Address(10, 0, 0, 128), 25)};
    const auto action = subnet_map::show(palette_for(Theme::Dark), Subnet::v4(Ipv4Address(10, 0, 0, 0), 24), list,
                                         selection, strings_for(Lang::En));
    ImGui::End();
    ImGui::Render();
    EXPECT_EQ(action.kind, MapAction::Kind::None);
    EXPECT_TRUE(h.has("map/block/1"));
}

}  // namespace
}  // namespace cidrova::testing
