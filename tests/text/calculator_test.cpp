// The calculator without a window: the network or error of the inputs, the
// detail rows in every language, and the split with its fallback. The window
// and cidrova-cli both call these functions, so the tables here hold for
// both front ends; the window's tests check that it shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "calculator_cases.hpp"
#include "cidrova/text.hpp"
#include "text/calculator.hpp"

namespace cidrova::testing {
namespace {

const Strings& EN = strings_for(Lang::En);

CalcResult calc(IpVersion version, const char* address, const char* prefix) {
    const auto r = calculate({version, InputMode::Prefix, address, prefix, "", ""});
    EXPECT_TRUE(r.has_value()) << address << "/" << prefix;
    return r.value_or(CalcResult{});
}

std::vector<DetailRow> all_rows(const CalcResult& r, const Strings& s) {
    auto [left, right] = detail_rows(r, s);
    std::vector<DetailRow> rows = std::move(left.rows);
    rows.insert(rows.end(), right.rows.begin(), right.rows.end());
    return rows;
}

// [SECTION] Calculation

TEST(Calculator, ResultsAndErrors) {
    for (const CalculationCase& c : calculation_cases()) {
        const auto got = calculate({c.version, c.mode, c.address, c.prefix, c.hosts, c.subnets});
        if (got) {
            EXPECT_EQ(got->subnet.cidr(), c.want) << c.why;
        } else {
            EXPECT_EQ(EN.calc_error_text(got.error()), c.want) << c.why;
        }
    }
}

// The error values keep what their sentence needs; every sentence is
// complete (no placeholder left) in every language.
TEST(Calculator, ErrorValuesAndTheirSentences) {
    using K = CalcError::Kind;
    const struct {
        CalcInputs in;
        CalcError want;
    } cases[] = {
        {{IpVersion::V4, InputMode::Prefix, "10.0.0.256", "8", "", ""},
         {.kind = K::InvalidIpv4, .ipv4 = Ipv4ParseError::OctetOutOfRange}},
        {{IpVersion::V4, InputMode::Prefix, "", "8", "", ""}, {.kind = K::InvalidIpv4, .ipv4 = Ipv4ParseError::Empty}},
        {{IpVersion::V6, InputMode::Prefix, "1::2::3", "", "", ""},
         {.kind = K::InvalidIpv6, .ipv6 = Ipv6ParseError::MultipleDoubleColon}},
        {{IpVersion::V4, InputMode::Prefix, "10.0.0.1", " ", "", ""}, {.kind = K::EnterPrefix}},
        {{IpVersion::V4, InputMode::Prefix, "10.0.0.1", "33", "", ""}, {.kind = K::PrefixRangeV4}},
        {{IpVersion::V6, InputMode::Prefix, "::1", "129", "", ""}, {.kind = K::PrefixRangeV6}},
        {{IpVersion::V4, InputMode::HostsNeeded, "10.0.0.1", "", "-1", ""}, {.kind = K::InvalidHostCount}},
        {{IpVersion::V4, InputMode::HostsNeeded, "10.0.0.1", "", "4294967295", ""},
         {.kind = K::CannotFitHosts, .count = 4294967295u}},
        {{IpVersion::V4, InputMode::SubnetsNeeded, "10.0.0.1", "", "", "2"}, {.kind = K::ParentPrefixForCount}},
        {{IpVersion::V4, InputMode::SubnetsNeeded, "10.0.0.1", "30", "", "x"}, {.kind = K::InvalidSubnetCount}},
        {{IpVersion::V4, InputMode::SubnetsNeeded, "10.0.0.1", "30", "", "5"},
         {.kind = K::CannotCreateSubnets, .count = 5, .parent_prefix = 30}},
    };
    for (const auto& c : cases) {
        const auto got = calculate(c.in);
        ASSERT_FALSE(got.has_value()) << c.in.address;
        EXPECT_EQ(got.error(), c.want) << c.in.address;
        for (std::size_t i = 0; i < LANG_COUNT; ++i) {
            const std::string text = strings_for(static_cast<Lang>(i)).calc_error_text(got.error());
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find("{0}"), std::string::npos) << text;
            EXPECT_EQ(text.find("{1}"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(EN.calc_error_text({.kind = K::CannotCreateSubnets, .count = 5, .parent_prefix = 30}),
              "Cannot create 5 subnets from /30");
}

// [SECTION] Detail rows

TEST(DetailRows, Table) {
    for (const DetailsCase& c : details_cases()) {
        const std::string what = std::string(c.address) + "/" + c.prefix;
        const auto rows = all_rows(calc(c.version, c.address, c.prefix), EN);
        for (const auto& [label, value] : c.shown) {
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const DetailRow& r) { return std::string_view(r.label) == label; });
            ASSERT_NE(row, rows.end()) << what << " " << label;
            EXPECT_EQ(row->value, value) << what << " " << label;
        }
        for (const char* text : c.absent) {
            for (const DetailRow& r : rows) {
                EXPECT_NE(std::string_view(r.label), text) << what;
                EXPECT_NE(r.value, text) << what;
            }
        }
    }
}

// Languages without unit words show bare counts: no value of any row ends
// (or starts) with a space, in any language, for either family.
TEST(DetailRows, NoValueEndsInASpaceInAnyLanguage) {
    const struct {
        IpVersion version;
        const char* address;
        const char* prefix;
    } networks[] = {
        {IpVersion::V4, "192.168.1.77", "24"}, {IpVersion::V4, "10.0.0.0", "31"},
        {IpVersion::V4, "10.0.0.1", "32"},     {IpVersion::V4, "0.0.0.0", "0"},
        {IpVersion::V6, "2001:db8::1", "64"},  {IpVersion::V6, "2001:db8::1", "128"},
        {IpVersion::V6, "::", "0"},            {IpVersion::V6, "2001:db8::", "100"},
    };
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        const Strings& s = strings_for(lang);
        for (const auto& n : networks) {
            const CalcResult r = calc(n.version, n.address, n.prefix);
            for (const DetailRow& row : all_rows(r, s)) {
                ASSERT_FALSE(row.value.empty()) << lang_code(lang) << " " << row.label;
                EXPECT_NE(row.value.back(), ' ') << lang_code(lang) << " " << row.label << " '" << row.value << "'";
                EXPECT_NE(row.value.front(), ' ') << lang_code(lang) << " " << row.label << " '" << row.value << "'";
            }
        }
    }
    // The languages without unit words (those whose nouns change with the
    // number, Estonian, Croatian, Lithuanian and Latvian among them), where
    // the window once showed "254 ".
    std::size_t bare = 0;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        if (*strings_for(lang).unit_hosts != '\0') continue;
        ++bare;
        const auto [left, right] = detail_rows(calc(IpVersion::V4, "192.168.1.77", "24"), strings_for(lang));
        EXPECT_EQ(left.rows[5].value, "254") << lang_code(lang);
        EXPECT_EQ(left.rows[6].value, "256") << lang_code(lang);
    }
    EXPECT_GE(bare, 4u);
}

// The rows are labelled with the language's texts, in the boxes' order.
TEST(DetailRows, BoxesHeadingsAndOrder) {
    const auto v4 = detail_rows(calc(IpVersion::V4, "192.168.1.77", "24"), EN);
    EXPECT_STREQ(v4[0].heading, EN.heading_network_details);
    EXPECT_STREQ(v4[1].heading, EN.heading_mask_details);
    EXPECT_EQ(v4[0].rows.size(), 8u);
    EXPECT_EQ(v4[1].rows.size(), 8u);
    EXPECT_STREQ(v4[0].rows.front().label, EN.label_cidr);
    EXPECT_STREQ(v4[1].rows.back().label, EN.label_default_mask);
    EXPECT_TRUE(v4[0].rows[0].monospace) << "addresses in the monospace font";
    EXPECT_FALSE(v4[0].rows[5].monospace) << "counts with words in the proportional font";

    const auto v6 = detail_rows(calc(IpVersion::V6, "2001:db8::1", "64"), strings_for(Lang::De));
    EXPECT_STREQ(v6[0].heading, strings_for(Lang::De).heading_address_details);
    EXPECT_STREQ(v6[1].heading, strings_for(Lang::De).heading_prefix_details);
    EXPECT_STREQ(v6[0].rows.front().label, strings_for(Lang::De).label_compressed);
}

// [SECTION] Split

TEST(SplitNetwork, ListsAndFallback) {
    const struct {
        const char* network;
        unsigned target;
        std::expected<std::size_t, SplitError> entries;
        const char* first;
        const char* last;
        const char* why;
    } cases[] = {
        {"192.168.1.0/24", 26, 4, "192.168.1.0/26", "192.168.1.192/26", "a whole split"},
        {"192.168.1.0/24", 24, 1, "192.168.1.0/24", "192.168.1.0/24", "the network itself"},
        {"10.0.0.0/8", 24, 65536, "10.0.0.0/24", "10.255.255.0/24", "the largest whole split"},
        {"10.0.0.0/8", 30, 1000, "10.0.0.0/30", "10.0.15.156/30", "the first 1,000"},
        {"0.0.0.0/0", 32, 1000, "0.0.0.0/32", "0.0.3.231/32", "32 bits apart"},
        {"2001:db8::/48", 64, 65536, "2001:db8::/64", "2001:db8:0:ffff::/64", "IPv6 whole"},
        {"2001:db8::/48", 80, 1000, "2001:db8::/80", "2001:db8:0:0:3e7::/80", "IPv6 first 1,000"},
        {"2001:db8::/48", 111, 1000, "2001:db8::/111", "2001:db8::7ce:0/111", "63 bits apart"},
        {"::/0", 0, 1, "::/0", "::/0", "the whole IPv6 space"},
        {"2001:db8::/48", 112, std::unexpected(SplitError::TooManySubnets), nullptr, nullptr, "64 bits apart"},
        {"2001:db8::/48", 128, std::unexpected(SplitError::TooManySubnets), nullptr, nullptr, "80 bits apart"},
        {"192.168.1.0/24", 20, std::unexpected(SplitError::PrefixOutOfRange), nullptr, nullptr, "shorter"},
        {"192.168.1.0/24", 33, std::unexpected(SplitError::PrefixOutOfRange), nullptr, nullptr, "past 32"},
    };
    for (const auto& c : cases) {
        const auto network = Subnet::parse(c.network);
        ASSERT_TRUE(network.has_value()) << c.why;
        const auto got = split_network(*network, static_cast<std::uint8_t>(c.target));
        if (!c.entries) {
            ASSERT_FALSE(got.has_value()) << c.why;
            EXPECT_EQ(got.error(), c.entries.error()) << c.why;
            // 64 bits or more say so; the rest is a prefix out of range.
            EXPECT_STREQ(EN.split_error_detail(got.error()), got.error() == SplitError::TooManySubnets
                                                                 ? EN.perr_split_too_large
                                                                 : EN.perr_prefix_range)
                << c.why;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.why;
        ASSERT_EQ(got->size(), *c.entries) << c.why;
        EXPECT_EQ(got->front().cidr(), c.first) << c.why;
        EXPECT_EQ(got->back().cidr(), c.last) << c.why;
        for (std::size_t i = 1; i < got->size(); ++i) {
            ASSERT_EQ((*got)[i].address(), (*got)[i - 1].last_address() + 1) << c.why << ": contiguous";
        }
    }
}

}  // namespace
}  // namespace cidrova::testing
