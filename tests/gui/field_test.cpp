// Addresses as they are used in the field, in the window: what an IPv6
// address carries (RFC examples, the rows cidrova-cli calc prints), the
// cloud choice shared by the calculator and VLSM pages, nibble-aligned
// splits and counts, and the EUI-64 and NAT64 builder, whose answers and
// errors are those of cidrova-cli eui64 and nat64.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "calculator_helpers.hpp"
#include "temp_dir.hpp"

namespace cidrova::testing {
namespace {

// The English strings that expected texts are taken from. The reference is bound before main()
// runs.
const Strings& EN = strings_for(Lang::En);

// The detail rows as cidrova-cli calc prints them.
std::string printed_rows(const CalcResult& r, const Strings& s) {
    // Box headings are left out, because the program prints just one "label value" line for each
    // row.
    std::string printed;
    for (const DetailBox& box : detail_rows(r, s)) {
        for (const DetailRow& row : box.rows) printed.append(row.label).append(" ").append(row.value).append("\n");
    }
    return printed;
}

// The first click opens the list and the second takes an entry, named by the provider's code
// ("aws", "oci", "none") and not by the name shown. The list's own name is a parameter because the
// calculator and the VLSM page each have one.
void choose_cloud(Harness& h, const char* list, const char* code) {
    h.click(list);
    h.click(std::string("cloud:") + code);
}

// [SECTION] What an IPv6 address carries

// The examples of the RFCs come out exactly, each row only where it
// applies, as cidrova-cli calc prints them.
TEST(FieldDetails, RfcExamplesShowWhatTheAddressCarries) {
    using Rows = std::vector<std::pair<const char*, const char*>>;
    // Teredo stores client and port inverted: 63bf becomes 9c40, which is 40000, and 3fff:fdd2
    // becomes c000:022d, which is 192.0.2.45. The server 4136:e378 is stored as it is. For the
    // MAC, the ff:fe in the middle of 021a:2bff:fe3c:4d5e is dropped and bit 0x02 of the first
    // octet flipped, so 02 becomes 00. The solicited-node address takes the last 24 bits, 3c4d5e.
    const struct {
        const char* address;
        Rows shown;
        std::vector<const char*> absent;
        const char* why;
    } cases[] = {
        {"2001:0:4136:e378:8000:63bf:3fff:fdd2",
         {{"Teredo Server:", "65.54.227.120"}, {"Teredo Client:", "192.0.2.45:40000"},
          {"Teredo Flags:", "0x8000 (cone NAT)"}},
         {"6to4 IPv4:", "MAC (EUI-64):", "Link-Local:"},
         "RFC 4380: server, client and port stored inverted, the cone bit"},
        {"2002:c000:0221::", {{"6to4 IPv4:", "192.0.2.33"}}, {"Teredo Server:"}, "RFC 3056"},
        {"64:ff9b::192.0.2.33", {{"NAT64 IPv4:", "192.0.2.33"}}, {"NAT64 Local-Use IPv4 (/96):"}, "RFC 6052 2.4"},
        {"64:ff9b:1::c000:221", {{"NAT64 Local-Use IPv4 (/96):", "192.0.2.33"}}, {"NAT64 IPv4:"}, "RFC 8215"},
        {"fe80::200:5efe:c000:221", {{"ISATAP IPv4:", "192.0.2.33"}}, {"MAC (EUI-64):"}, "RFC 5214"},
        {"2001:db8::21a:2bff:fe3c:4d5e",
         {{"MAC (EUI-64):", "00:1a:2b:3c:4d:5e"}, {"Link-Local:", "fe80::21a:2bff:fe3c:4d5e"},
          {"Solicited-Node:", "ff02::1:ff3c:4d5e"}},
         {"ISATAP IPv4:"},
         "RFC 4291 appendix A: the universal/local bit flipped back"},
        {"::ffff:192.0.2.1", {{"IPv4-Mapped:", "192.0.2.1"}}, {"IPv4-Compatible:"}, "RFC 4291 2.5.5.2"},
        {"2001:db8::1", {{"Link-Local:", "fe80::1"}},
         {"Teredo Server:", "6to4 IPv4:", "NAT64 IPv4:", "ISATAP IPv4:", "MAC (EUI-64):", "IPv4-Mapped:"},
         "a plain address carries nothing"},
    };
    for (const auto& c : cases) {
        Harness h({}, TALL);
        // No prefix is given, and a result is expected all the same. The program gets the bare
        // address too, so both have to make the same choice for the missing prefix.
        enter(h, c.address, "", "", IpVersion::V6);
        ASSERT_TRUE(h.app().calculator.result) << c.why;
        for (const auto& [label, value] : c.shown) {
            // ASSERT, because the position check below needs this row's rectangle.
            ASSERT_TRUE(h.has(std::string("details/") + label)) << c.why << ": " << label;
            EXPECT_TRUE(drew(h, value)) << c.why << ": " << value;
            EXPECT_GT(h.rect(std::string("details/") + label).min.x, h.rect(std::string("text:") + label).max.x)
                << c.why << ": " << label << " has its value beside it";
        }
        for (const char* label : c.absent) EXPECT_FALSE(drew(h, label)) << c.why << ": " << label;
        EXPECT_EQ(cli({"calc", c.address}).out, printed_rows(*h.app().calculator.result, EN)) << c.why;
    }
}

// [SECTION] Clouds

TEST(FieldCloud, TheCalculatorCountsAfterTheReservationsAndListsThem) {
    Harness h({}, TALL);
    h.frame();
    choose_cloud(h, "calculator/cloud", "aws");
    EXPECT_EQ(h.app().cloud, CloudProvider::Aws);
    EXPECT_TRUE(drew(h, "AWS")) << "the list shows the provider's own name";
    enter(h, "10.0.0.9", "24");
    // AWS keeps the first four addresses and the last one of a subnet, so a /24 has 256 - 5 = 251
    // usable hosts, from .4 to .254. Each reserved address has a row with its purpose.
    const struct {
        const char* label;
        const char* value;
    } rows[] = {
        {"First Host:", "10.0.0.4"},        {"Last Host:", "10.0.0.254"},
        {"Usable Hosts:", "251 hosts"},     {"Cloud:", "AWS"},
        {"Reserved (network address):", "10.0.0.0"}, {"Reserved (router):", "10.0.0.1"},
        {"Reserved (DNS):", "10.0.0.2"},    {"Reserved (future use):", "10.0.0.3"},
        {"Reserved (broadcast):", "10.0.0.255"},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(h.has(std::string("details/") + r.label)) << r.label;
        EXPECT_TRUE(drew(h, r.value)) << r.label;
    }
    EXPECT_EQ(cli({"calc", "10.0.0.9/24", "--cloud", "aws"}).out, printed_rows(*h.app().calculator.result, EN));

    // The table's host columns count after the reservations too.
    h.type_into("calculator/split", "26");
    // The second /26 starts at .64, and its four reserved addresses make .68 the first host. Of 64
    // addresses 59 remain.
    EXPECT_TRUE(drew(h, "10.0.0.68")) << "the first host of the second /26";
    EXPECT_TRUE(drew(h, "59"));

    // Back to a plain network.
    choose_cloud(h, "calculator/cloud", "none");
    h.frames(2);
    EXPECT_TRUE(drew(h, "254 hosts"));
    EXPECT_FALSE(h.has("details/Cloud:"));
}

TEST(FieldCloud, CountsAndSizesInEachCloud) {
    const struct {
        CloudProvider cloud;
        InputMode mode;
        const char* address;
        const char* prefix;
        const char* hosts;
        const char* want;  // the network, or the error the page shows
    } cases[] = {
        {CloudProvider::Aws, InputMode::HostsNeeded, "10.0.0.9", "24", "60", "10.0.0.0/25"},
        {CloudProvider::None, InputMode::HostsNeeded, "10.0.0.9", "24", "60", "10.0.0.0/26"},
        {CloudProvider::Azure, InputMode::HostsNeeded, "10.0.0.9", "24", "2", "10.0.0.8/29"},
        {CloudProvider::Aws, InputMode::Prefix, "10.0.0.9", "30", "", "A /30 subnet is not allowed: AWS allows subnets of /16–/28"},
        {CloudProvider::Oci, InputMode::Prefix, "10.0.0.9", "15", "",
         "A /15 subnet is not allowed: Oracle Cloud allows subnets of /16–/30"},
        {CloudProvider::Gcp, InputMode::HostsNeeded, "10.0.0.9", "24", "70000000", "8.0.0.0/5"},
        {CloudProvider::Aws, InputMode::HostsNeeded, "10.0.0.9", "24", "70000",
         "Too many hosts for one subnet: AWS allows subnets of /16–/28"},
    };
    for (const auto& c : cases) {
        Harness h;
        // Cloud, mode and hosts are set before enter(), which leaves them alone and runs the
        // frames.
        h.app().cloud = c.cloud;
        h.app().calculator.input_mode = c.mode;
        h.app().calculator.hosts_input = c.hosts;
        enter(h, c.address, c.prefix);
        const CalculatorPage& page = h.app().calculator;
        // Result, error and neither of the two become one string, so a single comparison covers
        // the cases that succeed and those that are refused. "none" matches no expected text and
        // fails.
        EXPECT_EQ(page.result ? page.result->subnet.cidr() : page.error.value_or("none"), c.want) << c.want;
        if (page.error) {
            EXPECT_TRUE(drew(h, *page.error));
        }
    }
}

TEST(FieldCloud, SplitsOutsideTheSizesAreRefusedWithTheLimit) {
    Harness h({}, TALL);
    h.app().cloud = CloudProvider::Aws;
    enter(h, "10.0.0.0", "24", "27");
    // Three more bits split the /24 into 2^3 = 8 blocks, the list that has to outlive the refused
    // split below.
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 8u);

