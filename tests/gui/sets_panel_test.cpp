// The Sets page on the real CidrovaApp: typing and loading the two lists,
// switching the operation, the block field, the result's rows and counts,
// the errors naming their list, Copy, Export in its three formats, the
// picture's rows on an axis whose long empty stretches are marked breaks,
// the note of IPv4 addresses a block size leaves out, and long lists read
// while the window keeps answering.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <set>

#include "calculator_helpers.hpp"
#include "panel_fixture.hpp"
#include "text/export_format.hpp"
#include "text/network_list.hpp"
#include "widgets/common.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

std::vector<std::string> rows(const CidrovaApp& app) {
    std::vector<std::string> out;
    if (app.sets.result) {
        for (u128 i = 0; i < app.sets.result->rows; ++i) out.push_back(app.sets.result->row(i).cidr());
    }
    return out;
}

std::unique_ptr<Harness> with_lists(const std::string& a, const std::string& b) {
    auto h = on_page(CalcMode::Sets);
    h->app().sets.input_a = a;
    h->app().sets.input_b = b;
    h->frame();
    return h;
}

TEST(SetsPanel, TypingTheListsShowsTheResultInTheSameFrame) {
    auto h = on_page(CalcMode::Sets);
    EXPECT_FALSE(h->shows(EN.heading_result)) << "nothing for empty lists";
    h->type_into("sets/input_a", "10.0.0.0/25\n2001:db8::/48");
    EXPECT_EQ(rows(h->app()), (std::vector<std::string>{"10.0.0.0/25", "2001:db8::/48"}));
    h->type_into("sets/input_b", "10.0.0.128 255.255.255.128");
    EXPECT_EQ(h->app().sets.input_b, "10.0.0.128 255.255.255.128");
    EXPECT_EQ(rows(h->app()), (std::vector<std::string>{"10.0.0.0/24", "2001:db8::/48"}));
    for (const char* text : {"Result", "Networks: 2", "IPv4 addresses: 256",
                             "IPv6 addresses: 1,208,925,819,614,629,174,706,176", "10.0.0.0/24", "2001:db8::/48"}) {
        EXPECT_TRUE(h->shows(text)) << text;
    }
}

TEST(SetsPanel, TheTogglesChooseTheOperationAndExplainIt) {
    auto h = with_lists("10.0.0.0/24", "10.0.0.128/25\n192.168.0.0/24");
    const struct {
        const char* segment;
        SetOperation op;
        std::vector<std::string> rows;
        const char* tip;
    } cases[] = {
        {"A ∩ B", SetOperation::Intersection, {"10.0.0.128/25"}, "Addresses in both A and B"},
        {"A − B", SetOperation::Difference, {"10.0.0.0/25"}, "Addresses in A but not in B"},
        {"A ∪ B", SetOperation::Union, {"10.0.0.0/24", "192.168.0.0/24"}, "Addresses in A or in B"},
    };
    for (const auto& c : cases) {
        const std::string segment = std::string("segment:") + c.segment;
        h->click(segment);
        EXPECT_EQ(h->app().sets.operation, c.op) << c.segment;
        EXPECT_EQ(rows(h->app()), c.rows) << c.segment;
        // The result's row of the picture is named by the operation.
        EXPECT_TRUE(h->has("sets/track/v4/2")) << c.segment;
        h->move_mouse(h->rect(segment).centre());
        EXPECT_TRUE(h->shows(c.tip)) << c.segment;
    }
    h->move_mouse(ImVec2(1, 1));
    EXPECT_FALSE(h->shows("Addresses in A or in B")) << "no tip away from the toggles";
}

TEST(SetsPanel, BlockFieldListsAlignedBlocks) {
    auto h = with_lists("10.0.0.0/24", "10.0.0.0/26\n10.0.0.200");
    h->click("segment:A − B");
    h->type_into("sets/blocks", "26");
    EXPECT_EQ(rows(h->app()), (std::vector<std::string>{"10.0.0.64/26", "10.0.0.128/26"}));
    EXPECT_TRUE(h->shows("/26 blocks: 2"));
    EXPECT_TRUE(h->shows("IPv4 addresses: 128"));
    EXPECT_FALSE(h->shows("Networks: 2"));

    h->type_into("sets/blocks", "200");
    EXPECT_FALSE(h->app().sets.result);
    EXPECT_TRUE(h->shows("Invalid prefix length (must be 0-128)"));
    h->type_into("sets/blocks", "");
    EXPECT_EQ(rows(h->app()), (std::vector<std::string>{"10.0.0.64/26", "10.0.0.128/26", "10.0.0.192/29",
                                                        "10.0.0.201/32", "10.0.0.202/31", "10.0.0.204/30",
                                                        "10.0.0.208/28", "10.0.0.224/27"}));

    // Millions of blocks are counted; listing them is refused, and so are
    // Copy and Export.
    h->click("segment:A ∪ B");
    h->app().sets.input_a = "10.0.0.0/7";
    h->type_into("sets/blocks", "30");
    EXPECT_TRUE(h->shows("/30 blocks: 8,388,608"));
    EXPECT_TRUE(h->shows("Too many blocks to list: the limit is 4,194,304"));
    EXPECT_FALSE(h->has("sets/copy"));
    EXPECT_FALSE(h->has("sets/export"));
    EXPECT_FALSE(h->shows("10.0.0.0/30")) << "no row drawn";
}

