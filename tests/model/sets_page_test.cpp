// The Sets page's model without a window: the result and the error of two
// lists for each operation and block size, its counts against an
// address-by-address reference, long lists read a step per frame ending
// where reading them at once ends, when the result is made again, and the
// bars of the picture against the ranges they stand for.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/set_axis.hpp"
#include "model/sets_page.hpp"
#include "set_reference.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

SetList read(const std::string& text) {
    SetList list;
    sets_page::read_list(list, text);
    return list;
}

std::vector<std::string> rows(const SetsResult& r) {
    std::vector<std::string> out;
    for (u128 i = 0; i < r.rows; ++i) out.push_back(r.row(i).cidr());
    return out;
}

// [SECTION] The result of two lists

TEST(SetsPage, ResultOfEachOperationAndBlockSize) {
    using Op = SetOperation;
    struct Case {
        std::string a;
        std::string b;
        Op op;
        std::string blocks;
        std::vector<std::string> rows;
        Count v4;  // addresses in what is listed
        Count v6;
        const char* why;
    };
    const Case cases[] = {
        {"10.0.0.0/25", "10.0.0.128/25\n192.168.1.0/24", Op::Union, "", {"10.0.0.0/24", "192.168.1.0/24"}, 512, 0,
         "halves join"},
        {"10.0.0.0/24", "10.0.0.64 - 10.0.0.200", Op::Intersection, "",
         {"10.0.0.64/26", "10.0.0.128/26", "10.0.0.192/29", "10.0.0.200/32"}, 137, 0, "a range cut to CIDRs"},
        {"10.0.0.0/24\n2001:db8::/32", "10.0.0.0 255.255.255.192", Op::Difference, "",
         {"10.0.0.64/26", "10.0.0.128/25", "2001:db8::/32"}, 192, u128{1} << 96, "a mask; IPv6 untouched"},
        {"10.0.0.0/24", "10.0.0.0/26\n10.0.0.200", Op::Difference, "26", {"10.0.0.64/26", "10.0.0.128/26"}, 128, 0,
         "the free /26s: the last one holds a used address"},
        {"10.0.0.0/24", "10.0.0.0/26", Op::Difference, " /26 ", {"10.0.0.64/26", "10.0.0.128/26", "10.0.0.192/26"},
         192, 0, "a slash and blanks in the field"},
        {"10.0.0.0/24\n2001:db8::/126", "", Op::Union, "127",
         {"2001:db8::/127", "2001:db8::2/127"}, 0, 4, "no IPv4 block is longer than /32"},
        {"10.0.0.0/30\n2001:db8::/126", "", Op::Union, "31", {"10.0.0.0/31", "10.0.0.2/31"}, 4, 0,
         "no IPv6 /31 lies wholly inside a /126"},
        {"10.0.0.0/8", "192.168.0.0/16", Op::Intersection, "", {}, 0, 0, "nothing in common"},
        {"", "10.0.0.0/8", Op::Difference, "", {}, 0, 0, "an empty A"},
        {"::/0", "", Op::Union, "", {"::/0"}, 0, Count::all(), "all of IPv6: 2^128, exactly"},
        {"::/0", "", Op::Union, "1", {"::/1", "8000::/1"}, 0, Count::all(), "its two halves too"},
    };
    for (const Case& c : cases) {
        std::optional<SetsResult> result;
        std::optional<std::string> error;
        sets_page::calculate(read(c.a), read(c.b), c.op, c.blocks, result, error, EN);
        ASSERT_TRUE(result) << c.why << ": " << error.value_or("");
        EXPECT_FALSE(error) << c.why;
        EXPECT_EQ(rows(*result), c.rows) << c.why;
        EXPECT_TRUE(result->addresses_v4 == c.v4) << c.why;
        EXPECT_TRUE(result->addresses_v6 == c.v6) << c.why;
        EXPECT_EQ(result->blocks.has_value(), !trim_white_space(c.blocks).empty()) << c.why;
    }
    // One address fewer than all of IPv6 is a count of its own.
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    sets_page::calculate(read("::/0"), read("::/128"), Op::Difference, "", result, error, EN);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->addresses_v6 == U128_MAX);
    EXPECT_TRUE(result->rows == 128);
}

