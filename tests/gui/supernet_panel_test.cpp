// The supernet page on the real CidrovaApp: summarising typed and loaded
// lists, the error line, the route table and its status line, the export,
// and the input field for texts too large for ImGui's editor.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui_internal.h>  // the field's child window, to scroll it

#include "cidrova/supernet.hpp"
#include "panel_fixture.hpp"
#include "text/export_format.hpp"
#include "text/network_list.hpp"
#include "widgets/common.hpp"
#include "widgets/panel_parts.hpp"
#include "widgets/supernet_panel.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

std::vector<std::string> cidrs(const std::optional<std::vector<Subnet>>& routes) {
    std::vector<std::string> out;
    if (routes) {
        for (const Subnet& r : *routes) out.push_back(r.cidr());
    }
    return out;
}

TEST(SupernetPanel, SummarisesTheLines) {
    struct Case {
        std::string input;
        std::vector<std::string> routes;  // empty: no table
        std::vector<std::string> totals;
        const char* why;
    };
    const Case cases[] = {
        {"192.168.0.0/24\n192.168.1.0/24", {"192.168.0.0/23"}, {"512"}, "two halves"},
        {"192.168.1.0/24\n192.168.2.0/24", {"192.168.1.0/24", "192.168.2.0/24"}, {"256"}, "adjacent, not halves"},
        {"  10.0.0.0/25 \r\n\r\n\t10.0.0.128/25\r\n\r\n", {"10.0.0.0/24"}, {"256"}, "CRLF, blanks, spaces"},
        {"2001:db8::/32\n10.0.0.0/8", {"10.0.0.0/8", "2001:db8::/32"}, {"16777216", "79228162514264337593543950336"},
         "IPv4 first"},
        {"::/0", {"::/0"}, {"340282366920938463463374607431768211456"}, "IPv6 /0 counts 2^128"},
        {"", {}, {}, "empty"},
        {"\n \r\n\t\n", {}, {}, "only blank lines"},
    };
    auto h = on_page(CalcMode::Supernet);
    for (const Case& c : cases) {
        h->app().supernet.input = c.input;
        h->frame();
        EXPECT_FALSE(h->app().supernet.error) << c.why;
        EXPECT_EQ(cidrs(h->app().supernet.result), c.routes) << c.why;
        EXPECT_EQ(h->shows(EN.heading_summary_routes), !c.routes.empty()) << c.why;
        for (const std::string& r : c.routes) EXPECT_TRUE(h->shows(r)) << c.why << ": " << r;
        for (const std::string& t : c.totals) EXPECT_TRUE(h->shows(t)) << c.why << ": " << t;
        EXPECT_EQ(h->shows(EN.status_summarised), c.routes.size() == 1) << c.why;
        EXPECT_EQ(h->shows(EN.status_not_single_route), c.routes.size() > 1) << c.why;
    }
}

