// The pages' models with the field's options, without a window: what a
// split field asks for with nibble boundaries and a cloud, the map's edits
// in both, the list a subnet count gives, the VLSM plan in a cloud, and the
// address builder's answers and when it builds them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/address_builder.hpp"
#include "model/calculator_page.hpp"
#include "model/vlsm_page.hpp"
#include "printers.hpp"
#include "values.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);
using P = CloudProvider;

// [SECTION] The split field

TEST(SplitRequest, RoundsIpv6ToNibblesAndAsksTheCloud) {
    const struct {
        const char* text;
        const char* network;
        bool nibble;
        P cloud;
        std::optional<int> target;  // nothing: no prefix at all
        std::optional<int> rounded_from;
        bool refused;
        const char* why;
    } cases[] = {
        {"41", "2001:db8::/32", true, P::None, 44, 41, false, "up to the next boundary"},
        {"44", "2001:db8::/32", true, P::None, 44, std::nullopt, false, "on a boundary: as typed"},
        {"41", "2001:db8::/32", false, P::None, 41, std::nullopt, false, "without the option"},
        {"125", "2001:db8::/120", true, P::None, 128, 125, false, "the last boundary is 128"},
        {"31", "2001:db8::/32", true, P::None, 31, std::nullopt, false, "shorter than the network: as typed"},
        {"129", "2001:db8::/32", true, P::None, 129, std::nullopt, false, "beyond the width: as typed"},
        {"26", "10.0.0.0/24", true, P::None, 26, std::nullopt, false, "IPv4 is never rounded"},
        {" +041 ", "2001:db8::/32", true, P::None, 44, 41, false, "read as every prefix is"},
        {"x", "2001:db8::/32", true, P::None, std::nullopt, std::nullopt, false, "no prefix"},
        {"29", "10.0.0.0/24", false, P::Aws, 29, std::nullopt, true, "below AWS's smallest"},
        {"28", "10.0.0.0/24", false, P::Aws, 28, std::nullopt, false, "AWS's smallest"},
        {"30", "10.0.0.0/24", false, P::Oci, 30, std::nullopt, false, "Oracle's smallest"},
        {"49", "2001:db8::/44", false, P::Aws, 49, std::nullopt, true, "AWS's IPv6 sizes go by four bits"},
        {"49", "2001:db8::/44", true, P::Aws, 52, 49, false, "so a nibble split fits them"},
        {"60", "2001:db8::/56", true, P::Azure, 60, std::nullopt, true, "Azure: /64 only"},
        {"20", "10.0.0.0/24", false, P::Aws, 20, std::nullopt, false, "outside the network: the split refuses it"},
    };
    for (const auto& c : cases) {
        const auto r = calculator_page::split_request(c.text, net(c.network), c.nibble, c.cloud);
        ASSERT_EQ(r.has_value(), c.target.has_value()) << c.why;
        if (!r) continue;
        EXPECT_EQ(r->target, *c.target) << c.why;
        EXPECT_EQ(r->rounded_from, c.rounded_from ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*c.rounded_from))
                                                  : std::nullopt)
            << c.why;
        EXPECT_EQ(r->cloud_refuses, c.refused) << c.why;
    }
}

CalculatorPage page_of(IpVersion family, const char* address, const char* prefix, const char* split, bool nibble,
                       P cloud) {
    CalculatorPage page;
    page.address_input = address;
    page.prefix_input = prefix;
    page.split_prefix_input = split;
    page.nibble = nibble;
    calculator_page::update(page, family, EN, cloud);
    return page;
}

TEST(CalculatorPageField, ARefusedSplitKeepsTheLastList) {
    CalculatorPage page = page_of(IpVersion::V4, "10.0.0.0", "24", "27", false, P::Aws);
    ASSERT_EQ(page.map_subnets.size(), 8u);
    page.split_prefix_input = "30";
    calculator_page::enumerate(page, P::Aws);
    EXPECT_EQ(page.map_subnets.size(), 8u);
    // The same text in a plain network lists the /30s.
    calculator_page::enumerate(page, P::None);
    EXPECT_EQ(page.map_subnets.size(), 64u);
}

// [SECTION] Map edits

