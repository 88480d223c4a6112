// Hostile files loaded into the supernet and overlap pages through the Load
// File button, and hostile pastes into the fields: nothing crashes or hangs,
// a refused file leaves the text as it was, and an accepted one gives the
// page's usual answer.
#include <sys/stat.h>

#include <GLFW/glfw3.h>
#include <imgui_internal.h>  // the windows' draw lists

#include <random>

#include "cidrova/supernet.hpp"
#include "panel_fixture.hpp"
#include "text/network_list.hpp"

namespace cidrova::testing {
namespace {

constexpr const char* KEPT = "10.0.0.0/8";

// Runs frames until the page has read everything (long lists are read over
// several frames).
void settle(Harness& h) {
    for (int i = 0; i < 400; ++i) {
        h.frame();
        if (!h.app().wants_next_frame) return;
    }
    FAIL() << "the page kept asking for frames";
}

std::string repeated(const std::string& line, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + line.size());
    while (out.size() < bytes) out += line;
    return out;
}

std::string random_bytes(std::size_t n) {
    std::mt19937 rng(8);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

struct PageCase {
    CalcMode mode;
    const char* load;
    std::string& (*input)(CidrovaApp&);
};

const PageCase PAGES[] = {
    {CalcMode::Supernet, "supernet/load", [](CidrovaApp& a) -> std::string& { return a.supernet.input; }},
    {CalcMode::Overlap, "overlap/load", [](CidrovaApp& a) -> std::string& { return a.overlap.input; }},
};

// The list field of a page: "supernet/input" beside "supernet/load".
std::string input_probe(const PageCase& page) {
    const std::string load = page.load;
    return load.substr(0, load.find('/')) + "/input";
}

// The most vertices a window's draw list keeps room for.
int most_kept_vertices() {
    int most = 0;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) most = std::max(most, w->DrawList->VtxBuffer.Capacity);
    return most;
}

TEST(HostilePages, RefusedFilesLeaveTheTextAsItWas) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* why;
    };
    const Case cases[] = {
        {dir.write("binary.bin", random_bytes(64 << 10)), "binary file"},
        {dir.write("latin1.txt", "10.1.0.0/16\n# r\xE9seau\n"), "not UTF-8"},
        {dir.write("nul.txt", std::string("10.1.0.0/16\n10.2\0.0.0/16\n", 25)), "NUL byte inside a line"},
        {fifo, "a named pipe nobody writes to (must not block)"},
        {dir.path(), "a folder"},
        {"/dev/zero", "an endless device"},
        {dir.path() / "missing.txt", "missing file"},
    };
    for (const PageCase& page : PAGES) {
        for (const Case& c : cases) {
            auto h = on_page(page.mode);
            page.input(h->app()) = KEPT;
            h->frame();
            h->dialog_answers.push_back(c.file);
            h->click(page.load);
            settle(*h);
            EXPECT_EQ(page.input(h->app()), KEPT) << c.why;
        }
    }
}

TEST(HostilePages, AcceptedFilesGiveTheUsualAnswer) {
    TempDir dir;
    // Unicode white space (no-break, ideographic, em space) is trimmed; a
    // bidirectional mark is not white space, so that line is invalid and its
    // error shows the mark instead of obeying it.
    const std::string spaced = "\xC2\xA0" "10.0.0.0/25\xE3\x80\x80\n\xE2\x80\x83" "10.0.0.128/25\n";
    const std::string bidi = "10.0.0.0/24\n\xE2\x80\xAE" "10.0.1.0/24\n";
    const std::string long_line = std::string(10 << 20, 'x') + "\n";
    const std::string duplicates = repeated("192.0.2.0/24\n", 100000 * 13);

    for (const PageCase& page : PAGES) {
        const bool supernet = page.mode == CalcMode::Supernet;
        {
            auto h = on_page(page.mode);
            h->dialog_answers.push_back(dir.write("spaced.txt", spaced));
            h->click(page.load);
            settle(*h);
            EXPECT_EQ(page.input(h->app()), spaced);
            if (supernet) {
                ASSERT_TRUE(h->app().supernet.result);
                EXPECT_EQ(h->app().supernet.result->front().cidr(), "10.0.0.0/24");
            } else {
                EXPECT_FALSE(h->app().overlap.error);
                EXPECT_EQ(h->app().overlap.results.size(), 1u);
            }
        }
        {
            auto h = on_page(page.mode);
            h->dialog_answers.push_back(dir.write("bidi.txt", bidi));
            h->click(page.load);
            settle(*h);
            const auto& error = supernet ? h->app().supernet.error : h->app().overlap.error;
            ASSERT_TRUE(error);
            EXPECT_NE(error->find("<U+202E>10.0.1.0/24"), std::string::npos) << *error;
        }
        {
            // A 10 MB line that is no network: the error quotes its start.
            auto h = on_page(page.mode);
            page.input(h->app()) = "10.0.0.0/8\n10.1.0.0/16";
            h->frame();
            h->dialog_answers.push_back(dir.write("long.txt", "10.0.0.0/8\n" + long_line));
            h->click(page.load);
            settle(*h);
            const auto& error = supernet ? h->app().supernet.error : h->app().overlap.error;
            ASSERT_TRUE(error);
            EXPECT_LT(error->size(), 300u);
            EXPECT_NE(error->find("xxxx\xE2\x80\xA6"), std::string::npos) << "cut with an ellipsis";
            EXPECT_EQ(page.input(h->app()).size(), 11 + long_line.size()) << "the text is kept whole";
        }
        {
            // 100,000 copies of one network.
            auto h = on_page(page.mode);
            h->dialog_answers.push_back(dir.write("dups.txt", duplicates));
            h->click(page.load);
            settle(*h);
            EXPECT_EQ(page.input(h->app()).size(), duplicates.size());
            if (supernet) {
                ASSERT_TRUE(h->app().supernet.result);
                EXPECT_EQ(h->app().supernet.result->size(), 1u);
            } else {
                // Far too many pairs to list them all; what is listed are
                // identical pairs, and the page stays responsive.
                EXPECT_FALSE(h->app().overlap.results.empty());
                EXPECT_LE(h->app().overlap.results.size(), std::size_t{1} << 16);
                EXPECT_EQ(h->app().overlap.results.front().relationship, Relationship::Identical);
            }
            h->frames(2);
        }
    }
}