    // The split field: a /29 is below AWS's smallest; the list stays.
    h.type_into("calculator/split", "29");
    EXPECT_TRUE(drew(h, "A /29 subnet is not allowed: AWS allows subnets of /16–/28"));
    // A /24 would hold 32 subnets of /29. Their count must not appear beside the refusal, and the
    // eight /27s stay listed.
    EXPECT_FALSE(drew(h, "(32 subnets)"));
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 8u);
    h.type_into("calculator/split", "28");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 16u);
    EXPECT_FALSE(drew(h, "A /29 subnet is not allowed: AWS allows subnets of /16–/28"));

    // The map: a /28 splits no further; nothing changes, nothing to undo.
    choose(h, "map/block/0", "map/menu/split");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 16u);
    EXPECT_TRUE(h.app().calculator.undo_stack.empty());
    EXPECT_TRUE(drew(h, "A /29 subnet is not allowed: AWS allows subnets of /16–/28"));
    // A join is allowed, and the refusal goes.
    choose(h, "map/block/0", "map/menu/join_next");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 15u);
    EXPECT_FALSE(drew(h, "A /29 subnet is not allowed: AWS allows subnets of /16–/28"));

    // In the page's language.
    h.app().lang = Lang::De;
    h.frame();
    choose(h, "map/block/1", "map/menu/split");
    const Strings& de = strings_for(Lang::De);
    EXPECT_TRUE(drew(h, *cloud_split_error(h.app().calculator.result->subnet, 29, CloudProvider::Aws, de)));
}