TEST(CalculatorPageField, MapEditsInACloudAndOnNibbles) {
    using K = MapAction::Kind;
    const struct {
        IpVersion family;
        const char* address;
        const char* prefix;
        const char* split;
        bool nibble;
        P cloud;
        MapAction action;
        std::vector<std::string> want;  // empty: refused, the list as it was
        std::optional<int> refused;
        const char* why;
    } cases[] = {
        {IpVersion::V4, "10.0.0.0", "27", "28", false, P::Aws, {K::Split, 1, 0}, {}, 29, "no /29 in AWS"},
        {IpVersion::V4, "10.0.0.0", "27", "28", false, P::Azure, {K::Split, 1, 0},
         {"10.0.0.0/28", "10.0.0.16/29", "10.0.0.24/29"}, std::nullopt, "Azure allows /29s"},
        {IpVersion::V6, "2001:db8::", "60", "64", false, P::Aws, {K::Join, 0, 1}, {}, 63, "no /63 in AWS"},
        {IpVersion::V6, "2001:db8::", "60", "64", true, P::None, {K::Split, 1, 0},
         {"2001:db8::/64", "2001:db8:0:1::/68", "2001:db8:0:1:1000::/68"}, std::nullopt,
         "a /64 on nibbles: sixteen /68s"},
        {IpVersion::V6, "2001:db8::", "62", "63", false, P::None, {K::Split, 1, 0},
         {"2001:db8::/63", "2001:db8:0:2::/64", "2001:db8:0:3::/64"}, std::nullopt, "without the option: halves"},
        {IpVersion::V6, "2001:db8::", "60", "64", true, P::Aws, {K::Split, 1, 0}, {}, 68,
         "AWS's smallest IPv6 subnet is a /64"},
        {IpVersion::V4, "10.0.0.0", "24", "25", true, P::None, {K::Split, 1, 0},
         {"10.0.0.0/25", "10.0.0.128/26", "10.0.0.192/26"}, std::nullopt, "IPv4 halves whatever the option"},
    };
    for (const auto& c : cases) {
        CalculatorPage page = page_of(c.family, c.address, c.prefix, c.split, c.nibble, c.cloud);
        const std::vector<std::string> before = cidr_texts(page.map_subnets);
        ASSERT_FALSE(before.empty()) << c.why;
        page.map_selection = 1;
        calculator_page::apply_map_action(page, c.action, c.cloud);
        if (c.want.empty()) {
            EXPECT_EQ(cidr_texts(page.map_subnets), before) << c.why;
            EXPECT_TRUE(page.undo_stack.empty()) << c.why << ": nothing to undo";
            EXPECT_EQ(page.map_refused, std::optional<std::uint8_t>(static_cast<std::uint8_t>(*c.refused))) << c.why;
        } else {
            const std::vector<std::string> got = cidr_texts(page.map_subnets);
            EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.want.size())),
                      c.want)
                << c.why;
            EXPECT_FALSE(page.map_refused) << c.why;
            EXPECT_EQ(page.map_selection, 1u) << c.why << ": the selection stays on the block's first piece";
        }
    }
}

TEST(CalculatorPageField, TheNextEditOrListClearsARefusal) {
    CalculatorPage page = page_of(IpVersion::V4, "10.0.0.0", "26", "28", false, P::Aws);
    calculator_page::apply_map_action(page, {MapAction::Kind::Split, 1, 0}, P::Aws);
    ASSERT_TRUE(page.map_refused);
    calculator_page::apply_map_action(page, {MapAction::Kind::None, 0, 0}, P::Aws);
    EXPECT_TRUE(page.map_refused) << "a frame without an edit keeps it";
    calculator_page::apply_map_action(page, {MapAction::Kind::Join, 0, 1}, P::Aws);
    EXPECT_FALSE(page.map_refused);
    calculator_page::apply_map_action(page, {MapAction::Kind::Split, 1, 0}, P::Aws);
    ASSERT_TRUE(page.map_refused);
    page.split_prefix_input = "27";
    calculator_page::enumerate(page, P::Aws);
    EXPECT_FALSE(page.map_refused);
}

// [SECTION] Counts and keys

// A subnet count lists the parent's subnets of the prefix found, in either
// family, and shows that prefix in the split field.
TEST(CalculatorPageField, ACountListsTheParentsSubnets) {
    const struct {
        IpVersion family;
        const char* address;
        const char* prefix;
        const char* count;
        bool nibble;
        const char* result;
        const char* base;
        std::size_t listed;
    } cases[] = {
        {IpVersion::V4, "10.0.0.77", "24", "5", false, "10.0.0.64/27", "10.0.0.0/24", 8},
        {IpVersion::V6, "2001:db8::", "32", "300", true, "2001:db8::/44", "2001:db8::/32", 4096},
        {IpVersion::V6, "2001:db8::", "32", "300", false, "2001:db8::/41", "2001:db8::/32", 512},
        {IpVersion::V6, "2001:db8:0:7000::1", "48", "16", true, "2001:db8:0:7000::/52", "2001:db8::/48", 16},
    };
    for (const auto& c : cases) {
        CalculatorPage page;
        page.input_mode = InputMode::SubnetsNeeded;
        page.address_input = c.address;
        page.prefix_input = c.prefix;
        page.subnets_input = c.count;
        page.nibble = c.nibble;
        ASSERT_TRUE(calculator_page::update(page, c.family, EN));
        ASSERT_TRUE(page.result) << page.error.value_or("");
        EXPECT_EQ(page.result->subnet.cidr(), c.result);
        ASSERT_TRUE(page.split_base);
        EXPECT_EQ(page.split_base->cidr(), c.base);
        EXPECT_EQ(page.split_prefix_input, std::to_string(page.result->subnet.prefix()));
        EXPECT_EQ(page.map_subnets.size(), c.listed) << c.result;
        EXPECT_FALSE(calculator_page::update(page, c.family, EN)) << "writing the split field calculates nothing";
    }
}

