// The Sets page's picture on an axis whose long empty stretches are
// collapsed into marked breaks: lists far apart in the address space still
// give every block a visible width, short gaps keep their scale, and the
// axis is one increasing map from addresses to points.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/set_axis.hpp"
#include "model/sets_page.hpp"

namespace cidrova {
namespace {

AddressSet set_of(const std::string& text) {
    SetList list;
    sets_page::read_list(list, text);
    return list.set;
}

// The segments tile the axis: contiguous in addresses and in points, from 0
// to the width, each at least a point wide.
void expect_tiles(const set_axis::Axis& axis, float width, const std::string& why) {
    ASSERT_FALSE(axis.segments.empty()) << why;
    EXPECT_FLOAT_EQ(axis.segments.front().x0, 0) << why;
    EXPECT_NEAR(axis.segments.back().x1, width, 1e-3) << why;
    for (std::size_t i = 0; i < axis.segments.size(); ++i) {
        const set_axis::Segment& s = axis.segments[i];
        EXPECT_LE(s.first, s.last) << why;
        EXPECT_GT(s.x1 - s.x0, 0.99f) << why << ", segment " << i;
        if (i == 0) continue;
        const set_axis::Segment& before = axis.segments[i - 1];
        EXPECT_TRUE(before.last + 1 == s.first) << why << ", segment " << i;
        EXPECT_FLOAT_EQ(before.x1, s.x0) << why << ", segment " << i;
        EXPECT_FALSE(before.is_break && s.is_break) << why << ", two breaks in a row";
    }
}

// 10.0.0.0/16 and 192.168.0.0/23 lie three billion addresses apart: on one
// linear axis each is a sliver. The gap becomes one marked break, and each
// list's block is wide enough to see.
TEST(SetAxis, FarApartListsKeepVisibleBlocks) {
    const AddressSet a = set_of("10.0.0.0/16");
    const AddressSet b = set_of("192.168.0.0/23");
    const AddressSet result = set_union(a, b);
    const set_axis::Style style{.break_width = 12, .min_run = 6, .max_breaks = 16};
    const auto axis = set_axis::make_axis(Family::V4, a, b, 600, style);
    expect_tiles(axis, 600, "far apart");
    ASSERT_EQ(axis.segments.size(), 3u);
    EXPECT_FALSE(axis.segments[0].is_break);
    EXPECT_TRUE(axis.segments[1].is_break);
    EXPECT_FLOAT_EQ(axis.segments[1].x1 - axis.segments[1].x0, 12);
    EXPECT_FALSE(axis.segments[2].is_break);
    for (const AddressSet* set : {&a, &b, &result}) {
        for (const set_axis::Bar& bar : set_axis::bars(axis, *set, 1)) EXPECT_GE(bar.x1 - bar.x0, 6.0f);
    }
    // The gap shows as a gap: B's block starts after the break ends.
    EXPECT_GE(set_axis::bars(axis, b, 1).front().x0, axis.segments[1].x1);
    EXPECT_LE(set_axis::bars(axis, a, 1).back().x1, axis.segments[1].x0);
}

// A gap no longer than the addresses around it is drawn to scale.
TEST(SetAxis, ShortGapsKeepTheirScale) {
    const AddressSet a = set_of("10.0.0.0/24");
    const AddressSet b = set_of("10.0.2.0/24");
    const auto axis = set_axis::make_axis(Family::V4, a, b, 300);
    expect_tiles(axis, 300, "short gap");
    ASSERT_EQ(axis.segments.size(), 3u);
    for (const set_axis::Segment& s : axis.segments) {
        EXPECT_FALSE(s.is_break);
        EXPECT_NEAR(s.x1 - s.x0, 100, 1e-3);
    }
    EXPECT_NEAR(axis.x_of(0x0A000080u), 50, 1e-3);
    EXPECT_NEAR(axis.x_after(0x0A0002FFu), 300, 1e-3);
}

// Tiny blocks beside a huge one get the least width, and still lie in
// address order.
TEST(SetAxis, SmallRunsGetTheLeastWidth) {
    const AddressSet a = set_of("10.0.0.0/8\n11.0.0.0/32\n");
    const AddressSet b = set_of("12.0.0.7\n200.1.2.3");
    const set_axis::Style style{.break_width = 10, .min_run = 5, .max_breaks = 16};
    const auto axis = set_axis::make_axis(Family::V4, a, b, 500, style);
    expect_tiles(axis, 500, "small runs");
    for (const set_axis::Segment& s : axis.segments) {
        if (!s.is_break) {
            EXPECT_GE(s.x1 - s.x0, 5.0f - 1e-3f);
        }
    }
    double before = -1;
    for (const u128 address : {u128{0x0A000000u}, u128{0x0B000000u}, u128{0x0C000007u}, u128{0xC8010203u}}) {
        EXPECT_GT(axis.x_of(address), before);
        before = axis.x_of(address);
    }
}

// Many scattered addresses: at most max_breaks breaks (the longest gaps),
// the rest to scale, and positions increasing with the address.
TEST(SetAxis, ManyRunsStayWithinTheWidth) {
    std::mt19937 rng(5);
    std::string a_text;
    std::string b_text;
    for (int i = 0; i < 2000; ++i) {
        (i % 2 ? a_text : b_text) += Ipv4Address(static_cast<std::uint32_t>(rng())).to_string() + "\n";
    }
    const AddressSet a = set_of(a_text);
    const AddressSet b = set_of(b_text);
    const set_axis::Style style{.break_width = 8, .min_run = 3, .max_breaks = 16};
    const auto axis = set_axis::make_axis(Family::V4, a, b, 700, style);
    std::size_t breaks = 0;
    for (const set_axis::Segment& s : axis.segments) breaks += s.is_break;
    EXPECT_LE(breaks, 16u);
    EXPECT_NEAR(axis.segments.back().x1, 700, 1e-2);
    std::vector<u128> addresses;
    for (const AddressRange& r : set_union(a, b).ranges()) addresses.push_back(r.first);
    for (std::size_t i = 1; i < addresses.size(); ++i) EXPECT_LT(axis.x_of(addresses[i - 1]), axis.x_of(addresses[i]));
}

// The picture keeps its axis small: thousands of scattered addresses leave
// at most about two segments a point, the same breaks, and no address more
// than a point from where the full axis puts it.
TEST(SetAxis, PictureJoinsSegmentsNarrowerThanAPoint) {
    std::mt19937 rng(9);
    std::string a_text;
    for (int i = 0; i < 5000; ++i) a_text += Ipv4Address(static_cast<std::uint32_t>(rng() >> 2)).to_string() + "\n";
    a_text += "200.0.0.0/24\n";  // far beyond the others: a break
    const AddressSet a = set_of(a_text);
    const set_axis::Style style{.break_width = 12, .min_run = 4, .max_breaks = 16};
    const auto full = set_axis::make_axis(Family::V4, a, AddressSet(), 600, style);
    const auto pictured = set_axis::picture(a, AddressSet(), a, 600, style);
    ASSERT_EQ(pictured.size(), 1u);
    const set_axis::Axis& joined = pictured[0].axis;
    EXPECT_GT(full.segments.size(), 9000u);
    EXPECT_LE(joined.segments.size(), 2u * 600 + 2);
    // Still contiguous, from 0 to the width.
    EXPECT_FLOAT_EQ(joined.segments.front().x0, 0);
    EXPECT_FLOAT_EQ(joined.segments.back().x1, 600);
    for (std::size_t i = 1; i < joined.segments.size(); ++i) {
        EXPECT_TRUE(joined.segments[i - 1].last + 1 == joined.segments[i].first) << i;
        EXPECT_FLOAT_EQ(joined.segments[i - 1].x1, joined.segments[i].x0) << i;
    }
    const auto breaks_of = [](const set_axis::Axis& axis) {
        std::vector<std::pair<u128, u128>> out;
        for (const set_axis::Segment& s : axis.segments) {
            if (s.is_break) out.emplace_back(s.first, s.last);
        }
        return out;
    };
    EXPECT_EQ(breaks_of(joined), breaks_of(full));
    EXPECT_FALSE(breaks_of(full).empty());
    a.for_each_range([&](const AddressRange& r) {
        EXPECT_NEAR(joined.x_of(r.first), full.x_of(r.first), 1.0);
        EXPECT_NEAR(joined.x_after(r.last), full.x_after(r.last), 1.0);
    });
}

// All of IPv6, and a family the lists do not hold.
TEST(SetAxis, WholeSpaceAndNoAddresses) {
    const AddressSet all = set_of("::/0");
    const auto axis = set_axis::make_axis(Family::V6, all, AddressSet(), 400);
    expect_tiles(axis, 400, "all of IPv6");
    ASSERT_EQ(axis.segments.size(), 1u);
    EXPECT_NEAR(axis.x_after(~u128{0}), 400, 1e-3);
    EXPECT_TRUE(set_axis::make_axis(Family::V4, all, AddressSet(), 400).segments.empty());
}

// The bars against a slow reference: each range from x_of of its first
// address to x_after of its last (each a search of the segments), widened
// and merged by the same rule; ranges off the axis, before and after it,
// clamped to its ends.
TEST(SetAxis, BarsAgreeWithPositionsOfTheirAddresses) {
    const auto reference = [](const set_axis::Axis& axis, const AddressSet& set, float min_bar) {
        std::vector<set_axis::Bar> out;
        const float width = axis.segments.back().x1;
        set.for_each_range([&](const AddressRange& r) {
            if (r.family != axis.family) return;
            auto x0 = static_cast<float>(axis.x_of(r.first));
            auto x1 = static_cast<float>(axis.x_after(r.last));
            if (x1 - x0 < min_bar) {
                x1 = std::min(x0 + min_bar, width);
                x0 = std::max(0.0f, x1 - min_bar);
            }
            if (!out.empty() && x0 - out.back().x1 < min_bar) {
                out.back().x1 = std::max(out.back().x1, x1);
            } else {
                out.push_back({x0, x1});
            }
        });
        return out;
    };
    const auto expect_same = [](const std::vector<set_axis::Bar>& got, const std::vector<set_axis::Bar>& want,
                                const std::string& why) {
        ASSERT_EQ(got.size(), want.size()) << why;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x0, want[i].x0, 1e-3) << why << ", bar " << i;
            EXPECT_NEAR(got[i].x1, want[i].x1, 1e-3) << why << ", bar " << i;
        }
    };