TEST(HostilePages, FiftyMegabyteList) {
    TempDir dir;
    // About 50 MB: 3.3 million networks of several lengths.
    std::string text;
    text.reserve(52 << 20);
    for (std::uint32_t i = 0; text.size() < (50u << 20); ++i) {
        text += Subnet::v4(Ipv4Address(i * 256u + 0x0B000000u), static_cast<std::uint8_t>(24 + i % 8)).cidr();
        text += '\n';
    }
    const auto path = dir.write("big.txt", text);
    auto h = on_page(CalcMode::Supernet);
    h->dialog_answers.push_back(path);
    h->click("supernet/load");
    settle(*h);
    EXPECT_EQ(h->app().supernet.input.size(), text.size());
    ASSERT_TRUE(h->app().supernet.result);
    EXPECT_EQ(*h->app().supernet.result, summarise(parse_network_list(text).value()));
}

// A paste into the editor that takes the list past 4 MiB: the list is
// pasted at the cursor and shown in the read-only view. (The editor
// drew all of it in one call, four vertices a character, kept by the window
// afterwards: a 60 MB paste took 8 GB.)
TEST(HostilePages, HugePasteIntoTheEditor) {
    const std::string big = repeated("192.0.2.0/24\n", 5 << 20);
    for (const PageCase& page : PAGES) {
        auto h = on_page(page.mode);
        const std::string input = input_probe(page);
        h->click(input);
        h->type("10.0.0.0/8\n");
        ImGui::SetClipboardText(big.c_str());
        h->key(GLFW_KEY_V, true);
        settle(*h);
        EXPECT_EQ(page.input(h->app()), "10.0.0.0/8\n" + big) << input;
        EXPECT_LT(most_kept_vertices(), 1 << 20) << input << ": no vertices for all of it";
        h->type("x");
        EXPECT_EQ(page.input(h->app()), "10.0.0.0/8\n" + big) << input << ": the view is read-only";
    }
}

// A paste of one line of megabytes into the editor (under the 4 MiB that
// sends any paste to the view): ImGui reserves vertices for every character
// of the lines it draws, and the window kept that room for good (690 MB
// for two such lines, with nothing left in either field). Such a paste is
// made at the cursor and shown in the read-only view, as a huge one is.
TEST(HostilePages, LongLinePastedIntoTheEditor) {
    const std::string line(3 << 20, '7');
    for (const PageCase& page : PAGES) {
        auto h = on_page(page.mode);
        const std::string input = input_probe(page);
        h->click(input);
        h->type("10.0.0.0/8\n");
        ImGui::SetClipboardText(line.c_str());
        h->key(GLFW_KEY_V, true);
        settle(*h);
        const std::string want = "10.0.0.0/8\n" + line;
        EXPECT_TRUE(page.input(h->app()) == want) << input << ": the line pasted after the first";  // 3 MB not printed
        EXPECT_LT(most_kept_vertices(), 1 << 20) << input << ": no vertices for the whole line";
        h->type("x");
        EXPECT_TRUE(page.input(h->app()) == want) << input << ": the view is read-only";
    }
}