TEST(SetsPage, ErrorsNameTheListAndItsFirstInvalidLine) {
    const struct {
        std::string a;
        std::string b;
        std::string blocks;
        std::optional<std::string> error;  // none: no result either
        const char* why;
    } cases[] = {
        {"10.0.0.0/8\n10.0.0.9-10.0.0.1\nbad", "also bad", "",
         "List A: Invalid network '10.0.0.9-10.0.0.1': range ends before it starts", "A's first, before B's"},
        {"10.0.0.0/8", "\n 10.0.0.0 255.0.255.0 \n", "",
         "List B: Invalid network '10.0.0.0 255.0.255.0': non-contiguous subnet mask", "B's, trimmed"},
        {"10.0.0.0/8", "", "129", "Invalid prefix length (must be 0-128)", "a block size past IPv6's width"},
        {"10.0.0.0/8", "", "abc", "Invalid prefix length (must be 0-128)", "a block size that is no number"},
        {"", "\n\n", "abc", std::nullopt, "blank lists: nothing at all"},
    };
    for (const auto& c : cases) {
        std::optional<SetsResult> result;
        std::optional<std::string> error;
        sets_page::calculate(read(c.a), read(c.b), SetOperation::Union, c.blocks, result, error, EN);
        EXPECT_EQ(error, c.error) << c.why;
        EXPECT_FALSE(result) << c.why;
    }
    // The sentence is the language's.
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    const Strings& de = strings_for(Lang::De);
    sets_page::calculate(read("10.0.0.256"), read(""), SetOperation::Union, "", result, error, de);
    EXPECT_EQ(error, cidrova::fill(de.err_in_list, "A",
                                   cidrova::fill(de.err_invalid_network, "10.0.0.256",
                               de.subnet_error_detail(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange)))));
}

// The rows, blocks and counts of random lists against a bit set over a
// small universe of each family (both families at once, so that the
// counts per family are checked too).
TEST(SetsPage, RowsAndCountsMatchAnAddressByAddressReference) {
    std::mt19937_64 rng(11);
    const BitUniverse v4(Family::V4, 0x0A000000);
    const BitUniverse v6(Family::V6, (u128{0x20010DB8} << 96));
    const auto random_list = [&](BitUniverse& u4, BitUniverse& u6) {
        std::string text;
        for (int k = static_cast<int>(rng() % 6); k > 0; --k) {
            BitUniverse& u = rng() % 2 ? u4 : u6;
            const u128 first = u.base() + rng() % BitUniverse::SIZE;
            const u128 last = first + rng() % std::min<u128>(300, u.top() - first + 1);
            u.add(first, last);
            char buf[96];
            text += std::string(buf, AddressRange{u.family(), first, last}.write(buf)) + "\n";
        }
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        BitUniverse a4 = v4, a6 = v6, b4 = v4, b6 = v6;
        const std::string a = random_list(a4, a6);
        const std::string b = random_list(b4, b6);
        const auto op = static_cast<SetOperation>(rng() % 3);
        const auto combine = [&](const BitUniverse& x, const BitUniverse& y) {
            return op == SetOperation::Union ? x.united(y) : op == SetOperation::Intersection ? x.intersected(y)
                                                                                               : x.without(y);
        };
        const BitUniverse r4 = combine(a4, b4);
        const BitUniverse r6 = combine(a6, b6);
        const bool with_blocks = rng() % 2;
        const auto prefix = static_cast<unsigned>(with_blocks ? 24 + rng() % 9 : 0);
        std::optional<SetsResult> result;
        std::optional<std::string> error;
        sets_page::calculate(read(a), read(b), op, with_blocks ? std::to_string(prefix) : "", result, error, EN);
        if (a.empty() && b.empty()) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result) << error.value_or("");

        std::vector<Subnet> want;
        u128 want4 = 0;
        u128 want6 = 0;
        if (!with_blocks) {
            want = r4.cidrs();
            const auto six = r6.cidrs();
            want.insert(want.end(), six.begin(), six.end());
            want4 = r4.count();
            want6 = r6.count();
        } else {
            // Every aligned block of the universe that is wholly present.
            for (const BitUniverse* u : {&r4, &r6}) {
                const unsigned host_bits = u->width() == 32 ? 32 - prefix : 128 - prefix;
                if (host_bits > BitUniverse::BITS) continue;
                const std::size_t size = std::size_t{1} << host_bits;
                for (std::size_t at = 0; at < BitUniverse::SIZE; at += size) {
                    if (!u->holds(u->base() + at, size)) continue;
                    want.push_back(Subnet::of(u->family(), u->base() + at, static_cast<std::uint8_t>(prefix)));
                    (u == &r4 ? want4 : want6) += size;
                }
            }
        }
        std::vector<Subnet> got;
        for (u128 i = 0; i < result->rows; ++i) got.push_back(result->row(i));
        ASSERT_EQ(got, want) << "round " << round;
        EXPECT_TRUE(result->addresses_v4 == want4) << "round " << round;
        EXPECT_TRUE(result->addresses_v6 == want6) << "round " << round;
        // for_each_row lists the same rows as row(i).
        std::vector<Subnet> streamed;
        result->for_each_row([&](const Subnet& n) { streamed.push_back(n); });
        EXPECT_EQ(streamed, got);
    }
}