    // Off the axis: 9.0.0.0/24 before it, 11.0.0.0/24 after it.
    const auto axis = set_axis::make_axis(Family::V4, set_of("10.0.0.0/24"), AddressSet(), 300);
    const AddressSet off = set_of("9.0.0.0/24\n10.0.0.0/25\n11.0.0.0/24");
    expect_same(set_axis::bars(axis, off, 1), {{0, 150}, {299, 300}}, "off the axis");
    expect_same(set_axis::bars(axis, off, 1), reference(axis, off, 1), "off the axis, reference");

    std::mt19937_64 rng(11);
    for (int round = 0; round < 300; ++round) {
        const Family family = rng() % 2 ? Family::V4 : Family::V6;
        const unsigned bits = family == Family::V4 ? 32 : 128;
        std::string why = "round " + std::to_string(round);
        AddressSetBuilder builders[3];
        for (AddressSetBuilder& builder : builders) {
            for (int k = static_cast<int>(rng() % 30) + 1; k > 0; --k) {
                // Clusters far apart, ranges of every size.
                const u128 cluster = (u128{rng() % 4} << (bits - 3));
                const u128 first = cluster + ((u128{rng()} << 64 | rng()) & host_mask(0, bits - 6));
                const u128 size = u128{rng()} & ((u128{1} << (rng() % (bits - 8))) - 1);
                builder.add(AddressRange{family, first, first + size});
            }
        }
        const AddressSet a = builders[0].build();
        const AddressSet b = builders[1].build();
        const AddressSet other = builders[2].build();  // partly off the axis
        const float width = 100 + static_cast<float>(rng() % 800);
        const float min_bar = 1 + static_cast<float>(rng() % 3);
        const auto ax = set_axis::make_axis(family, a, b, width);
        for (const AddressSet* set : {&a, &b, &other}) {
            expect_same(set_axis::bars(ax, *set, min_bar), reference(ax, *set, min_bar), why);
        }
    }
}

