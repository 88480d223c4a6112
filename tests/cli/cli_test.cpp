// cidrova-cli end to end: the built program is run with arguments, standard
// input and files, and its standard output, standard error and exit status
// are compared with what a user must see.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/overlap.hpp"
#include "io/file_io.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"
#include "text/export_format.hpp"
#include "text/strings.hpp"

namespace cidrova {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;

void write_file(const fs::path& path, std::string_view content) {
    ASSERT_TRUE(cidrova::write_file_atomically(path, content)) << path;
}

// Runs the program in a scratch folder of its own; its three standard
// streams are files there, so nothing can block on a full pipe.
class Cli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_.emplace("cli-test");
        dir_ = scratch_->path();
        write_file(dir_ / "routes.txt",
                   "192.168.1.0/24\r\n\r\n   192.168.0.0/24  \r\n2001:db8::/33\r\n2001:db8:8000::/33");
        write_file(dir_ / "more.txt", "10.0.0.0/8\n10.1.0.0/16\n");
        write_file(dir_ / "bad.txt", "10.0.0.0/8\n\n10.0.0.256/24\n2001:db8::/129\n");
        write_file(dir_ / "latin1.txt", "10.0.0.0/8\n# R\xE9seau\n");
        write_file(dir_ / "binary.dat", std::string("\x7F"
                                                    "ELF\x02\x01\x01\0\0\0\0\0",
                                                    12));
        write_file(dir_ / "empty.txt", "");
        write_file(dir_ / "bom.txt", "\uFEFF10.0.0.0/24\r\n10.0.1.0/24\r\n");
        write_file(dir_ / "notations.txt", "10.0.0.0 255.255.255.0\n10.0.1.0/255.255.255.0\n10.0.2.0 - 10.0.3.255\n");
        write_file(dir_ / "range.txt", "10.0.0.5-10.0.0.20\n");
        fs::create_directory(dir_ / "folder");
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static Outcome run(std::vector<std::string> args, std::string_view input = "") {
        write_file(dir_ / "stdin", input);
        return testing::run_program(std::move(args), dir_, dir_ / "stdin", dir_);
    }

    static inline std::optional<testing::TempDir> scratch_;
    static inline fs::path dir_;
};

std::string describe(const std::vector<std::string>& args) {
    std::string s = "cidrova-cli";
    for (const std::string& a : args) s += " " + a;
    return s;
}

// [SECTION] Results