TEST(SetsPanel, ErrorsNameTheListAndFollowTheLanguage) {
    auto h = with_lists("10.0.0.0/8", "10.0.0.0/8\n10.0.0.300/8\n");
    const std::string want = "List B: Invalid network '10.0.0.300/8': IPv4: octet value out of range (0-255)";
    EXPECT_EQ(h->app().sets.error, want);
    EXPECT_TRUE(h->shows(want));
    EXPECT_FALSE(h->shows(EN.heading_result));

    // A new language rebuilds the sentence on the next frame.
    h->click("toolbar/lang");
    h->click("lang:de");
    h->frame();
    const Strings& de = strings_for(Lang::De);
    EXPECT_EQ(h->app().sets.error,
              cidrova::fill(de.err_in_list, "B",
                            cidrova::fill(de.err_invalid_network, "10.0.0.300/8",
                                          de.subnet_error_detail(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange)))));

    // Blank lists show nothing, not even an error.
    h->app().sets.input_a.clear();
    h->app().sets.input_b = "\n  \n";
    h->frame();
    EXPECT_FALSE(h->app().sets.error);
    EXPECT_FALSE(h->app().sets.result);

    // An empty result is said so.
    h->app().lang = Lang::En;
    h->app().sets.input_a = "10.0.0.0/8";
    h->app().sets.input_b = "192.168.0.0/16";
    h->app().sets.operation = SetOperation::Intersection;
    h->frame();
    EXPECT_TRUE(h->shows(EN.text_empty_result));
    EXPECT_TRUE(h->shows("Networks: 0"));
}

// A range's error, longer than the narrowest page in Bulgarian, wraps at the
// page's edge rather than running off it.
TEST(SetsPanel, LongErrorsWrapAtThePageEdge) {
    auto h = on_page(CalcMode::Sets, ImVec2(720, 700));
    h->app().lang = Lang::Bg;
    h->app().sets.input_a = "2001:db8::1-2001:db8:1:2:3:4:5";
    h->frames(2);
    ASSERT_TRUE(h->app().sets.error);
    const auto shown = h->rect("text:" + *h->app().sets.error);
    EXPECT_LE(shown.max.x, 720 - 8) << *h->app().sets.error;
    EXPECT_GT(shown.max.y - shown.min.y, 20) << "on two lines";
}

TEST(SetsPanel, LoadingAFileIntoEitherList) {
    TempDir dir;
    const auto good = dir.write("used.txt", "10.0.0.0/26\r\n10.0.0.64 - 10.0.0.127\r\n");
    struct Case {
        const char* button;
        std::optional<std::filesystem::path> answer;
        bool replaced;
        const char* why;
    };
    const Case cases[] = {
        {"sets/load_a", good, true, "A: the file's text, as it is"},
        {"sets/load_b", good, true, "B the same way"},
        {"sets/load_b", std::nullopt, false, "cancelled"},
        {"sets/load_a", dir.write("latin1.txt", "10.0.0.0/8\n# caf\xE9\n"), false, "not UTF-8"},
        {"sets/load_b", dir.path(), false, "a folder"},
    };
    for (const Case& c : cases) {
        auto h = with_lists("192.168.0.0/24", "172.16.0.0/12");
        h->dialog_answers.push_back(c.answer);
        h->click(c.button);
        ASSERT_EQ(h->dialogs_opened.size(), 1u) << c.why;
        EXPECT_EQ(h->dialogs_opened[0], platform::DialogKind::Open) << c.why;
        ASSERT_EQ(h->dialog_filters[0].size(), 2u) << c.why;
        EXPECT_EQ(h->dialog_filters[0][0].name, "Text files") << c.why;
        const bool a = std::string_view(c.button).ends_with("a");
        const std::string& text = a ? h->app().sets.input_a : h->app().sets.input_b;
        const std::string& other = a ? h->app().sets.input_b : h->app().sets.input_a;
        EXPECT_EQ(text, c.replaced ? *read_whole_file(*c.answer) : std::string(a ? "192.168.0.0/24" : "172.16.0.0/12"))
            << c.why;
        EXPECT_EQ(other, a ? "172.16.0.0/12" : "192.168.0.0/24") << c.why << ": the other list stays";
        if (c.replaced) {
            const std::vector<std::string> listed = rows(h->app());
            EXPECT_NE(std::find(listed.begin(), listed.end(), "10.0.0.0/25"), listed.end())
                << c.why << ": the result follows in the frame of the click";
        }
    }
}

