// The export files: the four result tables as CSV (RFC 4180) or as a small
// self-contained HTML page. Pure functions that return the file content; the
// button and the save dialog live with the views.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "cidrova/overlap.hpp"
#include "cidrova/subnet.hpp"
#include "cidrova/vlsm.hpp"
#include "text/strings.hpp"

namespace cidrova {

enum class ExportFormat { Csv, Html };

// HTML for the extensions "html" and "htm" exactly (lower case, as bytes);
// CSV for everything else, including no extension and "HTML".
ExportFormat export_format_for_path(const std::filesystem::path& path);

// "&" → "&amp;", then "<" → "&lt;", then ">" → "&gt;"; quotes untouched.
std::string html_escape(std::string_view text);
// Appends the page's fixed <style> element, one line per rule.
void push_html_style(std::string& buffer);

// The calculator's subnet table: #, Network, First Host, Last Host,
// Broadcast (IPv4 only), Hosts (grouped with commas).
std::string export_subnet_table(std::span<const Subnet> subnets, bool is_v4, const Strings& s, ExportFormat f);
// The VLSM allocations: Name, Required, Network, Prefix, Usable, Waste.
std::string export_vlsm_allocations(const VlsmResult& result, const Strings& s, ExportFormat f);
// The summary routes: #, Summary Route, Total Addresses (plain digits).
std::string export_summary_routes(std::span<const Subnet> routes, const Strings& s, ExportFormat f);
// The overlap pairs: Network A, Network B, and the relationship sentence.
std::string export_overlap_results(std::span<const OverlapResult> results, const Strings& s, ExportFormat f);

}  // namespace cidrova
