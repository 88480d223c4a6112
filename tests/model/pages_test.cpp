// The pages' models without a window: the list field's line index, long
// lists read a slice per frame ending where reading them at once ends, and
// the calculator page's edits of its subnet list with their undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calculator_page.hpp"
#include "model/list_text.hpp"
#include "model/overlap_page.hpp"
#include "model/supernet_page.hpp"
#include "model/vlsm_page.hpp"
#include "printers.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

// A list longer than STAGED_LIST_BYTES: /24s of 10.0.0.0/8 and 11.0.0.0/8,
// every 97th inside the /16 before it, so that some pairs overlap.
std::string long_list() {
    std::string text;
    for (std::uint32_t i = 0; text.size() <= STAGED_LIST_BYTES + 1000; ++i) {
        text += Subnet::v4(Ipv4Address(0x0A000000u + i * 256u), i % 97 == 0 ? 16 : 24).cidr();
        text += '\n';
    }
    return text;
}

// [SECTION] The list field's text

TEST(ListText, LinesAsTheFieldDrawsThem) {
    const std::string long_line(2000, 'x');
    std::string cut_in_a_character(MAX_DRAWN_LINE_BYTES - 1, 'y');
    cut_in_a_character += "\xC3\xA9tail";  // é straddles the cut
    const std::string text = "10.0.0.0/8\r\n\n" + long_line + "\n" + cut_in_a_character + "\nlast";
    ListFieldState st;
    ensure_indexed(text, st);
    ASSERT_EQ(st.line_starts.size(), 5u);
    EXPECT_EQ(line_at(text, st, 0), "10.0.0.0/8") << "the CR belongs to the line break";
    EXPECT_EQ(line_at(text, st, 1), "");
    EXPECT_EQ(line_at(text, st, 2).size(), MAX_DRAWN_LINE_BYTES) << "long lines are cut";
    EXPECT_EQ(line_at(text, st, 3), std::string(MAX_DRAWN_LINE_BYTES - 1, 'y')) << "never inside a character";
    EXPECT_EQ(line_at(text, st, 4), "last") << "the last line needs no line break";
    EXPECT_FALSE(st.beyond_bmp);

    // Indexing again is free while the text is the same one.
    st.line_starts.push_back(12345);
    ensure_indexed(text, st);
    EXPECT_EQ(st.line_starts.back(), 12345u);
}

TEST(ListText, WhichTextsAreReadOnly) {
    const struct {
        std::string text;
        bool indexed;
        bool editor_active;
        bool want;
        const char* why;
    } cases[] = {
        {"10.0.0.0/8", true, false, false, "an ordinary list is edited"},
        {std::string(LARGE_TEXT_BYTES + 1, '1'), false, false, true, "too large for the editor"},
        {std::string(LARGE_TEXT_BYTES, '1'), false, false, false, "the limit itself is still edited"},
        {"10.0.0.0/8 \xF0\x9F\x8C\x99", true, false, true, "a character above U+FFFF"},
        {"10.0.0.0/8 \xF0\x9F\x8C\x99", false, false, false, "known only once indexed"},
        {std::string(LARGE_TEXT_BYTES + 1, '1'), false, true, false, "the editor keeps what it holds"},
        {"10.0.0.0/8\n" + std::string(EDITOR_LINE_BYTES + 1, '1') + "\n", true, false, true, "a line too long"},
        {"10.0.0.0/8\n" + std::string(EDITOR_LINE_BYTES, '1'), true, false, false, "the longest line edited"},
        {std::string(EDITOR_LINE_BYTES + 1, '1'), false, false, false, "known only once indexed"},
    };
    for (const auto& c : cases) {
        ListFieldState st;
        if (c.indexed) ensure_indexed(c.text, st);
        st.editor_active = c.editor_active;
        EXPECT_EQ(is_read_only(c.text, st), c.want) << c.why;
    }
}

// [SECTION] The notations of the lists