// Every command that reads networks takes the same notations: CIDR, a bare
// address, ADDRESS MASK and ADDRESS/MASK, and FIRST-LAST where a set of
// addresses is meant; a list file may begin with a byte-order mark.
TEST_F(Cli, OneNotationEverywhere) {
    const std::string calc_26 = run({"calc", "192.168.1.130/26"}).out;
    const struct {
        std::vector<std::string> args;
        const char* input;
        std::string out;
    } cases[] = {
        {{"summarise", "notations.txt"}, "", "10.0.0.0/22\n"},
        {{"summarise"}, "10.0.0.0-10.0.0.255\n10.0.2.0-10.0.2.255\n", "10.0.0.0/24\n10.0.2.0/24\n"},
        {{"summarise", "--ranges", "notations.txt"}, "", "10.0.0.0-10.0.3.255\n"},
        {{"summarise", "bom.txt"}, "", "10.0.0.0/23\n"},
        {{"overlap"}, "10.0.0.0 255.0.0.0\n10.1.0.0/255.255.0.0\n", "10.0.0.0/8 CONTAINS 10.1.0.0/16\n"},
        {{"overlap", "bom.txt"}, "", "10.0.0.0/24 and 10.0.1.0/24 \u2014 no overlap\n"},
        {{"range", "range.txt"}, "", "10.0.0.5/32\n10.0.0.6/31\n10.0.0.8/29\n10.0.0.16/30\n10.0.0.20/32\n"},
        {{"range", "-", "10.0.0.0/24"}, "10.0.1.0-10.0.1.255\n", "10.0.0.0/23\n"},
        {{"exclude", "bom.txt", "--except", "10.0.1.0/25"}, "", "10.0.0.0/24\n10.0.1.128/25\n"},
        {{"calc", "192.168.1.130 255.255.255.192"}, "", calc_26},
        {{"split", "10.0.0.0 255.255.255.0", "26"}, "", "10.0.0.0/26\n10.0.0.64/26\n10.0.0.128/26\n10.0.0.192/26\n"},
        {{"split", "10.0.0.0/255.255.255.128", "/26"}, "", "10.0.0.0/26\n10.0.0.64/26\n"},
        {{"free", "10.0.0.1-10.0.0.9"}, "", "10.0.0.1/32\n10.0.0.2/31\n10.0.0.4/30\n10.0.0.8/31\n"},
        {{"free", "10.0.0.1-10.0.0.9", "10.0.0.4", "--prefix", "31"}, "", "10.0.0.2/31\n10.0.0.6/31\n10.0.0.8/31\n"},
        {{"vlsm", "192.168.1.0 255.255.255.0", "A=50"}, "", "A\t50\t192.168.1.0/26\t62\t12\n"
                                                          "192.168.1.64/26 (64 addresses)\n"
                                                          "192.168.1.128/25 (128 addresses)\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.status, 0) << describe(c.args) << "\n" << o.err;
        EXPECT_EQ(o.out, c.out) << describe(c.args);
        EXPECT_EQ(o.err, "") << describe(c.args);
    }
}

TEST_F(Cli, Results) {
    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* out;
    } cases[] = {
        {{"calc", "192.168.1.130/26"},
         "",
         "CIDR: 192.168.1.128/26\n"
         "Network: 192.168.1.128\n"
         "Broadcast: 192.168.1.191\n"
         "First Host: 192.168.1.129\n"
         "Last Host: 192.168.1.190\n"
         "Usable Hosts: 62 hosts\n"
         "Total: 64 addresses\n"
         "Decimal: 3232235904\n"
         "Subnet Mask: 255.255.255.192\n"
         "Wildcard: 0.0.0.63\n"
         "Hex Mask: 0xFFFFFFC0\n"
         "Mask Bits: 26\n"
         "Host Bits: 6\n"
         "Scope: Private (RFC 1918)\n"
         "Class: C\n"
         "Default Mask: 255.255.255.0\n"},
        // Without a prefix an IPv4 address is a host route.
        {{"calc", " 10.0.0.1 "},
         "",
         "CIDR: 10.0.0.1/32\n"
         "Network: 10.0.0.1\n"
         "Broadcast: N/A (host route)\n"
         "First Host: 10.0.0.1\n"
         "Last Host: 10.0.0.1\n"
         "Usable Hosts: 1 hosts\n"
         "Total: 1 addresses\n"
         "Decimal: 167772161\n"
         "Subnet Mask: 255.255.255.255\n"
         "Wildcard: 0.0.0.0\n"
         "Hex Mask: 0xFFFFFFFF\n"
         "Mask Bits: 32\n"
         "Host Bits: 0\n"
         "Scope: Private (RFC 1918)\n"
         "Class: A\n"
         "Default Mask: 255.0.0.0\n"},
        // Prefix text as the page reads it: leading zeros and a plus sign.
        {{"calc", "10.0.0.1/+031"},
         "",
         "CIDR: 10.0.0.0/31\n"
         "Network: 10.0.0.0\n"
         "Broadcast: N/A (point-to-point)\n"
         "First Host: 10.0.0.0\n"
         "Last Host: 10.0.0.1\n"
         "Usable Hosts: 2 hosts\n"
         "Total: 2 addresses\n"
         "Decimal: 167772160\n"
         "Subnet Mask: 255.255.255.254\n"
         "Wildcard: 0.0.0.1\n"
         "Hex Mask: 0xFFFFFFFE\n"
         "Mask Bits: 31\n"
         "Host Bits: 1\n"
         "Scope: Private (RFC 1918)\n"
         "Class: A\n"
         "Default Mask: 255.0.0.0\n"},
        // IPv6 without a prefix is a /128 and shows its interface ID, with the
        // interface's link-local and solicited-node addresses.
        {{"calc", "2001:db8::1"},
         "",
         "Compressed: 2001:db8::1\n"
         "Expanded: 2001:0db8:0000:0000:0000:0000:0000:0001\n"
         "Interface ID: ::1\n"
         "Total: 1 addresses\n"
         "Link-Local: fe80::1\n"
         "Solicited-Node: ff02::1:ff00:1\n"
         "Prefix: /128\n"
         "Host Bits: 0\n"
         "Scope: Global Unicast\n"
         "Nibble Boundary: yes\n"},
        // 89 host bits: the total as a power; both subnet counts in plain digits.
        {{"calc", "2001:db8:1234::/39"},
         "",
         "Compressed: 2001:db8:1200::\n"
         "Expanded: 2001:0db8:1200:0000:0000:0000:0000:0000\n"
         "Total: 2^89 addresses\n"
         "Prefix: /39\n"
         "Host Bits: 89\n"
         "Scope: Global Unicast\n"
         "/48 subnets: 512\n"
         "/64 subnets: 33554432\n"
         "Nibble Boundary: no (nearest /36 and /40)\n"},
        {{"calc", "2001:db8::/89"},
         "",
         "Compressed: 2001:db8::\n"
         "Expanded: 2001:0db8:0000:0000:0000:0000:0000:0000\n"
         "Total: 549,755,813,888 addresses\n"
         "Prefix: /89\n"
         "Host Bits: 39\n"
         "Scope: Global Unicast\n"
         "Nibble Boundary: no (nearest /88 and /92)\n"},
        // The host count decides the prefix, whatever the text says.
        {{"calc", "10.9.8.7/8", "--hosts", "50", "--json"},
         "",
         "{\n"
         "  \"cidr\": \"10.9.8.0/26\",\n"
         "  \"version\": 4,\n"
         "  \"network\": \"10.9.8.0\",\n"
         "  \"prefix\": 26,\n"
         "  \"first_host\": \"10.9.8.1\",\n"
         "  \"last_host\": \"10.9.8.62\",\n"
         "  \"last_address\": \"10.9.8.63\",\n"
         "  \"broadcast\": \"10.9.8.63\",\n"
         "  \"netmask\": \"255.255.255.192\",\n"
         "  \"wildcard\": \"0.0.0.63\",\n"
         "  \"hex_mask\": \"0xFFFFFFC0\",\n"
         "  \"total_addresses\": \"64\",\n"
         "  \"usable_hosts\": \"62\",\n"
         "  \"class\": \"A\",\n"
         "  \"default_mask\": \"255.0.0.0\",\n"
         "  \"scope\": \"Private (RFC 1918)\",\n"
         "  \"expanded\": null,\n"
         "  \"interface_id\": null,\n"
         "  \"cloud\": null,\n"
         "  \"reserved\": null,\n"
         "  \"nibble_boundary\": null,\n"
         "  \"nibble_rounded_from\": null,\n"
         "  \"ipv4_mapped\": null,\n"
         "  \"ipv4_compatible\": null,\n"
         "  \"6to4\": null,\n"
         "  \"teredo\": null,\n"
         "  \"nat64\": null,\n"
         "  \"nat64_local_use\": null,\n"
         "  \"isatap\": null,\n"
         "  \"mac\": null,\n"
         "  \"link_local\": null,\n"
         "  \"solicited_node\": null\n"
         "}\n"},
        {{"calc", "2001:db8::5/126", "--json"},
         "",
         "{\n"
         "  \"cidr\": \"2001:db8::4/126\",\n"
         "  \"version\": 6,\n"
         "  \"network\": \"2001:db8::4\",\n"
         "  \"prefix\": 126,\n"
         "  \"first_host\": \"2001:db8::5\",\n"
         "  \"last_host\": \"2001:db8::7\",\n"
         "  \"last_address\": \"2001:db8::7\",\n"
         "  \"broadcast\": null,\n"
         "  \"netmask\": null,\n"
         "  \"wildcard\": null,\n"
         "  \"hex_mask\": \"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC\",\n"
         "  \"total_addresses\": \"4\",\n"
         "  \"usable_hosts\": \"4\",\n"
         "  \"class\": null,\n"
         "  \"default_mask\": null,\n"
         "  \"scope\": \"Global Unicast\",\n"
         "  \"expanded\": \"2001:0db8:0000:0000:0000:0000:0000:0004\",\n"
         "  \"interface_id\": \"::4\",\n"
         "  \"cloud\": null,\n"
         "  \"reserved\": null,\n"
         "  \"nibble_boundary\": false,\n"
         "  \"nibble_rounded_from\": null,\n"
         "  \"ipv4_mapped\": null,\n"
         "  \"ipv4_compatible\": null,\n"
         "  \"6to4\": null,\n"
         "  \"teredo\": null,\n"
         "  \"nat64\": null,\n"
         "  \"nat64_local_use\": null,\n"
         "  \"isatap\": null,\n"
         "  \"mac\": null,\n"
         "  \"link_local\": \"fe80::5\",\n"
         "  \"solicited_node\": \"ff02::1:ff00:5\"\n"
         "}\n"},
        // The subnets mode carves the text's prefix into at least N subnets.
        {{"calc", "172.16.5.9/16", "--subnets=12"},
         "",
         "CIDR: 172.16.0.0/20\n"
         "Network: 172.16.0.0\n"
         "Broadcast: 172.16.15.255\n"
         "First Host: 172.16.0.1\n"
         "Last Host: 172.16.15.254\n"
         "Usable Hosts: 4,094 hosts\n"
         "Total: 4,096 addresses\n"
         "Decimal: 2886729728\n"
         "Subnet Mask: 255.255.240.0\n"
         "Wildcard: 0.0.15.255\n"
         "Hex Mask: 0xFFFFF000\n"
         "Mask Bits: 20\n"
         "Host Bits: 12\n"
         "Scope: Private (RFC 1918)\n"
         "Class: B\n"
         "Default Mask: 255.255.0.0\n"},
        {{"split", "192.168.1.77/24", "/26"},
         "",
         "192.168.1.0/26\n192.168.1.64/26\n192.168.1.128/26\n192.168.1.192/26\n"},
        {{"split", "10.0.0.0/22", "23", "--format", "csv"},
         "",
         "#,Network,First Host,Last Host,Broadcast,Hosts\n"
         "1,10.0.0.0/23,10.0.0.1,10.0.1.254,10.0.1.255,510\n"
         "2,10.0.2.0/23,10.0.2.1,10.0.3.254,10.0.3.255,510\n"},
        {{"split", "10.0.0.0/30", "31", "--format", "json"},
         "",
         "[\n"
         "  {\"network\": \"10.0.0.0/31\", \"first_host\": \"10.0.0.0\", \"last_host\": \"10.0.0.1\", "
         "\"broadcast\": null, \"usable_hosts\": \"2\"},\n"
         "  {\"network\": \"10.0.0.2/31\", \"first_host\": \"10.0.0.2\", \"last_host\": \"10.0.0.3\", "
         "\"broadcast\": null, \"usable_hosts\": \"2\"}\n"
         "]\n"},
        {{"split", "2001:db8::/64", "65"}, "", "2001:db8::/65\n2001:db8:0:0:8000::/65\n"},
        {{"vlsm", "192.168.1.0/24", "A=50", "B=20", "C=10"},
         "",
         "A\t50\t192.168.1.0/26\t62\t12\n"
         "B\t20\t192.168.1.64/27\t30\t10\n"
         "C\t10\t192.168.1.96/28\t14\t4\n"
         "192.168.1.112/28 (16 addresses)\n"
         "192.168.1.128/25 (128 addresses)\n"},
        // Empty rows are left out; "+30" and spaces read like the page reads them.
        {{"vlsm", "10.0.0.0/24", " Lab = +30 ", "=5", "Spare=", "--format", "csv"},
         "",
         "Name,Required,Network,Prefix,Usable,Waste\n"
         "Lab,30,10.0.0.0,/27,30,0\n"},
        // JSON strings: quotes, backslashes and control characters escaped, UTF-8 as it is.
        {{"vlsm", "10.0.0.0/29", "Büro\t\"A\"\\\x01z =6", "--format", "json"},
         "",
         "{\n"
         "  \"allocations\": [\n"
         "    {\"name\": \"Büro\\t\\\"A\\\"\\\\\\u0001z\", \"required\": \"6\", \"cidr\": \"10.0.0.0/29\", "
         "\"network\": \"10.0.0.0\", \"prefix\": 29, \"usable\": \"6\", \"waste\": \"0\"}\n"
         "  ],\n"
         "  \"free_blocks\": []\n"
         "}\n"},
        {{"vlsm", "10.0.0.0/30", "a=1", "--format", "json"},
         "",
         "{\n"
         "  \"allocations\": [\n"
         "    {\"name\": \"a\", \"required\": \"1\", \"cidr\": \"10.0.0.0/32\", \"network\": \"10.0.0.0\", "
         "\"prefix\": 32, \"usable\": \"1\", \"waste\": \"0\"}\n"
         "  ],\n"
         "  \"free_blocks\": [\n"
         "    {\"cidr\": \"10.0.0.1/32\", \"total_addresses\": \"1\"},\n"
         "    {\"cidr\": \"10.0.0.2/31\", \"total_addresses\": \"2\"}\n"
         "  ]\n"
         "}\n"},
        // CRLF, blank lines and spaces; IPv4 first; the two IPv6 halves join.
        {{"summarise", "routes.txt"}, "", "192.168.0.0/23\n2001:db8::/32\n"},
        {{"summarise"}, "192.168.1.0/24\n192.168.2.0/24\n", "192.168.1.0/24\n192.168.2.0/24\n"},
        {{"summarize", "--format", "csv", "-", "more.txt"},
         "::/0\n",
         "#,Summary Route,Total Addresses\n"
         "1,10.0.0.0/8,16777216\n"
         "2,::/0,340282366920938463463374607431768211456\n"},
        {{"summarise", "--format=json", "empty.txt"}, "", "[]\n"},
        {{"summarise", "--format", "json"},
         "1.2.3.4\n",
         "[\n  {\"cidr\": \"1.2.3.4/32\", \"total_addresses\": \"1\"}\n]\n"},
        // Every pair in list order: standard input first, then the file.
        {{"overlap", "-", "more.txt"},
         "10.0.0.0/8\n",
         "10.0.0.0/8 and 10.0.0.0/8 are IDENTICAL\n"
         "10.0.0.0/8 CONTAINS 10.1.0.0/16\n"
         "10.0.0.0/8 CONTAINS 10.1.0.0/16\n"},
        {{"overlap"},
         "10.1.0.0/16\n192.168.1.0/24\n10.0.0.0/8\n",
         "10.1.0.0/16 and 192.168.1.0/24 — no overlap\n"
         "10.0.0.0/8 CONTAINS 10.1.0.0/16\n"
         "192.168.1.0/24 and 10.0.0.0/8 — no overlap\n"},
        {{"overlap", "--only-overlapping"},
         "10.1.0.0/16\n192.168.1.0/24\n10.0.0.0/8\n2001:db8::/32\n",
         "10.0.0.0/8 CONTAINS 10.1.0.0/16\n"},
        {{"overlap", "--only-overlapping", "--format", "json"},
         "10.1.0.0/16\n10.0.0.0/8\n",
         "[\n"
         "  {\"network_a\": \"10.1.0.0/16\", \"network_b\": \"10.0.0.0/8\", \"relationship\": \"b_contains_a\", "
         "\"description\": \"10.0.0.0/8 CONTAINS 10.1.0.0/16\"}\n"
         "]\n"},
        {{"overlap", "--format", "csv"},
         "10.0.0.0/8\n2001:db8::/32\n10.0.0.0/8\n",
         "Network A,Network B,Relationship\n"
         "10.0.0.0/8,2001:db8::/32,10.0.0.0/8 and 2001:db8::/32 — no overlap\n"
         "10.0.0.0/8,10.0.0.0/8,10.0.0.0/8 and 10.0.0.0/8 are IDENTICAL\n"
         "2001:db8::/32,10.0.0.0/8,2001:db8::/32 and 10.0.0.0/8 — no overlap\n"},
        {{"overlap"}, "10.0.0.0/8\n", ""},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.status, 0) << describe(c.args);
        EXPECT_EQ(o.out, c.out) << describe(c.args);
        EXPECT_EQ(o.err, "") << describe(c.args);
    }
}