TEST(SetsPanel, CopyAndExportInThreeFormats) {
    TempDir dir;
    auto h = with_lists("10.0.0.0/24\n2001:db8::/127", "10.0.0.0/26");
    h->click("segment:A − B");
    h->click("sets/copy");
    EXPECT_EQ(h->clipboard(), "10.0.0.64/26\n10.0.0.128/25\n2001:db8::/127\n");

    h->dialog_answers = {dir.path() / "free.txt", dir.path() / "free.csv", dir.path() / "free.html",
                         dir.path() / "free", std::nullopt};
    for (int i = 0; i < 5; ++i) h->click("sets/export");
    ASSERT_EQ(h->dialogs_opened.size(), 5u);
    EXPECT_EQ(h->dialogs_opened[0], platform::DialogKind::Save);
    const auto& filters = h->dialog_filters[0];
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].extensions, std::vector<std::string>{"csv"});
    EXPECT_EQ(filters[1].extensions, std::vector<std::string>{"html"});
    EXPECT_EQ(filters[2].name, "Text files");
    EXPECT_EQ(filters[2].extensions, std::vector<std::string>{"txt"});
    EXPECT_EQ(h->dialog_proposed_names[0], "export.csv");

    EXPECT_EQ(dir.read("free.txt"), "10.0.0.64/26\n10.0.0.128/25\n2001:db8::/127\n");
    const std::string csv =
        "#,Network,First Address,Last Address,Total Addresses\n"
        "1,10.0.0.64/26,10.0.0.64,10.0.0.127,64\n"
        "2,10.0.0.128/25,10.0.0.128,10.0.0.255,128\n"
        "3,2001:db8::/127,2001:db8::,2001:db8::1,2\n";
    EXPECT_EQ(dir.read("free.csv"), csv);
    EXPECT_EQ(dir.read("free"), csv) << "no extension: CSV";
    std::string html;
    TableWriter table = begin_set_table(html, EN, ExportFormat::Html);
    add_set_row(table, 1, *Subnet::parse("10.0.0.64/26"));
    add_set_row(table, 2, *Subnet::parse("10.0.0.128/25"));
    add_set_row(table, 3, *Subnet::parse("2001:db8::/127"));
    table.finish();
    EXPECT_EQ(dir.read("free.html"), html);

    // With a block size, the blocks are what is copied and exported.
    h->type_into("sets/blocks", "26");
    h->click("sets/copy");
    EXPECT_EQ(h->clipboard(), "10.0.0.64/26\n10.0.0.128/26\n10.0.0.192/26\n");
}

TEST(SetsPanel, PictureHasThreeRowsPerFamilyOnOneAxis) {
    auto h = with_lists("10.0.0.0/24\n2001:db8::/32", "10.0.0.128/25");
    for (const char* family : {"v4", "v6"}) {
        for (int row = 0; row < 3; ++row) {
            EXPECT_TRUE(h->has(std::string("sets/track/") + family + "/" + std::to_string(row))) << family << row;
        }
    }
    // The IPv4 axis is 10.0.0.0 to 10.0.0.255: A fills its row, B its right half.
    const auto track = h->rect("sets/track/v4/1");
    const auto a = h->rect("sets/track/v4/0/bar/0");
    const auto b = h->rect("sets/track/v4/1/bar/0");
    EXPECT_FLOAT_EQ(a.min.x, track.min.x);
    EXPECT_FLOAT_EQ(a.max.x, track.max.x);
    EXPECT_NEAR(b.min.x, (track.min.x + track.max.x) / 2, 0.01);
    EXPECT_TRUE(h->shows("10.0.0.0"));
    EXPECT_TRUE(h->shows("10.0.0.255"));
    EXPECT_FALSE(h->has("sets/track/v6/1/bar/0")) << "B has no IPv6 addresses";
    // Its IPv6 axis is A's /32 alone.
    EXPECT_TRUE(h->shows("2001:db8:ffff:ffff:ffff:ffff:ffff:ffff"));
}