TEST(SetsPage, RowsTextIsOneNetworkALine) {
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    sets_page::calculate(read("10.0.0.0/24"), read("10.0.0.0/25"), SetOperation::Difference, "26", result, error,
                         EN);
    ASSERT_TRUE(result);
    EXPECT_EQ(sets_page::rows_text(*result), "10.0.0.128/26\n10.0.0.192/26\n");
}

// Blocks beyond the listing limit are counted, not listed.
TEST(SetsPage, TooManyBlocksAreCountedNotListed) {
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    sets_page::calculate(read("10.0.0.0/8"), read(""), SetOperation::Union, "30", result, error, EN);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->rows == MAX_LISTED_BLOCKS) << "a /8's /30s are exactly the limit";
    EXPECT_TRUE(result->listed());
    sets_page::calculate(read("10.0.0.0/7"), read(""), SetOperation::Union, "30", result, error, EN);
    EXPECT_TRUE(result->rows == 2 * MAX_LISTED_BLOCKS);
    EXPECT_FALSE(result->listed());
    sets_page::calculate(read("::/0"), read(""), SetOperation::Union, "128", result, error, EN);
    EXPECT_TRUE(result->rows == Count::all()) << "2^128 blocks, exactly";
    EXPECT_TRUE(result->addresses_v6 == Count::all());
    EXPECT_FALSE(result->listed());
    EXPECT_EQ(result->row(U128_MAX - 1).cidr(), "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe/128");
}

// [SECTION] Updating the page

// A list longer than STAGED_LIST_BYTES.
std::string long_list(std::uint32_t base) {
    std::string text;
    for (std::uint32_t i = 0; text.size() <= STAGED_LIST_BYTES + 1000; ++i) {
        text += Subnet::v4(Ipv4Address(base + i * 512u), i % 7 == 0 ? 22 : 24).cidr();
        text += '\n';
    }
    return text;
}

TEST(SetsPage, LongListsAreReadAStepPerUpdateAndEndAsReadAtOnce) {
    const std::string a = long_list(0x0A000000u);
    const std::string b = long_list(0x0A000100u) + "10.0.0.0 255.255.0.255\n";
    for (const std::string* b_text : {&a, &b}) {
        SetsPage page;
        page.input_a = a;
        page.input_b = *b_text;
        page.operation = SetOperation::Difference;
        int calls = 1;
        bool reading = sets_page::update(page, EN);
        EXPECT_TRUE(reading) << "a long list is not read in one call";
        while (reading && calls < 100) {
            EXPECT_FALSE(page.result) << "nothing is shown while a list is read";
            EXPECT_FALSE(page.error);
            reading = sets_page::update(page, EN);
            ++calls;
        }
        EXPECT_GE(calls, 4) << "slices of A, its set, slices of B, its set";

        std::optional<SetsResult> result;
        std::optional<std::string> error;
        sets_page::calculate(read(a), read(*b_text), SetOperation::Difference, "", result, error, EN);
        EXPECT_EQ(page.error, error);
        ASSERT_EQ(page.result.has_value(), result.has_value());
        if (result) {
            EXPECT_EQ(page.result->set, result->set);
            EXPECT_EQ(page.result->networks, result->networks);
        }
    }

    // A new text while reading starts over with it.
    SetsPage page;
    page.input_a = a;
    EXPECT_TRUE(sets_page::update(page, EN));
    page.input_a = "10.0.0.0/8";
    EXPECT_FALSE(sets_page::update(page, EN));
    ASSERT_TRUE(page.result);
    EXPECT_EQ(rows(*page.result), std::vector<std::string>{"10.0.0.0/8"});
}

