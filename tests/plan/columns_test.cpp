// The columns of a plan: header words in the languages spreadsheets are
// written in, the choice between columns that could hold the networks, and
// the delimiter and header line of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/columns.hpp"

namespace cidrova {
namespace {

TEST(PlanColumns, HeaderWords) {
    using C = PlanColumn;
    const struct {
        const char* header;
        std::optional<HeaderMeaning> want;
        const char* why;
    } cases[] = {
        {"prefix", HeaderMeaning{C::Network, 0}, "NetBox"},
        {"Subnet", HeaderMeaning{C::Network, 0}, "phpIPAM, spreadsheets"},
        {" CIDR ", HeaderMeaning{C::Network, 0}, "blanks around"},
        {"IP-Adresse", HeaderMeaning{C::Network, 1}, "an address column may hold networks"},
        {"Sous-réseau", HeaderMeaning{C::Network, 0}, "French, hyphen dropped"},
        {"ПОДСЕТЬ", HeaderMeaning{C::Network, 0}, "Cyrillic capitals"},
        {"Υποδίκτυο", HeaderMeaning{C::Network, 0}, "Greek with a tonos capital"},
        {"Mạng con", HeaderMeaning{C::Network, 0}, "Vietnamese"},
        {"子网", HeaderMeaning{C::Network, 0}, "Chinese"},
        {"Subnet Mask", HeaderMeaning{C::Mask, 0}, ""},
        {"サブネットマスク", HeaderMeaning{C::Mask, 0}, "Japanese"},
        {"VLAN ID", HeaderMeaning{C::Vlan, 0}, ""},
        {"vlan_id", HeaderMeaning{C::Vlan, 0}, "underscore"},
        {"Notes", HeaderMeaning{C::Description, 1}, "loses to Description"},
        {"Beschreibung", HeaderMeaning{C::Description, 0}, "German"},
        {"Açıklama", HeaderMeaning{C::Description, 0}, "Turkish dotless i"},
        {"İsim", HeaderMeaning{C::Name, 0}, "Turkish dotted capital I"},
        {"Ім’я", HeaderMeaning{C::Name, 0}, "Ukrainian with a typographic apostrophe"},
        {"ÉTAT", HeaderMeaning{C::Status, 0}, "Latin-1 capital"},
        {"Standort", HeaderMeaning{C::Site, 0}, ""},
        {"Tenant", HeaderMeaning{C::Tenant, 0}, ""},
        {"Gateway", HeaderMeaning{C::Gateway, 0}, ""},
        {"VRF", HeaderMeaning{C::Vrf, 0}, ""},
        {"Tags", HeaderMeaning{C::Tags, 0}, ""},
        {"Rolle", HeaderMeaning{C::Role, 0}, ""},
        {"Colour", std::nullopt, "an unknown column"},
        {"", std::nullopt, "an empty header cell"},
        {"\xFF", std::nullopt, "not UTF-8"},
    };
    for (const auto& c : cases) EXPECT_EQ(header_meaning(c.header), c.want) << c.header << ": " << c.why;
}

TEST(PlanColumns, TheNetworkColumnIsTheOneWithNetworks) {
    using Rows = std::vector<std::vector<std::string>>;
    const struct {
        const char* why;
        std::vector<std::string> headers;
        Rows samples;
        std::optional<std::size_t> network;
        std::optional<std::size_t> mask;
    } cases[] = {
        {"NetBox", {"prefix", "status", "description"}, {{"10.0.0.0/8", "container", ""}}, 0, std::nullopt},
        {"phpIPAM: address and mask apart", {"Section", "Subnet", "Mask", "Description"},
         {{"Main", "10.0.0.0", "24", ""}}, 1, 2},
        {"a prefix column of prefix lengths beside a network column", {"Network", "Prefix", "Name"},
         {{"10.0.0.0", "24", "a"}, {"10.0.1.0", "/24", "b"}}, 0, 1},
        {"a dotted mask under a network word", {"Address", "Netmask"}, {{"10.0.0.0", "255.255.255.0"}}, 0, 1},
        {"the column with CIDRs wins over bare addresses", {"IP Address", "Subnet"},
         {{"10.0.0.1", "10.0.0.0/24"}}, 1, std::nullopt},
        {"two CIDR columns: the plainer word", {"Address", "Prefix"}, {{"10.0.0.0/8", "10.0.0.0/8"}}, 1,
         std::nullopt},
        {"a network column of text is still the network column", {"Subnet", "Name"}, {{"TBD", "x"}}, 0,
         std::nullopt},
        {"no rows yet", {"prefix", "name"}, {}, 0, std::nullopt},
        {"no network word", {"Name", "Site"}, {{"a", "b"}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const ColumnLayout layout = choose_columns(c.headers, c.samples);
        EXPECT_EQ(layout.of(PlanColumn::Network), c.network) << c.why;
        EXPECT_EQ(layout.of(PlanColumn::Mask), c.mask) << c.why;
    }
    const std::vector<std::string> netbox = {"prefix", "description", "comments", "Description"};
    EXPECT_EQ(choose_columns(netbox, {}).of(PlanColumn::Description), 1u) << "description over comments, then the first";
    const auto repeated = repeated_columns(netbox);
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].column, 3u);
    EXPECT_EQ(repeated[0].first, 1u);
}

TEST(PlanColumns, DelimiterAndHeaderLine) {
    const struct {
        const char* why;
        std::string text;
        std::optional<char> delimiter;
        std::size_t header_line;
    } cases[] = {
        {"comma", "prefix,name\n10.0.0.0/8,x\n", ',', 0},
        {"semicolon, with commas in a name", "Subnetz;Name\n10.0.0.0/8;a, b\n", ';', 0},
        {"tab", "Subnet\tMask\n10.0.0.0\t8\n", '\t', 0},
        {"byte-order mark", "\xEF\xBB\xBFNetwork|Name\n", '|', 0},
        {"a title and a blank line above the header", "Address plan 2026;;\n;;\nSite;Subnet;VLAN\n", ';', 2},
        {"a quoted header cell holding a comma", "\"Name, full\";prefix\n", ';', 0},
        {"no network column", "name,site\nx,y\n", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto layout = detect_csv_layout(c.text);
        ASSERT_EQ(layout.has_value(), c.delimiter.has_value()) << c.why;
        if (!layout) continue;
        EXPECT_EQ(layout->delimiter, *c.delimiter) << c.why;
        EXPECT_EQ(layout->header_line, c.header_line) << c.why;
    }
}

}  // namespace
}  // namespace cidrova
