// The table of networks the Supernet and Sets pages share: its columns are
// as wide as the widest row of the whole result, not only of the rows on
// screen, so they hold still while the table scrolls.
#include <gtest/gtest.h>

#include "panel_fixture.hpp"
#include "widgets/common.hpp"

namespace cidrova::testing {
namespace {

TEST(NetworkTable, ColumnsFitTheWidestRowFarBelowTheWindow) {
    // 5,000 /24s that do not merge, then one network with the longest text
    // a CIDR can have, 120,000 points further down.
    std::string text;
    for (int i = 0; i < 5'000; ++i) {
        text += "10." + std::to_string(i / 128) + "." + std::to_string(i % 128 * 2) + ".0/24\n";
    }
    const std::string longest = "2001:db8:1234:5678:9abc:def0:1234:5600/120";
    text += longest + "\n";
    const struct {
        CalcMode page;
        std::string& (*input)(CidrovaApp&);
        const char* why;
    } cases[] = {
        {CalcMode::Supernet, [](CidrovaApp& a) -> std::string& { return a.supernet.input; }, "the summary routes"},
        {CalcMode::Sets, [](CidrovaApp& a) -> std::string& { return a.sets.input_a; }, "a set's fewest networks"},
    };
    for (const auto& c : cases) {
        auto h = on_page(c.page);
        c.input(h->app()) = text;
        h->frame();
        ASSERT_TRUE(h->has("text:10.0.0.0/24")) << c.why;
        ASSERT_FALSE(h->has("text:" + longest)) << c.why << ": the last row is off screen";
        const float network_x = h->rect("text:10.0.0.0/24").min.x;
        const float total_x = h->rect("text:256").min.x;
        EXPECT_GE(total_x - network_x, text_width(longest, FontFamily::Monospace, 12)) << c.why;

        h->scroll_to("central", 1.0f);
        ASSERT_TRUE(h->has("text:" + longest)) << c.why;
        EXPECT_TRUE(h->has("text:5001")) << c.why << ": the last row's number";
        EXPECT_FLOAT_EQ(h->rect("text:" + longest).min.x, network_x) << c.why << ": the columns hold still";
        EXPECT_FLOAT_EQ(h->rect("text:256").min.x, total_x) << c.why;
    }
}

}  // namespace
}  // namespace cidrova::testing