TEST(CalculatorPageField, TheCloudAndTheOptionArePartOfTheKey) {
    CalculatorPage page = page_of(IpVersion::V4, "10.0.0.9", "24", "", false, P::None);
    ASSERT_TRUE(page.result);
    EXPECT_FALSE(calculator_page::update(page, IpVersion::V4, EN, P::None));
    EXPECT_TRUE(calculator_page::update(page, IpVersion::V4, EN, P::Gcp)) << "a cloud chosen";
    EXPECT_EQ(page.result->cloud, P::Gcp);
    page.nibble = true;
    EXPECT_TRUE(calculator_page::update(page, IpVersion::V4, EN, P::Gcp)) << "the option changed";
}

// [SECTION] The VLSM page

TEST(VlsmPageField, PlansInTheCloudsRules) {
    VlsmPage page;
    page.address_input = "10.0.0.0";
    page.prefix_input = "24";
    page.rows = {{"A", "50"}, {"B", "2"}};
    vlsm_page::update(page, EN, P::Aws);
    ASSERT_TRUE(page.result);
    EXPECT_EQ(page.result->allocations[0].subnet.cidr(), "10.0.0.0/26");
    EXPECT_EQ(page.result->allocations[0].usable_hosts, 59u);
    EXPECT_EQ(page.result->allocations[1].subnet.cidr(), "10.0.0.64/28") << "AWS's smallest subnet";
    vlsm_page::update(page, EN, P::None);
    EXPECT_EQ(page.result->allocations[1].subnet.cidr(), "10.0.0.64/30") << "another cloud plans again";
}

// [SECTION] The address builder

TEST(AddressBuilderModel, BuildsWhatAddressToolsBuild) {
    AddressBuilder b;
    b.mac = "00:1a:2b:3c:4d:5e";
    b.nat64_address = "192.0.2.33";
    ASSERT_TRUE(address_builder::update(b, "2001:db8:1:2::/64", EN));
    ASSERT_TRUE(b.eui64);
    EXPECT_EQ(b.eui64->address.to_compressed(), "2001:db8:1:2:21a:2bff:fe3c:4d5e") << "the network stands in";
    ASSERT_TRUE(b.nat64);
    EXPECT_EQ(nat64_address_text(*b.nat64), "64:ff9b::192.0.2.33") << "the well-known prefix stands in";

    b.nat64_extract = true;
    b.nat64_address = "64:ff9b::c000:221";
    ASSERT_TRUE(address_builder::update(b, "2001:db8:1:2::/64", EN));
    ASSERT_TRUE(b.nat64);
    EXPECT_EQ(b.nat64->ipv4.to_string(), "192.0.2.33");

    b.eui64_prefix = "2001:db8::/80";
    ASSERT_TRUE(address_builder::update(b, "2001:db8:1:2::/64", EN));
    EXPECT_FALSE(b.eui64);
    EXPECT_EQ(b.eui64_error, build_eui64("2001:db8::/80", b.mac, EN).error());
}

TEST(AddressBuilderModel, BuildsAgainOnlyWhenSomethingChanged) {
    AddressBuilder b;
    b.mac = "00:1a:2b:3c:4d:5e";
    EXPECT_TRUE(address_builder::update(b, "2001:db8::/64", EN));
    EXPECT_FALSE(address_builder::update(b, "2001:db8::/64", EN));
    EXPECT_TRUE(address_builder::update(b, "2001:db8:1::/64", EN)) << "the network an empty field stands for";
    b.eui64_prefix = "2001:db8:1::/64";
    EXPECT_FALSE(address_builder::update(b, "2001:db8:1::/64", EN)) << "the same prefix typed: the same answer";
    b.nat64_extract = true;
    EXPECT_TRUE(address_builder::update(b, "2001:db8:1::/64", EN));
    // Fields whose texts join alike still differ.
    AddressBuilder x, y;
    x.mac = "ab";
    x.nat64_prefix = "c";
    y.mac = "a";
    y.nat64_prefix = "bc";
    EXPECT_NE(address_builder::input_key(x, ""), address_builder::input_key(y, ""));
    // Blank fields give neither an answer nor an error.
    AddressBuilder blank;
    blank.mac = "  ";
    address_builder::update(blank, "2001:db8::/64", EN);
    EXPECT_FALSE(blank.eui64 || blank.eui64_error || blank.nat64 || blank.nat64_error);
    // A MAC and no prefix at all (no calculator network either): nothing
    // to build in yet, which is no error.
    AddressBuilder no_prefix;
    no_prefix.mac = "00:1a:2b:3c:4d:5e";
    address_builder::update(no_prefix, "", EN);
    EXPECT_FALSE(no_prefix.eui64 || no_prefix.eui64_error);
    address_builder::update(no_prefix, "2001:db8::/64", EN);
    EXPECT_TRUE(no_prefix.eui64) << "a network to stand for it";
}

}  // namespace
}  // namespace cidrova::testing
