// The overlap page on the real CidrovaApp: the relationship list, the bars,
// loading, export, and the error texts of all three planning pages across a
// change of language. The bars' model is checked against a literal reading
// of its rules without a window, in tests/model.
#include <gtest/gtest.h>

#include <algorithm>

#include "cidrova/overlap.hpp"
#include "panel_fixture.hpp"
#include "text/export_format.hpp"
#include "widgets/common.hpp"
#include "widgets/overlap_panel.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

// The error line for an invalid line, in the words of a language.
std::string invalid_line_error(const Strings& s, const char* line) {
    return cidrova::fill(s.err_invalid_network, line, s.subnet_error_detail(Subnet::parse(line).error()));
}

std::vector<std::string> sentences(const std::vector<OverlapResult>& results) {
    std::vector<std::string> out;
    for (const OverlapResult& r : results) out.push_back(EN.overlap_description(r));
    return out;
}

// [SECTION] The page

// The bars' corners: a bar cut by the edge of its area to just over 2
// points got a radius of 1e-6 from ImGui's clamp, and ImGui's arc divided
// by zero drawing it (the window died of SIGFPE).
TEST(OverlapPanel, CornerRadiusOfThinBars) {
    struct Case {
        ImVec2 min, max;
        float rounding;
        float want;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0}, {40, 14}, 2, 2, "a wide bar: as asked"},
        {{0, 0}, {4, 14}, 2, 1, "4 points wide: ImGui's clamp, half the side less one"},
        {{0, 0}, {2.0000019f, 14}, 2, 0, "the bar that crashed: square"},
        {{0, 0}, {2.9f, 14}, 2, 0, "under half a point after the clamp: square"},
        {{10, 0}, {8, 14}, 1, 0, "ends swapped"},
        {{0, 0}, {40, 13}, 1, 1, "the outline inside a bar"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(corner_radius(c.min, c.max, c.rounding), c.want) << c.why;
}

TEST(OverlapPanel, TheExampleList) {
    auto h = on_page(CalcMode::Overlap);
    h->type_into("overlap/input", "10.0.0.0/8\n10.1.0.0/16\n192.168.1.0/24");
    const auto& results = h->app().overlap.results;
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].relationship, Relationship::AContainsB);
    EXPECT_TRUE(h->shows("\xE2\x9A\xA0 10.0.0.0/8 CONTAINS 10.1.0.0/16"));
    EXPECT_TRUE(h->shows("\xE2\x9C\x85 10.0.0.0/8 and 192.168.1.0/24 \xE2\x80\x94 no overlap"));
    EXPECT_TRUE(h->shows("\xE2\x9C\x85 10.1.0.0/16 and 192.168.1.0/24 \xE2\x80\x94 no overlap"));
    EXPECT_TRUE(h->shows(EN.heading_network_visualisation));

    // 10.0.0.0/8 spans the width, 10.1.0.0/16 lies under it 1/256 of the
    // way in and 4 points wide (1/256 of the width is less), 192.168.1.0/24
    // is a second full-width root. Rows are 24 points apart, bars 20 high.
    const auto outer = h->rect("overlap/bar/v4/0");
    const auto inner = h->rect("overlap/bar/v4/1");
    const auto other = h->rect("overlap/bar/v4/2");
    const float width = outer.max.x - outer.min.x;
    EXPECT_FLOAT_EQ(outer.max.y - outer.min.y, 20);
    EXPECT_FLOAT_EQ(inner.min.y - outer.min.y, 24);
    EXPECT_FLOAT_EQ(other.min.y - inner.min.y, 24);
    EXPECT_FLOAT_EQ(inner.min.x - outer.min.x, width / 256);
    EXPECT_FLOAT_EQ(inner.max.x - inner.min.x, 4);
    EXPECT_FLOAT_EQ(other.max.x - other.min.x, width);
    EXPECT_TRUE(h->has("overlap/outline/v4/0"));
    EXPECT_TRUE(h->has("overlap/outline/v4/1"));
    EXPECT_FALSE(h->has("overlap/outline/v4/2"));
    // Labels: centred inside wide bars, 4 points right of a narrow one.
    const auto label0 = h->rect("overlap/label/v4/0");
    EXPECT_NEAR((label0.min.x + label0.max.x) / 2, (outer.min.x + outer.max.x) / 2, 0.5f);
    EXPECT_FLOAT_EQ(h->rect("overlap/label/v4/1").min.x, inner.max.x + 4);

    // At the right end of the area there is no room after the bar: the
    // label goes before it rather than being clipped away. (The field is
    // left first: while it edits, ImGui's editor owns the text.)
    h->click(ImVec2(4, 300));
    h->app().overlap.input = "10.0.0.0/8\n10.255.255.0/24";
    h->frame();
    const auto edge = h->rect("overlap/bar/v4/1");
    EXPECT_FLOAT_EQ(edge.max.x, h->rect("overlap/bar/v4/0").max.x);
    EXPECT_FLOAT_EQ(h->rect("overlap/label/v4/1").max.x, edge.min.x - 4);
}