// The HTML formats are the export pages; one check that the table is whole.
TEST_F(Cli, HtmlIsTheExportPage) {
    const Outcome o = run({"overlap", "--format", "html"}, "10.0.0.0/8\n10.1.0.0/16\n10.2.0.0/16\n");
    ASSERT_EQ(o.status, 0);
    EXPECT_TRUE(o.out.starts_with("<!DOCTYPE html>\n<html>\n<head>\n")) << o.out;
    EXPECT_NE(o.out.find("<title>Overlap Results</title>\n"), std::string::npos);
    EXPECT_NE(o.out.find("<table>\n<tr><th>Network A</th><th>Network B</th><th>Relationship</th></tr>\n"
                         "<tr><td>10.0.0.0/8</td><td>10.1.0.0/16</td><td>10.0.0.0/8 CONTAINS 10.1.0.0/16</td></tr>\n"
                         "<tr><td>10.0.0.0/8</td><td>10.2.0.0/16</td><td>10.0.0.0/8 CONTAINS 10.2.0.0/16</td></tr>\n"
                         "<tr><td>10.1.0.0/16</td><td>10.2.0.0/16</td><td>10.1.0.0/16 and 10.2.0.0/16 — no "
                         "overlap</td></tr>\n</table>\n</body>\n</html>"),
              std::string::npos)
        << o.out;
    EXPECT_TRUE(o.out.ends_with("</html>"));
}