TEST(SupernetPanel, FirstInvalidLineIsTheError) {
    auto h = on_page(CalcMode::Supernet);
    h->app().supernet.input = "10.0.0.0/8\n 10.0.0.256/24 \nbad\n10.1.0.0/16\n";
    h->frame();
    const std::string want = "Invalid network '10.0.0.256/24': IPv4: octet value out of range (0-255)";
    EXPECT_EQ(h->app().supernet.error, want);
    EXPECT_TRUE(h->shows(want));
    EXPECT_FALSE(h->app().supernet.result) << "nothing for the lines that parsed";
    EXPECT_FALSE(h->shows(EN.heading_summary_routes));

    // A file whose lines end in CR only is one huge line; the error quotes
    // its start, with the invisible CRs shown, rather than carrying
    // megabytes into a label.
    std::string one_line;
    for (int i = 0; i < 100'000; ++i) one_line += "10.0.0.0/24\r";
    h->app().supernet.input = one_line;
    h->frame();
    ASSERT_TRUE(h->app().supernet.error);
    EXPECT_LT(h->app().supernet.error->size(), 400u);
    EXPECT_EQ(h->app().supernet.error->rfind("Invalid network '10.0.0.0/24<U+000D>10.0.0.0/24<U+000D>", 0), 0u)
        << *h->app().supernet.error;
    EXPECT_NE(h->app().supernet.error->find("\xE2\x80\xA6': "), std::string::npos);
}

TEST(SupernetPanel, RecalculatesOnlyWhenTheTextChanges) {
    auto h = on_page(CalcMode::Supernet);
    h->app().supernet.input = "10.0.0.0/24\n10.0.1.0/24";
    h->frame();
    ASSERT_TRUE(h->app().supernet.result);
    EXPECT_EQ(h->app().supernet.key, h->app().supernet.input);
    // A mark in the stored result survives frames and the IP version switch,
    // which changes only the example.
    h->app().supernet.result->push_back(Subnet());
    h->app().ip_version = IpVersion::V6;
    h->frames(2);
    EXPECT_EQ(h->app().supernet.result->size(), 2u);
    h->app().supernet.input += " ";
    h->frame();
    EXPECT_EQ(h->app().supernet.result->size(), 1u);
}

TEST(SupernetPanel, TypingInTheFieldSummarisesInTheSameFrame) {
    auto h = on_page(CalcMode::Supernet);
    h->type_into("supernet/input", "192.168.0.0/24\n192.168.1.0/24");
    EXPECT_EQ(h->app().supernet.input, "192.168.0.0/24\n192.168.1.0/24");
    EXPECT_EQ(cidrs(h->app().supernet.result), std::vector<std::string>{"192.168.0.0/23"});
    EXPECT_TRUE(h->shows(EN.status_summarised));
}

TEST(SupernetPanel, LoadingAFile) {
    TempDir dir;
    const std::string good = "192.168.0.0/24\r\n192.168.1.0/24\r\n";
    struct Case {
        std::optional<std::filesystem::path> answer;
        bool replaced;
        const char* why;
    };
    const Case cases[] = {
        {dir.write("routes.txt", good), true, "a list replaces the text, bytes unchanged"},
        {std::nullopt, false, "cancelled"},
        {dir.path() / "missing.txt", false, "missing file"},
        {dir.path(), false, "a folder"},
        {dir.write("latin1.txt", "10.0.0.0/8\n# caf\xE9\n"), false, "not UTF-8"},
        {dir.write("empty.txt", ""), true, "an empty file empties the text"},
    };
    for (const Case& c : cases) {
        auto h = on_page(CalcMode::Supernet);
        h->app().supernet.input = "10.0.0.0/8";
        h->frame();
        h->dialog_answers.push_back(c.answer);
        h->click("supernet/load");
        ASSERT_EQ(h->dialogs_opened.size(), 1u) << c.why;
        EXPECT_EQ(h->dialogs_opened[0], platform::DialogKind::Open);
        const auto& filters = h->dialog_filters[0];
        ASSERT_EQ(filters.size(), 2u);
        EXPECT_EQ(filters[0].name, "Text files");
        EXPECT_EQ(filters[0].extensions, (std::vector<std::string>{"txt", "csv"}));
        EXPECT_EQ(filters[1].name, "All files");
        EXPECT_TRUE(filters[1].extensions.empty());
        if (c.replaced) {
            EXPECT_EQ(h->app().supernet.input, *read_whole_file(*c.answer)) << c.why;
        } else {
            EXPECT_EQ(h->app().supernet.input, "10.0.0.0/8") << c.why;
        }
        EXPECT_EQ(h->app().supernet.key, h->app().supernet.input) << c.why;
    }

    // Loading replaces rather than appends, and the routes follow in the
    // frame of the click; loading the same text again changes nothing.
    auto h = on_page(CalcMode::Supernet);
    const auto path = dir.write("again.txt", good);
    h->dialog_answers = {path, path};
    h->click("supernet/load");
    EXPECT_EQ(cidrs(h->app().supernet.result), std::vector<std::string>{"192.168.0.0/23"});
    h->app().supernet.result->push_back(Subnet());
    h->click("supernet/load");
    EXPECT_EQ(h->app().supernet.result->size(), 2u) << "same content: no recalculation";
}

TEST(SupernetPanel, RouteTableDrawsOnlyVisibleRows) {
    auto h = on_page(CalcMode::Supernet);
    // 5,000 /24 networks with gaps between them: nothing merges.
    std::string text;
    for (int i = 0; i < 5'000; ++i) {
        text += "10." + std::to_string(i / 128) + "." + std::to_string(i % 128 * 2) + ".0/24\n";
    }
    h->app().supernet.input = text;
    h->frame();
    ASSERT_EQ(h->app().supernet.result->size(), 5'000u);
    EXPECT_TRUE(h->shows("10.0.0.0/24"));
    EXPECT_FALSE(h->shows("10.39.14.0/24")) << "the last row is far below the window";
    EXPECT_LT(drawn_with_prefix("text:10.").size(), 60u);
}

TEST(SupernetPanel, ExportWritesTheRoutes) {
    TempDir dir;
    auto h = on_page(CalcMode::Supernet);
    h->app().supernet.input = "192.168.1.0/24\n192.168.2.0/24\n::/0";
    h->frame();
    h->dialog_answers.push_back(dir.path() / "routes");
    h->dialog_answers.push_back(dir.path() / "routes.htm");
    h->click("supernet/export");
    h->click("supernet/export");
    EXPECT_EQ(dir.read("routes"),
              "#,Summary Route,Total Addresses\n"
              "1,192.168.1.0/24,256\n"
              "2,192.168.2.0/24,256\n"
              "3,::/0,340282366920938463463374607431768211456\n");
    EXPECT_EQ(dir.read("routes.htm"), export_summary_routes(*h->app().supernet.result, EN, ExportFormat::Html));
}

// [SECTION] The input field

std::string big_list(std::size_t bytes) {
    std::string text;
    for (std::uint32_t i = 0; text.size() < bytes; ++i) {
        text += std::to_string(10 + i / 65536 % 200) + "." + std::to_string(i / 256 % 256) + "." +
                std::to_string(i % 256) + ".0/24\n";
    }
    return text;
}

TEST(SupernetPanel, LargeTextIsShownReadOnlyAndKeptWhole) {
    auto h = on_page(CalcMode::Supernet);
    const std::string text = big_list(LARGE_TEXT_BYTES + 1000);
    h->app().supernet.input = text;
    h->frame();
    ASSERT_TRUE(h->app().supernet.result);
    ASSERT_TRUE(is_read_only(h->app().supernet.input, h->app().supernet_view.field));

    // Clicks and typing change nothing; the text stays whole.
    h->click("supernet/input");
    h->type("x");
    h->key(GLFW_KEY_BACKSPACE);
    h->key(GLFW_KEY_V, true);
    EXPECT_TRUE(h->app().supernet.input == text);
    EXPECT_FALSE(ImGui::GetIO().WantTextInput) << "ImGui's editor never gets the text";

    // Select all: copy takes everything, paste replaces everything.
    h->key(GLFW_KEY_A, true);
    h->key(GLFW_KEY_C, true);
    EXPECT_TRUE(h->clipboard() == text);
    ImGui::SetClipboardText("10.0.0.0/25\n10.0.0.128/25\n");
    h->key(GLFW_KEY_V, true);
    EXPECT_EQ(h->app().supernet.input, "10.0.0.0/25\n10.0.0.128/25\n");
    EXPECT_EQ(cidrs(h->app().supernet.result), std::vector<std::string>{"10.0.0.0/24"});
    // Now small, the text is edited in ImGui's editor again.
    h->click("supernet/input");
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
    // (While it is active, ImGui's editor owns the text: leave it first.)
    h->click(ImVec2(h->rect("supernet/load").min.x, h->rect("supernet/load").min.y - 20));

    // Select all and Delete empties a large text.
    h->app().supernet.input = text;
    h->frame();
    h->click("supernet/input");
    h->key(GLFW_KEY_A, true);
    h->key(GLFW_KEY_DELETE);
    EXPECT_EQ(h->app().supernet.input, "");
    EXPECT_FALSE(h->app().supernet.result);
    // A click elsewhere ends the selection: Delete is harmless again.
    h->app().supernet.input = text;
    h->frame();
    h->click("supernet/input");
    h->key(GLFW_KEY_A, true);
    h->click(ImVec2(h->rect("supernet/load").min.x, h->rect("supernet/load").min.y - 20));
    h->key(GLFW_KEY_DELETE);
    EXPECT_TRUE(h->app().supernet.input == text);
}

// ImGui's editor keeps 16-bit characters: one keystroke would turn every
// character above U+FFFF in the text into U+FFFD. Such a text is kept whole.
TEST(SupernetPanel, CharactersBeyondSixteenBitsAreNeverHandedToTheEditor) {
    auto h = on_page(CalcMode::Supernet);
    const std::string text = "10.0.0.0/8\n# \xF0\x9F\x9A\x80 core\n10.1.0.0/16\n";
    h->app().supernet.input = text;
    h->frame();
    EXPECT_TRUE(h->app().supernet.error.has_value());
    h->click("supernet/input");
    h->type("x");
    EXPECT_EQ(h->app().supernet.input, text);
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);
    // Replacing it whole still works, and the new text is edited as usual.
    ImGui::SetClipboardText("10.0.0.0/8");
    h->key(GLFW_KEY_A, true);
    h->key(GLFW_KEY_V, true);
    EXPECT_EQ(h->app().supernet.input, "10.0.0.0/8");
    h->click("supernet/input");
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
}

TEST(SupernetPanel, LongListsAreReadOverSeveralFrames) {
    auto h = on_page(CalcMode::Supernet);
    CidrovaApp& app = h->app();
    const std::string text = big_list(STAGED_LIST_BYTES + 1000);
    const auto run = [&] {
        int frames = 1;
        h->frame();
        EXPECT_TRUE(app.wants_next_frame) << "the frame loop is asked to go on";
        EXPECT_FALSE(app.supernet.result);
        while (app.wants_next_frame && frames < 100) {
            h->frame();
            ++frames;
        }
        return frames;
    };
    app.supernet.input = text;
    EXPECT_GE(run(), 3) << "8 MB in slices of 4 MB";
    ASSERT_TRUE(app.supernet.result);
    EXPECT_EQ(*app.supernet.result, summarise(parse_network_list(text).value()));

    // The first invalid line still decides, wherever it is.
    app.supernet.input = text + "10.0.0.300/24\n10.0.0.0/33\n";
    run();
    EXPECT_EQ(app.supernet.error,
              cidrova::fill(EN.err_invalid_network, "10.0.0.300/24", "IPv4: octet value out of range (0-255)"));
    EXPECT_FALSE(app.supernet.result);

    // A change while a list is being read starts over with the new text.
    app.supernet.input = text;
    h->frame();
    app.supernet.input = "10.0.0.0/25\n10.0.0.128/25";
    h->frame();
    EXPECT_FALSE(app.wants_next_frame);
    EXPECT_EQ(cidrs(app.supernet.result), std::vector<std::string>{"10.0.0.0/24"});
}

TEST(SupernetPanel, PasteIntoTheEditorMayPassTheLimitWhileEditing) {
    auto h = on_page(CalcMode::Supernet);
    const std::string text = big_list(LARGE_TEXT_BYTES + 1000);
    ImGui::SetClipboardText(text.c_str());
    h->click("supernet/input");
    h->key(GLFW_KEY_V, true);
    EXPECT_TRUE(h->app().supernet.input == text);
    EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the editor keeps the field while it is in use";
    h->type("\n10.0.0.0/8");
    EXPECT_TRUE(h->app().supernet.input == text + "\n10.0.0.0/8");
    // Leaving the field hands it to the read-only view.
    h->click(ImVec2(h->rect("supernet/load").min.x, h->rect("supernet/load").min.y - 20));
    EXPECT_TRUE(is_read_only(h->app().supernet.input, h->app().supernet_view.field));
}

// The view draws the text exactly as ImGui's inactive editor does, so the
// page does not move when the field switches between the two.
TEST(SupernetPanel, ViewDrawsWhatTheInactiveEditorDraws) {
    Harness h;
    h.frame();  // the theme's style, with framed fields and padded windows
    ASSERT_GT(ImGui::GetStyle().FrameBorderSize, 0);
    ASSERT_GT(ImGui::GetStyle().WindowPadding.y, 0);
    ListFieldState state;
    std::string text = "10.0.0.0/8\n10.1.0.0/16\r\n\n192.168.1.0/24\n";
    for (int i = 0; i < 40; ++i) text += "172.16." + std::to_string(i) + ".0/24\n";

    // The child window of the field, by the draw list it fills.
    const Palette& palette = palette_for(Theme::Dark);
    const auto child_vertices = [&palette](bool editor, std::string& t, ListFieldState& st) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("field test", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::SetCursorScreenPos(ImVec2(20, 30));
        if (editor) {
            text_area(palette, "##list", t, ImGui::GetContentRegionAvail().x, 6, FontFamily::Monospace, 13);
        } else {
            panel_parts::network_list_field(palette, "##list", t, st, 6, nullptr, "list");
        }
        ImGui::End();
        ImGui::Render();
        std::vector<ImDrawVert> out;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i) {
            const ImDrawList* dl = data->CmdLists[i];
            if (std::string(dl->_OwnerName).find("##list") == std::string::npos) continue;
            out.assign(dl->VtxBuffer.begin(), dl->VtxBuffer.end());
        }
        return out;
    };
    for (const float scroll : {0.0f, 37.0f}) {
        for (int i = 0; i < 3; ++i) child_vertices(false, text, state);  // sizes settle
        if (ImGuiWindow* w = ImGui::FindWindowByName("field test")) {
            for (ImGuiWindow* child : w->DC.ChildWindows) ImGui::SetScrollY(child, scroll);
        }
        const auto view = child_vertices(false, text, state);
        const auto editor = child_vertices(true, text, state);
        ASSERT_FALSE(view.empty());
        ASSERT_EQ(view.size(), editor.size()) << "scroll " << scroll;
        for (std::size_t i = 0; i < view.size(); ++i) {
            EXPECT_EQ(view[i].pos.x, editor[i].pos.x) << i;
            EXPECT_EQ(view[i].pos.y, editor[i].pos.y) << i;
            EXPECT_EQ(view[i].uv.x, editor[i].uv.x) << i;
            EXPECT_EQ(view[i].col, editor[i].col) << i;
        }
    }
}

}  // namespace
}  // namespace cidrova::testing