TEST(OverlapPanel, ListsAndWhatTheyShow) {
    struct Case {
        std::string input;
        std::vector<std::string> sentences;
        std::optional<std::string> error;
        std::vector<std::string> bars;      // drawn bars, by family and family index
        std::vector<std::string> outlined;  // of those, the outlined ones
        const char* why;
    };
    const Case cases[] = {
        {"10.0.0.0/8\n2001:db8::/32\n10.1.0.0/16\n2001:db8:1::/48",
         {"10.0.0.0/8 and 2001:db8::/32 \xE2\x80\x94 no overlap", "10.0.0.0/8 CONTAINS 10.1.0.0/16",
          "10.0.0.0/8 and 2001:db8:1::/48 \xE2\x80\x94 no overlap",
          "2001:db8::/32 and 10.1.0.0/16 \xE2\x80\x94 no overlap", "2001:db8::/32 CONTAINS 2001:db8:1::/48",
          "10.1.0.0/16 and 2001:db8:1::/48 \xE2\x80\x94 no overlap"},
         std::nullopt,
         {"v4/0", "v4/1", "v6/0", "v6/1"},
         {"v4/0", "v4/1", "v6/0", "v6/1"},
         "mixed families: cross-family pairs do not overlap"},
        {"10.0.0.0/24\n10.0.0.0/24", {"10.0.0.0/24 and 10.0.0.0/24 are IDENTICAL"}, std::nullopt,
         {"v4/0", "v4/1"}, {"v4/0", "v4/1"}, "duplicates"},
        {"10.1.0.0/16\n10.0.0.0/8", {"10.0.0.0/8 CONTAINS 10.1.0.0/16"}, std::nullopt, {"v4/0", "v4/1"},
         {"v4/0", "v4/1"}, "the container named first"},
        {"10.0.0.0/8\n# core\n10.1.0.0/16\n300.0.0.0/8", {}, invalid_line_error(EN, "# core"),
         {"v4/0", "v4/1"}, {}, "an invalid line: the error, and the valid bars without outlines"},
        {"  \n 10.0.0.0/8 \r\n\n\t192.168.0.0/16\n", {"10.0.0.0/8 and 192.168.0.0/16 \xE2\x80\x94 no overlap"},
         std::nullopt, {"v4/0", "v4/1"}, {}, "blank lines and spaces"},
        {"10.0.0.0/8", {}, std::nullopt, {}, {}, "one line: nothing"},
        {"10.0.0.0/8\n\n", {}, std::nullopt, {}, {}, "one line and blanks: nothing"},
        {"bad", {}, std::nullopt, {}, {}, "one invalid line: no error either"},
    };
    auto h = on_page(CalcMode::Overlap);
    for (const Case& c : cases) {
        h->app().overlap.input = c.input;
        h->frame();
        EXPECT_EQ(sentences(h->app().overlap.results), c.sentences) << c.why;
        EXPECT_EQ(h->app().overlap.error, c.error) << c.why;
        if (c.error) {
            EXPECT_TRUE(h->shows(*c.error)) << c.why;
        }
        EXPECT_EQ(h->shows(EN.heading_relationships), !c.sentences.empty()) << c.why;
        EXPECT_EQ(h->shows(EN.heading_network_visualisation), !c.bars.empty()) << c.why;
        std::vector<std::string> bars, outlined;
        for (const auto& name : drawn_with_prefix("overlap/bar/")) bars.push_back(name.substr(12));
        for (const auto& name : drawn_with_prefix("overlap/outline/")) outlined.push_back(name.substr(16));
        EXPECT_EQ(bars, c.bars) << c.why;
        EXPECT_EQ(outlined, c.outlined) << c.why;
    }
    // The same network twice: the second copy nests under the first, at the
    // same place and width.
    h->app().overlap.input = "10.0.0.0/24\n10.0.0.0/24";
    h->frame();
    const auto first = h->rect("overlap/bar/v4/0");
    const auto second = h->rect("overlap/bar/v4/1");
    EXPECT_FLOAT_EQ(second.min.y - first.min.y, 24);
    EXPECT_FLOAT_EQ(second.min.x, first.min.x);
    EXPECT_FLOAT_EQ(second.max.x, first.max.x);
    // Two families: the IPv6 group starts 8 points (and the item spacing)
    // below the last IPv4 bar's row.
    h->app().overlap.input = "10.0.0.0/8\n2001:db8::/32";
    h->frame();
    EXPECT_GE(h->rect("overlap/bar/v6/0").min.y - h->rect("overlap/bar/v4/0").min.y, 24 + 8);
}

