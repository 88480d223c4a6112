// The interface texts: the English record word for word, the conventions
// every language's record keeps, language choice from a locale or a settings
// code, placeholder filling, and the sentences built from error values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "all_langs.hpp"
#include "cidrova/notation.hpp"
#include "cidrova/overlap.hpp"
#include "cidrova/text.hpp"
#include "cidrova/vlsm.hpp"
#include "text/calculator.hpp"
#include "text/strings.hpp"

namespace cidrova {
namespace {

std::string_view text(Lang lang, const StringKey& key) { return strings_for(lang).*key.field; }

// [SECTION] The English record

TEST(EnglishTexts, EveryKeyInRecordOrder) {
    struct Row {
        const char* key;
        const char* text;
    };
    const Row rows[] = {
        {"ip_v4", "IPv4"},
        {"ip_v6", "IPv6"},
        {"mode_calculator", "Calculator"},
        {"mode_vlsm", "VLSM"},
        {"mode_supernet", "Supernet"},
        {"mode_overlap", "Overlap"},
        {"theme_light", "☀ Light"},
        {"theme_dark", "🌙 Dark"},
        {"status_ready", "Ready"},
        {"hint_enter_address", "Enter an IP address"},
        {"label_address", "Address:"},
        {"label_mode", "Mode:"},
        {"input_mode_prefix", "Prefix"},
        {"input_mode_hosts", "Hosts needed:"},
        {"input_mode_subnets", "Subnets:"},
        {"heading_network_details", "Network Details"},
        {"heading_address_details", "Address Details"},
        {"heading_mask_details", "Mask Details"},
        {"heading_prefix_details", "Prefix Details"},
        {"label_cidr", "CIDR:"},
        {"label_network", "Network:"},
        {"label_broadcast", "Broadcast:"},
        {"label_first_host", "First Host:"},
        {"label_last_host", "Last Host:"},
        {"label_usable_hosts", "Usable Hosts:"},
        {"label_total", "Total:"},
        {"label_decimal", "Decimal:"},
        {"label_subnet_mask", "Subnet Mask:"},
        {"label_wildcard", "Wildcard:"},
        {"label_hex_mask", "Hex Mask:"},
        {"label_mask_bits", "Mask Bits:"},
        {"label_host_bits", "Host Bits:"},
        {"label_scope", "Scope:"},
        {"label_class", "Class:"},
        {"label_default_mask", "Default Mask:"},
        {"label_compressed", "Compressed:"},
        {"label_expanded", "Expanded:"},
        {"label_interface_id", "Interface ID:"},
        {"na_point_to_point", "N/A (point-to-point)"},
        {"na_host_route", "N/A (host route)"},
        {"unit_hosts", "hosts"},
        {"unit_addresses", "addresses"},
        {"label_prefix", "Prefix:"},
        {"label_subnets_48", "/48 subnets:"},
        {"label_subnets_64", "/64 subnets:"},
        {"button_copy", "Copy"},
        {"heading_binary", "Binary Visualisation"},
        {"binary_prefix_bits", "prefix ({0} bits)"},
        {"binary_interface_bits", "interface ID ({0} bits)"},
        {"heading_enumeration", "Subnet Enumeration"},
        {"label_split_into", "Split into /"},
        {"split_count", "({0} subnets)"},
        {"enumeration_total", "Subnets ({0} total)"},
        {"text_na", "N/A"},
        {"col_index", "#"},
        {"col_network", "Network"},
        {"col_first_host", "First Host"},
        {"col_last_host", "Last Host"},
        {"col_broadcast", "Broadcast"},
        {"col_hosts", "Hosts"},
        {"col_name", "Name"},
        {"col_required", "Required"},
        {"col_prefix", "Prefix"},
        {"col_usable", "Usable"},
        {"col_waste", "Waste"},
        {"col_summary_route", "Summary Route"},
        {"col_total_addresses", "Total Addresses"},
        {"col_network_a", "Network A"},
        {"col_network_b", "Network B"},
        {"col_relationship", "Relationship"},
        {"heading_vlsm", "VLSM Calculator"},
        {"label_parent_network", "Parent network:"},
        {"heading_requirements", "Requirements"},
        {"hint_subnet_name", "Subnet name"},
        {"label_hosts", "Hosts:"},
        {"button_add_requirement", "Add Requirement"},
        {"button_remove", "Remove"},
        {"heading_allocations", "Allocations"},
        {"heading_free_space", "Free Space"},
        {"free_space_entry", "{0} ({1} addresses)"},
        {"heading_summarisation", "Route Summarisation"},
        {"hint_one_network_per_line", "Enter one CIDR network per line:"},
        {"heading_summary_routes", "Summary Routes"},
        {"text_no_routes", "No routes"},
        {"status_summarised", "✅ Routes successfully summarised"},
        {"status_not_single_route", "⚠ Cannot be reduced to a single route"},
        {"heading_overlap", "Overlap Detection"},
        {"heading_relationships", "Relationships"},
        {"heading_network_visualisation", "Network Visualisation"},
        {"overlap_none", "{0} and {1} — no overlap"},
        {"overlap_contains", "{0} CONTAINS {1}"},
        {"overlap_identical", "{0} and {1} are IDENTICAL"},
        {"heading_subnet_map", "Subnet Map"},
        {"map_usable_hosts", "Usable hosts: {0}"},
        {"menu_copy_cidr", "Copy CIDR"},
        {"menu_split", "Split"},
        {"menu_join_next", "Join with next"},
        {"menu_join_previous", "Join with previous"},
        {"button_export", "Export"},
        {"button_load_file", "📂 Load File…"},
        {"filter_csv", "CSV files"},
        {"filter_html", "HTML files"},
        {"filter_text", "Text files"},
        {"export_subnet_table", "Subnet Table"},
        {"export_vlsm_allocations", "VLSM Allocations"},
        {"export_summary_routes", "Summary Routes"},
        {"export_overlap_results", "Overlap Results"},
        {"filter_all", "All files"},
        {"err_invalid_ipv4", "Invalid IPv4 address: {0}"},
        {"err_invalid_ipv6", "Invalid IPv6 address: {0}"},
        {"err_prefix_range_v4", "Invalid prefix length (must be 0-32)"},
        {"err_prefix_range_v6", "Invalid prefix length (must be 0-128)"},
        {"err_invalid_host_count", "Invalid host count"},
        {"err_cannot_fit_hosts", "Cannot fit {0} hosts in any prefix"},
        {"err_parent_prefix_for_count", "Invalid parent prefix for subnet count mode"},
        {"err_invalid_subnet_count", "Invalid subnet count"},
        {"err_cannot_create_subnets", "Cannot create {0} subnets from /{1}"},
        {"err_subnet", "Subnet error: {0}"},
        {"err_invalid_parent", "Invalid parent network: {0}"},
        {"err_requirement_hosts", "Invalid host count for '{0}': {1}"},
        {"err_vlsm", "VLSM error: {0}"},
        {"err_invalid_network", "Invalid network '{0}': {1}"},
        {"err_enter_prefix", "Please enter a prefix length"},
        {"perr_empty", "empty input"},
        {"perr_ipv4_format", "invalid IPv4 address format"},
        {"perr_octet_range", "octet value out of range (0-255)"},
        {"perr_too_few_octets", "too few octets (expected 4)"},
        {"perr_too_many_octets", "too many octets (expected 4)"},
        {"perr_leading_zeros", "leading zeros are not allowed"},
        {"perr_ipv6_format", "invalid IPv6 address format"},
        {"perr_too_many_groups", "too many groups (expected at most 8)"},
        {"perr_too_few_groups", "too few groups (expected 8, or use :: for zeros)"},
        {"perr_group_range", "group value out of range (0-FFFF)"},
        {"perr_multiple_double_colon", "multiple :: in address"},
        {"perr_ipv4_suffix", "invalid IPv4 suffix in mixed address"},
        {"perr_missing_prefix", "missing prefix length"},
        {"perr_invalid_prefix", "invalid prefix length"},
        {"perr_prefix_range", "prefix length out of range"},
        {"verr_exceeds_capacity", "requirements exceed parent network capacity"},
        {"verr_cannot_fit", "cannot fit requirement '{0}' in any prefix"},
        {"verr_ipv4_only", "VLSM is only supported for IPv4"},
        {"mode_sets", "Sets"},
        {"heading_list_a", "List A"},
        {"heading_list_b", "List B"},
        {"hint_one_entry_per_line", "One network or range per line:"},
        {"label_operation", "Operation:"},
        {"op_union", "A ∪ B"},
        {"op_intersection", "A ∩ B"},
        {"op_difference", "A − B"},
        {"tip_union", "Addresses in A or in B"},
        {"tip_intersection", "Addresses in both A and B"},
        {"tip_difference", "Addresses in A but not in B"},
        {"label_as_blocks", "As blocks of /"},
        {"heading_result", "Result"},
        {"count_networks", "Networks: {0}"},
        {"count_blocks", "/{0} blocks: {1}"},
        {"count_ipv4_addresses", "IPv4 addresses: {0}"},
        {"count_ipv6_addresses", "IPv6 addresses: {0}"},
        {"text_empty_result", "No addresses in the result"},
        {"warn_too_many_blocks", "Too many blocks to list: the limit is {0}"},
        {"col_first_address", "First Address"},
        {"col_last_address", "Last Address"},
        {"col_reverse_zone", "Reverse Zone"},
        {"export_address_set", "Address Set"},
        {"export_address_ranges", "Address Ranges"},
        {"export_reverse_zones", "Reverse Zones"},
        {"err_in_list", "List {0}: {1}"},
        {"err_no_free_block", "No free /{1} block in {0}"},
        {"err_nothing_free", "No free space in {0}"},
        {"perr_invalid_mask", "invalid subnet mask: {0}"},
        {"perr_noncontiguous_mask", "non-contiguous subnet mask"},
        {"perr_mask_after_ipv6", "dotted masks are for IPv4 only"},
        {"perr_range_start", "range start: {0}"},
        {"perr_range_end", "range end: {0}"},
        {"perr_range_mixed", "range mixes IPv4 and IPv6"},
        {"perr_range_reversed", "range ends before it starts"},
        {"desktop_generic_name", "Subnet Calculator"},
        {"desktop_comment",
         "IPv4 and IPv6 subnet calculator: VLSM, route summarisation, overlap checks and set operations on address lists"},
        {"desktop_keywords", "subnet;CIDR;IPv4;IPv6;VLSM;netmask;network;supernet;route;"},
        {"col_status", "Status"},
        {"col_vlan", "VLAN"},
        {"col_site", "Site"},
        {"col_role", "Role"},
        {"col_description", "Description"},
        {"col_used", "Used"},
        {"col_depth", "Depth"},
        {"export_plan", "Address Plan"},
        {"plan_global_vrf", "Global table"},
        {"plan_err_binary", "not a text file (binary data or UTF-16)"},
        {"plan_err_not_utf8", "not UTF-8 text (save it as CSV UTF-8)"},
        {"plan_err_unclosed_quote", "a quoted field is never closed"},
        {"plan_err_no_network_column", "no column of networks: the header needs one such as prefix, network, subnet or CIDR"},
        {"plan_err_no_block", "No block '{0}' in the plan"},
        {"plan_err_ambiguous", "'{0}' names several blocks, on lines {1}"},
        {"plan_err_outside_parent", "{0} is not inside {1}"},
        {"plan_err_exists", "{0} is already in the plan, on line {1}"},
        {"plan_err_inside_child", "{0} lies inside the block on line {1}"},
        {"plan_err_prefix_range", "The prefix length must be from {0} to {1}"},
        {"finding_bad_network", "'{0}' is not a network: {1}"},
        {"finding_host_bits", "'{0}' has host bits set: the network is {1}"},
        {"finding_duplicate_network", "{0} is already on line {1}"},
        {"finding_invalid_vlan", "'{0}' is not a VLAN ID (1-4094)"},
        {"finding_duplicate_vlan", "VLAN {0} is already used in this site, on line {1}"},
        {"finding_duplicate_name", "the name '{0}' is already used under the same block, on line {1}"},
        {"finding_unknown_status", "unknown status '{0}' (container, active, reserved or deprecated)"},
        {"finding_nibble_boundary", "{0} is off a nibble boundary (prefix length not a multiple of 4)"},
        {"finding_over_utilised", "{0} is {1} full, above the limit"},
        {"finding_reserved_holds_active", "reserved, but holds the active block {0} (line {1})"},
        {"finding_deprecated_holds_active", "deprecated, but holds the active block {0} (line {1})"},
        {"finding_missing_network", "a row without a network"},
        {"finding_repeated_column", "column '{0}' repeats column {1}; only the first is read"},
        {"col_vrf", "VRF"},
        {"mode_plan", "Plan"},
        {"plan_new", "New"},
        {"plan_open", "Open…"},
        {"plan_recent", "Open Recent"},
        {"plan_recent_none", "No recent files"},
        {"plan_save", "Save"},
        {"plan_save_as", "Save As…"},
        {"plan_undo", "Undo"},
        {"plan_redo", "Redo"},
        {"plan_filter", "Address plans (CSV)"},
        {"plan_untitled", "Untitled"},
        {"plan_label_next_free", "Next free block /"},
        {"plan_label_name", "Name:"},
        {"plan_add", "Add"},
        {"plan_add_network", "Add Network"},
        {"plan_split", "Split"},
        {"plan_delete", "Delete"},
        {"plan_delete_all", "Delete with Blocks Inside"},
        {"col_free", "Free"},
        {"plan_free", "free"},
        {"plan_error", "Error: {0}"},
        {"plan_warning", "Warning: {0}"},
        {"plan_findings", "Errors: {0}, warnings: {1}"},
        {"plan_finding_line", "Line {0}: {1}"},
        {"plan_heading_block", "Selected Block"},
        {"plan_unsaved_title", "Unsaved Changes"},
        {"plan_unsaved_text", "Save the changes to {0} first?"},
        {"plan_discard", "Discard"},
        {"plan_cancel", "Cancel"},
        {"plan_recovery_title", "Recovered Changes"},
        {"plan_recovery_text", "{0} had unsaved changes when Cidrova closed unexpectedly. Restore them?"},
        {"plan_restore", "Restore"},
        {"plan_changed_title", "File Changed on Disk"},
        {"plan_changed_text", "{0} was changed by another program. Reload it?"},
        {"plan_changed_unsaved", "{0} was changed by another program. Reload it and lose the changes made here?"},
        {"plan_reload", "Reload"},
        {"plan_ignore", "Ignore"},
        {"plan_err_open", "Cannot open {0}: {1}"},
        {"plan_err_save", "Cannot save {0}: {1}"},
        {"plan_err_missing", "the file does not exist"},
        {"plan_err_no_read", "no permission to read it"},
        {"plan_err_not_file", "not a regular file"},
        {"plan_err_too_large", "larger than {0} MiB"},
        {"plan_err_read", "the file could not be read"},
        {"plan_err_read_back", "the new text would not read back as the same plan; the file was left as it was"},
        {"plan_err_select", "Select a block first"},
        {"plan_err_has_blocks", "{0} holds blocks: only a block without any can be split"},
        {"plan_err_split_limit", "Too many blocks for one split: the limit is {0}"},
        {"plan_add_to_plan", "Add to Plan"},
        {"plan_added", "Blocks added to the plan: {0}"},
        {"plan_nothing_added", "Nothing was added to the plan: {0}"},
        {"col_tags", "Tags"},
        {"plan_copy_link", "Copy Link"},
        {"plan_link_copied", "Link copied. The plan travels inside the link, after the #, which browsers never send to a server."},
        {"plan_link_too_big", "This plan is too big for a link: it would take {0} KiB, and a link holds at most {1} KiB. Save it and send the file instead."},
        {"plan_err_link", "the link is cut short or damaged"},
        {"plan_err_not_written", "the browser did not write the file (no permission, or no file chosen); the changes are kept here"},
        {"label_ipv4_mapped", "IPv4-Mapped:"},
        {"label_ipv4_compatible", "IPv4-Compatible:"},
        {"label_6to4", "6to4 IPv4:"},
        {"label_teredo_server", "Teredo Server:"},
        {"label_teredo_client", "Teredo Client:"},
        {"label_teredo_flags", "Teredo Flags:"},
        {"teredo_cone", "{0} (cone NAT)"},
        {"label_nat64", "NAT64 IPv4:"},
        {"label_nat64_local", "NAT64 Local-Use IPv4 (/96):"},
        {"label_isatap", "ISATAP IPv4:"},
        {"label_mac", "MAC (EUI-64):"},
        {"label_solicited_node", "Solicited-Node:"},
        {"label_link_local", "Link-Local:"},
        {"label_nibble", "Nibble Boundary:"},
        {"nibble_yes", "yes"},
        {"nibble_no", "no (nearest /{0} and /{1})"},
        {"nibble_rounded", "yes (rounded up from /{0})"},
        {"label_cloud", "Cloud:"},
        {"label_reserved_network", "Reserved (network address):"},
        {"label_reserved_router", "Reserved (router):"},
        {"label_reserved_dns", "Reserved (DNS):"},
        {"label_reserved_future", "Reserved (future use):"},
        {"label_reserved_broadcast", "Reserved (broadcast):"},
        {"label_reserved_provider", "Reserved (by the provider):"},
        {"cloud_sizes", "{0} allows subnets of {1}"},
        {"err_cloud_subnet", "A /{0} subnet is not allowed: {1}"},
        {"err_cloud_hosts", "Too many hosts for one subnet: {0}"},
        {"verr_cloud_size", "requirement '{0}' needs a larger subnet: {1}"},
        {"err_invalid_mac", "Invalid MAC address '{0}': {1}"},
        {"merr_too_short", "too short for a MAC address"},
        {"merr_too_long", "too long for a MAC address"},
        {"merr_hex", "not a hexadecimal digit"},
        {"merr_group_size", "a group of the wrong size (two hex digits, four with dots)"},
        {"merr_separators", "mixed separators"},
        {"err_multicast_mac", "{0} is a multicast (group) MAC address: it names a group, not one interface"},
        {"err_eui64_prefix", "EUI-64 needs a prefix of /64 or shorter, not /{0}"},
        {"err_needs_ipv6", "An IPv6 prefix is needed, not {0}"},
        {"err_nat64_length", "NAT64 prefixes are /32, /40, /48, /56, /64 or /96, not /{0}"},
        {"err_nat64_reserved", "Bits 64–71 of {0} must be zero (RFC 6052)"},
        {"err_nat64_outside", "{0} is not inside {1}"},
        {"label_slaac", "SLAAC Address:"},
        {"note_nibble_rounded", "/{0} rounded up to the nibble boundary /{1}"},
        {"cloud_plain", "Plain network"},
        {"label_mac_address", "MAC Address:"},
        {"option_nibble", "Nibble boundaries"},
        {"heading_eui64", "Address from a MAC (EUI-64)"},
        {"heading_nat64", "NAT64 Address (RFC 6052)"},
        {"label_network_prefix", "Prefix:"},
        {"nat64_embed", "Embed IPv4"},
        {"nat64_extract", "Extract IPv4"},
        {"label_nat64_address", "NAT64 Address:"},
        {"perr_zone_index", "zone indices are not accepted"},
        {"perr_range_not_network", "a range is not a network"},
        {"perr_range_of_networks", "a range joins two addresses, not networks"},
        {"perr_split_too_large", "a split of 64 bits or more is too large"},
        {"err_block_larger", "/{1} blocks are larger than {0}"},
        {"scope_private", "Private (RFC 1918)"},
        {"scope_public", "Public"},
        {"scope_loopback", "Loopback"},
        {"scope_link_local", "Link-Local"},
        {"scope_multicast_v4", "Multicast (RFC 1112)"},
        {"scope_reserved_v4", "Experimental/Reserved"},
        {"scope_broadcast", "Broadcast"},
        {"scope_this_network", "This Network"},
        {"scope_shared_address", "Shared Address (RFC 6598)"},
        {"scope_ietf_protocol", "IETF Protocol Assignments"},
        {"scope_documentation", "Documentation (RFC 5737)"},
        {"scope_benchmarking", "Benchmarking (RFC 2544)"},
        {"scope_unspecified", "Unspecified"},
        {"scope_multicast", "Multicast"},
        {"scope_unique_local", "Unique Local"},
        {"scope_ipv4_mapped", "IPv4-Mapped"},
        {"scope_6to4", "6to4"},
        {"scope_teredo", "Teredo"},
        {"scope_global_unicast", "Global Unicast"},
        {"scope_reserved", "Reserved"},
        {"number_group_separator", ","},
        {"status_export_failed", "Export failed: {0}"},
        {"export_err_disk_full", "the disk is full"},
        {"export_err_permission", "no permission to write there"},
        {"export_err_no_folder", "the folder does not exist"},
        {"export_err_other", "the file could not be written"},
        {"note_ipv4_left_out", "IPv4 not listed: /{0} blocks exist only in IPv6"},
    };
    ASSERT_EQ(std::size(rows), std::size(STRING_KEYS));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_STREQ(STRING_KEYS[i].name, rows[i].key) << "record position " << i;
        EXPECT_EQ(text(Lang::En, STRING_KEYS[i]), rows[i].text) << rows[i].key;
    }
}

// [SECTION] Conventions of all 33 records

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

TEST(LanguageRecords, PlaceholdersOnlyWhereEnglishHasThem) {
    for (const Lang lang : all_langs()) {
        for (const StringKey& key : STRING_KEYS) {
            const std::string_view en = text(Lang::En, key);
            const std::string_view t = text(lang, key);
            EXPECT_EQ(has(t, "{0}"), has(en, "{0}")) << lang_code(lang) << " " << key.name << ": " << t;
            EXPECT_EQ(has(t, "{1}"), has(en, "{1}")) << lang_code(lang) << " " << key.name << ": " << t;
            // No other numbered placeholder: it would stay unfilled.
            for (std::size_t at = t.find('{'); at != std::string_view::npos; at = t.find('{', at + 1)) {
                const std::string_view rest = t.substr(at);
                EXPECT_TRUE(rest.starts_with("{0}") || rest.starts_with("{1}"))
                    << lang_code(lang) << " " << key.name << ": " << t;
            }
        }
    }
}

TEST(LanguageRecords, EveryTextIsUtf8AndOnlyUnitsMayBeEmpty) {
    for (const Lang lang : all_langs()) {
        for (const StringKey& key : STRING_KEYS) {
            const std::string_view t = text(lang, key);
            EXPECT_TRUE(is_valid_utf8(t)) << lang_code(lang) << " " << key.name;
            const bool unit = std::string_view(key.name).starts_with("unit_");
            if (!unit) {
                EXPECT_FALSE(t.empty()) << lang_code(lang) << " " << key.name;
            }
        }
    }
}

TEST(LanguageRecords, LeadingSymbolsThenWords) {
    const struct {
        const char* Strings::*field;
        const char* symbol;
    } rows[] = {
        {&Strings::theme_light, "☀ "},       {&Strings::theme_dark, "🌙 "},
        {&Strings::status_summarised, "✅ "}, {&Strings::status_not_single_route, "⚠ "},
        {&Strings::button_load_file, "📂 "},
    };
    for (const Lang lang : all_langs()) {
        for (const auto& row : rows) {
            const std::string_view t = strings_for(lang).*row.field;
            EXPECT_TRUE(t.starts_with(row.symbol)) << lang_code(lang) << ": " << t;
            EXPECT_GT(trim_white_space(t.substr(std::string_view(row.symbol).size())).size(), 0u)
                << lang_code(lang) << ": " << t;
        }
    }
}

TEST(LanguageRecords, UntranslatedTexts) {
    for (const Lang lang : all_langs()) {
        const Strings& s = strings_for(lang);
        EXPECT_STREQ(s.ip_v4, "IPv4") << lang_code(lang);
        EXPECT_STREQ(s.ip_v6, "IPv6") << lang_code(lang);
        EXPECT_STREQ(s.mode_vlsm, "VLSM") << lang_code(lang);
        EXPECT_STREQ(s.col_index, "#") << lang_code(lang);
        // The signs of the Sets page name the lists by their letters, in
        // every language the same.
        EXPECT_STREQ(s.op_union, "A ∪ B") << lang_code(lang);
        EXPECT_STREQ(s.op_intersection, "A ∩ B") << lang_code(lang);
        EXPECT_STREQ(s.op_difference, "A − B") << lang_code(lang);
        // The lists keep their letters where they are named.
        for (const char* t : {s.heading_list_a, s.tip_union, s.tip_intersection, s.tip_difference}) {
            EXPECT_TRUE(has(t, "A")) << lang_code(lang) << ": " << t;
        }
        for (const char* t : {s.heading_list_b, s.tip_union, s.tip_intersection, s.tip_difference}) {
            EXPECT_TRUE(has(t, "B")) << lang_code(lang) << ": " << t;
        }
        EXPECT_TRUE(has(s.count_ipv4_addresses, "IPv4")) << lang_code(lang);
        EXPECT_TRUE(has(s.count_ipv6_addresses, "IPv6")) << lang_code(lang);
        EXPECT_TRUE(has(s.perr_range_mixed, "IPv4") && has(s.perr_range_mixed, "IPv6")) << lang_code(lang);
        // A label directly before a prefix-length field ends in "/".
        for (const char* t : {s.label_split_into, s.label_as_blocks, s.plan_label_next_free}) {
            EXPECT_TRUE(std::string_view(t).ends_with("/")) << lang_code(lang) << ": " << t;
        }
    }
}

// Languages in which the noun after a number takes a form that depends on
// the number, so that no one text after "{0}" is right for every count.
// Their counts stand after a label instead ("noun: {0}", "(subnets: {0})")
// and their unit words are empty: the count shows bare after its label.
// (A plural that is wrong only for exactly 1, as in English and German, is
// not in this table: a count of 1 comes only from a /32 or /128.)
const struct {
    Lang lang;
    const char* why;
} COUNT_FORMS[] = {
    {Lang::Bg, "count form after numbers, but the singular after 21, 31, ..."},
    {Lang::Cs, "1 host, 2-4 hosty, 5 and more hostů"},
    {Lang::Et, "partitive singular after numbers, nominative after 1"},
    {Lang::Fi, "partitive singular after numbers, nominative after 1"},
    {Lang::Hr, "1 host, 2-4 hosta, 5-20 hostova, then again by the last digit"},
    {Lang::Lt, "1 mazgas, 2-9 mazgai, 10-20 mazgų, then again by the last digit"},
    {Lang::Lv, "singular after numbers ending in 1 (not 11), plural otherwise"},
    {Lang::Pl, "2-4 hosty, 5-21 hostów, 22-24 hosty"},
    {Lang::Ro, "\"de\" before the noun from 20 on (20 de gazde), not for 101-119"},
    {Lang::Ru, "1 хост, 2-4 хоста, 5-20 хостов, then again by the last digit"},
    {Lang::Sk, "1 host, 2-4 hosty, 5 and more hostov"},
    {Lang::Sl, "singular, dual, 3-4 and from 5 on, by the last two digits"},
    {Lang::Uk, "1 хост, 2-4 хости, 5-20 хостів, then again by the last digit"},
};

bool has_count_forms(Lang lang) {
    for (const auto& row : COUNT_FORMS) {
        if (row.lang == lang) return true;
    }
    return false;
}

TEST(LanguageRecords, UnitWordsEmptyExactlyWhereNounsChangeWithTheNumber) {
    for (const Lang lang : all_langs()) {
        const bool bare = has_count_forms(lang);
        const Strings& s = strings_for(lang);
        EXPECT_EQ(*s.unit_hosts == '\0', bare) << lang_code(lang);
        EXPECT_EQ(*s.unit_addresses == '\0', bare) << lang_code(lang);
    }
}

// In those languages a count never stands before a noun: it ends its phrase,
// after a label or a word that fits every number ("(подсетей: 4)", "Из /24
// нельзя создать столько подсетей: 1000"), never "(4 подсетей)".
TEST(LanguageRecords, CountsEndTheirPhraseWhereNounsChangeWithTheNumber) {
    const struct {
        const char* Strings::*field;
        const char* count;  // the placeholder that holds the count
    } keys[] = {
        {&Strings::split_count, "{0}"},          {&Strings::enumeration_total, "{0}"},
        {&Strings::map_usable_hosts, "{0}"},     {&Strings::free_space_entry, "{1}"},
        {&Strings::binary_prefix_bits, "{0}"},   {&Strings::binary_interface_bits, "{0}"},
        {&Strings::err_cannot_fit_hosts, "{0}"}, {&Strings::err_cannot_create_subnets, "{0}"},
        {&Strings::count_networks, "{0}"},       {&Strings::count_blocks, "{1}"},
        {&Strings::count_ipv4_addresses, "{0}"}, {&Strings::count_ipv6_addresses, "{0}"},
        {&Strings::warn_too_many_blocks, "{0}"},
        {&Strings::plan_findings, "{1}"},        {&Strings::plan_added, "{0}"},
        {&Strings::plan_err_split_limit, "{0}"},
    };
    for (const auto& row : COUNT_FORMS) {
        const Strings& s = strings_for(row.lang);
        for (const auto& key : keys) {
            const std::string_view t = s.*key.field;
            const std::size_t at = t.find(key.count);
            ASSERT_NE(at, std::string_view::npos) << lang_code(row.lang) << ": " << t;
            const std::string_view after = t.substr(at + 3);
            EXPECT_TRUE(after.empty() || after == ")" || after == "）")
                << lang_code(row.lang) << ": " << t << " (" << row.why << ")";
        }
    }
}

// The desktop entry and the software-centre listing are generated from these
// texts: a control character or a stray blank would break a line of the
// entry, a final "." is refused in a listing's summary, and a keyword list
// is ";"-terminated entries. The technical terms stay searchable in every
// language, next to at least one translated word.
// The Scope row names the kind of an address; a reader who meets its word
// again in the messages about ranges (FIRST-LAST) takes it for one.
TEST(LanguageRecords, ScopeIsNotTheWordForRanges) {
    const auto lower = [](std::string_view t) {
        std::string out(t);
        for (char& ch : out) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        return out;
    };
    for (const Lang lang : all_langs()) {
        const Strings& s = strings_for(lang);
        std::string label = lower(s.label_scope);
        for (const std::string_view colon : {std::string_view(":"), std::string_view("\uFF1A")}) {
            if (label.ends_with(colon)) label.resize(label.size() - colon.size());
        }
        label = std::string(trim_white_space(label));
        for (const char* range_text : {s.perr_range_start, s.perr_range_end, s.perr_range_mixed, s.perr_range_reversed,
                                       s.export_address_ranges}) {
            const std::string text = lower(range_text);
            // The word alone: between spaces, punctuation or the ends; in
            // scripts written without spaces, anywhere.
            for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
                const auto letter = [&](std::size_t i) {
                    return i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80 ? true
                           : i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]));
                };
                const std::string_view code = lang_code(lang);
                const bool spaced = code != "ja" && code != "zh_cn" && code != "zh_tw" && code != "th";
                const bool whole = at + label.size() == text.size() || !letter(at + label.size());
                const bool starts = at == 0 || !letter(at - 1);
                EXPECT_FALSE(!spaced || (starts && whole)) << lang_code(lang) << ": " << s.label_scope << " in " << range_text;
            }
        }
    }
}