// Lists three billion addresses apart: the empty stretches between them
// are breaks, marked across the rows, and every block shows.
TEST(SetsPanel, FarApartListsLieOnACollapsedAxis) {
    auto h = with_lists("10.0.0.0/16\n192.168.0.0/23", "172.16.5.0/24");
    const Palette& p = palette_for(h->app().theme);
    ASSERT_TRUE(h->has("sets/break/v4/0"));
    ASSERT_TRUE(h->has("sets/break/v4/1"));
    EXPECT_FALSE(h->has("sets/break/v4/2"));
    const auto first_break = h->rect("sets/break/v4/0");
    const auto second_break = h->rect("sets/break/v4/1");
    const auto track_a = h->rect("sets/track/v4/0");
    // Blocks in address order, each on its side of the breaks and wide
    // enough to see and to point at.
    const auto a_low = h->rect("sets/track/v4/0/bar/0");
    const auto b_bar = h->rect("sets/track/v4/1/bar/0");
    const auto a_high = h->rect("sets/track/v4/0/bar/1");
    EXPECT_FLOAT_EQ(a_low.min.x, track_a.min.x);
    EXPECT_LE(a_low.max.x, first_break.min.x);
    EXPECT_GE(b_bar.min.x, first_break.max.x);
    EXPECT_LE(b_bar.max.x, second_break.min.x);
    EXPECT_GE(a_high.min.x, second_break.max.x);
    EXPECT_FLOAT_EQ(a_high.max.x, track_a.max.x);
    for (const auto& bar : {a_low, b_bar, a_high}) EXPECT_GE(bar.max.x - bar.min.x, 16.0f);
    EXPECT_FALSE(h->has("sets/track/v4/1/bar/1")) << "B's one block";
    // The track stops at a break, and two strokes mark it in each row.
    const auto colours_from = [](float x0, float x1, float y) {
        std::set<ImU32> out;
        for (float x = x0; x < x1; x += 0.1f) out.insert(colour_at(ImVec2(x, y)));
        return out;
    };
    for (int row = 0; row < 3; ++row) {
        const float mid_y = h->rect("sets/track/v4/" + std::to_string(row)).centre().y;
        const float mid_x = first_break.centre().x;
        EXPECT_TRUE(colours_from(mid_x - 4, mid_x, mid_y).count(colour_of(p.muted_text))) << "row " << row;
        EXPECT_TRUE(colours_from(mid_x, mid_x + 4, mid_y).count(colour_of(p.muted_text))) << "row " << row;
        EXPECT_FALSE(colours_from(first_break.min.x, first_break.max.x, mid_y).count(colour_of(p.map_strip)))
            << "row " << row;
        const Rgba before_break = row == 1 ? p.map_strip : CATEGORY_COLOURS[row == 0 ? 0 : 4];
        EXPECT_TRUE(colours_from(a_low.max.x - 4, a_low.max.x, mid_y).count(colour_of(before_break)))
            << "row " << row << ": the track up to the break";
    }
    EXPECT_TRUE(h->shows("10.0.0.0"));
    EXPECT_TRUE(h->shows("192.168.1.255"));

    // The pointer on a break names the addresses it leaves out, on a block
    // the block's; nowhere near the picture, nothing.
    const struct {
        ImVec2 at;
        const char* range;
        const char* count;
    } tips[] = {
        {first_break.centre(), "10.1.0.0-172.16.4.255", "IPv4 addresses: 2,718,893,312"},
        {second_break.centre(), "172.16.6.0-192.167.255.255", "IPv4 addresses: 345,504,256"},
        {b_bar.centre(), "172.16.5.0-172.16.5.255", "IPv4 addresses: 256"},
        {ImVec2(a_low.min.x + 10, h->rect("sets/track/v4/2").centre().y), "10.0.0.0-10.0.255.255",
         "IPv4 addresses: 65,536"},
    };
    for (const auto& t : tips) {
        h->move_mouse(t.at);
        EXPECT_TRUE(h->shows(t.range)) << t.range;
        EXPECT_TRUE(h->shows(t.count)) << t.range;
    }
    h->move_mouse(ImVec2(1, 1));
    EXPECT_FALSE(h->shows("10.1.0.0-172.16.4.255"));
}