// The Supernet page reads what the set commands read (masks and ranges: a
// set of addresses); the Overlap page reads networks in any notation, and a
// range gets its own reason.
TEST(ListPages, OneNotationEverywhere) {
    std::optional<std::vector<Subnet>> routes;
    std::optional<std::string> error;
    supernet_page::recalculate("10.0.0.0 255.255.255.0\n10.0.1.0/255.255.255.0\n10.0.2.0-10.0.3.255\n", routes, error, EN);
    EXPECT_FALSE(error) << *error;
    ASSERT_TRUE(routes);
    EXPECT_EQ(*routes, std::vector<Subnet>{Subnet::v4(Ipv4Address(10, 0, 0, 0), 22)});

    supernet_page::recalculate("\n10.0.0.0/8\n\n10.0.0.0/24-10.0.1.0/24\n", routes, error, EN);
    EXPECT_EQ(error, "Invalid network '10.0.0.0/24-10.0.1.0/24': a range joins two addresses, not networks");

    OverlapPage overlap;
    overlap.input = "10.0.0.0 255.0.0.0\n10.1.0.0/255.255.0.0";
    overlap_page::recalculate(overlap, EN);
    EXPECT_FALSE(overlap.error);
    EXPECT_EQ(overlap.results.size(), 1u);
    overlap.input = "10.0.0.0/8\n10.0.0.1-10.0.0.9\n10.1.0.0/16";
    overlap_page::recalculate(overlap, EN);
    EXPECT_EQ(overlap.error, "Invalid network '10.0.0.1-10.0.0.9': a range is not a network");
    EXPECT_EQ(overlap.cache->network_count, 2u) << "the bars still show the networks";
}

// [SECTION] Long lists, a slice per frame

TEST(StagedReading, OverlapEndsWhereReadingAtOnceEnds) {
    const std::string text = long_list();
    OverlapPage at_once;
    at_once.input = text;
    overlap_page::recalculate(at_once, EN);
    ASSERT_FALSE(at_once.results.empty());

    OverlapPage staged;
    staged.input = text;
    int calls = 1;
    bool reading = overlap_page::update(staged, EN);
    EXPECT_TRUE(reading) << "a long list is not read in one call";
    EXPECT_TRUE(staged.results.empty());
    while (reading && calls < 100) {
        reading = overlap_page::update(staged, EN);
        ++calls;
    }
    EXPECT_GE(calls, 5) << "read, split into groups, five build steps, pairs";
    EXPECT_EQ(staged.results, at_once.results);
    EXPECT_EQ(staged.error, at_once.error);
    EXPECT_EQ(staged.cache->network_count, at_once.cache->network_count);
    ASSERT_EQ(staged.cache->groups.size(), at_once.cache->groups.size());
    EXPECT_EQ(staged.cache->groups[0].rows, at_once.cache->groups[0].rows);

    // A new text while reading starts over with it.
    staged.input = text + "10.0.0.0/8\n";
    EXPECT_TRUE(overlap_page::update(staged, EN));
    staged.input = "10.0.0.0/8\n10.1.0.0/16";
    EXPECT_FALSE(overlap_page::update(staged, EN));
    EXPECT_EQ(staged.results.size(), 1u);
}

TEST(StagedReading, SupernetEndsWhereReadingAtOnceEnds) {
    const std::string text = long_list();
    for (const std::string& input : {text, text + "10.0.0.300/24\n"}) {
        std::optional<std::vector<Subnet>> result;
        std::optional<std::string> error;
        supernet_page::recalculate(input, result, error, EN);

        SupernetPage staged;
        staged.input = input;
        int calls = 0;
        while (supernet_page::update(staged, EN) && calls < 100) ++calls;
        EXPECT_GE(calls, 2);
        EXPECT_EQ(staged.result, result);
        EXPECT_EQ(staged.error, error);
    }
}

// [SECTION] The calculator page's list