TEST(LanguageRecords, DesktopEntryTexts) {
    for (const Lang lang : all_langs()) {
        const Strings& s = strings_for(lang);
        for (const std::string_view t : {std::string_view(s.desktop_generic_name), std::string_view(s.desktop_comment),
                                         std::string_view(s.desktop_keywords)}) {
            for (const char ch : t) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << lang_code(lang) << ": " << t;
            EXPECT_EQ(trim_white_space(t), t) << lang_code(lang);
        }
        EXPECT_FALSE(std::string_view(s.desktop_comment).ends_with(".")) << lang_code(lang);
        EXPECT_FALSE(has(s.desktop_generic_name, ";") || has(s.desktop_comment, ";")) << lang_code(lang);

        const std::string_view keywords = s.desktop_keywords;
        ASSERT_TRUE(keywords.ends_with(";")) << lang_code(lang) << ": " << keywords;
        std::vector<std::string_view> words;
        for (std::size_t start = 0; start < keywords.size();) {
            const std::size_t end = keywords.find(';', start);
            words.push_back(keywords.substr(start, end - start));
            start = end + 1;
        }
        for (const std::string_view w : words) {
            EXPECT_TRUE(!w.empty() && trim_white_space(w) == w) << lang_code(lang) << ": '" << w << "'";
            EXPECT_EQ(std::count(words.begin(), words.end(), w), 1) << lang_code(lang) << ": " << w;
        }
        std::size_t technical = 0;
        for (const char* term : {"CIDR", "IPv4", "IPv6", "VLSM"}) {
            const bool found = std::find(words.begin(), words.end(), std::string_view(term)) != words.end();
            EXPECT_TRUE(found) << lang_code(lang) << " lacks " << term;
            technical += found ? 1 : 0;
        }
        EXPECT_GT(words.size(), technical) << lang_code(lang) << ": no word of the language";
    }
}