// All pairs are written a batch at a time; the table must come out as the
// export writes it in one piece.
TEST_F(Cli, LongPairListsAreWholeTables) {
    std::string input = "10.0.0.0/16\n";
    std::vector<Subnet> networks = {*Subnet::parse("10.0.0.0/16")};
    for (int i = 0; i < 160; ++i) {
        const std::string line = "10.0." + std::to_string(i) + ".0/24";
        input += line + "\n";
        networks.push_back(*Subnet::parse(line));
    }
    const auto pairs = check_all(networks);
    ASSERT_GT(pairs.size(), 2u * 4096u);
    for (const auto& [name, format] : {std::pair{"csv", ExportFormat::Csv}, std::pair{"html", ExportFormat::Html}}) {
        const Outcome o = run({"overlap", "--format", name}, input);
        EXPECT_EQ(o.status, 0);
        EXPECT_TRUE(o.out == export_overlap_results(pairs, strings_for(Lang::En), format)) << name;
    }
}

// Every subnet of a split, however many, checked against dotted quads
// counted out one by one; --limit gives the first N in every format.
TEST_F(Cli, SplitListsEverySubnet) {
    const Outcome o = run({"split", "10.0.0.0/8", "26"});
    ASSERT_EQ(o.status, 0);
    std::string expected;
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned c = 0; c < 256; ++c) {
            for (unsigned d = 0; d < 256; d += 64) {
                expected += "10." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d) + "/26\n";
            }
        }
    }
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 262144);
    EXPECT_TRUE(o.out == expected);

    const struct {
        std::vector<std::string> args;
        std::size_t lines;
        const char* why;
    } limits[] = {
        {{"split", "10.0.0.0/8", "30", "--limit", "1000"}, 1000, "the window's fallback count"},
        {{"split", "10.0.0.0/8", "30", "--limit=3"}, 3, "written with ="},
        {{"split", "10.0.0.0/24", "26", "--limit", "99"}, 4, "a limit above the count lists all"},
        {{"split", "10.0.0.0/24", "26", "--limit", "0"}, 0, "zero lists none"},
        {{"split", "10.0.0.0/24", "26", "--limit", " +02 "}, 2, "blanks, a plus sign and a leading zero, as --count"},
        {{"split", "2001:db8::/32", "95", "--limit", "2"}, 2, "IPv6 below 64 bits"},
        {{"split", "10.0.0.0/8", "30", "--limit", "5", "--format", "csv"}, 6, "CSV: header and rows"},
        {{"split", "10.0.0.0/8", "30", "--limit", "5", "--format", "json"}, 7, "JSON: brackets and rows"},
    };
    for (const auto& c : limits) {
        const Outcome l = run(c.args);
        EXPECT_EQ(l.status, 0) << c.why;
        EXPECT_EQ(static_cast<std::size_t>(std::count(l.out.begin(), l.out.end(), '\n')), c.lines) << c.why;
    }
    const Outcome first = run({"split", "10.0.0.0/8", "30", "--limit", "1000"});
    EXPECT_TRUE(first.out.ends_with("\n10.0.15.156/30\n"));
}

