// The export files, byte for byte: CSV quoting, HTML escaping of the
// free-text cells only, the IPv6 table without a broadcast column, the
// totals of the summary routes, the tables of address sets, ranges and
// reverse zones, and the choice of format by extension.
#include <gtest/gtest.h>

#include <string>

#include "text/export_format.hpp"

namespace cidrova {
namespace {

const Strings& en() { return strings_for(Lang::En); }

std::vector<Subnet> networks(std::initializer_list<const char*> texts) {
    std::vector<Subnet> out;
    for (const char* t : texts) out.push_back(*Subnet::parse(t));
    return out;
}

// The fixed part of every page, up to the opening of the table.
std::string html_page(std::string_view title, std::string_view rows) {
    std::string page =
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>";
    page += title;
    page +=
        "</title>\n"
        "<style>\n"
        "body { font-family: Inter, sans-serif; margin: 20px; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th, td { border: 1px solid #ddd; padding: 8px; text-align: left; font-family: 'JetBrains Mono', monospace; }\n"
        "th { background-color: #2B7AE0; color: white; }\n"
        "tr:nth-child(even) { background-color: #f8f8f8; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<table>\n";
    page += rows;
    page += "</table>\n</body>\n</html>";
    return page;
}

TEST(ExportSubnetTable, Ipv4QuarterSplit) {
    const auto subnets = networks({"192.168.1.0/26", "192.168.1.64/26", "192.168.1.128/26", "192.168.1.192/26"});
    EXPECT_EQ(export_subnet_table(subnets, true, en(), ExportFormat::Csv),
              "#,Network,First Host,Last Host,Broadcast,Hosts\n"
              "1,192.168.1.0/26,192.168.1.1,192.168.1.62,192.168.1.63,62\n"
              "2,192.168.1.64/26,192.168.1.65,192.168.1.126,192.168.1.127,62\n"
              "3,192.168.1.128/26,192.168.1.129,192.168.1.190,192.168.1.191,62\n"
              "4,192.168.1.192/26,192.168.1.193,192.168.1.254,192.168.1.255,62\n");
    EXPECT_EQ(export_subnet_table(std::span(subnets).first(1), true, en(), ExportFormat::Html),
              html_page("Subnet Table",
                        "<tr><th>#</th><th>Network</th><th>First Host</th><th>Last Host</th><th>Broadcast</th>"
                        "<th>Hosts</th></tr>\n"
                        "<tr><td>1</td><td>192.168.1.0/26</td><td>192.168.1.1</td><td>192.168.1.62</td>"
                        "<td>192.168.1.63</td><td>62</td></tr>\n"));
}

TEST(ExportSubnetTable, GroupedHostCountsAreQuotedInCsvOnly) {
    EXPECT_EQ(export_subnet_table(networks({"10.0.0.0/23"}), true, en(), ExportFormat::Csv),
              "#,Network,First Host,Last Host,Broadcast,Hosts\n"
              "1,10.0.0.0/23,10.0.0.1,10.0.1.254,10.0.1.255,510\n");
    EXPECT_EQ(export_subnet_table(networks({"10.0.0.0/22", "10.0.4.0/22"}), true, en(), ExportFormat::Csv),
              "#,Network,First Host,Last Host,Broadcast,Hosts\n"
              "1,10.0.0.0/22,10.0.0.1,10.0.3.254,10.0.3.255,\"1,022\"\n"
              "2,10.0.4.0/22,10.0.4.1,10.0.7.254,10.0.7.255,\"1,022\"\n");
    EXPECT_EQ(export_subnet_table(networks({"10.0.0.0/22"}), true, en(), ExportFormat::Html),
              html_page("Subnet Table",
                        "<tr><th>#</th><th>Network</th><th>First Host</th><th>Last Host</th><th>Broadcast</th>"
                        "<th>Hosts</th></tr>\n"
                        "<tr><td>1</td><td>10.0.0.0/22</td><td>10.0.0.1</td><td>10.0.3.254</td>"
                        "<td>10.0.3.255</td><td>1,022</td></tr>\n"));
}

TEST(ExportSubnetTable, PointToPointAndHostRoutesHaveAnEmptyBroadcast) {
    EXPECT_EQ(export_subnet_table(networks({"10.0.0.0/31", "10.0.0.2/32"}), true, en(), ExportFormat::Csv),
              "#,Network,First Host,Last Host,Broadcast,Hosts\n"
              "1,10.0.0.0/31,10.0.0.0,10.0.0.1,,2\n"
              "2,10.0.0.2/32,10.0.0.2,10.0.0.2,,1\n");
}

TEST(ExportSubnetTable, Ipv6HasFiveColumns) {
    const auto subnets = networks({"2001:db8::/126", "2001:db8::4/126"});
    EXPECT_EQ(export_subnet_table(subnets, false, en(), ExportFormat::Csv),
              "#,Network,First Host,Last Host,Hosts\n"
              "1,2001:db8::/126,2001:db8::1,2001:db8::3,4\n"
              "2,2001:db8::4/126,2001:db8::5,2001:db8::7,4\n");
    EXPECT_EQ(
        export_subnet_table(subnets, false, en(), ExportFormat::Html),
        html_page("Subnet Table",
                  "<tr><th>#</th><th>Network</th><th>First Host</th><th>Last Host</th><th>Hosts</th></tr>\n"
                  "<tr><td>1</td><td>2001:db8::/126</td><td>2001:db8::1</td><td>2001:db8::3</td><td>4</td></tr>\n"
                  "<tr><td>2</td><td>2001:db8::4/126</td><td>2001:db8::5</td><td>2001:db8::7</td><td>4</td></tr>\n"));
}

TEST(ExportSubnetTable, EmptyTableKeepsItsHeader) {
    EXPECT_EQ(export_subnet_table({}, true, en(), ExportFormat::Csv),
              "#,Network,First Host,Last Host,Broadcast,Hosts\n");
    EXPECT_EQ(export_subnet_table({}, false, en(), ExportFormat::Html),
              html_page("Subnet Table",
                        "<tr><th>#</th><th>Network</th><th>First Host</th><th>Last Host</th><th>Hosts</th></tr>\n"));
}

struct Allocation {
    const char* name;
    const char* cidr;
    std::uint32_t required;
};

VlsmResult plan(std::initializer_list<Allocation> rows) {
    VlsmResult r;
    for (const Allocation& row : rows) {
        VlsmAllocation a;
        a.name = row.name;
        a.subnet = *Subnet::parse(row.cidr);
        a.hosts_required = row.required;
        a.usable_hosts = a.subnet.usable_hosts().saturated();  // IPv4: always exact
        a.waste = a.usable_hosts - row.required;
        r.allocations.push_back(a);
    }
    r.free_blocks = networks({"192.168.1.128/25"});  // never exported
    return r;
}

// Why an export failed, as the status line says it in the page's language.
TEST(ExportFailure, SaysWhyInTheLanguage) {
    const struct {
        std::errc error;
        const char* want;
    } cases[] = {
        {std::errc::no_space_on_device, "Export failed: the disk is full"},
        {std::errc::permission_denied, "Export failed: no permission to write there"},
        {std::errc::read_only_file_system, "Export failed: no permission to write there"},
        {std::errc::no_such_file_or_directory, "Export failed: the folder does not exist"},
        {std::errc::is_a_directory, "Export failed: the file could not be written"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_failure_text(std::make_error_code(c.error), en()), c.want) << c.want;
    const Strings& fr = strings_for(Lang::Fr);
    EXPECT_EQ(export_failure_text(std::make_error_code(std::errc::no_space_on_device), fr),
              fill(fr.status_export_failed, fr.export_err_disk_full));
    EXPECT_NE(std::string(fr.export_err_disk_full), en().export_err_disk_full);
}

TEST(ExportVlsm, NamesEscapedInHtmlOnly) {
    const VlsmResult r = plan({{"R&D <lab>", "192.168.1.0/26", 50}, {"Sales", "192.168.1.64/27", 20}});
    EXPECT_EQ(export_vlsm_allocations(r, en(), ExportFormat::Csv),
              "Name,Required,Network,Prefix,Usable,Waste\n"
              "R&D <lab>,50,192.168.1.0,/26,62,12\n"
              "Sales,20,192.168.1.64,/27,30,10\n");
    EXPECT_EQ(export_vlsm_allocations(r, en(), ExportFormat::Html),
              html_page("VLSM Allocations",
                        "<tr><th>Name</th><th>Required</th><th>Network</th><th>Prefix</th><th>Usable</th>"
                        "<th>Waste</th></tr>\n"
                        "<tr><td>R&amp;D &lt;lab&gt;</td><td>50</td><td>192.168.1.0</td><td>/26</td><td>62</td>"
                        "<td>12</td></tr>\n"
                        "<tr><td>Sales</td><td>20</td><td>192.168.1.64</td><td>/27</td><td>30</td><td>10</td></tr>\n"));
}

// A name a user typed that a spreadsheet would run as a formula (=, +, -,
// @, or a tab or carriage return before one) is written after an
// apostrophe, the usual way to keep it text; HTML needs nothing of the kind.
TEST(ExportVlsm, CsvNamesNeverRunAsFormulas) {
    const VlsmResult r = plan({{"=1+2", "10.0.0.0/30", 2},
                               {"@SUM(A1:A9)", "10.0.0.4/30", 2},
                               {"+x", "10.0.0.8/30", 2},
                               {"-5", "10.0.0.12/30", 2},
                               {"\t=1", "10.0.0.16/30", 2},
                               {"\r=1", "10.0.0.20/30", 2},
                               {"=HYPERLINK(\"http://x\",\"y\")", "10.0.0.24/30", 2},
                               {"a=b", "10.0.0.28/30", 2}});
    EXPECT_EQ(export_vlsm_allocations(r, en(), ExportFormat::Csv),
              "Name,Required,Network,Prefix,Usable,Waste\n"
              "'=1+2,2,10.0.0.0,/30,2,0\n"
              "'@SUM(A1:A9),2,10.0.0.4,/30,2,0\n"
              "'+x,2,10.0.0.8,/30,2,0\n"
              "'-5,2,10.0.0.12,/30,2,0\n"
              "'\t=1,2,10.0.0.16,/30,2,0\n"
              "\"'\r=1\",2,10.0.0.20,/30,2,0\n"
              "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",2,10.0.0.24,/30,2,0\n"
              "a=b,2,10.0.0.28,/30,2,0\n");
    const std::string html = export_vlsm_allocations(r, en(), ExportFormat::Html);
    EXPECT_NE(html.find("<td>=1+2</td>"), std::string::npos);
    EXPECT_EQ(html.find("<td>'"), std::string::npos);
}

TEST(ExportVlsm, CsvQuotesCommasQuotesAndLineBreaks) {
    const VlsmResult r =
        plan({{"Lab, \"north\"", "10.0.0.0/30", 2}, {"two\nlines", "10.0.0.4/30", 1}, {"cr\r", "10.0.0.8/30", 0}});
    EXPECT_EQ(export_vlsm_allocations(r, en(), ExportFormat::Csv),
              "Name,Required,Network,Prefix,Usable,Waste\n"
              "\"Lab, \"\"north\"\"\",2,10.0.0.0,/30,2,0\n"
              "\"two\nlines\",1,10.0.0.4,/30,2,1\n"
              "\"cr\r\",0,10.0.0.8,/30,2,2\n");
}

TEST(ExportSummaryRoutes, TotalsInPlainDigits) {
    const auto routes = networks({"10.0.0.0/8", "192.168.0.0/23", "2001:db8::/32", "::/0"});
    EXPECT_EQ(export_summary_routes(routes, en(), ExportFormat::Csv),
              "#,Summary Route,Total Addresses\n"
              "1,10.0.0.0/8,16777216\n"
              "2,192.168.0.0/23,512\n"
              "3,2001:db8::/32,79228162514264337593543950336\n"
              "4,::/0,340282366920938463463374607431768211456\n");
    EXPECT_EQ(export_summary_routes(networks({"::/0"}), en(), ExportFormat::Html),
              html_page("Summary Routes",
                        "<tr><th>#</th><th>Summary Route</th><th>Total Addresses</th></tr>\n"
                        "<tr><td>1</td><td>::/0</td><td>340282366920938463463374607431768211456</td></tr>\n"));
}

TEST(ExportSummaryRoutes, HeadersFollowTheLanguage) {
    const Strings& de = strings_for(Lang::De);
    const std::string csv = export_summary_routes(networks({"10.0.0.0/8"}), de, ExportFormat::Csv);
    EXPECT_EQ(csv, std::string(de.col_index) + "," + de.col_summary_route + "," + de.col_total_addresses +
                       "\n1,10.0.0.0/8,16777216\n");
}

TEST(ExportOverlap, SentenceInTheThirdColumn) {
    const auto n = networks({"10.0.0.0/8", "10.1.0.0/16", "192.168.1.0/24"});
    const std::vector<OverlapResult> results = {
        {n[0], n[1], Relationship::AContainsB},
        {n[0], n[2], Relationship::NoOverlap},
        {n[1], n[0], Relationship::BContainsA},
    };
    EXPECT_EQ(export_overlap_results(results, en(), ExportFormat::Csv),
              "Network A,Network B,Relationship\n"
              "10.0.0.0/8,10.1.0.0/16,10.0.0.0/8 CONTAINS 10.1.0.0/16\n"
              "10.0.0.0/8,192.168.1.0/24,10.0.0.0/8 and 192.168.1.0/24 — no overlap\n"
              "10.1.0.0/16,10.0.0.0/8,10.0.0.0/8 CONTAINS 10.1.0.0/16\n");
    EXPECT_EQ(export_overlap_results(std::span(results).first(1), en(), ExportFormat::Html),
              html_page("Overlap Results",
                        "<tr><th>Network A</th><th>Network B</th><th>Relationship</th></tr>\n"
                        "<tr><td>10.0.0.0/8</td><td>10.1.0.0/16</td><td>10.0.0.0/8 CONTAINS 10.1.0.0/16</td></tr>\n"));
}

// Free-text cells are escaped in HTML, "&" first so that an entity typed
// into a name stays visible; quotes are untouched.
TEST(TableWriter, HtmlEscapesFreeTextAmpersandFirstQuotesUntouched) {
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"R&D <lab>", "R&amp;D &lt;lab&gt;"},
        {"&lt;", "&amp;lt;"},
        {"\"a\" 'b'", "\"a\" 'b'"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        TableWriter w(out, ExportFormat::Html, "t", {"h"});
        w.begin_row();
        w.cell(c.in, true);
        w.cell(c.in);
        w.end_row();
        w.finish();
        EXPECT_NE(out.find(std::string("<tr><td>") + c.want + "</td><td>" + c.in + "</td></tr>\n"), std::string::npos)
            << c.in << ": escaped once, and only where asked";
    }
}

// Written in pieces, with the text taken away between rows as cidrova-cli
// does, a table is the same as written whole: the tail is not cut off the
// head and nothing is written twice.
TEST(TableWriter, PiecesMakeTheWholeTable) {
    const auto n = [](const char* t) { return *Subnet::parse(t); };
    const std::vector<OverlapResult> results = {
        {n("10.0.0.0/8"), n("10.1.0.0/16"), Relationship::AContainsB},
        {n("10.0.0.0/8"), n("192.168.1.0/24"), Relationship::NoOverlap},
        {n("10.1.0.0/16"), n("10.1.0.0/16"), Relationship::Identical},
    };
    for (const ExportFormat f : {ExportFormat::Csv, ExportFormat::Html}) {
        std::string written;
        std::string buffer;
        TableWriter w = begin_overlap_table(buffer, en(), f);
        for (std::size_t i = 0; i < results.size(); ++i) {
            written += buffer;
            buffer.clear();
            add_overlap_rows(w, std::span(results).subspan(i, 1), en());
        }
        w.finish();
        written += buffer;
        EXPECT_EQ(written, export_overlap_results(results, en(), f));
    }
}

TEST(ExportFormatForPath, OnlyLowerCaseHtmlAndHtm) {
    const struct {
        const char* path;
        ExportFormat want;
    } cases[] = {
        {"report.html", ExportFormat::Html},    {"/tmp/report.htm", ExportFormat::Html},
        {"report.HTML", ExportFormat::Csv},     {"report.csv", ExportFormat::Csv},
        {"report.txt", ExportFormat::Csv},      {"report", ExportFormat::Csv},
        {"report.html.csv", ExportFormat::Csv}, {"dir.html/report", ExportFormat::Csv},
        {"report.\xFFhtml", ExportFormat::Csv},
    };
    for (const auto& c : cases) EXPECT_EQ(export_format_for_path(c.path), c.want) << c.path;
}

TEST(IsTextExportPath, OnlyLowerCaseTxt) {
    const struct {
        const char* path;
        bool text;
    } cases[] = {
        {"free.txt", true},  {"/tmp/a.b.txt", true}, {"free.TXT", false},      {"free.csv", false},
        {"free", false},     {"txt", false},         {"dir.txt/free", false}, {"free.txt.html", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_text_export_path(c.path), c.text) << c.path;
}

// The networks of a set: first and last address of each, IPv6 compressed,
// the IPv6 /0 counted as 2^128 like a summary route.
TEST(ExportSetTable, RowsOfBothFamilies) {
    for (const ExportFormat f : {ExportFormat::Csv, ExportFormat::Html}) {
        std::string out;
        TableWriter table = begin_set_table(out, en(), f);
        u128 number = 0;
        for (const Subnet& n : networks({"10.0.0.0/8", "192.168.1.128/25", "2001:db8::/127", "::/0"})) {
            add_set_row(table, ++number, n);
        }
        table.finish();
        if (f == ExportFormat::Csv) {
            EXPECT_EQ(out,
                      "#,Network,First Address,Last Address,Total Addresses\n"
                      "1,10.0.0.0/8,10.0.0.0,10.255.255.255,16777216\n"
                      "2,192.168.1.128/25,192.168.1.128,192.168.1.255,128\n"
                      "3,2001:db8::/127,2001:db8::,2001:db8::1,2\n"
                      "4,::/0,::,ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff,340282366920938463463374607431768211456\n");
        } else {
            EXPECT_EQ(out.substr(0, out.find("<tr><td>2</td>")),
                      html_page("Address Set", "<tr><th>#</th><th>Network</th><th>First Address</th><th>Last Address</th>"
                                               "<th>Total Addresses</th></tr>\n"
                                               "<tr><td>1</td><td>10.0.0.0/8</td><td>10.0.0.0</td>"
                                               "<td>10.255.255.255</td><td>16777216</td></tr>\n")
                          .substr(0, out.find("<tr><td>2</td>")));
        }
    }
}

TEST(ExportRangeTable, FirstLastAndCount) {
    std::string out;
    TableWriter table = begin_range_table(out, en(), ExportFormat::Csv);
    add_range_row(table, 1, AddressRange{Family::V4, 0x0A000001, 0x0A000063});
    add_range_row(table, 2, AddressRange{Family::V6, 0, U128_MAX});
    table.finish();
    EXPECT_EQ(out,
              "#,First Address,Last Address,Total Addresses\n"
              "1,10.0.0.1,10.0.0.99,99\n"
              "2,::,ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff,340282366920938463463374607431768211456\n");
    const Strings& ja = strings_for(Lang::Ja);
    std::string html;
    TableWriter page = begin_range_table(html, ja, ExportFormat::Html);
    page.finish();
    EXPECT_NE(html.find(std::string("<title>") + ja.export_address_ranges + "</title>"), std::string::npos);
    EXPECT_NE(html.find(std::string("<th>") + ja.col_first_address + "</th>"), std::string::npos);
}

TEST(ExportReverseZoneTable, NetworkAndZone) {
    std::string out;
    TableWriter table = begin_reverse_zone_table(out, en(), ExportFormat::Csv);
    add_reverse_zone_row(table, *Subnet::parse("192.168.1.128/26"), "128/26.1.168.192.in-addr.arpa.");
    table.finish();
    EXPECT_EQ(out, "Network,Reverse Zone\n192.168.1.128/26,128/26.1.168.192.in-addr.arpa.\n");
}

}  // namespace
}  // namespace cidrova