TEST(LanguageRecords, ChineseParentheses) {
    for (const Lang lang : {Lang::ZhCn, Lang::ZhTw}) {
        for (const StringKey& key : STRING_KEYS) {
            const std::string_view en = text(Lang::En, key);
            const std::string_view t = text(lang, key);
            if (std::string_view(key.name) == "split_count") {
                // The count label sits right after an input field and keeps ASCII parentheses.
                EXPECT_TRUE(t.starts_with("(") && has(t, ")") && !has(t, "（")) << lang_code(lang) << ": " << t;
            } else if (has(en, "(") || has(en, ")")) {
                EXPECT_TRUE(has(t, "（") && has(t, "）")) << lang_code(lang) << " " << key.name << ": " << t;
                EXPECT_FALSE(has(t, "(") || has(t, ")")) << lang_code(lang) << " " << key.name << ": " << t;
            }
        }
    }
}

// [SECTION] Choosing a language

TEST(LangTables, CodesAndNativeNames) {
    const struct {
        Lang lang;
        const char* code;
        const char* name;
    } rows[] = {
        {Lang::Bg, "bg", "Български"},
        {Lang::Cs, "cs", "Čeština"},
        {Lang::Da, "da", "Dansk"},
        {Lang::De, "de", "Deutsch"},
        {Lang::El, "el", "Ελληνικά"},
        {Lang::En, "en", "English"},
        {Lang::Es, "es", "Español"},
        {Lang::Et, "et", "Eesti"},
        {Lang::Fi, "fi", "Suomi"},
        {Lang::Fr, "fr", "Français"},
        {Lang::Hr, "hr", "Hrvatski"},
        {Lang::Hu, "hu", "Magyar"},
        {Lang::Id, "id", "Bahasa Indonesia"},
        {Lang::It, "it", "Italiano"},
        {Lang::Ja, "ja", "日本語"},
        {Lang::Ko, "ko", "한국어"},
        {Lang::Lt, "lt", "Lietuvių"},
        {Lang::Lv, "lv", "Latviešu"},
        {Lang::Nl, "nl", "Nederlands"},
        {Lang::No, "no", "Norsk"},
        {Lang::Pl, "pl", "Polski"},
        {Lang::Pt, "pt", "Português"},
        {Lang::Ro, "ro", "Română"},
        {Lang::Ru, "ru", "Русский"},
        {Lang::Sk, "sk", "Slovenčina"},
        {Lang::Sl, "sl", "Slovenščina"},
        {Lang::Sv, "sv", "Svenska"},
        {Lang::Th, "th", "ไทย"},
        {Lang::Tr, "tr", "Türkçe"},
        {Lang::Uk, "uk", "Українська"},
        {Lang::Vi, "vi", "Tiếng Việt"},
        {Lang::ZhCn, "zh_cn", "中文（简体）"},
        {Lang::ZhTw, "zh_tw", "中文（繁體）"},
    };
    ASSERT_EQ(std::size(rows), LANG_COUNT);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rows[i].lang), i) << rows[i].code;
        EXPECT_EQ(lang_code(rows[i].lang), rows[i].code);
        EXPECT_STREQ(lang_native_name(rows[i].lang), rows[i].name);
        // The settings file stores the code; it must read back as the same language.
        EXPECT_EQ(lang_from_code(rows[i].code), rows[i].lang) << rows[i].code;
        // Every code also works as a locale ("zh_tw" is zh plus TW).
        EXPECT_EQ(lang_from_locale(rows[i].code), rows[i].lang) << rows[i].code;
    }
}