TEST(OverlapPanel, LoadingAFileReplacesTheListAndRecalculates) {
    TempDir dir;
    auto h = on_page(CalcMode::Overlap);
    h->app().overlap.input = "172.16.0.0/12\n172.16.0.0/12";
    h->frame();
    h->dialog_answers = {dir.write("list.csv", "10.0.0.0/8\r\n10.1.0.0/16\r\n"), dir.write("bad.txt", "\xFF\xFE"),
                         std::nullopt};
    h->click("overlap/load");
    EXPECT_EQ(h->app().overlap.input, "10.0.0.0/8\r\n10.1.0.0/16\r\n");
    EXPECT_EQ(sentences(h->app().overlap.results), std::vector<std::string>{"10.0.0.0/8 CONTAINS 10.1.0.0/16"});
    EXPECT_TRUE(h->shows("\xE2\x9A\xA0 10.0.0.0/8 CONTAINS 10.1.0.0/16"));
    h->click("overlap/load");  // not UTF-8
    h->click("overlap/load");  // cancelled
    EXPECT_EQ(h->app().overlap.input, "10.0.0.0/8\r\n10.1.0.0/16\r\n");
    ASSERT_EQ(h->dialog_filters.size(), 3u);
    EXPECT_EQ(h->dialog_filters[0].at(0).extensions, (std::vector<std::string>{"txt", "csv"}));
}

TEST(OverlapPanel, ExportWritesTheSentences) {
    TempDir dir;
    auto h = on_page(CalcMode::Overlap);
    h->app().overlap.input = "10.0.0.0/8\n10.1.0.0/16\n10.1.0.0/16\n192.168.1.0/24";
    h->frame();
    h->dialog_answers = {dir.path() / "pairs.csv", dir.path() / "pairs.html"};
    h->click("overlap/export");
    h->click("overlap/export");
    EXPECT_EQ(dir.read("pairs.csv"),
              "Network A,Network B,Relationship\n"
              "10.0.0.0/8,10.1.0.0/16,10.0.0.0/8 CONTAINS 10.1.0.0/16\n"
              "10.0.0.0/8,10.1.0.0/16,10.0.0.0/8 CONTAINS 10.1.0.0/16\n"
              "10.0.0.0/8,192.168.1.0/24,10.0.0.0/8 and 192.168.1.0/24 \xE2\x80\x94 no overlap\n"
              "10.1.0.0/16,10.1.0.0/16,10.1.0.0/16 and 10.1.0.0/16 are IDENTICAL\n"
              "10.1.0.0/16,192.168.1.0/24,10.1.0.0/16 and 192.168.1.0/24 \xE2\x80\x94 no overlap\n"
              "10.1.0.0/16,192.168.1.0/24,10.1.0.0/16 and 192.168.1.0/24 \xE2\x80\x94 no overlap\n");
    EXPECT_EQ(dir.read("pairs.html"), export_overlap_results(h->app().overlap.results, EN, ExportFormat::Html));
}

TEST(OverlapPanel, SentencesFollowTheLanguageAtOnce) {
    auto h = on_page(CalcMode::Overlap);
    h->app().overlap.input = "10.0.0.0/8\n10.1.0.0/16";
    h->frame();
    const OverlapResult r = h->app().overlap.results.at(0);
    h->app().lang = Lang::Fr;  // the results stay; only their sentences change
    h->frame();
    EXPECT_TRUE(h->shows(std::string("\xE2\x9A\xA0 ") + strings_for(Lang::Fr).overlap_description(r)));
}