// Bytes that are not UTF-8 pasted over a read-only text, then edited: the
// view took the clipboard as it was, and ImGui's editor, counting each stray
// byte once as it read the text and three times as it deleted it, took the
// text's length below zero (an assertion, or a copy of a negative length).
// The paste turns such bytes into U+FFFD, as ImGui's own paste does.
TEST(HostilePages, BytesThatAreNotUtf8PastedInTheView) {
    const std::string big = repeated("192.0.2.0/24\n", LARGE_TEXT_BYTES + 100);
    for (const PageCase& page : PAGES) {
        auto h = on_page(page.mode);
        const std::string input = input_probe(page);
        page.input(h->app()) = big;
        h->frames(2);
        h->click(input);  // the read-only view takes the keyboard
        h->key(GLFW_KEY_A, true);
        ImGui::SetClipboardText("10.0.0.0/8\xFF\xC0\n\xE2\x82");
        h->key(GLFW_KEY_V, true);
        settle(*h);
        EXPECT_EQ(page.input(h->app()), "10.0.0.0/8\xEF\xBF\xBD\xEF\xBF\xBD\n\xEF\xBF\xBD\xEF\xBF\xBD") << input;
        h->click(input);  // now the editor
        h->key(GLFW_KEY_A, true);
        h->type("/");
        settle(*h);
        EXPECT_EQ(page.input(h->app()), "/") << input;
    }
}

// A clipboard that ends in the first byte of a four-byte character, with
// memory after its terminating zero that is not zero: ImGui 1.86's editor
// decodes a paste without its end, steps over the zero and pastes what
// follows, writing past the buffer it sized for the paste (the monkey's
// "free(): invalid next size", where the heap happened to hold such bytes).
// Every editor, of a list or of one line, takes the clipboard as valid UTF-8.
TEST(HostilePages, PasteEndingInAPartCharacterStopsAtItsEnd) {
    // The clipboard's text: "10.0.0.0/8\xF0", its zero, then bytes that
    // must never be read.
    static const char memory[] = "10.0.0.0/8\xF0\0\x90\x80stray text";
    struct Crafted {
        static const char* get(void*) { return memory; }
    };
    const struct {
        CalcMode page;
        const char* field;
        std::string& (*input)(CidrovaApp&);
    } cases[] = {
        {CalcMode::Supernet, "supernet/input", [](CidrovaApp& a) -> std::string& { return a.supernet.input; }},
        {CalcMode::Overlap, "overlap/input", [](CidrovaApp& a) -> std::string& { return a.overlap.input; }},
        {CalcMode::Sets, "sets/input_b", [](CidrovaApp& a) -> std::string& { return a.sets.input_b; }},
        {CalcMode::Calculator, "calculator/address", [](CidrovaApp& a) -> std::string& { return a.calculator.address_input; }},
    };
    for (const auto& c : cases) {
        auto h = on_page(c.page);
        c.input(h->app()) = "";
        h->frame();
        h->click(c.field);  // the editor, the field being empty
        ImGuiIO& io = ImGui::GetIO();
        const auto saved = io.GetClipboardTextFn;
        io.GetClipboardTextFn = Crafted::get;
        h->key(GLFW_KEY_V, true);
        io.GetClipboardTextFn = saved;
        settle(*h);
        EXPECT_EQ(c.input(h->app()), "10.0.0.0/8\xEF\xBF\xBD") << c.field;
    }
}

// A huge list replaced in the read-only view by a short one, then clicked
// for editing: the string kept the huge list's room, and ImGui's editor
// sized its buffers from it (a 221 MB list gave 1.3 GB of editor buffers
// for 36 KiB of text); the page's copy of the text kept its room too.
TEST(HostilePages, ShortTextAfterAHugeOneKeepsNoRoomForIt) {
    TempDir dir;
    const auto path = dir.write("big.txt", repeated("192.0.2.0/24\n", 8 << 20));
    const std::string short_list = "10.0.0.0/8\n";
    const std::pair<std::string& (*)(CidrovaApp&), const char*> keys[] = {
        {[](CidrovaApp& a) -> std::string& { return a.supernet.key; }, "supernet"}, {[](CidrovaApp& a) -> std::string& { return a.overlap.key; }, "overlap"}};
    for (std::size_t i = 0; i < std::size(PAGES); ++i) {
        const PageCase& page = PAGES[i];
        const std::string name = keys[i].second;
        auto h = on_page(page.mode);
        h->dialog_answers.push_back(path);
        h->click(page.load);
        settle(*h);
        ASSERT_GT(page.input(h->app()).size(), std::size_t{8} << 20) << name;
        h->click(name + "/input");  // the read-only view takes the keyboard
        h->key(GLFW_KEY_A, true);
        ImGui::SetClipboardText(short_list.c_str());
        h->key(GLFW_KEY_V, true);
        settle(*h);
        ASSERT_EQ(page.input(h->app()), short_list) << name;
        h->click(name + "/input");  // now the editor
        h->frames(2);
        EXPECT_LT(page.input(h->app()).capacity(), SPARE_ROOM_KEPT) << name;
        EXPECT_LT(keys[i].first(h->app()).capacity(), SPARE_ROOM_KEPT) << name;
        EXPECT_LT(ImGui::GetCurrentContext()->InputTextState.TextW.capacity(), 1 << 20) << name;
    }
}

}  // namespace
}  // namespace cidrova::testing