TEST(LangFromLocale, Table) {
    const struct {
        const char* locale;
        Lang want;
        const char* why;
    } cases[] = {
        {"en-US", Lang::En, "region ignored"},
        {"pt_BR.UTF-8", Lang::Pt, "encoding dropped"},
        {"de_DE.UTF-8@euro", Lang::De, "encoding and modifier"},
        {"DE", Lang::De, "lower-cased first"},
        {"nb-NO", Lang::No, "Bokmål is Norwegian"},
        {"nn", Lang::No, "Nynorsk is Norwegian"},
        {"zh-Hant-TW", Lang::ZhTw, "Traditional script"},
        {"zh_TW", Lang::ZhTw, "Taiwan"},
        {"zh-Hans-CN", Lang::ZhCn, "Simplified script"},
        {"zh_CN", Lang::ZhCn, "mainland"},
        {"zh-HK", Lang::ZhCn, "only hant and tw mean Traditional"},
        {"zh-CN-Hant", Lang::ZhCn, "only the second part counts for Chinese"},
        {"zh", Lang::ZhCn, "bare zh"},
        {"sr-Latn-RS", Lang::Hr, "Serbian in Latin script"},
        {"sr_RS@latin", Lang::Hr, "Latin modifier"},
        {"sr-Cyrl-RS", Lang::En, "Serbian in Cyrillic"},
        {"sr", Lang::En, "bare Serbian"},
        {"bs-BA", Lang::Hr, "Bosnian"},
        {"bs-Cyrl", Lang::En, "Bosnian in Cyrillic"},
        {"bs_BA@cyrillic", Lang::En, "Cyrillic modifier"},
        {"C", Lang::En, "C locale"},
        {"POSIX", Lang::En, "POSIX locale"},
        {"", Lang::En, "empty"},
        {"eng", Lang::En, "three letters"},
        {"xx_XX", Lang::En, "unknown two letters"},
        {"-de", Lang::En, "empty first part"},
        {"fr_CA.UTF-8", Lang::Fr, "French in Canada"},
        {"zh-Hant", Lang::ZhTw, "a script alone"},
        {"nb_NO.UTF-8@euro", Lang::No, "an unknown modifier is no obstacle"},
    };
    for (const auto& c : cases) EXPECT_EQ(lang_from_locale(c.locale), c.want) << c.locale << ": " << c.why;
}