TEST(OverlapPanel, LongListsDrawOnlyVisibleRows) {
    auto h = on_page(CalcMode::Overlap);
    // 400 networks: 79,800 pairs, 400 bars; every /24 inside 10.0.0.0/8.
    std::string text = "10.0.0.0/8\n";
    for (int i = 1; i < 400; ++i) text += "10.0." + std::to_string(i % 256) + "." + std::to_string(i / 256) + "/32\n";
    h->app().overlap.input = text;
    h->frame();
    ASSERT_EQ(h->app().overlap.results.size(), 79'800u);
    EXPECT_LT(drawn_with_prefix("text:\xE2").size(), 80u) << "sentences for the visible rows only";
    EXPECT_TRUE(drawn_with_prefix("overlap/bar/").empty()) << "the bars are far below";

    h->scroll_to("central", 1.0f);
    const auto bars = drawn_with_prefix("overlap/bar/");
    EXPECT_FALSE(bars.empty());
    EXPECT_LT(bars.size(), 60u);
    // The last row is the highest address, 10.0.255.0 (line 255), nested in
    // 10.0.0.0/8.
    EXPECT_TRUE(h->has("overlap/outline/v4/255"));
}

TEST(OverlapPanel, ListsOfMoreThan2048NetworksListTheOverlappingPairs) {
    auto h = on_page(CalcMode::Overlap);
    std::vector<Subnet> networks;
    std::string text;
    for (std::uint32_t i = 0; i < 3'000; ++i) {
        const Subnet s = Subnet::v4(Ipv4Address(0x0A000000u + i * 64), i % 7 == 0 ? 24 : 26);
        networks.push_back(s);
        text += s.cidr() + "\n";
    }
    h->app().overlap.input = text;
    h->frame();
    EXPECT_EQ(h->app().overlap.results, check_overlapping(networks));
    EXPECT_FALSE(h->app().overlap.results.empty());
}

TEST(OverlapPanel, LongListsAreReadOverSeveralFrames) {
    auto h = on_page(CalcMode::Overlap);
    CidrovaApp& app = h->app();
    // 10.0.0.0/8 and 600,000 host routes inside it: 8 MB.
    std::string text = "10.0.0.0/8\n";
    for (std::uint32_t i = 1; text.size() <= STAGED_LIST_BYTES; ++i) {
        text += "10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "." +
                std::to_string(i & 255) + "/32\n";
    }
    app.overlap.input = text;
    int frames = 1;
    h->frame();
    while (app.wants_next_frame && frames < 100) {
        EXPECT_TRUE(app.overlap.results.empty());
        h->frame();
        ++frames;
    }
    EXPECT_GE(frames, 3);
    // Only overlapping pairs, the first 65,536 of them in check_all's order.
    ASSERT_EQ(app.overlap.results.size(), overlap_bars::MAX_OVERLAPPING_PAIRS);
    EXPECT_EQ(app.overlap.results[0].network_b, *Subnet::parse("10.0.0.1/32"));
    EXPECT_EQ(app.overlap.results.back().network_b, *Subnet::parse("10.1.0.0/32"));
    EXPECT_EQ(app.overlap.cache->network_count, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    EXPECT_TRUE(app.overlap.cache->groups.at(0).overlaps_another(0)) << "10.0.0.0/8 is outlined";
}

// [SECTION] All three pages

TEST(PlanningPages, ErrorTextsAreRebuiltInTheNewLanguage) {
    const Strings& de = strings_for(Lang::De);
    struct Case {
        CalcMode mode;
        void (*set)(CidrovaApp&);
        std::optional<std::string>& (*error)(CidrovaApp&);
        std::string& (*key)(CidrovaApp&);
        std::string (*want)(const Strings&);
    };
    const Case cases[] = {
        {CalcMode::Vlsm,
         [](CidrovaApp& a) {
             a.vlsm.address_input = "10.0.0.0";
             a.vlsm.prefix_input = "24";
             a.vlsm.rows = {{"Lab", "9999"}};
         },
         [](CidrovaApp& a) -> std::optional<std::string>& { return a.vlsm.error; }, [](CidrovaApp& a) -> std::string& { return a.vlsm.key; },
         [](const Strings& s) { return cidrova::fill(s.err_vlsm, cidrova::fill(s.verr_cannot_fit, "Lab")); }},
        {CalcMode::Supernet, [](CidrovaApp& a) { a.supernet.input = "10.0.0.0/8\n10.0.0.0/33"; },
         [](CidrovaApp& a) -> std::optional<std::string>& { return a.supernet.error; }, [](CidrovaApp& a) -> std::string& { return a.supernet.key; },
         [](const Strings& s) { return cidrova::fill(s.err_invalid_network, "10.0.0.0/33", s.perr_prefix_range); }},
        {CalcMode::Overlap, [](CidrovaApp& a) { a.overlap.input = "10.0.0.0/8\n10.0.0.1.0/8"; },
         [](CidrovaApp& a) -> std::optional<std::string>& { return a.overlap.error; }, [](CidrovaApp& a) -> std::string& { return a.overlap.key; },
         [](const Strings& s) { return invalid_line_error(s, "10.0.0.1.0/8"); }},
    };
    for (const Case& c : cases) {
        auto h = on_page(c.mode);
        c.set(h->app());
        h->frame();
        EXPECT_EQ(c.error(h->app()), c.want(EN));
        EXPECT_TRUE(h->shows(c.want(EN)));
        // What the language menu does: a new language and empty keys.
        h->app().lang = Lang::De;
        c.key(h->app()).clear();
        h->frame();
        EXPECT_EQ(c.error(h->app()), c.want(de));
        EXPECT_TRUE(h->shows(c.want(de)));
        EXPECT_NE(c.want(de), c.want(EN));
    }
}

}  // namespace
}  // namespace cidrova::testing