TEST(FieldCloud, AwsIpv6SplitsGoByFourBits) {
    Harness h({}, TALL);
    h.app().cloud = CloudProvider::Aws;
    enter(h, "2001:db8::", "56", "60", IpVersion::V6);
    // Four more bits give 2^4 = 16 subnets of /60.
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 16u);
    // A plain split of a /60 makes /61s, which AWS does not allow; with
    // nibble boundaries the /60 becomes sixteen /64s.
    choose(h, "map/block/0", "map/menu/split");
    EXPECT_TRUE(drew(h, "A /61 subnet is not allowed: AWS allows subnets of /44, /48, /52, /56, /60, /64"));
    // 60 is a multiple of 4 already, so the option leaves the 16 entries as they are and changes
    // only what a later split does.
    h.click("calculator/nibble");
    ASSERT_TRUE(h.app().calculator.nibble);
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 16u);
    // One /60 is replaced by sixteen /64s: 16 - 1 + 16 = 31 entries. The first piece takes the
    // place of the block that was split, so entry 1 keeps its address and gets the longer prefix.
    choose(h, "map/block/1", "map/menu/split");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 31u);
    EXPECT_EQ(h.app().calculator.map_subnets[1].cidr(), "2001:db8:0:10::/64");
}

TEST(FieldCloud, TheExportCountsAsTheCliDoes) {
    TempDir dir;
    Harness h({}, TALL);
    h.app().cloud = CloudProvider::Aws;
    enter(h, "10.0.0.0", "24", "26");
    // The answer has to be queued before the click, since the export asks for the file's place
    // while the click is handled.
    h.dialog_answers.push_back(dir.path() / "subnets.csv");
    h.click("calculator/export");
    std::stringstream csv;
    // If no file was written, the stream stays empty and the comparison below fails.
    csv << std::ifstream(dir.path() / "subnets.csv").rdbuf();
    EXPECT_EQ(csv.str(), cli({"split", "10.0.0.0/24", "26", "--cloud", "aws", "--format", "csv"}).out);
}