// Each locale entry of a language file chooses that language, written as
// the entry or as a POSIX locale name would write it.
TEST(LangFromLocale, EveryEntryOfTheListChoosesItsLanguage) {
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const auto lang = static_cast<Lang>(i);
        const std::string_view entries = language_info(lang).locales;
        ASSERT_FALSE(entries.empty()) << lang_code(lang);
        std::size_t start = 0;
        while (start < entries.size()) {
            const std::size_t stop = std::min(entries.find(' ', start), entries.size());
            std::string entry(entries.substr(start, stop - start));
            start = stop + 1;
            EXPECT_EQ(lang_from_locale(entry), lang) << entry;
            // The POSIX form: "zh_TW.UTF-8", "sr.UTF-8@latin".
            for (char& c : entry) {
                if (c == '-') c = '_';
            }
            const std::size_t at = std::min(entry.find('@'), entry.size());
            const std::string posix = entry.substr(0, at) + ".UTF-8" + entry.substr(at);
            EXPECT_EQ(lang_from_locale(posix), lang) << posix;
        }
    }
}

TEST(LangFromCode, OnlyExactCodes) {
    const struct {
        const char* code;
        Lang want;
    } cases[] = {
        {"de", Lang::De}, {"zh_cn", Lang::ZhCn}, {"zh_tw", Lang::ZhTw}, {"DE", Lang::En},
        {"nb", Lang::En}, {"zh", Lang::En},      {"zh_TW", Lang::En},   {"zh-tw", Lang::En},
        {"", Lang::En},   {"de ", Lang::En},     {"deu", Lang::En},
    };
    for (const auto& c : cases) EXPECT_EQ(lang_from_code(c.code), c.want) << "'" << c.code << "'";
}

