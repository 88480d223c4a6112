// The calculator page on the real CidrovaApp, headless: the calculation and
// its errors, the input panel, the details panel, the binary view and the
// enumeration that fills the subnet list.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string_view>
#include <vector>

#include "calculator_cases.hpp"
#include "calculator_helpers.hpp"
#include "widgets/common.hpp"

namespace cidrova::testing {
namespace {

// [SECTION] Calculation

TEST(Calculation, ResultsAndErrors) {
    for (const CalculationCase& c : calculation_cases()) {
        Harness h;
        CidrovaApp& app = h.app();
        app.ip_version = c.version;
        app.calculator.input_mode = c.mode;
        app.calculator.address_input = c.address;
        app.calculator.prefix_input = c.prefix;
        app.calculator.hosts_input = c.hosts;
        app.calculator.subnets_input = c.subnets;
        h.frames(2);
        if (app.calculator.result) {
            EXPECT_EQ(app.calculator.result->subnet.cidr(), c.want) << c.why;
            EXPECT_FALSE(app.calculator.error) << c.why;
            EXPECT_TRUE(drew(h, "Ready")) << c.why;
        } else {
            ASSERT_TRUE(app.calculator.error) << c.why;
            EXPECT_EQ(*app.calculator.error, c.want) << c.why;
            EXPECT_TRUE(drew(h, c.want)) << c.why << ": the error is shown";
            EXPECT_TRUE(drew(h, "Enter an IP address")) << c.why;
            EXPECT_FALSE(h.has("binary/row/0")) << c.why << ": only the inputs and the error";
        }
    }
}

TEST(Calculation, ClassDefaultMaskAndScopeComeFromTheTypedAddress) {
    Harness h;
    enter(h, "192.168.1.130", "26");
    const CalcResult& r = *h.app().calculator.result;
    EXPECT_EQ(r.class_text, "C");
    EXPECT_EQ(r.default_mask_text, "255.255.255.0");
    EXPECT_EQ(r.scope, AddressScope(Ipv4Address(192, 168, 1, 130).scope()));

    // /0 clears the network to 0.0.0.0, but the class is still that of 10.x.
    enter(h, "10.1.2.3", "0");
    EXPECT_EQ(h.app().calculator.result->class_text, "A");
    EXPECT_EQ(h.app().calculator.result->default_mask_text, "255.0.0.0");
    EXPECT_EQ(h.app().calculator.result->scope, AddressScope(Ipv4Address(10, 1, 2, 3).scope()));

    enter(h, "fe80::1", "10", "", IpVersion::V6);
    EXPECT_FALSE(h.app().calculator.result->class_text);
    EXPECT_FALSE(h.app().calculator.result->default_mask_text);
    EXPECT_EQ(h.app().calculator.result->scope, AddressScope(Ipv6Address::parse("fe80::1")->scope()));
}

TEST(Calculation, EmptyAddressShowsNothing) {
    Harness h;
    enter(h, "   ", "");
    EXPECT_FALSE(h.app().calculator.result);
    EXPECT_FALSE(h.app().calculator.error);
    EXPECT_TRUE(drew(h, "Enter an IP address"));
}

TEST(Calculation, KeyFollowsTheInputs) {
    Harness h;
    enter(h, "10.0.0.1", "24");
    EXPECT_EQ(h.app().calculator.key, "V4|Prefix|none|10.0.0.1|24||");
    // A result is not recalculated while the inputs stay the same: the
    // selection survives frames.
    h.app().calculator.split_prefix_input = "26";
    h.frame();
    h.app().calculator.map_selection = 2;
    h.frames(3);
    EXPECT_EQ(h.app().calculator.map_selection, 2u);
    h.app().calculator.address_input = "10.0.0.9";
    h.frame();
    EXPECT_FALSE(h.app().calculator.map_selection) << "a recalculation clears the selection";
}

TEST(Calculation, HostsModeWritesThePrefixField) {
    Harness h;
    h.frame();
    h.click("calculator/mode/hosts");
    EXPECT_EQ(h.app().calculator.input_mode, InputMode::HostsNeeded);
    h.type_into("calculator/address", "192.168.1.130");
    h.type_into("calculator/hosts", "50");
    h.frame();
    EXPECT_EQ(h.app().calculator.prefix_input, "26");
    ASSERT_TRUE(h.app().calculator.result);
    EXPECT_EQ(h.app().calculator.result->subnet.cidr(), "192.168.1.128/26");
}

TEST(Calculation, LanguageChangeRebuildsTheErrorText) {
    Harness h;
    enter(h, "10.1.2.3", "33");
    EXPECT_EQ(*h.app().calculator.error, "Invalid prefix length (must be 0-32)");
    // What the language menu does.
    h.app().lang = Lang::De;
    h.app().calculator.key.clear();
    h.app().calculator.enumeration_key.clear();
    h.frame();
    EXPECT_EQ(*h.app().calculator.error, strings_for(Lang::De).err_prefix_range_v4);
    EXPECT_TRUE(drew(h, strings_for(Lang::De).err_prefix_range_v4));
}

TEST(Calculation, TypedRealKeysGiveTheResult) {
    Harness h;
    h.frame();
    h.type_into("calculator/address", "192.168.1.130");
    h.type_into("calculator/prefix", "26");
    ASSERT_TRUE(h.app().calculator.result);
    EXPECT_EQ(h.app().calculator.result->subnet.cidr(), "192.168.1.128/26");
    EXPECT_TRUE(drew(h, "Ready"));
}

// [SECTION] Input panel

TEST(InputPanel, ExamplesOnlyWhileEmptyAndUnfocused) {
    Harness h;
    h.app().calculator.prefix_input = "";
    h.frame();
    EXPECT_TRUE(h.has("example:192.168.1.0"));
    EXPECT_TRUE(h.has("example:24"));
    h.click("calculator/address");
    EXPECT_FALSE(h.has("example:192.168.1.0")) << "focus hides it";
    EXPECT_TRUE(h.has("example:24"));
    h.type("1");
    EXPECT_FALSE(h.has("example:192.168.1.0"));

    Harness v6;
    v6.app().ip_version = IpVersion::V6;
    v6.app().calculator.prefix_input = "";
    v6.frame();
    EXPECT_TRUE(v6.has("example:2001:db8::1"));
    EXPECT_TRUE(v6.has("example:64"));
    // The example is painted inside the field, not typed into it.
    EXPECT_EQ(v6.app().calculator.address_input, "");
}

TEST(InputPanel, ArrowKeysOnThePrefixField) {
    struct Case {
        IpVersion version;
        const char* before;
        int key;
        const char* after;
    };
    const Case cases[] = {
        {IpVersion::V4, "32", GLFW_KEY_UP, "32"},   // the IPv4 maximum
        {IpVersion::V6, "32", GLFW_KEY_UP, "33"},
        {IpVersion::V6, "128", GLFW_KEY_UP, "128"},
        {IpVersion::V4, "0", GLFW_KEY_DOWN, "0"},
        {IpVersion::V4, "24", GLFW_KEY_DOWN, "23"},
        {IpVersion::V4, " 7 ", GLFW_KEY_UP, "8"},   // trimmed, written back plain
        {IpVersion::V4, "+9", GLFW_KEY_UP, "10"},
        {IpVersion::V4, "abc", GLFW_KEY_UP, "abc"},  // left alone
        {IpVersion::V4, "", GLFW_KEY_DOWN, ""},
    };
    for (const Case& c : cases) {
        Harness h;
        h.app().ip_version = c.version;
        h.app().calculator.prefix_input = c.before;
        h.frame();
        h.click("calculator/prefix");
        h.key(c.key);
        EXPECT_EQ(h.app().calculator.prefix_input, c.after) << c.before;
    }
}

// A paste into a one-line field: a short one whole, a huge one cut to
// FIELD_PASTE_LIMIT bytes where a character starts (50 MB took seconds and
// gigabytes in one frame), the clipboard itself left as it was.
TEST(InputPanel, PasteIntoAFieldTakesAtMostTheLimit) {
    const std::string ideographs = [] {
        std::string s;
        while (s.size() < FIELD_PASTE_LIMIT * 3) s += "\xE4\xB8\xAD";  // U+4E2D, 3 bytes
        return s;
    }();
    struct Case {
        std::string clipboard;
        std::string want;
        const char* why;
    };
    const Case cases[] = {
        {"10.1.2.3", "10.1.2.3", "short: whole"},
        {std::string(FIELD_PASTE_LIMIT, '7'), std::string(FIELD_PASTE_LIMIT, '7'), "the limit: whole"},
        {std::string(50 << 20, '1'), std::string(FIELD_PASTE_LIMIT, '1'), "50 MB: the first bytes"},
        {ideographs, ideographs.substr(0, FIELD_PASTE_LIMIT / 3 * 3), "not inside a character"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.frame();
        h.click("calculator/address");
        ImGui::SetClipboardText(c.clipboard.c_str());
        h.key(GLFW_KEY_V, true);
        h.frames(2);
        EXPECT_EQ(h.app().calculator.address_input, c.want) << c.why;
        EXPECT_EQ(h.clipboard().size(), c.clipboard.size()) << c.why;
    }
}

TEST(InputPanel, ArrowKeysRecalculate) {
    Harness h;
    enter(h, "10.0.0.1", "24");
    h.click("calculator/prefix");
    h.key(GLFW_KEY_UP);
    h.key(GLFW_KEY_UP);
    EXPECT_EQ(h.app().calculator.result->subnet.cidr(), "10.0.0.0/26");
    // Up on the address field does nothing to the prefix.
    h.click("calculator/address");
    h.key(GLFW_KEY_UP);
    EXPECT_EQ(h.app().calculator.prefix_input, "26");
}

TEST(InputPanel, ModeRowAndHiddenFieldsKeepTheirText) {
    Harness h;
    h.frame();
    EXPECT_TRUE(h.has("calculator/mode/prefix"));
    EXPECT_FALSE(h.has("calculator/hosts"));
    EXPECT_FALSE(h.has("calculator/subnets"));

    h.click("calculator/mode/hosts");
    ASSERT_TRUE(h.has("calculator/hosts"));
    EXPECT_TRUE(h.has("example:254"));
    h.type_into("calculator/hosts", "50");
    h.click("calculator/mode/subnets");
    EXPECT_EQ(h.app().calculator.input_mode, InputMode::SubnetsNeeded);
    EXPECT_FALSE(h.has("calculator/hosts"));
    EXPECT_TRUE(h.has("example:4"));
    h.click("calculator/mode/hosts");
    EXPECT_EQ(h.app().calculator.hosts_input, "50") << "the hidden field kept its text";

    // IPv6 counts subnets, not hosts: the hosts mode is kept, only read as
    // the prefix mode.
    h.click("segment:IPv6");
    EXPECT_TRUE(h.has("calculator/mode/prefix"));
    EXPECT_TRUE(h.has("calculator/mode/subnets"));
    EXPECT_FALSE(h.has("calculator/mode/hosts"));
    EXPECT_FALSE(h.has("calculator/hosts"));
    EXPECT_EQ(h.app().calculator.input_mode, InputMode::HostsNeeded) << "the mode is kept, only ignored";
    h.type_into("calculator/address", "2001:db8::1");
    h.type_into("calculator/prefix", "48");
    ASSERT_TRUE(h.app().calculator.result);
    EXPECT_EQ(h.app().calculator.result->subnet.cidr(), "2001:db8::/48") << "the prefix as typed";
    h.click("segment:IPv4");
    EXPECT_TRUE(h.has("calculator/hosts"));
}

TEST(InputPanel, FieldWidths) {
    Harness h;
    h.app().calculator.input_mode = InputMode::HostsNeeded;
    h.frame();
    const auto width = [&](const char* name) { return h.rect(name).max.x - h.rect(name).min.x; };
    EXPECT_FLOAT_EQ(width("calculator/address"), 260);
    EXPECT_FLOAT_EQ(width("calculator/prefix"), 40);
    EXPECT_FLOAT_EQ(width("calculator/hosts"), 60);
}

// [SECTION] Details panel

TEST(DetailsPanel, Rows) {
    for (const DetailsCase& c : details_cases()) {
        Harness h;
        enter(h, c.address, c.prefix, "", c.version);
        ASSERT_TRUE(h.app().calculator.result) << c.address;
        for (const auto& [label, value] : c.shown) {
            EXPECT_TRUE(drew(h, label)) << c.address << "/" << c.prefix << " " << label;
            EXPECT_TRUE(drew(h, value)) << c.address << "/" << c.prefix << " " << value;
            // The value sits on its label's line, right of it.
            if (h.has(std::string("details/") + label) && drew(h, value)) {
                EXPECT_GT(h.rect(std::string("details/") + label).min.x, h.rect(std::string("text:") + label).max.x);
            }
        }
        for (const char* text : c.absent) EXPECT_FALSE(drew(h, text)) << c.address << "/" << c.prefix << " " << text;
    }
}

// What cidrova-cli prints for a command line that it answers.
std::string cli_output(const std::vector<std::string_view>& args) {
    const CliRun r = cli(args);
    EXPECT_EQ(r.status, 0);
    return r.out;
}

// The window draws the calculator's detail rows, the very rows that
// cidrova-cli calc prints, in every language; no value ends in a space (the
// window once showed "254 " where languages have no unit words).
TEST(DetailsPanel, SameRowsAsTheCliInEveryLanguage) {
    const struct {
        IpVersion version;
        const char* address;
        const char* prefix;
        const char* cli_text;
    } inputs[] = {
        {IpVersion::V4, "192.168.1.77", "24", "192.168.1.77/24"},
        {IpVersion::V4, "10.0.0.0", "31", "10.0.0.0/31"},
        {IpVersion::V6, "2001:db8::1", "64", "2001:db8::1/64"},
    };
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        const std::string code(lang_code(lang));
        Harness h(StartupEnvironment{code, std::nullopt});
        ASSERT_EQ(h.app().lang, lang);
        for (const auto& in : inputs) {
            enter(h, in.address, in.prefix, "", in.version);
            ASSERT_TRUE(h.app().calculator.result) << code << " " << in.cli_text;
            std::string printed;
            for (const DetailBox& box : detail_rows(*h.app().calculator.result, strings_for(lang))) {
                EXPECT_TRUE(drew(h, box.heading)) << code << " " << box.heading;
                for (const DetailRow& row : box.rows) {
                    EXPECT_TRUE(h.has(std::string("details/") + row.label)) << code << " " << row.label;
                    EXPECT_TRUE(drew(h, row.value)) << code << " " << row.label << " '" << row.value << "'";
                    EXPECT_FALSE(row.value.ends_with(' ')) << code << " " << row.label << " '" << row.value << "'";
                    printed.append(row.label).append(" ").append(row.value).append("\n");
                }
            }
            EXPECT_EQ(cli_output({"--lang", code, "calc", in.cli_text}), printed) << code << " " << in.cli_text;
        }
    }
}

TEST(DetailsPanel, CopiedCountsHaveNoTrailingSpace) {
    Harness h(StartupEnvironment{"et", std::nullopt});
    enter(h, "192.168.1.130", "24");
    choose(h, std::string("details/") + strings_for(Lang::Et).label_usable_hosts, "menu:" + std::string(strings_for(Lang::Et).button_copy));
    EXPECT_EQ(h.clipboard(), "254");
}

TEST(DetailsPanel, TwoEqualColumnsOfEqualHeight) {
    for (const IpVersion v : {IpVersion::V4, IpVersion::V6}) {
        Harness h;
        enter(h, v == IpVersion::V4 ? "10.0.0.1" : "2001:db8::1", v == IpVersion::V4 ? "8" : "64", "", v);
        const auto left = h.rect("details/box/left");
        const auto right = h.rect("details/box/right");
        EXPECT_NEAR(left.max.x - left.min.x, right.max.x - right.min.x, 1);
        EXPECT_FLOAT_EQ(left.min.y, right.min.y);
        EXPECT_FLOAT_EQ(left.max.y, right.max.y) << "the shorter box is padded";
        EXPECT_GT(right.min.x, left.max.x);
    }
}

TEST(DetailsPanel, CopyMenuCopiesTheValueAsShown) {
    Harness h;
    enter(h, "192.168.1.130", "24");
    choose(h, "details/Usable Hosts:", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "254 hosts");
    choose(h, "details/Hex Mask:", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "0xFFFFFF00");

    enter(h, "2001:db8::1", "64", "", IpVersion::V6);
    choose(h, "details/Expanded:", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "2001:0db8:0000:0000:0000:0000:0000:0000");
}

TEST(DetailsPanel, LongValuesMoveUnderTheirLabelInNarrowAreas) {
    Harness h({}, ImVec2(600, 900));
    enter(h, "2001:db8:1234:5678:9abc:def0:1234:5678", "64", "", IpVersion::V6);
    const auto value = h.rect("details/Expanded:");
    const auto label = h.rect("text:Expanded:");
    const auto right_heading = h.rect("text:Prefix Details");
    EXPECT_LT(value.max.x, right_heading.min.x - 12) << "the value stays inside its box";
    EXPECT_GT(value.min.y, label.max.y - 1) << "on the line below its label";
}

// [SECTION] Binary view

TEST(BinaryView, Ipv4CellsBarAndLabels) {
    Harness h;
    enter(h, "192.168.1.77", "24");
    const Palette& p = palette_for(h.app().theme);
    const auto row = h.rect("binary/row/0");
    const float c = (row.max.x - row.min.x - 12) / 32;
    const auto cell_point = [&](int bit) {
        return ImVec2(row.min.x + static_cast<float>(bit) * c + static_cast<float>(bit / 8) * 4 + 2, row.min.y + 2);
    };
    EXPECT_EQ(colour_at(cell_point(0)), colour_of(p.network_bits));
    EXPECT_EQ(colour_at(cell_point(23)), colour_of(p.network_bits));
    EXPECT_EQ(colour_at(cell_point(24)), colour_of(p.host_bits)) << "77 is drawn as 0: host bits";
    EXPECT_EQ(colour_at(ImVec2(row.min.x + 8 * c + 0.5f, row.min.y + 10)), colour_of(p.bit_separator));
    EXPECT_FLOAT_EQ(row.max.y - row.min.y, 24);

    const auto bar = h.rect("binary/bar/network");
    EXPECT_FLOAT_EQ(bar.min.y, row.max.y) << "directly below the cells";
    EXPECT_FLOAT_EQ(bar.max.x, row.min.x + 24 * c + 12) << "after three group gaps";

    for (const char* octet : {"192", "168", "1", "0"}) EXPECT_TRUE(drew(h, octet));
    EXPECT_TRUE(drew(h, "."));
    choose(h, "binary/octet/1", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "168");

    enter(h, "10.0.0.0", "9");
    EXPECT_FLOAT_EQ(h.rect("binary/bar/network").max.x, row.min.x + 9 * c + 4);
    enter(h, "10.0.0.0", "1");
    EXPECT_FLOAT_EQ(h.rect("binary/bar/network").max.x, row.min.x + c);
    for (const char* prefix : {"0", "32"}) {
        enter(h, "10.0.0.0", prefix);
        EXPECT_FALSE(h.has("binary/bar/network")) << "no bar for /" << prefix;
    }
}

TEST(BinaryView, CellWidthLimits) {
    struct Case {
        float window;
        IpVersion version;
        float row_width;
    };
    const Case cases[] = {
        {400, IpVersion::V4, 32 * 14 + 12},   // narrow: 14-point cells
        {1600, IpVersion::V4, 32 * 28 + 12},  // wide: 28-point cells
        {300, IpVersion::V6, 32 * 10 + 4},
        {1600, IpVersion::V6, 32 * 20 + 4},
    };
    for (const Case& c : cases) {
        Harness h({}, ImVec2(c.window, 900));
        enter(h, c.version == IpVersion::V4 ? "10.0.0.1" : "2001:db8::1", "24", "", c.version);
        const auto row = h.rect("binary/row/0");
        EXPECT_FLOAT_EQ(row.max.x - row.min.x, c.row_width) << c.window;
    }
}

TEST(BinaryView, Ipv6RowsLabelsAndLegend) {
    Harness h;
    enter(h, "2001:db8::", "32", "", IpVersion::V6);
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(h.has("binary/row/" + std::to_string(r)));
    EXPECT_TRUE(drew(h, "2001:0db8"));
    EXPECT_TRUE(drew(h, "0000:0000"));
    EXPECT_TRUE(drew(h, "[===prefix (32 bits)===][---interface ID (96 bits)---]"));
    choose(h, "binary/group/0", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "2001:0db8");

    const Palette& p = palette_for(h.app().theme);
    const auto row1 = h.rect("binary/row/1");
    EXPECT_EQ(colour_at(ImVec2(row1.min.x + 2, row1.min.y + 2)), colour_of(p.host_bits)) << "bit 32";
    const auto row0 = h.rect("binary/row/0");
    EXPECT_EQ(colour_at(ImVec2(row0.max.x - 2, row0.min.y + 2)), colour_of(p.network_bits)) << "bit 31";

    enter(h, "::", "0", "", IpVersion::V6);
    EXPECT_TRUE(drew(h, "[===prefix (0 bits)===][---interface ID (128 bits)---]"));
    enter(h, "::1", "128", "", IpVersion::V6);
    EXPECT_TRUE(drew(h, "[===prefix (128 bits)===][---interface ID (0 bits)---]"));
    const auto row3 = h.rect("binary/row/3");
    EXPECT_EQ(colour_at(ImVec2(row3.max.x - 2, row3.min.y + 2)), colour_of(p.network_bits));
}

// [SECTION] Enumeration

TEST(Enumeration, CountsListsAndFallback) {
    struct Case {
        IpVersion version;
        const char* network;
        const char* prefix;
        const char* split;
        const char* count;  // the count label, or nullptr when none is shown
        std::size_t entries;
        const char* first;
        const char* last;
    };
    const IpVersion V4 = IpVersion::V4, V6 = IpVersion::V6;
    const Case cases[] = {
        {V4, "192.168.1.0", "24", "26", "(4 subnets)", 4, "192.168.1.0/26", "192.168.1.192/26"},
        {V4, "192.168.1.0", "24", " +26 ", "(4 subnets)", 4, "192.168.1.0/26", "192.168.1.192/26"},
        {V4, "192.168.1.0", "24", "24", "(1 subnets)", 1, "192.168.1.0/24", "192.168.1.0/24"},
        {V4, "10.0.0.0", "8", "30", "(4194304 subnets)", 1000, "10.0.0.0/30", "10.0.15.156/30"},
        {V4, "10.0.0.0", "8", "24", "(65536 subnets)", 65536, "10.0.0.0/24", "10.255.255.0/24"},
        {V4, "0.0.0.0", "0", "32", "(4294967296 subnets)", 1000, "0.0.0.0/32", "0.0.3.231/32"},
        {V4, "192.168.1.0", "24", "20", nullptr, 0, nullptr, nullptr},
        {V4, "192.168.1.0", "24", "33", nullptr, 0, nullptr, nullptr},
        {V4, "192.168.1.0", "24", "abc", nullptr, 0, nullptr, nullptr},
        {V4, "192.168.1.0", "24", "-26", nullptr, 0, nullptr, nullptr},
        {V6, "2001:db8::", "48", "64", "(65536 subnets)", 65536, "2001:db8::/64", "2001:db8:0:ffff::/64"},
        {V6, "2001:db8::", "48", "80", "(4294967296 subnets)", 1000, "2001:db8::/80", "2001:db8:0:0:3e7::/80"},
        {V6, "2001:db8::", "48", "111", "(9223372036854775808 subnets)", 1000, "2001:db8::/111",
         "2001:db8::7ce:0/111"},
        {V6, "2001:db8::", "48", "112", nullptr, 0, nullptr, nullptr},  // 64 bits apart
        {V6, "2001:db8::", "48", "128", nullptr, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Harness h({}, TALL);
        enter(h, c.network, c.prefix, c.split, c.version);
        const std::string what = std::string(c.network) + "/" + c.prefix + " split " + c.split;
        if (c.count) {
            EXPECT_TRUE(drew(h, c.count)) << what;
        } else {
            EXPECT_FALSE(h.drawn_text().find("subnets)") != std::string::npos) << what;
        }
        const auto& list = h.app().calculator.map_subnets;
        ASSERT_EQ(list.size(), c.entries) << what;
        if (c.entries > 0) {
            EXPECT_EQ(list.front().cidr(), c.first) << what;
            EXPECT_EQ(list.back().cidr(), c.last) << what;
            EXPECT_TRUE(drew(h, "Subnets (" + std::to_string(c.entries) + " total)")) << what;
            EXPECT_TRUE(h.has("calculator/export")) << what;
        } else {
            EXPECT_FALSE(h.has("table/area")) << what;
            EXPECT_FALSE(h.has("calculator/export")) << what;
        }
    }
}

TEST(Enumeration, StartsEmptyAndInvalidTextKeepsTheLastList) {
    Harness h({}, TALL);
    enter(h, "192.168.1.0", "24");
    EXPECT_TRUE(h.has("calculator/split"));
    EXPECT_FALSE(h.has("map/strip"));
    EXPECT_FALSE(h.has("table/area"));
    EXPECT_FALSE(h.has("calculator/export"));

    h.type_into("calculator/split", "26");
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 4u);
    h.key(GLFW_KEY_BACKSPACE);  // "2": shorter than the prefix
    EXPECT_EQ(h.app().calculator.split_prefix_input, "2");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4u) << "the last list stays";
    EXPECT_FALSE(h.drawn_text().find("subnets)") != std::string::npos);
}

TEST(Enumeration, EditingTheAddressInsideTheNetworkKeepsTheListVisible) {
    Harness h({}, TALL);
    enter(h, "10.0.0.1", "24", "26");
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 4u);
    h.app().calculator.address_input = "10.0.0.2";
    h.frame();  // this very frame recalculates and enumerates again
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4u);
    EXPECT_TRUE(h.has("map/strip"));
    EXPECT_TRUE(h.has("table/row/0"));
    // A language change rebuilds the list the same way.
    h.app().calculator.key.clear();
    h.app().calculator.enumeration_key.clear();
    h.frame();
    EXPECT_TRUE(h.has("table/row/3"));
}

}  // namespace
}  // namespace cidrova::testing