// One choice: the VLSM page shows and changes what the calculator's list
// does, and packs its blocks in that cloud's sizes.
TEST(FieldCloud, TheVlsmPageSharesTheChoiceAndPacksInTheCloudsSizes) {
    Harness h({}, TALL);
    h.frame();
    choose_cloud(h, "calculator/cloud", "aws");
    // The provider was chosen on the calculator page. Only the page is changed here, so the "AWS"
    // drawn below comes from the shared choice.
    h.app().calc_mode = CalcMode::Vlsm;
    h.app().vlsm.address_input = "10.0.0.0";
    h.app().vlsm.prefix_input = "24";
    h.app().vlsm.rows = {{"A", "50"}, {"B", "20"}, {"C", "2"}};
    h.frames(2);
    EXPECT_TRUE(drew(h, "AWS"));
    ASSERT_TRUE(h.app().vlsm.result);
    std::string planned;
    for (const VlsmAllocation& a : h.app().vlsm.result->allocations) {
        // The program's line for a block, built from the window's plan: name, hosts asked for,
        // subnet, usable hosts and waste, with tabs between them.
        planned += a.name + "\t" + std::to_string(a.hosts_required) + "\t" + a.subnet.cidr() + "\t" +
                   to_decimal(a.usable_hosts) + "\t" + to_decimal(a.waste) + "\n";
    }
    const std::string printed = cli({"vlsm", "10.0.0.0/24", "A=50", "B=20", "C=2", "--cloud", "aws"}).out;
    // Only the beginning of the output is compared, as far as the plan's lines reach. What the
    // program writes after them is not looked at.
    EXPECT_EQ(printed.substr(0, planned.size()), planned);
    // 50 hosts and 5 reserved addresses are 55, which fit the 64 of a /26. It has 59 usable hosts,
    // and 59 - 50 = 9 are left over.
    EXPECT_EQ(planned.substr(0, planned.find('\n')), "A\t50\t10.0.0.0/26\t59\t9");
    EXPECT_TRUE(drew(h, "59")) << "the usable column counts after the reservations";

    // More hosts than AWS's largest subnet holds: refused with the limit.
    h.app().vlsm.address_input = "10.0.0.0";
    // The network grows to a /8, so there is room enough for 70,000 hosts. The refusal can then
    // come only from AWS's limit of a /16.
    h.app().vlsm.prefix_input = "8";
    h.app().vlsm.rows = {{"Big", "70000"}};
    h.frames(2);
    // The message is built in two steps: the reason names the row and the sizes allowed, and is
    // then placed into the page's general VLSM error.
    const std::string refused = cidrova::fill(
        EN.err_vlsm, cidrova::fill(EN.verr_cloud_size, "Big", EN.cloud_sizes_text(CloudProvider::Aws, Family::V4)));
    EXPECT_EQ(h.app().vlsm.error, refused);
    EXPECT_TRUE(drew(h, refused));

    // Changed on the VLSM page, the calculator follows.
    choose_cloud(h, "vlsm/cloud", "oci");
    h.app().calc_mode = CalcMode::Calculator;
    // Oracle Cloud keeps three addresses of a subnet, so a /24 has 256 - 3 = 253 usable hosts. AWS
    // would leave 251, which is how a choice that was not shared would show.
    enter(h, "10.0.0.9", "24");
    EXPECT_TRUE(drew(h, "253 hosts"));
}

// [SECTION] Nibble boundaries