// [SECTION] Filling placeholders

TEST(Fill, EveryOccurrenceZeroFirst) {
    EXPECT_EQ(fill("{0}/{0}", "a"), "a/a");
    EXPECT_EQ(fill("{0} and {1}", "x"), "x and {1}");
    EXPECT_EQ(fill("{1} before {0}", "a", "b"), "b before a");
    EXPECT_EQ(fill("{0}", "{0}"), "{0}");
    // "{1}" is replaced after "{0}", so a first value holding "{1}" is filled too.
    EXPECT_EQ(fill(strings_for(Lang::En).err_requirement_hosts, "lab{1}", "abc"),
              "Invalid host count for 'lababc': abc");
    EXPECT_EQ(fill("{0}", "", ""), "");
}

// [SECTION] Sentences from error values and overlap results

// The scope of an address is worded by the language; English keeps the
// wording the library had.
TEST(ScopeText, EveryKindInTheLanguage) {
    const Strings& en = strings_for(Lang::En);
    const struct {
        AddressScope scope;
        const char* english;
    } cases[] = {
        {Ipv4Scope::Private, "Private (RFC 1918)"},
        {Ipv4Scope::Public, "Public"},
        {Ipv4Scope::Loopback, "Loopback"},
        {Ipv4Scope::LinkLocal, "Link-Local"},
        {Ipv4Scope::Multicast, "Multicast (RFC 1112)"},
        {Ipv4Scope::Reserved, "Experimental/Reserved"},
        {Ipv4Scope::Broadcast, "Broadcast"},
        {Ipv4Scope::ThisNetwork, "This Network"},
        {Ipv4Scope::SharedAddress, "Shared Address (RFC 6598)"},
        {Ipv4Scope::IetfProtocol, "IETF Protocol Assignments"},
        {Ipv4Scope::Documentation, "Documentation (RFC 5737)"},
        {Ipv4Scope::Benchmarking, "Benchmarking (RFC 2544)"},
        {Ipv6Scope::Unspecified, "Unspecified"},
        {Ipv6Scope::Loopback, "Loopback"},
        {Ipv6Scope::Multicast, "Multicast"},
        {Ipv6Scope::LinkLocal, "Link-Local"},
        {Ipv6Scope::UniqueLocal, "Unique Local"},
        {Ipv6Scope::Ipv4Mapped, "IPv4-Mapped"},
        {Ipv6Scope::SixToFour, "6to4"},
        {Ipv6Scope::Teredo, "Teredo"},
        {Ipv6Scope::GlobalUnicast, "Global Unicast"},
        {Ipv6Scope::Reserved, "Reserved"},
    };
    for (const auto& c : cases) EXPECT_STREQ(scope_text(c.scope, en), c.english);
    const Strings& de = strings_for(Lang::De);
    EXPECT_STREQ(scope_text(Ipv4Scope::Private, de), de.scope_private);
    EXPECT_STRNE(de.scope_private, en.scope_private);
    EXPECT_STRNE(de.scope_global_unicast, en.scope_global_unicast);
}