TEST(CalculatorPage, MapEditsWithUndoAndRedo) {
    CalculatorPage page;
    page.address_input = "192.168.1.0";
    page.prefix_input = "24";
    page.split_prefix_input = "26";
    ASSERT_TRUE(calculator_page::update(page, IpVersion::V4, EN));
    EXPECT_FALSE(calculator_page::update(page, IpVersion::V4, EN)) << "the same inputs: nothing to do";
    const std::vector<std::string> quarters = {"192.168.1.0/26", "192.168.1.64/26", "192.168.1.128/26",
                                               "192.168.1.192/26"};
    ASSERT_EQ(cidr_texts(page.map_subnets), quarters);

    calculator_page::apply_map_action(page, {MapAction::Kind::Split, 1, 0});
    EXPECT_EQ(cidr_texts(page.map_subnets), (std::vector<std::string>{"192.168.1.0/26", "192.168.1.64/27",
                                                                 "192.168.1.96/27", "192.168.1.128/26",
                                                                 "192.168.1.192/26"}));
    calculator_page::apply_map_action(page, {MapAction::Kind::Join, 2, 1});
    EXPECT_EQ(cidr_texts(page.map_subnets), quarters) << "either order of the halves";
    calculator_page::apply_map_action(page, {MapAction::Kind::Join, 1, 2});
    EXPECT_EQ(cidr_texts(page.map_subnets), quarters) << "not halves of one block: nothing";
    EXPECT_EQ(page.undo_stack.size(), 2u) << "only edits that happened are recorded";

    page.undo();
    EXPECT_EQ(page.map_subnets.size(), 5u);
    page.redo();
    EXPECT_EQ(cidr_texts(page.map_subnets), quarters);
    page.undo();
    page.undo();
    EXPECT_EQ(cidr_texts(page.map_subnets), quarters);
    page.undo();
    EXPECT_EQ(cidr_texts(page.map_subnets), quarters) << "nothing more to undo";

    // Splitting the first block changes the split text, and the list is
    // enumerated again at the new length.
    calculator_page::apply_map_action(page, {MapAction::Kind::Split, 0, 0});
    EXPECT_EQ(page.split_prefix_input, "27");
    calculator_page::enumerate(page);
    EXPECT_EQ(page.map_subnets.size(), 8u);
    EXPECT_TRUE(page.redo_stack.empty()) << "an edit drops what could be redone";
}

// 192.168.1.0/24 on the calculator page, split as `split` asks.
CalculatorPage split_page(const std::string& split) {
    CalculatorPage page;
    page.address_input = "192.168.1.0";
    page.prefix_input = "24";
    page.split_prefix_input = split;
    calculator_page::update(page, IpVersion::V4, EN);
    return page;
}

// The map's selection names a block of the list: an edit keeps it on the
// block it was on, and a list enumerated afresh clears it.
TEST(CalculatorPage, SelectionStaysOnItsBlock) {
    using K = MapAction::Kind;
    const struct {
        std::size_t selected;
        MapAction action;
        std::optional<std::size_t> want;
        const char* why;
    } cases[] = {
        {2, {K::Split, 1, 0}, 3, "a block after the split one moves down the list"},
        {1, {K::Split, 1, 0}, 1, "the split block: its lower half"},
        {0, {K::Split, 1, 0}, 0, "a block before the split one stays"},
        {3, {K::Join, 0, 1}, 2, "a block after the joined pair moves up the list"},
        {1, {K::Join, 0, 1}, 0, "the upper half of a joined pair: the joined block"},
        {3, {K::Join, 2, 3}, 2, "the last block, joined: never past the end of the shorter list"},
        {3, {K::Join, 3, 2}, 2, "the same, halves named the other way round"},
        {0, {K::Join, 2, 3}, 0, "a block before the joined pair stays"},
        {3, {K::Join, 1, 2}, 3, "not halves of one block: nothing changes"},
    };
    for (const auto& c : cases) {
        CalculatorPage page = split_page("26");
        ASSERT_EQ(page.map_subnets.size(), 4u);
        const Subnet selected = page.map_subnets[c.selected];
        page.map_selection = c.selected;
        calculator_page::apply_map_action(page, c.action);
        ASSERT_EQ(page.map_selection, c.want) << c.why;
        EXPECT_TRUE(page.map_subnets[*page.map_selection].contains(selected) ||
                    selected.contains(page.map_subnets[*page.map_selection]))
            << c.why;
    }

    CalculatorPage page = split_page("30");
    page.map_selection = 40;
    page.split_prefix_input = "26";
    calculator_page::enumerate(page);
    EXPECT_EQ(page.map_subnets.size(), 4u);
    EXPECT_FALSE(page.map_selection) << "a new list: no block of the old one is selected";
}