// 300 sites of a /32 on nibble boundaries are /44s, not /41s, in the
// calculation, the details and the map's list, as cidrova-cli calc says.
TEST(FieldNibble, ThreeHundredSitesOfASlash32AreSlash44s) {
    // 300 subnets need 9 bits, as 2^8 = 256 is too few and 2^9 = 512 is enough, so the plain
    // answer is 32 + 9 = 41. On nibble boundaries it goes up to the next multiple of 4, 44, which
    // gives 2^12 = 4096 subnets.
    for (const bool nibble : {true, false}) {
        Harness h({}, TALL);
        h.app().ip_version = IpVersion::V6;
        h.frame();
        h.click("calculator/mode/subnets");
        if (nibble) h.click("calculator/nibble");
        h.type_into("calculator/address", "2001:db8::");
        h.type_into("calculator/prefix", "32");
        h.type_into("calculator/subnets", "300");
        h.frames(2);
        const CalculatorPage& page = h.app().calculator;
        ASSERT_TRUE(page.result) << page.error.value_or("");
        const char* want = nibble ? "2001:db8::/44" : "2001:db8::/41";
        EXPECT_EQ(page.result->subnet.cidr(), want);
        // Nobody typed into the split field: in this mode the page writes the prefix it found
        // there, and the list then shows the parent network divided by it.
        EXPECT_EQ(page.split_prefix_input, nibble ? "44" : "41") << "the split field shows the prefix found";
        const std::vector<std::string> list = cidrs(page.map_subnets);
        ASSERT_EQ(list.size(), nibble ? 4096u : 512u) << "the parent's subnets of that prefix";
        // The third group holds bits 32 to 47. One /44 is 2^4 = 0x10 further on in it, one /41 is
        // 2^7 = 0x80.
        EXPECT_EQ(list[1], nibble ? "2001:db8:10::/44" : "2001:db8:80::/41");
        EXPECT_TRUE(drew(h, nibble ? "yes (rounded up from /41)" : "no (nearest /40 and /44)"));
        EXPECT_TRUE(drew(h, nibble ? "(4096 subnets)" : "(512 subnets)"));

        // The same question for the program. The option is added only in the pass in which the box
        // was ticked.
        std::vector<std::string_view> args = {"calc", "2001:db8::/32", "--subnets", "300"};
        if (nibble) args.push_back("--nibble");
        EXPECT_EQ(cli(args).out, printed_rows(*page.result, EN));
    }
}

TEST(FieldNibble, TheSplitFieldRoundsUpAndSaysSo) {
    Harness h({}, TALL);
    enter(h, "2001:db8::", "32", "41", IpVersion::V6);
    ASSERT_EQ(h.app().calculator.map_subnets.size(), 512u);
    // Ticking the box builds the list again from the 41 still in the field: 2^9 = 512 entries
    // become 2^12 = 4096. Unlike the subnets mode, a typed split is not overwritten; a note tells
    // which prefix is in use.
    h.click("calculator/nibble");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4096u);
    EXPECT_EQ(h.app().calculator.map_subnets[1].cidr(), "2001:db8:10::/44");
    EXPECT_TRUE(drew(h, "/41 rounded up to the nibble boundary /44"));
    EXPECT_TRUE(drew(h, "(4096 subnets)"));
    EXPECT_EQ(h.app().calculator.split_prefix_input, "41") << "the field keeps what was typed";
    // 44 is a boundary itself, so the same list results and the note about rounding has to go.
    h.type_into("calculator/split", "44");
    EXPECT_FALSE(drew(h, "/41 rounded up to the nibble boundary /44"));
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 4096u);
}

// Blocks after the first: a split of the first one rewrites the split field
// and lists the network afresh at the new prefix.
TEST(FieldNibble, MapSplitsGoToTheNextBoundary) {
    // Block 1 of the /40 is 2001:db8:1::/48. With boundaries it goes to /52 in 2^4 = 16 pieces,
    // otherwise to /49 in two. second_part is the second of these pieces. In the /120 the second
    // /124 starts at ::10, so its second /128 is ::11 and its second /125 is ::18.
    const struct {
        const char* prefix;
        const char* split;
        bool nibble;
        std::size_t pieces;  // the second block becomes this many
        const char* second_part;
    } cases[] = {
        {"40", "48", true, 16, "2001:db8:1:1000::/52"},
        {"40", "48", false, 2, "2001:db8:1:8000::/49"},
        {"120", "124", true, 16, "2001:db8::11/128"},  // 128 is a boundary
        {"120", "124", false, 2, "2001:db8::18/125"},
    };
    for (const auto& c : cases) {
        Harness h({}, TALL);
        h.app().calculator.nibble = c.nibble;
        enter(h, "2001:db8::", c.prefix, c.split, IpVersion::V6);
        const std::size_t before = h.app().calculator.map_subnets.size();
        choose(h, "map/block/1", "map/menu/split");
        const auto& list = h.app().calculator.map_subnets;
        // The pieces replace one block, hence the minus one: a /40 has 256 subnets of /48, and 256
        // + 16 - 1 = 271.
        EXPECT_EQ(list.size(), before + c.pieces - 1) << c.split;
        ASSERT_GT(list.size(), 2u);
        EXPECT_EQ(list[2].cidr(), c.second_part) << c.split;
        EXPECT_EQ(h.app().calculator.split_prefix_input, c.split);
        // One edit, undone at once.
        h.key(GLFW_KEY_Z, true);
        EXPECT_EQ(h.app().calculator.map_subnets.size(), before) << c.split;
    }
}