// [SECTION] Languages

TEST_F(Cli, LanguageOption) {
    const Strings& de = strings_for(Lang::De);
    // Before or after the command.
    for (const auto& args :
         {std::vector<std::string>{"--lang", "de", "summarise"}, std::vector<std::string>{"summarise", "--lang=de"}}) {
        const Outcome o = run(args, "10.0.0.0/8\n10.0.0.256/24\n");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        const std::string want = "standard input:2: " +
                                 cidrova::fill(de.err_invalid_network, "10.0.0.256/24",
                                               std::string("IPv4: ") + de.perr_octet_range) +
                                 "\n";
        EXPECT_EQ(o.err, want) << describe(args);
        EXPECT_NE(o.err, "Invalid network '10.0.0.256/24': IPv4: octet value out of range (0-255)\n");
    }

    const Outcome labels = run({"--lang", "de", "calc", "10.0.0.0/24"});
    EXPECT_TRUE(
        labels.out.starts_with(std::string(de.label_cidr) + " 10.0.0.0/24\n" + de.label_network + " 10.0.0.0\n"))
        << labels.out;
    // Languages without unit words show the bare count.
    const Strings& et = strings_for(Lang::Et);
    const Outcome bare = run({"--lang", "et", "calc", "10.0.0.0/24"});
    EXPECT_NE(bare.out.find(std::string("\n") + et.label_usable_hosts + " 254\n"), std::string::npos) << bare.out;
    // CSV headers follow the language too.
    const Outcome csv = run({"--lang", "de", "summarise", "--format", "csv"}, "10.0.0.0/8\n");
    EXPECT_EQ(csv.out, std::string(de.col_index) + "," + de.col_summary_route + "," + de.col_total_addresses +
                           "\n1,10.0.0.0/8,16777216\n");
}

