// The Sets page on the real CidrovaApp: typing and loading the two lists,
// switching the operation, the block field, the result's rows and counts,
// the errors naming their list, Copy, Export in its three formats, the
// picture's rows, and long lists read while the window keeps answering.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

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