// Counts group their digits as the language does; the window's and
// cidrova-cli's text follow, the files keep commas.
TEST(GroupDigits, AsTheLanguageWrites) {
    const struct {
        Lang lang;
        Count value;
        const char* want;
    } cases[] = {
        {Lang::En, 0, "0"},
        {Lang::En, 999, "999"},
        {Lang::En, 1000000, "1,000,000"},
        {Lang::De, 1000000, "1.000.000"},
        {Lang::Fr, 1000000, "1\u00A0000\u00A0000"},
        {Lang::Ru, 16777214, "16\u00A0777\u00A0214"},
        {Lang::Pl, 65536, "65\u00A0536"},
        {Lang::Ja, 65536, "65,536"},
        {Lang::De, Count::all(), "340.282.366.920.938.463.463.374.607.431.768.211.456"},
    };
    for (const auto& c : cases) EXPECT_EQ(group_digits(c.value, strings_for(c.lang)), c.want) << lang_code(c.lang);
    // One character, a digit never, in every language.
    for (const Lang lang : all_langs()) {
        const std::string_view sep = strings_for(lang).number_group_separator;
        char32_t c = 0;
        EXPECT_EQ(decode_utf8_at(sep, 0, c), sep.size()) << lang_code(lang);
        EXPECT_TRUE(c == ',' || c == '.' || c == 0xA0 || c == '\'' || c == 0x2019) << lang_code(lang);
    }
}