// [SECTION] Errors

TEST_F(Cli, InvalidInput) {
    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* err;
    } cases[] = {
        // A list's invalid line is named by its input and number, blank
        // lines counted.
        {{"summarise"},
         "10.0.0.0/8\n  10.0.0.256/24 \n2001:db8::/129\n",
         "standard input:2: Invalid network '10.0.0.256/24': IPv4: octet value out of range (0-255)\n"},
        {{"summarise", "more.txt", "bad.txt"},
         "",
         "bad.txt:3: Invalid network '10.0.0.256/24': IPv4: octet value out of range (0-255)\n"},
        {{"overlap", "-"},
         "10.0.0.0/8\n# comment\n",
         "standard input:2: Invalid network '# comment': IPv4: too few octets (expected 4)\n"},
        {{"overlap", "--only-overlapping"},
         "2001:db8::/129\n",
         "standard input:1: Invalid network '2001:db8::/129': prefix length out of range\n"},
        {{"exclude", "more.txt", "--except", "bad.txt"},
         "",
         "bad.txt:3: Invalid network '10.0.0.256/24': IPv4: octet value out of range (0-255)\n"},
        // Messages name the real fault.
        {{"overlap"},
         "10.0.0.0/8\n10.0.0.1-10.0.0.9\n",
         "standard input:2: Invalid network '10.0.0.1-10.0.0.9': a range is not a network\n"},
        {{"reverse", "10.0.0.1-10.0.0.9"}, "", "Invalid network '10.0.0.1-10.0.0.9': a range is not a network\n"},
        {{"range", "10.0.0.0/24-10.0.1.0/24"},
         "",
         "Invalid network '10.0.0.0/24-10.0.1.0/24': a range joins two addresses, not networks\n"},
        {{"range"}, "10.0.0.0x\n", "standard input:1: Invalid network '10.0.0.0x': IPv4: invalid IPv4 address format\n"},
        {{"summarise"}, "fe80::1%eth0\n", "standard input:1: Invalid network 'fe80::1%eth0': IPv6: zone indices are not accepted\n"},
        {{"free", "10.20.0.0/16", "--prefix", "8"}, "", "/8 blocks are larger than 10.20.0.0/16\n"},
        {{"free", "10.0.0.0-10.0.0.9", "--prefix", "28"}, "", "/28 blocks are larger than 10.0.0.0-10.0.0.9\n"},
        // Counts of options: one rule, one exit status.
        {{"split", "10.0.0.0/8", "30", "--limit", "-1"}, "", "cidrova-cli: --limit needs a whole number, 0 or more\n"},
        {{"split", "10.0.0.0/8", "30", "--limit", "1e3"}, "", "cidrova-cli: --limit needs a whole number, 0 or more\n"},
        {{"split", "10.0.0.0/8", "30", "--limit", ""}, "", "cidrova-cli: --limit needs a whole number, 0 or more\n"},
        {{"ula", "--count", "-1"}, "", "cidrova-cli: --count needs a whole number from 1 to 1,000,000\n"},
        {{"ula", "--count", "2x"}, "", "cidrova-cli: --count needs a whole number from 1 to 1,000,000\n"},
        {{"summarise", "missing.txt"}, "", "cidrova-cli: cannot read 'missing.txt': No such file or directory\n"},
        {{"summarise", "more.txt", "missing.txt"},
         "",
         "cidrova-cli: cannot read 'missing.txt': No such file or directory\n"},
        {{"overlap", "folder"}, "", "cidrova-cli: cannot read 'folder': Is a directory\n"},
        {{"summarise", "latin1.txt"}, "", "cidrova-cli: 'latin1.txt' is not UTF-8 text\n"},
        {{"summarise", "binary.dat"}, "", "cidrova-cli: 'binary.dat' is not UTF-8 text\n"},
        {{"summarise"}, "10.0.0.0/8\n\xFF\n", "cidrova-cli: standard input is not UTF-8 text\n"},
        {{"calc", "10.1.2.3/"}, "", "Please enter a prefix length\n"},
        {{"calc", "10.1.2.3/33"}, "", "Invalid prefix length (must be 0-32)\n"},
        {{"calc", "10.1.2.3/-1"}, "", "Invalid prefix length (must be 0-32)\n"},
        {{"calc", "10.0.0.256/24"}, "", "Invalid IPv4 address: octet value out of range (0-255)\n"},
        {{"calc", "010.0.0.1"}, "", "Invalid IPv4 address: leading zeros are not allowed\n"},
        {{"calc", ""}, "", "Invalid IPv4 address: empty input\n"},
        {{"calc", "2001:db8::1/129"}, "", "Invalid prefix length (must be 0-128)\n"},
        {{"calc", "2001:db8:::1"}, "", "Invalid IPv6 address: invalid IPv6 address format\n"},
        {{"calc", "10.0.0.1", "--hosts", "abc"}, "", "Invalid host count\n"},
        {{"calc", "10.0.0.1", "--hosts", "4294967295"}, "", "Cannot fit 4294967295 hosts in any prefix\n"},
        {{"calc", "10.0.0.1", "--subnets", "4"}, "", "Invalid parent prefix for subnet count mode\n"},
        {{"calc", "10.0.0.1/24", "--subnets", ""}, "", "Invalid subnet count\n"},
        {{"calc", "10.0.0.1/24", "--subnets", "0"}, "", "Cannot create 0 subnets from /24\n"},
        {{"calc", "10.0.0.1/30", "--subnets", "8"}, "", "Cannot create 8 subnets from /30\n"},
        {{"split", "10.0.0.0/24", "20"}, "", "Subnet error: prefix length out of range\n"},
        {{"split", "2001:db8::/48", "128"}, "", "Subnet error: a split of 64 bits or more is too large\n"},
        {{"split", "10.0.0.0/24", "x"}, "", "Subnet error: invalid prefix length\n"},
        {{"split", "10.0.0.0/33", "34"}, "", "Invalid network '10.0.0.0/33': prefix length out of range\n"},
        {{"vlsm", "192.168.1.0/24", "A=1,000"}, "", "Invalid host count for 'A': 1,000\n"},
        {{"vlsm", "192.168.1.0/24", "A=-5"}, "", "Invalid host count for 'A': -5\n"},
        {{"vlsm", "192.168.1.0", "A=5"}, "", "Invalid parent network: missing prefix length\n"},
        {{"vlsm", "192.168.1.0/", "A=5"}, "", "Invalid parent network: invalid prefix length\n"},
        {{"vlsm", "2001:db8::/32", "A=5"}, "", "VLSM error: VLSM is only supported for IPv4\n"},
        {{"vlsm", "192.168.1.0/24", "A=126", "B=126", "C=2"},
         "",
         "VLSM error: requirements exceed parent network capacity\n"},
        {{"vlsm", "192.168.1.0/24", "Big=300"}, "", "VLSM error: cannot fit requirement 'Big' in any prefix\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.status, 1) << describe(c.args);
        EXPECT_EQ(o.out, "") << describe(c.args);
        EXPECT_EQ(o.err, c.err) << describe(c.args);
    }
}