// The option is for IPv6: its box shows there only, and IPv4 counts and
// splits as they always did even with it set.
TEST(FieldNibble, Ipv4IsNeverRounded) {
    Harness h({}, TALL);
    h.frame();
    EXPECT_FALSE(h.has("calculator/nibble"));
    // The box is not on the IPv4 page, so the option is set directly, as if it had been ticked for
    // IPv6 before.
    h.app().calculator.nibble = true;
    h.app().calculator.input_mode = InputMode::SubnetsNeeded;
    // Five subnets need 3 bits, so the /24 gives /27s, and .77 lies in the block from .64 to .95.
    // Rounding to a multiple of 4 would have made it a /28.
    h.app().calculator.subnets_input = "5";
    enter(h, "10.0.0.77", "24", "");
    ASSERT_TRUE(h.app().calculator.result);
    EXPECT_EQ(h.app().calculator.result->subnet.cidr(), "10.0.0.64/27");
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets).size(), 8u) << "the /24's eight /27s";
    h.type_into("calculator/split", "25");
    EXPECT_EQ(h.app().calculator.map_subnets.size(), 2u);
    // A plain split turns the second /25 into two /26s. The next boundary would be /28, with eight
    // pieces.
    choose(h, "map/block/1", "map/menu/split");
    EXPECT_EQ(cidrs(h.app().calculator.map_subnets),
              (std::vector<std::string>{"10.0.0.0/25", "10.0.0.128/26", "10.0.0.192/26"}));
}

// [SECTION] The address builder

TEST(FieldBuilder, Eui64AsTheCliBuildsIt) {
    // The table holds no expected answers: the program decides which inputs are valid and what
    // comes out. In the first case 00 becomes 02 and ff:fe goes into the middle, so the identifier
    // is 021a:2bff:fe3c:4d5e. For the local MAC 02 becomes 00.
    const struct {
        const char* prefix;
        const char* mac;
        const char* why;
    } cases[] = {
        {"2001:db8:1:2::/64", "00-1A-2B-3C-4D-5E", "RFC 4291: the universal/local bit flipped, ff:fe inserted"},
        {"2001:db8:1:2::/64", "001a.2b3c.4d5e", "dotted groups of four"},
        {"2001:db8::/48", "02:00:00:00:00:01", "a local MAC: the bit flipped the other way"},
        {"2001:db8::/80", "00:1a:2b:3c:4d:5e", "no room for a 64-bit identifier"},
        {"10.0.0.0/8", "00:1a:2b:3c:4d:5e", "an IPv4 network"},
        {"2001:db8::/64", "01:00:5e:00:00:01", "a multicast MAC"},
        {"2001:db8::/64", "00:1a:2b:3c:4d", "too short"},
        {"2001:db8::/64", "00:1a-2b:3c:4d:5e", "mixed separators"},
        {"2001:db8::/129", "00:1a:2b:3c:4d:5e", "no network"},
    };
    for (const auto& c : cases) {
        Harness h({}, TALL);
        h.app().ip_version = IpVersion::V6;
        h.frame();
        h.type_into("builder/eui64/prefix", c.prefix);
        h.type_into("builder/eui64/mac", c.mac);
        const CliRun want = cli({"eui64", c.prefix, c.mac});
        const AddressBuilder& b = h.app().calculator.builder;
        // The exit status picks the side to compare: the rows against standard output, or the
        // page's error against standard error. A page that disagrees about whether the input is
        // valid stops at the ASSERT of that branch.
        if (want.status == 0) {
            ASSERT_TRUE(b.eui64) << c.why << ": " << b.eui64_error.value_or("");
            std::string shown;
            for (const DetailRow& row : eui64_rows(*b.eui64, EN)) {
                EXPECT_TRUE(h.has(std::string("builder/") + row.label)) << c.why << ": " << row.label;
                EXPECT_TRUE(drew(h, row.value)) << c.why << ": " << row.value;
                shown.append(row.label).append(" ").append(row.value).append("\n");
            }
            EXPECT_EQ(shown, want.out) << c.why;
        } else {
            ASSERT_TRUE(b.eui64_error) << c.why;
            // The program ends its message with a newline, which the page's text does not have.
            EXPECT_EQ(*b.eui64_error + "\n", want.err) << c.why;
            EXPECT_TRUE(drew(h, *b.eui64_error)) << c.why;
        }
    }
}