TEST(SubnetErrorDetail, EveryKind) {
    using K = SubnetParseError::Kind;
    const struct {
        SubnetParseError error;
        const char* want;
    } cases[] = {
        {SubnetParseError::of(K::Empty), "empty input"},
        {SubnetParseError::of(K::MissingPrefix), "missing prefix length"},
        {SubnetParseError::of(K::InvalidPrefix), "invalid prefix length"},
        {SubnetParseError::of(K::PrefixOutOfRange), "prefix length out of range"},
        {SubnetParseError::of(Ipv4ParseError::Empty), "IPv4: empty input"},
        {SubnetParseError::of(Ipv4ParseError::InvalidFormat), "IPv4: invalid IPv4 address format"},
        {SubnetParseError::of(Ipv4ParseError::OctetOutOfRange), "IPv4: octet value out of range (0-255)"},
        {SubnetParseError::of(Ipv4ParseError::TooFewOctets), "IPv4: too few octets (expected 4)"},
        {SubnetParseError::of(Ipv4ParseError::TooManyOctets), "IPv4: too many octets (expected 4)"},
        {SubnetParseError::of(Ipv4ParseError::LeadingZeros), "IPv4: leading zeros are not allowed"},
        {SubnetParseError::of(Ipv6ParseError::Empty), "IPv6: empty input"},
        {SubnetParseError::of(Ipv6ParseError::InvalidFormat), "IPv6: invalid IPv6 address format"},
        {SubnetParseError::of(Ipv6ParseError::TooManyGroups), "IPv6: too many groups (expected at most 8)"},
        {SubnetParseError::of(Ipv6ParseError::TooFewGroups), "IPv6: too few groups (expected 8, or use :: for zeros)"},
        {SubnetParseError::of(Ipv6ParseError::GroupOutOfRange), "IPv6: group value out of range (0-FFFF)"},
        {SubnetParseError::of(Ipv6ParseError::MultipleDoubleColon), "IPv6: multiple :: in address"},
        {SubnetParseError::of(Ipv6ParseError::InvalidIpv4Suffix), "IPv6: invalid IPv4 suffix in mixed address"},
        {SubnetParseError::of(Ipv6ParseError::LeadingZeros), "IPv6: leading zeros are not allowed"},
        {SubnetParseError::of(Ipv6ParseError::ZoneIndex), "IPv6: zone indices are not accepted"},
    };
    const Strings& en = strings_for(Lang::En);
    for (const auto& c : cases) EXPECT_EQ(en.subnet_error_detail(c.error), c.want);

    // The family prefix is the same in every language; the rest is translated.
    const Strings& de = strings_for(Lang::De);
    const std::string german = de.subnet_error_detail(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange));
    EXPECT_EQ(german, std::string("IPv4: ") + de.perr_octet_range);
    EXPECT_NE(german, "IPv4: octet value out of range (0-255)");
    EXPECT_EQ(de.subnet_error_detail(SubnetParseError::of(Ipv6ParseError::TooFewGroups)),
              std::string("IPv6: ") + de.perr_too_few_groups);
}

TEST(NotationErrorDetail, EveryKind) {
    using K = NotationError::Kind;
    const struct {
        NotationError error;
        const char* want;
    } cases[] = {
        {NotationError::of(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange)),
         "IPv4: octet value out of range (0-255)"},
        {NotationError::of(SubnetParseError::of(SubnetParseError::Kind::PrefixOutOfRange)),
         "prefix length out of range"},
        {NotationError::invalid_mask(Ipv4ParseError::TooFewOctets), "invalid subnet mask: too few octets (expected 4)"},
        {NotationError::of(K::NonContiguousMask), "non-contiguous subnet mask"},
        {NotationError::of(K::MaskAfterIpv6), "dotted masks are for IPv4 only"},
        {NotationError::of(K::InvalidRangeStart, SubnetParseError::of(Ipv6ParseError::MultipleDoubleColon)),
         "range start: IPv6: multiple :: in address"},
        {NotationError::of(K::InvalidRangeEnd, SubnetParseError::of(SubnetParseError::Kind::Empty)),
         "range end: empty input"},
        {NotationError::of(K::RangeMixedFamilies), "range mixes IPv4 and IPv6"},
        {NotationError::of(K::RangeEndBeforeStart), "range ends before it starts"},
        {NotationError::of(K::RangeNotNetwork), "a range is not a network"},
        {NotationError::of(K::PrefixInRange), "a range joins two addresses, not networks"},
    };
    const Strings& en = strings_for(Lang::En);
    for (const auto& c : cases) EXPECT_EQ(en.notation_error_detail(c.error), c.want);

    // The reasons inside are those of the language, the family prefix not.
    const Strings& ru = strings_for(Lang::Ru);
    EXPECT_EQ(ru.notation_error_detail(
                  NotationError::of(K::InvalidRangeEnd, SubnetParseError::of(Ipv4ParseError::LeadingZeros))),
              fill(ru.perr_range_end, std::string("IPv4: ") + ru.perr_leading_zeros));
    EXPECT_EQ(ru.notation_error_detail(NotationError::invalid_mask(Ipv4ParseError::OctetOutOfRange)),
              fill(ru.perr_invalid_mask, ru.perr_octet_range));
}

TEST(VlsmErrorDetail, EveryKind) {
    const Strings& en = strings_for(Lang::En);
    EXPECT_EQ(en.vlsm_error_detail({VlsmError::Kind::ExceedsCapacity, ""}),
              "requirements exceed parent network capacity");
    EXPECT_EQ(en.vlsm_error_detail({VlsmError::Kind::CannotFit, "Lab"}), "cannot fit requirement 'Lab' in any prefix");
    EXPECT_EQ(en.vlsm_error_detail({VlsmError::Kind::Ipv4Only, ""}), "VLSM is only supported for IPv4");
    const Strings& fr = strings_for(Lang::Fr);
    EXPECT_EQ(fr.vlsm_error_detail({VlsmError::Kind::CannotFit, "Lab"}), fill(fr.verr_cannot_fit, "Lab"));
}

TEST(OverlapDescription, ContainingNetworkNamedFirst) {
    const Subnet wide = *Subnet::parse("10.0.0.0/8");
    const Subnet narrow = *Subnet::parse("10.0.0.0/24");
    const Subnet other = *Subnet::parse("2001:db8::/32");
    const struct {
        OverlapResult result;
        const char* want;
    } cases[] = {
        {{wide, narrow, Relationship::AContainsB}, "10.0.0.0/8 CONTAINS 10.0.0.0/24"},
        {{narrow, wide, Relationship::BContainsA}, "10.0.0.0/8 CONTAINS 10.0.0.0/24"},
        {{wide, wide, Relationship::Identical}, "10.0.0.0/8 and 10.0.0.0/8 are IDENTICAL"},
        {{narrow, other, Relationship::NoOverlap}, "10.0.0.0/24 and 2001:db8::/32 — no overlap"},
    };
    const Strings& en = strings_for(Lang::En);
    for (const auto& c : cases) EXPECT_EQ(en.overlap_description(c.result), c.want);
    const Strings& ja = strings_for(Lang::Ja);
    EXPECT_EQ(ja.overlap_description({narrow, wide, Relationship::BContainsA}),
              fill(ja.overlap_contains, "10.0.0.0/8", "10.0.0.0/24"));
}

}  // namespace
}  // namespace cidrova