TEST_F(Cli, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* first_line;
        const char* hint;
    } cases[] = {
        {{}, "cidrova-cli: no command given", "Try 'cidrova-cli --help'."},
        {{"frobnicate"}, "cidrova-cli: unknown command 'frobnicate'", "Try 'cidrova-cli --help'."},
        {{"--bogus", "calc"}, "cidrova-cli: unknown option '--bogus'", "Try 'cidrova-cli --help'."},
        {{"calc"}, "cidrova-cli: calc needs an address", "Try 'cidrova-cli calc --help'."},
        {{"calc", "10.0.0.1", "255.0.0.0", "10.0.0.2"},
         "cidrova-cli: calc takes an address and at most a mask",
         "Try 'cidrova-cli calc --help'."},
        {{"calc", "10.0.0.1/8", "255.0.0.0"},
         "cidrova-cli: calc takes a prefix or a mask, not both",
         "Try 'cidrova-cli calc --help'."},
        {{"calc", "10.0.0.1", "--format", "json"},
         "cidrova-cli: unknown option '--format'",
         "Try 'cidrova-cli calc --help'."},
        {{"calc", "10.0.0.1/24", "--hosts", "5", "--subnets", "2"},
         "cidrova-cli: --hosts and --subnets cannot be used together",
         "Try 'cidrova-cli calc --help'."},
        {{"calc", "2001:db8::1", "--hosts", "5"},
         "cidrova-cli: --hosts applies to IPv4 addresses only",
         "Try 'cidrova-cli calc --help'."},
        {{"calc", "10.0.0.1", "--hosts"},
         "cidrova-cli: option --hosts needs a value",
         "Try 'cidrova-cli calc --help'."},
        {{"calc", "10.0.0.1", "--json", "--json"},
         "cidrova-cli: option --json given twice",
         "Try 'cidrova-cli calc --help'."},
        {{"split", "10.0.0.0/8"},
         "cidrova-cli: split needs a network and a prefix length",
         "Try 'cidrova-cli split --help'."},
        {{"calc", "10.0.0.0/8", "--limit", "3"}, "cidrova-cli: unknown option '--limit'",
         "Try 'cidrova-cli calc --help'."},
        {{"summarise", "--format", "xml"},
         "cidrova-cli: unknown format 'xml' (text, csv, html or json)",
         "Try 'cidrova-cli summarise --help'."},
        {{"summarise", "--only-overlapping"},
         "cidrova-cli: unknown option '--only-overlapping'",
         "Try 'cidrova-cli summarise --help'."},
        {{"vlsm", "10.0.0.0/24"},
         "cidrova-cli: vlsm needs a parent network and at least one NAME=HOSTS",
         "Try 'cidrova-cli vlsm --help'."},
        {{"vlsm", "10.0.0.0/24", "Lab"},
         "cidrova-cli: expected NAME=HOSTS, got 'Lab'",
         "Try 'cidrova-cli vlsm --help'."},
        {{"vlsm", "10.0.0.0/24", "Lab=", "=5"},
         "cidrova-cli: no requirement has both a name and a host count",
         "Try 'cidrova-cli vlsm --help'."},
        {{"--lang", "xx", "calc", "10.0.0.1"},
         "cidrova-cli: unknown language 'xx' (bg cs da de el en es et fi fr hr hu id it ja ko lt lv nl no pl pt ro ru "
         "sk "
         "sl sv th tr uk vi zh_cn zh_tw)",
         "Try 'cidrova-cli calc --help'."},
        {{"--lang", "de", "calc", "10.0.0.1", "--lang", "fr"},
         "cidrova-cli: option --lang given twice",
         "Try 'cidrova-cli calc --help'."},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << describe(c.args);
        EXPECT_EQ(o.out, "") << describe(c.args);
        EXPECT_EQ(o.err, std::string(c.first_line) + "\n" + c.hint + "\n") << describe(c.args);
    }
}