// Every prefix length of RFC 6052 section 2.4's table, both ways, and the
// refusals, as cidrova-cli nat64 gives them.
TEST(FieldBuilder, Nat64AsTheCliBuildsIt) {
    const struct {
        const char* prefix;
        const char* address;
        bool extract;
        const char* why;
    } cases[] = {
        {"2001:db8::/32", "192.0.2.33", false, "/32"},
        {"2001:db8:100::/40", "192.0.2.33", false, "/40: cut around bits 64 to 71"},
        {"2001:db8:122::/48", "192.0.2.33", false, "/48"},
        {"2001:db8:122:300::/56", "192.0.2.33", false, "/56"},
        {"2001:db8:122:344::/64", "192.0.2.33", false, "/64"},
        {"2001:db8:122:344::/96", "192.0.2.33", false, "/96: the dotted tail"},
        {"2001:db8::/32", "2001:db8:c000:221::", true, "/32 back"},
        {"2001:db8:100::/40", "2001:db8:1c0:2:21::", true, "/40 back"},
        {"2001:db8:122::/48", "2001:db8:122:c000:2:2100::", true, "/48 back"},
        {"2001:db8:122:300::/56", "2001:db8:122:3c0:0:221::", true, "/56 back"},
        {"2001:db8:122:344::/64", "2001:db8:122:344:c0:2:2100:0", true, "/64 back"},
        {"2001:db8:122:344::/96", "2001:db8:122:344::192.0.2.33", true, "/96 back"},
        {"2001:db8::/33", "192.0.2.33", false, "no NAT64 length"},
        {"2001:db8:0:0:100::/96", "192.0.2.33", false, "bit 71 of the prefix set"},
        {"64:ff9b::/96", "2001:db8::1", true, "outside the prefix"},
        {"64:ff9b::/96", "192.0.2.256", false, "no IPv4 address"},
        {"192.0.2.0/24", "192.0.2.33", false, "an IPv4 prefix"},
    };
    for (const auto& c : cases) {
        Harness h({}, TALL);
        h.app().ip_version = IpVersion::V6;
        h.frame();
        h.type_into("builder/nat64/prefix", c.prefix);
        // Embedding is the direction the builder starts with, so the switch is clicked only for
        // the cases that go back to IPv4.
        if (c.extract) h.click(std::string("segment:") + EN.nat64_extract);
        h.type_into("builder/nat64/address", c.address);
        std::vector<std::string_view> args = {"nat64", c.prefix, c.address};
        // The option goes in behind the command's name and before the prefix and the address.
        if (c.extract) args.insert(args.begin() + 1, "--extract");
        const CliRun want = cli(args);
        const AddressBuilder& b = h.app().calculator.builder;
        if (want.status == 0) {
            ASSERT_TRUE(b.nat64) << c.why << ": " << b.nat64_error.value_or("");
            // Going back gives an IPv4 address. The other way the text is the builder's own, as a
            // /96 is written with a dotted tail.
            const std::string shown = c.extract ? b.nat64->ipv4.to_string() : nat64_address_text(*b.nat64);
            EXPECT_EQ(shown + "\n", want.out) << c.why;
            EXPECT_TRUE(drew(h, shown)) << c.why;
            EXPECT_TRUE(h.has(std::string("builder/") + (c.extract ? EN.label_nat64 : EN.label_nat64_address))) << c.why;
        } else {
            ASSERT_TRUE(b.nat64_error) << c.why;
            EXPECT_EQ(*b.nat64_error + "\n", want.err) << c.why;
            EXPECT_TRUE(drew(h, *b.nat64_error)) << c.why;
        }
    }
}

