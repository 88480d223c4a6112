// Every interface text fits where it is shown, in all 33 languages: the real
// window at its narrowest, with the real fonts of each language, measured
// through the rectangles the views record. A translation that does not fit
// is shortened; the widths of columns, fields and toolbars stay as they are.
// (Menus, tooltips and buttons on a line of their own grow with their text;
// what is checked is that they leave room for what shares their line.)
//
// Each test walks every language and collects what does not fit, so one run
// lists every text a translator has to shorten, with the room it has.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "all_langs.hpp"
#include "calculator_helpers.hpp"
#include "harness.hpp"
#include "pages.hpp"
#include "widgets/common.hpp"

namespace cidrova::testing {
namespace {

// The window's minimum width (the window shell refuses narrower) and its
// height at start-up: the page scrolls, so the scroll bar takes its share.
const ImVec2 NARROWEST(720, 600);

// Room left and right of a subnet-table cell's text.
constexpr float CELL_TEXT_PAD = 4;
// The gap the toolbar keeps between its groups of toggles.
constexpr float TOOLBAR_GAP = 12;
// The painted example of a text field starts this far in; it must end as far
// from the field's right edge.
constexpr float EXAMPLE_INSET = 8;

// The window in a language, at its narrowest.
std::unique_ptr<Harness> window_in(Lang lang) {
    auto h = std::make_unique<Harness>(StartupEnvironment{std::string(lang_code(lang)), std::nullopt}, NARROWEST);
    EXPECT_EQ(h->app().lang, lang);
    h->frame();
    return h;
}

float width_of(std::string_view text, int size, bool monospace = false) {
    return text_width(text, monospace ? FontFamily::Monospace : FontFamily::Proportional, size);
}

// What did not fit, one line per text.
class Misfits {
public:
    void check(bool fits, Lang lang, const std::string& what, std::string_view text, float needed, float room) {
        if (fits) return;
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " needs %.1f pt, has %.1f", static_cast<double>(needed),
                      static_cast<double>(room));
        lines_.append(lang_code(lang)).append(" ").append(what).append(" \"").append(text).append("\"").append(numbers);
        lines_.append("\n");
    }
    // `text` (its width `needed`) must fit in `room`.
    void fit(Lang lang, const std::string& what, std::string_view text, float needed, float room) {
        check(needed <= room + 0.01f, lang, what, text, needed, room);
    }
    const std::string& report() const { return lines_; }

private:
    std::string lines_;
};

// The right edge of the inner area of the page's full-width groups: a
// full-width item inside one of them ends there.
float inner_right(const Harness& h, const std::string& full_width_item) { return h.rect(full_width_item).max.x; }

// The space between two items on one row.
float item_spacing() { return ImGui::GetStyle().ItemSpacing.x; }

// An item ends inside the inner area of a box (a group frame half the page
// wide).
void within_box(const Harness& h, Misfits& misfits, Lang lang, const std::string& what, std::string_view text,
                const std::string& item, const std::string& box) {
    const probe::ItemRect r = h.rect(item);
    misfits.fit(lang, what, text, r.max.x - r.min.x, h.rect(box).max.x - GROUP_MARGIN - r.min.x);
}

// [SECTION] Toolbar

// Every page's segment, the last one included, ends 12 points before the
// theme toggle.
TEST(TextFit, ToolbarModesLeaveRoomForTheThemeToggle) {
    Misfits misfits;
    for (const Lang lang : all_langs()) {
        auto h = window_in(lang);
        const Strings& s = strings_for(lang);
        const float modes_left = h->rect(std::string("segment:") + s.*PAGES[0].label).min.x;
        const float modes_right = h->rect(std::string("segment:") + s.*std::end(PAGES)[-1].label).max.x;
        const float theme_left = h->rect(std::string("segment:") + s.theme_light).min.x;
        std::string modes;
        for (const Page& page : PAGES) modes += (modes.empty() ? "" : " | ") + std::string(s.*page.label);
        misfits.fit(lang, "mode toggles", modes, modes_right - modes_left, theme_left - TOOLBAR_GAP - modes_left);
    }
    EXPECT_TRUE(misfits.report().empty()) << misfits.report();
}

// [SECTION] Tables

TEST(TextFit, SubnetTableHeadersFitTheirColumns) {
    Misfits misfits;
    for (const Lang lang : all_langs()) {
        auto h = window_in(lang);
        const Strings& s = strings_for(lang);
        const struct {
            const char* address;
            const char* prefix;
            const char* split;
            IpVersion version;
            std::vector<const char*> headers;
        } pages[] = {
            {"192.168.1.0", "24", "26", IpVersion::V4,
             {s.col_index, s.col_network, s.col_first_host, s.col_last_host, s.col_broadcast, s.col_hosts}},
            {"2001:db8::", "64", "66", IpVersion::V6,
             {s.col_index, s.col_network, s.col_first_host, s.col_last_host, s.col_hosts}},
        };
        for (const auto& page : pages) {
            enter(*h, page.address, page.prefix, page.split, page.version);
            for (const char* header : page.headers) {
                const probe::ItemRect cell = h->rect(std::string("text:") + header);
                misfits.fit(lang, page.version == IpVersion::V4 ? "IPv4 table header" : "IPv6 table header", header,
                            width_of(header, 12), cell.max.x - cell.min.x - 2 * CELL_TEXT_PAD);
            }
        }
    }
    EXPECT_TRUE(misfits.report().empty()) << misfits.report();
}

// [SECTION] Headings with a button at the right

TEST(TextFit, HeadingsLeaveRoomForTheirButtons) {
    Misfits misfits;
    for (const Lang lang : all_langs()) {
        auto h = window_in(lang);
        const Strings& s = strings_for(lang);
        const auto beside = [&](const std::string& what, const char* heading, const std::string& button) {
            const probe::ItemRect text = h->rect(std::string("text:") + heading);
            const probe::ItemRect b = h->rect(button);
            misfits.fit(lang, what, heading, text.max.x - text.min.x, b.min.x - item_spacing() - text.min.x);
        };
        const auto within = [&](const std::string& what, const char* text, const std::string& item, float right) {
            const probe::ItemRect r = h->rect(item);
            misfits.fit(lang, what, text, r.max.x - r.min.x, right - r.min.x);
        };

        enter(*h, "192.168.1.0", "24", "26");
        within("calculator Export button", s.button_export, "calculator/export", inner_right(*h, "map/strip"));

        h->app().calc_mode = CalcMode::Vlsm;
        h->app().vlsm.address_input = "192.168.1.0";
        h->app().vlsm.prefix_input = "24";
        h->app().vlsm.rows = {{"Lab", "50"}};
        h->frames(2);
        beside("VLSM allocations heading", s.heading_allocations, "vlsm/export");
        within("VLSM Add Requirement button", s.button_add_requirement, "vlsm/add", inner_right(*h, "map/strip"));
        // The table's columns widen to their headers; the last one must
        // still end inside the group.
        within("VLSM table, last header", s.col_waste, std::string("text:") + s.col_waste,
               inner_right(*h, "map/strip"));

        h->app().calc_mode = CalcMode::Supernet;
        h->app().supernet.input = "10.0.0.0/24\n10.0.1.0/24\n";
        h->frames(2);
        beside("supernet heading", s.heading_summarisation, "supernet/load");
        beside("summary routes heading", s.heading_summary_routes, "supernet/export");

        h->app().calc_mode = CalcMode::Overlap;
        h->app().overlap.input = "10.0.0.0/8\n10.1.0.0/16\n";
        h->frames(2);
        beside("overlap heading", s.heading_overlap, "overlap/load");
        beside("relationships heading", s.heading_relationships, "overlap/export");

        // The lists of the Sets page are half the page wide each.
        h->app().calc_mode = CalcMode::Sets;
        h->app().sets.input_a = "10.0.0.0/8\n";
        h->app().sets.input_b = "10.1.0.0/16\n";
        h->frames(2);
        beside("list A heading", s.heading_list_a, "sets/load_a");
        beside("list B heading", s.heading_list_b, "sets/load_b");
        beside("sets result heading", s.heading_result, "sets/copy");
    }
    EXPECT_TRUE(misfits.report().empty()) << misfits.report();
}

// [SECTION] Labels in front of fields

TEST(TextFit, LabelsAndTheirFieldsFitOnOneRow) {
    Misfits misfits;
    for (const Lang lang : all_langs()) {
        auto h = window_in(lang);
        const Strings& s = strings_for(lang);
        CidrovaApp& app = h->app();
        // The row from its label to its last item must end inside the group.
        const auto row = [&](const std::string& what, const char* text, const std::string& last_item, float right) {
            const probe::ItemRect first = h->rect(std::string("text:") + text);
            const probe::ItemRect last = h->rect(last_item);
            misfits.fit(lang, what, text, last.max.x - first.min.x, right - first.min.x);
        };

        enter(*h, "192.168.1.0", "24", "26");
        float right = inner_right(*h, "map/strip");
        row("address row", s.label_address, "calculator/prefix", right);
        row("split row", s.label_split_into, std::string("text:") + fill(s.split_count, "4"), right);
        // A number field follows the chosen radio button: the row is widest
        // with the hosts or subnets mode on.
        app.calculator.hosts_input = std::string("50");
        app.calculator.subnets_input = std::string("4");
        for (const InputMode mode : {InputMode::HostsNeeded, InputMode::SubnetsNeeded}) {
            app.calculator.input_mode = mode;
            h->frames(2);
            row(mode == InputMode::HostsNeeded ? "mode row (hosts)" : "mode row (subnets)", s.label_mode,
                mode == InputMode::HostsNeeded ? "calculator/mode/subnets" : "calculator/subnets", right);
        }
        row("cloud row", s.label_cloud, "calculator/cloud", right);
        // IPv6: the subnets mode, and the nibble option beside the cloud.
        enter(*h, "2001:db8::", "32", "36", IpVersion::V6);
        right = inner_right(*h, "map/strip");
        row("IPv6 mode row", s.label_mode, "calculator/subnets", right);
        row("IPv6 cloud row", s.label_cloud, "calculator/nibble", right);
        // The builder's boxes, half the page each: a field keeps room for
        // its example beside its label, and the toggle fits its box.
        for (const auto& [field, example, box] :
             {std::tuple("builder/eui64/prefix", "2001:db8:1:2::/64", "builder/box/eui64"),
              std::tuple("builder/eui64/mac", "00:1a:2b:3c:4d:5e", "builder/box/eui64"),
              std::tuple("builder/nat64/prefix", "64:ff9b::/96", "builder/box/nat64"),
              std::tuple("builder/nat64/address", "64:ff9b::192.0.2.33", "builder/box/nat64")}) {
            const probe::ItemRect f = h->rect(field);
            misfits.fit(lang, std::string("builder field ") + field, example, width_of(example, 13, true),
                        f.max.x - f.min.x - 2 * EXAMPLE_INSET);
            misfits.fit(lang, std::string("builder field ") + field, field, f.max.x - f.min.x,
                        h->rect(box).max.x - GROUP_MARGIN - f.min.x);
        }
        within_box(*h, misfits, lang, "NAT64 toggle", s.nat64_extract, std::string("segment:") + s.nat64_extract,
                   "builder/box/nat64");
        for (const auto& [heading, box] : {std::pair(s.heading_eui64, "builder/box/eui64"),
                                           std::pair(s.heading_nat64, "builder/box/nat64")}) {
            within_box(*h, misfits, lang, "builder heading", heading, std::string("text:") + heading, box);
        }

        app.calc_mode = CalcMode::Vlsm;
        app.vlsm.address_input = "192.168.1.0";
        app.vlsm.prefix_input = "24";
        app.vlsm.rows = {{"Lab", "50"}, {"", ""}};
        h->frames(2);
        right = inner_right(*h, "map/strip");
        row("VLSM parent row", s.label_parent_network, "vlsm/prefix", right);
        row("VLSM cloud row", s.label_cloud, "vlsm/cloud", right);
        row("VLSM requirement row", "1.", "vlsm/row/0/remove", right);
        // The example painted in the empty name field of the second row.
        const probe::ItemRect name = h->rect("vlsm/row/1/name");
        misfits.fit(lang, "VLSM name field example", s.hint_subnet_name, width_of(s.hint_subnet_name, 12),
                    name.max.x - name.min.x - 2 * EXAMPLE_INSET);

        // The Sets page: the operation row, and the hint over each half-wide list.
        app.calc_mode = CalcMode::Sets;
        app.sets.input_a = "10.0.0.0/8";
        h->frames(2);
        right = h->rect("sets/track/v4/0").max.x;
        row("sets operation row", s.label_operation, "sets/blocks", right);
        for (const char* field : {"sets/input_a", "sets/input_b"}) {
            misfits.fit(lang, std::string("sets hint over ") + field, s.hint_one_entry_per_line,
                        width_of(s.hint_one_entry_per_line, 12), h->rect(field).max.x - h->rect(field).min.x);
        }
    }
    EXPECT_TRUE(misfits.report().empty()) << misfits.report();
}

// [SECTION] Details rows

// A details row puts its value on the line below its label when both do
// not fit in the box; that is for long values (the expanded IPv6 address),
// never for a label that is merely long.
TEST(TextFit, DetailsLabelsKeepTheirValuesBesideThem) {
    Misfits misfits;
    for (const Lang lang : all_langs()) {
        auto h = window_in(lang);
        const Strings& s = strings_for(lang);
        // Each with a split, so that the page scrolls and the scroll bar
        // narrows the boxes, as it does for a user.
        const struct {
            const char* address;
            const char* prefix;
            const char* split;
            IpVersion version;
            std::vector<const char*> left, right;
            CloudProvider cloud = CloudProvider::None;
        } pages[] = {
            {"192.168.1.0", "24", "26", IpVersion::V4,
             {s.label_cidr, s.label_network, s.label_broadcast, s.label_first_host, s.label_last_host,
              s.label_usable_hosts, s.label_total, s.label_decimal},
             {s.label_subnet_mask, s.label_wildcard, s.label_hex_mask, s.label_mask_bits, s.label_host_bits,
              s.label_scope, s.label_class, s.label_default_mask}},
            // The broadcast row shows the point-to-point and host-route texts.
            {"10.0.0.0", "31", "32", IpVersion::V4, {s.label_broadcast}, {}},
            {"10.0.0.1", "32", "32", IpVersion::V4, {s.label_broadcast}, {}},
            // All but the expanded address, which alone nearly fills the box.
            {"2001:db8::1", "128", "128", IpVersion::V6, {s.label_compressed, s.label_interface_id, s.label_total},
             {s.label_prefix, s.label_host_bits, s.label_scope}},
            {"2001:db8::", "48", "50", IpVersion::V6, {s.label_total}, {s.label_subnets_48, s.label_subnets_64}},
            // What an address carries, each row where it applies.
            {"2001:0:4136:e378:8000:63bf:3fff:fdd2", "128", "128", IpVersion::V6,
             {s.label_teredo_server, s.label_teredo_client, s.label_teredo_flags, s.label_solicited_node},
             {}},
            {"2002:c000:221::1", "128", "128", IpVersion::V6, {s.label_6to4}, {}},
            {"64:ff9b::c000:221", "128", "128", IpVersion::V6, {s.label_nat64}, {}},
            {"64:ff9b:1::c000:221", "128", "128", IpVersion::V6, {s.label_nat64_local}, {}},
            {"fe80::200:5efe:c000:221", "128", "128", IpVersion::V6, {s.label_isatap}, {}},
            {"::ffff:192.0.2.1", "128", "128", IpVersion::V6, {s.label_ipv4_mapped}, {}},
            {"::192.0.2.1", "128", "128", IpVersion::V6, {s.label_ipv4_compatible}, {}},
            {"2001:db8::21a:2bff:fe3c:4d5e", "128", "128", IpVersion::V6, {s.label_mac}, {}},
            {"2001:db8::1", "128", "128", IpVersion::V6, {s.label_link_local}, {}},
            // Nibble boundaries: the nearest ones, the rounding of a count.
            {"2001:db8::", "41", "44", IpVersion::V6, {}, {s.label_nibble}},
            // A cloud's reservations, each by what it is for.
            {"10.0.0.0", "24", "26", IpVersion::V4,
             {s.label_cloud, s.label_reserved_network, s.label_reserved_router, s.label_reserved_dns,
              s.label_reserved_future, s.label_reserved_broadcast},
             {}, CloudProvider::Aws},
        };
        for (const auto& page : pages) {
            h->app().cloud = page.cloud;
            enter(*h, page.address, page.prefix, page.split, page.version);
            const char* family = page.version == IpVersion::V4 ? "IPv4" : "IPv6";
            for (const auto& [labels, box] : {std::pair(&page.left, "details/box/left"),
                                              std::pair(&page.right, "details/box/right")}) {
                const float right = h->rect(box).max.x - GROUP_MARGIN;
                for (const char* text : *labels) {
                    const probe::ItemRect l = h->rect(std::string("text:") + text);
                    const probe::ItemRect v = h->rect(std::string("details/") + text);
                    const float needed = l.max.x - l.min.x + item_spacing() + (v.max.x - v.min.x);
                    misfits.check(v.min.y < l.max.y, lang,
                                  std::string(family) + " /" + page.prefix + " details row", text, needed,
                                  right - l.min.x);
                }
            }
            const probe::ItemRect left_box = h->rect("details/box/left");
            const char* headings[] = {page.version == IpVersion::V4 ? s.heading_network_details
                                                                    : s.heading_address_details,
                                      page.version == IpVersion::V4 ? s.heading_mask_details
                                                                    : s.heading_prefix_details};
            for (const char* heading : headings) {
                misfits.fit(lang, "details heading", heading, width_of(heading, 15),
                            left_box.max.x - left_box.min.x - 2 * GROUP_MARGIN);
            }
        }
    }
    EXPECT_TRUE(misfits.report().empty()) << misfits.report();
}

// [SECTION] One-line sentences

// Error lines, status lines and the bit legend are single lines across the
// page; they must fit the narrowest page with the longest reason a language
// has (and short typed values: a longer typed text is the user's).
TEST(TextFit, SentencesFitTheNarrowestPage) {
    Misfits misfits;
    for (const Lang lang : all_langs()) {
        auto h = window_in(lang);
        const Strings& s = strings_for(lang);
        enter(*h, "2001:db8::", "64", "66", IpVersion::V6);
        const float page_left = h->rect("details/box/left").min.x;
        const float page_right = h->rect("details/box/right").max.x;
        const float inner = page_right - page_left - 2 * GROUP_MARGIN;

        std::vector<std::string> reasons;
        for (const char* r : {s.perr_empty, s.perr_missing_prefix, s.perr_invalid_prefix, s.perr_prefix_range}) {
            reasons.emplace_back(r);
        }
        const char* v4[] = {s.perr_ipv4_format,     s.perr_octet_range,   s.perr_too_few_octets,
                            s.perr_too_many_octets, s.perr_leading_zeros};
        const char* v6[] = {s.perr_ipv6_format,  s.perr_too_many_groups,       s.perr_too_few_groups,
                            s.perr_group_range, s.perr_multiple_double_colon, s.perr_ipv4_suffix};
        for (const char* r : v4) reasons.push_back(std::string("IPv4: ") + r);
        for (const char* r : v6) reasons.push_back(std::string("IPv6: ") + r);

        std::vector<std::string> errors = {
            s.err_prefix_range_v4,
            s.err_prefix_range_v6,
            s.err_invalid_host_count,
            fill(s.err_cannot_fit_hosts, "4294967295"),
            s.err_parent_prefix_for_count,
            s.err_invalid_subnet_count,
            fill(s.err_cannot_create_subnets, "4294967295", "30"),
            fill(s.err_requirement_hosts, "Lab", "x"),
            s.err_enter_prefix,
            fill(s.err_vlsm, s.verr_exceeds_capacity),
            fill(s.err_vlsm, fill(s.verr_cannot_fit, "Lab")),
            fill(s.err_vlsm, s.verr_ipv4_only),
        };
        // A cloud's limits: the longest list of sizes, IPv6 in AWS, and the
        // longest provider's name.
        for (const CloudProvider cloud : {CloudProvider::Aws, CloudProvider::Oci, CloudProvider::Gcp}) {
            for (const Family family : {Family::V4, Family::V6}) {
                errors.push_back(cidrova::fill(s.err_cloud_subnet, "128", s.cloud_sizes_text(cloud, family)));
            }
            errors.push_back(cidrova::fill(s.err_cloud_hosts, s.cloud_sizes_text(cloud, Family::V4)));
            errors.push_back(cidrova::fill(
                s.err_vlsm, cidrova::fill(s.verr_cloud_size, "Lab", s.cloud_sizes_text(cloud, Family::V4))));
        }
        for (const char* r : v4) errors.push_back(fill(s.err_invalid_ipv4, r));
        for (const char* r : v6) errors.push_back(fill(s.err_invalid_ipv6, r));
        std::vector<std::string> list_errors;
        for (const std::string& r : reasons) {
            errors.push_back(fill(s.err_subnet, r));
            errors.push_back(fill(s.err_invalid_parent, r));
            // Qualified: with a std::string argument, std::fill would compete.
            errors.push_back(cidrova::fill(s.err_invalid_network, "10.0.0.0/33", r));
            // A line of a Sets list: the list's letter, and the reason as
            // it is or as one end of a range.
            list_errors.push_back(
                cidrova::fill(s.err_in_list, "A", cidrova::fill(s.err_invalid_network, "10.0.0.0/33", r)));
            for (const char* end : {s.perr_range_start, s.perr_range_end}) {
                list_errors.push_back(cidrova::fill(
                    s.err_in_list, "B", cidrova::fill(s.err_invalid_network, "10.0.0.1-10.0.0.", fill(end, r))));
            }
        }
        for (const char* r : v4) {
            list_errors.push_back(cidrova::fill(
                s.err_in_list, "A", cidrova::fill(s.err_invalid_network, "10.0.0.0 255.0.0.", fill(s.perr_invalid_mask, r))));
        }
        for (const char* r : {s.perr_noncontiguous_mask, s.perr_mask_after_ipv6, s.perr_range_mixed,
                              s.perr_range_reversed}) {
            list_errors.push_back(
                cidrova::fill(s.err_in_list, "B", cidrova::fill(s.err_invalid_network, "10.0.0.9-10.0.0.1", r)));
        }
        // Error lines stand on the page, outside any group, at 13 points.
        for (const std::string& e : errors) misfits.fit(lang, "error line", e, width_of(e, 13), page_right - page_left);
        // The Sets page wraps its error line at the page's edge: two lines at
        // most, the first short of the edge by up to a word.
        for (const std::string& e : list_errors) {
            misfits.fit(lang, "sets error line", e, width_of(e, 13), 1.8f * (page_right - page_left));
        }

        // Inside full-width groups.
        const std::string legend = std::string("[===") + fill(s.binary_prefix_bits, "128") + "===][---" +
                                   fill(s.binary_interface_bits, "128") + "---]";
        misfits.fit(lang, "bit legend", legend, width_of(legend, 10), inner);
        for (const char* status : {s.status_summarised, s.status_not_single_route, s.hint_one_network_per_line}) {
            misfits.fit(lang, "line", status, width_of(status, 12), inner);
        }
        for (const std::string& heading : {std::string(s.heading_enumeration), fill(s.enumeration_total, "65536")}) {
            misfits.fit(lang, "heading", heading, width_of(heading, 15), inner);
        }
        const std::string free = fill(s.free_space_entry, "255.255.255.255/32", "4294967296");
        misfits.fit(lang, "free space entry", free, width_of(free, 12, true), inner);
        // The Sets page's counts (each at most a line of its own), its
        // empty result, its warning and the note of IPv4 left out.
        for (const std::string& line :
             {fill(s.count_networks, "1,000,000"), fill(s.count_blocks, "128", "4,194,304"),
              fill(s.count_ipv4_addresses, "4,294,967,296"),
              fill(s.count_ipv6_addresses, "340,282,366,920,938,463,463,374,607,431,768,211,456"),
              std::string(s.text_empty_result), fill(s.warn_too_many_blocks, "4,194,304"),
              fill(s.note_ipv4_left_out, "128")}) {
            misfits.fit(lang, "sets line", line, width_of(line, 12), inner);
        }

        // The status bar, 8 points in from each side of the window.
        for (const char* status : {s.status_ready, s.hint_enter_address}) {
            misfits.fit(lang, "status bar", status, width_of(status, 11), NARROWEST.x - 16);
        }
    }
    EXPECT_TRUE(misfits.report().empty()) << misfits.report();
}

}  // namespace
}  // namespace cidrova::testing