// The lists are read again only when their text changes; the result is made
// again when a list, the operation or the block size changes, or when the
// key is emptied (as a change of language does).
TEST(SetsPage, ResultIsMadeAgainOnlyWhenSomethingChanged) {
    SetsPage page;
    page.input_a = "10.0.0.0/24";
    page.input_b = "10.0.0.0/26";
    sets_page::update(page, EN);
    ASSERT_TRUE(page.result);
    EXPECT_EQ(rows(*page.result), std::vector<std::string>{"10.0.0.0/24"});

    // A mark no result of these IPv4 lists can have.
    const auto mark = [&] { page.result->addresses_v6 = 12345; };
    const auto marked = [&] { return page.result->addresses_v6 == 12345; };
    mark();
    sets_page::update(page, EN);
    EXPECT_TRUE(marked()) << "nothing changed";

    page.operation = SetOperation::Difference;
    sets_page::update(page, EN);
    EXPECT_FALSE(marked());
    EXPECT_EQ(rows(*page.result), (std::vector<std::string>{"10.0.0.64/26", "10.0.0.128/25"}));

    for (const auto change : {+[](SetsPage& p) { p.block_input = "26"; },
                              +[](SetsPage& p) { p.input_b += "\n"; },
                              +[](SetsPage& p) { p.key.clear(); }}) {
        mark();
        change(page);
        sets_page::update(page, EN);
        EXPECT_FALSE(marked());
    }
    // Reading B again left A's set as it was read.
    const SetsCache& c = *page.cache;
    EXPECT_EQ(c.a.key, page.input_a);
    EXPECT_EQ(c.b.key, page.input_b);
}

// [SECTION] The bars of the picture

// The addresses at the ends of a family's axis, as text.
std::pair<std::string, std::string> ends_of(const set_axis::Axis& axis) {
    const auto text = [&](u128 a) {
        return axis.family == Family::V4 ? Ipv4Address(static_cast<std::uint32_t>(a)).to_string()
                                         : Ipv6Address(a).to_compressed();
    };
    return {text(axis.segments.front().first), text(axis.segments.back().last)};
}