TEST(FieldBuilder, EmptyPrefixesStandForTheNetworkAndTheWellKnownPrefix) {
    Harness h({}, TALL);
    enter(h, "2001:db8:1:2::77", "64", "", IpVersion::V6);
    // The calculator's address ends in ::77, but the example is the network it lies in. With the
    // prefix field left empty, the identifier is joined to that same network.
    EXPECT_TRUE(h.has("example:2001:db8:1:2::/64")) << "the calculator's network, painted";
    EXPECT_TRUE(h.has("example:64:ff9b::/96"));
    h.type_into("builder/eui64/mac", "00:1a:2b:3c:4d:5e");
    h.type_into("builder/nat64/address", "192.0.2.33");
    EXPECT_TRUE(drew(h, "2001:db8:1:2:21a:2bff:fe3c:4d5e"));
    EXPECT_TRUE(drew(h, "64:ff9b::192.0.2.33"));
    // Another network: the SLAAC address follows it.
    h.type_into("calculator/address", "2001:db8:aaaa::");
    h.frames(2);
    EXPECT_TRUE(drew(h, "2001:db8:aaaa:0:21a:2bff:fe3c:4d5e"));
    // Nothing to read: nothing shown, nothing wrong.
    h.type_into("builder/eui64/mac", " ");
    EXPECT_FALSE(h.app().calculator.builder.eui64);
    EXPECT_FALSE(h.app().calculator.builder.eui64_error);
}

TEST(FieldBuilder, CopyErrorsInTheLanguageAndIpv6Only) {
    Harness h({}, TALL);
    h.frame();
    EXPECT_FALSE(h.has("builder/eui64/mac")) << "IPv4 builds no IPv6 addresses";
    h.app().ip_version = IpVersion::V6;
    h.frame();
    ASSERT_TRUE(h.has("builder/eui64/mac")) << "shown before any network is typed";
    h.type_into("builder/eui64/prefix", "2001:db8::/64");
    h.type_into("builder/eui64/mac", "00:1a:2b:3c:4d:5e");
    choose(h, "builder/SLAAC Address:", "menu:Copy");
    EXPECT_EQ(h.clipboard(), "2001:db8::21a:2bff:fe3c:4d5e");

    // The language menu's switch words the error again.
    h.type_into("builder/eui64/mac", "01:00:5e:00:00:01");
    ASSERT_TRUE(h.app().calculator.builder.eui64_error);
    // The switch is made through the menu itself here, not by setting the language and clearing
    // the keys, so the menu has to see to it that the error is worded anew.
    h.click("toolbar/lang");
    h.click("lang:de");
    const std::string want = cli({"--lang", "de", "eui64", "2001:db8::/64", "01:00:5e:00:00:01"}).err;
    ASSERT_TRUE(h.app().calculator.builder.eui64_error);
    EXPECT_EQ(*h.app().calculator.builder.eui64_error + "\n", want);
    EXPECT_TRUE(drew(h, *h.app().calculator.builder.eui64_error));
}

TEST(FieldBuilder, BothBoxesAreEquallyTall) {
    // No MAC, a valid one and an unreadable one put different contents into the left box, while
    // the NAT64 box beside it gets no address in the three passes. Their top and bottom edges have
    // to stay level regardless.
    for (const char* mac : {"", "00:1a:2b:3c:4d:5e", "zz"}) {
        Harness h({}, TALL);
        h.app().ip_version = IpVersion::V6;
        h.app().calculator.builder.eui64_prefix = "2001:db8::/64";
        h.app().calculator.builder.mac = mac;
        h.frames(2);
        const auto left = h.rect("builder/box/eui64");
        const auto right = h.rect("builder/box/nat64");
        EXPECT_FLOAT_EQ(left.min.y, right.min.y) << mac;
        EXPECT_FLOAT_EQ(left.max.y, right.max.y) << mac;
        EXPECT_GT(right.min.x, left.max.x) << mac;
    }
}

}  // namespace
}  // namespace cidrova::testing