// Where the runs beside a break are wide enough, the axis names the last
// address before the break and the first after it; labels never overlap.
TEST(SetsPanel, AxisLabelsAroundABreak) {
    auto h = with_lists("10.0.0.0/24\n2001:db8::/48", "192.168.0.0/24\nfd00::/48");
    std::vector<probe::ItemRect> labels;
    for (const char* text : {"10.0.0.0", "10.0.0.255", "192.168.0.0", "192.168.0.255"}) {
        ASSERT_TRUE(h->has(std::string("text:") + text)) << text;
        labels.push_back(h->rect(std::string("text:") + text));
    }
    for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_GT(labels[i].min.x, labels[i - 1].max.x) << i;
    const auto brk = h->rect("sets/break/v4/0");
    EXPECT_LE(labels[1].max.x, brk.min.x + 0.01f);
    EXPECT_GE(labels[2].min.x, brk.max.x - 0.01f);
    // IPv6 the same way, with its own break.
    EXPECT_TRUE(h->has("sets/break/v6/0"));
    EXPECT_TRUE(h->has("text:2001:db8:0:ffff:ffff:ffff:ffff:ffff"));
    EXPECT_TRUE(h->has("text:fd00::"));
}

// A block size longer than /32 has no IPv4 block: the rows and counts are
// IPv6 only, the page says why under the counts, and the picture still
// shows the IPv4 addresses.
TEST(SetsPanel, SaysWhenABlockSizeLeavesIpv4Out) {
    const struct {
        const char* a;
        const char* blocks;
        const char* count;
        const char* note;  // nullptr: none
        const char* why;
    } cases[] = {
        {"10.0.0.0/8\n2001:db8::/62", "64", "/64 blocks: 4", "IPv4 not listed: /64 blocks exist only in IPv6",
         "IPv6 rows only"},
        {"10.0.0.0/8", "34", "/34 blocks: 0", "IPv4 not listed: /34 blocks exist only in IPv6", "no row at all"},
        {"10.0.0.0/8", "32", "/32 blocks: 16,777,216", nullptr, "IPv4 blocks of /32"},
        {"10.0.0.0/25", "24", "/24 blocks: 0", nullptr, "no /24 in a /25, but addresses all the same"},
        {"2001:db8::/62", "64", "/64 blocks: 4", nullptr, "nothing of IPv4 to leave out"},
    };
    for (const auto& c : cases) {
        auto h = with_lists(c.a, "");
        h->type_into("sets/blocks", c.blocks);
        const std::string note = sets_page::left_out_note(*h->app().sets.result, EN).value_or("");
        EXPECT_EQ(note, c.note ? c.note : "") << c.why;
        EXPECT_EQ(h->shows(EN.note_ipv4_left_out), false) << "the template is filled";
        if (c.note) {
            ASSERT_TRUE(h->has(std::string("text:") + c.note)) << c.why;
            const auto shown = h->rect(std::string("text:") + c.note);
            EXPECT_GT(shown.min.y, h->rect(std::string("text:") + c.count).max.y - 1) << c.why << ": under the counts";
            EXPECT_FALSE(h->shows("IPv4 addresses:")) << c.why << ": IPv4 is not counted";
        }
        EXPECT_TRUE(h->has(std::string("text:") + c.count)) << c.why;
        EXPECT_FALSE(h->shows(EN.text_empty_result)) << c.why << ": the result has addresses";
        EXPECT_TRUE(h->has("sets/track/v4/0/bar/0") || !std::string_view(c.a).starts_with("10.")) << c.why;
    }
}

// A list of a million lines is read a slice per frame: each frame asks for
// the next at once, and the result follows a few frames later.
TEST(SetsPanel, LongListsAreReadWhileTheWindowAnswers) {
    std::string text;
    for (std::uint32_t i = 0; text.size() <= STAGED_LIST_BYTES + 1000; ++i) {
        text += Subnet::v4(Ipv4Address(0x0A000000u + i * 256u), 24).cidr() + "\n";
    }
    auto h = on_page(CalcMode::Sets);
    h->app().sets.input_a = text;
    h->app().sets.input_b = "10.0.0.0/16";
    h->frame();
    EXPECT_TRUE(h->app().wants_next_frame);
    EXPECT_FALSE(h->app().sets.result);
    int frames = 1;
    while (h->app().wants_next_frame && frames < 50) {
        h->frame();
        ++frames;
    }
    EXPECT_GT(frames, 2);
    ASSERT_TRUE(h->app().sets.result);
    const auto lines = static_cast<u128>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(h->app().sets.result->set,
              AddressSet::of(AddressRange{Family::V4, 0x0A000000u, 0x0A000000u + lines * 256 - 1}));
    EXPECT_TRUE(h->shows("Networks: 1"));
}

}  // namespace
}  // namespace cidrova::testing