TEST(SetPicture, AxesSpanBothListsPerFamily) {
    const struct {
        std::string a;
        std::string b;
        std::vector<std::pair<std::string, std::string>> axes;  // first and last address per family
        const char* why;
    } cases[] = {
        {"10.0.1.0/24", "10.0.0.0/24\n10.0.5.7", {{"10.0.0.0", "10.0.5.7"}}, "from the lowest to the highest of both"},
        {"2001:db8::/32", "10.0.0.0/8", {{"10.0.0.0", "10.255.255.255"}, {"2001:db8::", "2001:db8:ffff:ffff:ffff:ffff:ffff:ffff"}},
         "IPv4 first, each family its own axis"},
        {"10.0.0.0/16\n192.168.0.0/23", "172.16.5.0/24", {{"10.0.0.0", "192.168.1.255"}}, "across the breaks"},
        {"", "", {}, "no axis without addresses"},
        {"::/0", "", {{"::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}}, "the whole space"},
    };
    for (const auto& c : cases) {
        const AddressSet a = read(c.a).set;
        const AddressSet b = read(c.b).set;
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& f : set_axis::picture(a, b, set_union(a, b), 400)) got.push_back(ends_of(f.axis));
        EXPECT_EQ(got, c.axes) << c.why;
    }
}

TEST(SetPicture, WholeSpaceAndSingleAddresses) {
    const AddressSet all = read("::/0").set;
    auto families = set_axis::picture(all, AddressSet(), all, 400);
    ASSERT_EQ(families.size(), 1u);
    ASSERT_EQ(families[0].rows[set_axis::ROW_A].size(), 1u);
    EXPECT_FLOAT_EQ(families[0].rows[set_axis::ROW_A][0].x0, 0);
    EXPECT_FLOAT_EQ(families[0].rows[set_axis::ROW_A][0].x1, 400);
    EXPECT_TRUE(families[0].rows[set_axis::ROW_B].empty());

    // One address at each end of a /8: each a bar of the least width, inside the row.
    const AddressSet ends = read("10.0.0.0\n10.255.255.255").set;
    const AddressSet span = read("10.0.0.0/8").set;
    families = set_axis::picture(span, ends, ends, 300, {}, 2);
    ASSERT_EQ(families.size(), 1u);
    const auto& bars = families[0].rows[set_axis::ROW_B];
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FLOAT_EQ(bars[0].x0, 0);
    EXPECT_FLOAT_EQ(bars[0].x1, 2);
    EXPECT_FLOAT_EQ(bars[1].x0, 298);
    EXPECT_FLOAT_EQ(bars[1].x1, 300);
}

// On random sets, near one another or (every other round) A and B far
// apart, so that the axis has breaks: bars ascending and apart, every range
// inside a bar, every bar holding a range, and no more bars than the width
// has room for.
TEST(SetPicture, BarsCoverExactlyTheRangesOfTheirRow) {
    std::mt19937_64 rng(5);
    int rounds_with_breaks = 0;
    for (int round = 0; round < 200; ++round) {
        AddressSetBuilder ab;
        AddressSetBuilder bb;
        const Family family = rng() % 2 ? Family::V4 : Family::V6;
        const u128 base = family == Family::V4 ? u128{0xC0A80000} : u128{0x20010DB8} << 96;
        const u128 far = family == Family::V4 ? u128{0x0A000000} : u128{0xFD} << 120;
        const u128 spread = u128{1} << (rng() % 24 + 4);
        for (AddressSetBuilder* builder : {&ab, &bb}) {
            const u128 start = builder == &bb && round % 2 ? far : base;
            for (int k = static_cast<int>(rng() % 40); k > 0; --k) {
                const u128 first = start + rng() % spread;
                builder->add(AddressRange{family, first, first + rng() % (spread / 8 + 1)});
            }
        }
        const AddressSet a = ab.build();
        const AddressSet b = bb.build();
        const AddressSet r = set_difference(a, b);
        const float width = 100 + static_cast<float>(rng() % 600);
        const float min_bar = 1 + static_cast<float>(rng() % 3);
        const auto families = set_axis::picture(a, b, r, width, {}, min_bar);
        if (families.empty()) continue;
        ASSERT_EQ(families.size(), 1u);
        // The bars' own axis, before narrow segments are joined.
        const set_axis::Axis axis = set_axis::make_axis(family, a, b, width);
        for (const set_axis::Segment& s : axis.segments) rounds_with_breaks += s.is_break;
        const AddressSet* sets[] = {&a, &b, &r};
        for (std::size_t row = 0; row < 3; ++row) {
            const auto& bars = families[0].rows[row];
            EXPECT_LE(static_cast<float>(bars.size()), width / min_bar + 1);
            for (std::size_t i = 0; i < bars.size(); ++i) {
                EXPECT_GE(bars[i].x0, 0);
                EXPECT_LE(bars[i].x1, width + 0.01f);
                EXPECT_GE(bars[i].x1 - bars[i].x0, min_bar - 0.01f);
                if (i > 0) {
                    EXPECT_GE(bars[i].x0 - bars[i - 1].x1, min_bar - 0.01f) << "apart";
                }
            }
            std::vector<bool> holds(bars.size());
            sets[row]->for_each_range([&](const AddressRange& range) {
                const double x0 = axis.x_of(range.first);
                const double x1 = axis.x_of(range.last);
                std::size_t in = bars.size();
                for (std::size_t i = 0; i < bars.size(); ++i) {
                    if (static_cast<double>(bars[i].x0) <= x0 + 1e-3 && x1 <= static_cast<double>(bars[i].x1) + 1e-3) {
                        in = i;
                    }
                }
                ASSERT_LT(in, bars.size()) << "round " << round << ": a range outside every bar";
                holds[in] = true;
            });
            for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_TRUE(holds[i]) << "round " << round << ": an empty bar";
        }
    }
    EXPECT_GT(rounds_with_breaks, 50) << "the far rounds have breaks";
}

// The picture of each result lies on its own axis, as wide as asked.
TEST(SetPicture, LaidOutForEachResultAndWidth) {
    SetsPage page;
    page.input_a = "10.0.0.0/24";
    sets_page::update(page, EN);
    const auto ends = [&](float width) { return ends_of(sets_page::picture(page, width).at(0).axis); };
    EXPECT_EQ(ends(300), (std::pair<std::string, std::string>{"10.0.0.0", "10.0.0.255"}));
    EXPECT_FLOAT_EQ(sets_page::picture(page, 300)[0].axis.segments.back().x1, 300);
    EXPECT_FLOAT_EQ(sets_page::picture(page, 500)[0].axis.segments.back().x1, 500) << "another width";

    page.input_b = "192.168.0.0/23";
    sets_page::update(page, EN);
    EXPECT_EQ(ends(500), (std::pair<std::string, std::string>{"10.0.0.0", "192.168.1.255"})) << "B joined";
    page.operation = SetOperation::Intersection;
    sets_page::update(page, EN);
    const auto pictured = sets_page::picture(page, 500);
    EXPECT_TRUE(pictured[0].rows[set_axis::ROW_RESULT].empty()) << "the intersection's row, empty";
}

}  // namespace
}  // namespace cidrova::testing
