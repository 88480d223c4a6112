// Nibble boundaries: the prefix for a number of subnets with and without
// rounding (the same as the IPv4 calculator's without it), and one split
// step of a block.
#include <gtest/gtest.h>

#include "cidrova/nibble.hpp"
#include "printers.hpp"

namespace cidrova {
namespace {

TEST(Nibble, Rounding) {
    struct Case {
        std::uint8_t prefix, floor, ceil;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 4}, {3, 0, 4}, {4, 4, 4}, {41, 40, 44}, {64, 64, 64}, {125, 124, 128},
                          {127, 124, 128}, {128, 128, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(nibble_floor(c.prefix), c.floor) << int{c.prefix};
        EXPECT_EQ(nibble_ceil(c.prefix), c.ceil) << int{c.prefix};
        EXPECT_EQ(on_nibble_boundary(c.prefix), c.floor == c.prefix) << int{c.prefix};
    }
}

TEST(Nibble, PrefixForSubnetCount) {
    struct Case {
        Family family;
        std::uint8_t parent;
        std::uint32_t count;
        bool nibble;
        std::optional<std::uint8_t> want;
        const char* why;
    };
    const Case cases[] = {
        {Family::V6, 32, 300, false, 41, "300 sites need 9 bits"},
        {Family::V6, 32, 300, true, 44, "held to nibbles: /44s, not /41s"},
        {Family::V6, 48, 16, true, 52, "16 fit in one nibble"},
        {Family::V6, 48, 17, true, 56, "17 need a second nibble"},
        {Family::V6, 48, 1, true, 48, "one subnet: the parent itself"},
        {Family::V6, 46, 1, true, 48, "a parent off the boundary rounds up too"},
        {Family::V6, 126, 4, false, 128, "the last bits"},
        {Family::V6, 125, 8, true, 128, "eight /128s fill a /125; /128 is a boundary"},
        {Family::V6, 126, 5, false, std::nullopt, "5 /128s do not fit a /126"},
        {Family::V6, 0, 4294967295, true, 32, "the largest count from ::/0"},
        {Family::V6, 129, 1, false, std::nullopt, "a parent above the width"},
        {Family::V6, 32, 0, true, std::nullopt, "no subnets"},
        {Family::V4, 24, 5, false, 27, "IPv4 as the calculator has it"},
        {Family::V4, 24, 5, true, 28, "IPv4 rounded"},
        {Family::V4, 30, 2, true, 32, "rounded up to the width"},
        {Family::V4, 29, 16, true, std::nullopt, "16 /33s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefix_for_subnet_count(c.family, c.parent, c.count, c.nibble), c.want) << c.why;
    }
    // Without rounding, IPv4 answers exactly as the calculator always has.
    for (unsigned parent = 0; parent <= 34; ++parent) {
        for (const std::uint32_t count : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u, 257u, 65536u, 4294967295u}) {
            EXPECT_EQ(prefix_for_subnet_count(Family::V4, static_cast<std::uint8_t>(parent), count, false),
                      Subnet::prefix_for_subnet_count_v4(static_cast<std::uint8_t>(parent), count))
                << parent << " " << count;
        }
    }
}

TEST(Nibble, SplitStep) {
    struct Case {
        const char* block;
        bool nibble;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"2001:db8::/32", false, {"2001:db8::/33", "2001:db8:8000::/33"}},
        {"2001:db8::/46", true, {"2001:db8::/48", "2001:db8:1::/48", "2001:db8:2::/48", "2001:db8:3::/48"}},
        {"2001:db8::/47", true, {"2001:db8::/48", "2001:db8:1::/48"}},
        {"2001:db8::/127", true, {"2001:db8::/128", "2001:db8::1/128"}},
        {"2001:db8::1/128", true, {}},
        {"10.0.0.0/30", true, {"10.0.0.0/32", "10.0.0.1/32", "10.0.0.2/32", "10.0.0.3/32"}},
        {"10.0.0.1/32", false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(cidr_texts(split_step(Subnet::parse(c.block).value(), c.nibble)), c.want) << c.block;

    // On a boundary a nibble step makes sixteen blocks, tiling the block.
    const auto sixteen = split_step(Subnet::parse("2001:db8::/48").value(), true);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front().cidr(), "2001:db8::/52");
    EXPECT_EQ(sixteen.back().cidr(), "2001:db8:0:f000::/52");
}

}  // namespace
}  // namespace cidrova