// A split on the map rewrites the split field as the prefix in plain
// decimal; for a text that already named that prefix, the enumeration must
// not run again and throw the edited list away.
TEST(CalculatorPage, EnumerationFollowsTheSplitPrefixNotItsText) {
    const struct {
        const char* split;
        const char* why;
    } cases[] = {
        {"26", "plain"},
        {"+26", "leading plus"},
        {" 26", "leading space"},
        {"26 ", "trailing space"},
        {"026", "leading zero"},
    };
    const std::vector<std::string> split_second = {"192.168.1.0/26", "192.168.1.64/27", "192.168.1.96/27",
                                                   "192.168.1.128/26", "192.168.1.192/26"};
    for (const auto& c : cases) {
        CalculatorPage page;
        page.address_input = "192.168.1.0";
        page.prefix_input = "24";
        page.split_prefix_input = c.split;
        ASSERT_TRUE(calculator_page::update(page, IpVersion::V4, EN));
        ASSERT_EQ(page.map_subnets.size(), 4u) << c.why;
        calculator_page::apply_map_action(page, {MapAction::Kind::Split, 1, 0});
        EXPECT_EQ(page.split_prefix_input, "26") << c.why;
        calculator_page::enumerate(page);
        EXPECT_EQ(cidr_texts(page.map_subnets), split_second) << c.why << ": the edited list stays";
    }

    // Text that is no prefix enumerates nothing and keeps the last list;
    // a prefix again enumerates afresh.
    CalculatorPage page;
    page.address_input = "192.168.1.0";
    page.prefix_input = "24";
    page.split_prefix_input = "26";
    calculator_page::update(page, IpVersion::V4, EN);
    calculator_page::apply_map_action(page, {MapAction::Kind::Split, 1, 0});
    for (const char* text : {"", "x", "2 6"}) {
        page.split_prefix_input = text;
        calculator_page::enumerate(page);
        EXPECT_EQ(cidr_texts(page.map_subnets), split_second) << "'" << text << "'";
    }
    page.split_prefix_input = "026";
    calculator_page::enumerate(page);
    EXPECT_EQ(page.map_subnets.size(), 4u) << "back from text that was no prefix";
}

TEST(CalculatorPage, UndoKeepsTheLastFiftyEdits) {
    CalculatorPage page;
    page.map_subnets = {*Subnet::parse("::/0")};
    for (int i = 0; i < 60; ++i) calculator_page::apply_map_action(page, {MapAction::Kind::Split, 0, 0});
    EXPECT_EQ(page.map_subnets.front().prefix(), 60);
    EXPECT_EQ(page.undo_stack.size(), CalculatorPage::UNDO_LIMIT);
    for (int i = 0; i < 60; ++i) page.undo();
    EXPECT_EQ(page.map_subnets.front().prefix(), 10) << "the ten oldest edits are gone";
}

TEST(CalculatorPage, HostsModeWritesThePrefixField) {
    CalculatorPage page;
    page.input_mode = InputMode::HostsNeeded;
    page.address_input = "10.1.2.3";
    page.hosts_input = "500";
    calculator_page::update(page, IpVersion::V4, EN);
    EXPECT_EQ(page.prefix_input, "23");
    EXPECT_FALSE(calculator_page::update(page, IpVersion::V4, EN)) << "the written prefix is part of the key";
    EXPECT_TRUE(calculator_page::update(page, IpVersion::V6, EN)) << "a new family calculates again";
    EXPECT_TRUE(page.error.has_value());
}

// [SECTION] The VLSM page

TEST(VlsmPage, PlansOnlyWhenTheInputsChange) {
    VlsmPage page;
    page.address_input = "10.0.0.0";
    page.prefix_input = "24";
    page.rows = {{"A", "10"}};
    vlsm_page::update(page, EN);
    ASSERT_TRUE(page.result);
    page.result->allocations[0].name = "kept";
    vlsm_page::update(page, EN);
    EXPECT_EQ(page.result->allocations[0].name, "kept");
    page.rows[0].hosts = "10 ";
    vlsm_page::update(page, EN);
    EXPECT_EQ(page.result->allocations[0].name, "A");
}

}  // namespace
}  // namespace cidrova::testing