// A block size longer than /32: the IPv4 part of the result has no block,
// so the table and the counts leave it out, and the page says so.
TEST(SetsPage, SaysWhenIpv4IsLeftOut) {
    const Strings& en = strings_for(Lang::En);
    SetList a;
    SetList b;
    sets_page::read_list(a, "10.0.0.0/8\n2001:db8::/32");
    sets_page::read_list(b, "");
    const struct {
        std::string blocks;
        bool left_out;
    } cases[] = {{"34", true}, {"/64", true}, {"32", false}, {"", false}};
    for (const auto& c : cases) {
        std::optional<SetsResult> result;
        std::optional<std::string> error;
        sets_page::calculate(a, b, SetOperation::Union, c.blocks, result, error, en);
        ASSERT_TRUE(result) << c.blocks;
        EXPECT_EQ(result->ipv4_left_out, c.left_out) << c.blocks;
        const auto note = sets_page::left_out_note(*result, en);
        EXPECT_EQ(note.has_value(), c.left_out) << c.blocks;
        if (note) {
            EXPECT_EQ(*note, "IPv4 not listed: /" + std::string(c.blocks == "34" ? "34" : "64") +
                                 " blocks exist only in IPv6");
        }
    }
    // Without IPv4 addresses nothing is left out.
    SetList v6;
    sets_page::read_list(v6, "2001:db8::/32");
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    sets_page::calculate(v6, b, SetOperation::Union, "34", result, error, en);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ipv4_left_out);
}

}  // namespace
}  // namespace cidrova