TEST_F(Cli, Help) {
    const struct {
        std::vector<std::string> args;
        const char* starts;
    } cases[] = {
        {{"--help"}, "Usage: cidrova-cli [--lang CODE] COMMAND"},
        {{"-h"}, "Usage: cidrova-cli [--lang CODE] COMMAND"},
        {{"calc", "--help"}, "Usage: cidrova-cli calc TEXT"},
        // Help wins over anything else on the line.
        {{"split", "--bogus", "-h"}, "Usage: cidrova-cli split NETWORK PREFIX"},
        {{"vlsm", "--help"}, "Usage: cidrova-cli vlsm PARENT NAME=HOSTS..."},
        {{"summarise", "--help"}, "Usage: cidrova-cli summarise [FILE...]"},
        {{"overlap", "--help"}, "Usage: cidrova-cli overlap [FILE...]"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 0) << describe(c.args);
        EXPECT_TRUE(o.out.starts_with(c.starts)) << describe(c.args) << "\n" << o.out;
        EXPECT_EQ(o.err, "") << describe(c.args);
    }
    // After "--" a "-h" is an argument, not a request for help.
    const Outcome o = run({"calc", "--", "-h"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Invalid IPv4 address: too few octets (expected 4)\n");
}

}  // namespace
}  // namespace cidrova
