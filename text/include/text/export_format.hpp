// The export files: the result tables as CSV (RFC 4180) or as a small
// self-contained HTML page. Pure functions that return the file content; the
// button and the save dialog live with the views. TableWriter writes a table
// in pieces, for lists too long to hold at once (cidrova-cli's, and the Sets
// page's blocks, which exist only one at a time).
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "cidrova/cloud.hpp"
#include "cidrova/overlap.hpp"
#include "cidrova/ranges.hpp"
#include "cidrova/subnet.hpp"
#include "cidrova/vlsm.hpp"
#include "text/strings.hpp"

namespace cidrova {

enum class ExportFormat { Csv, Html };

// HTML for the extensions "html" and "htm" exactly (lower case, as bytes);
// CSV for everything else, including no extension and "HTML".
ExportFormat export_format_for_path(const std::filesystem::path& path);
// The Sets page also exports plain text, one network per line (what
// cidrova-cli prints), for the extension "txt" exactly; every other name
// as export_format_for_path says.
bool is_text_export_path(const std::filesystem::path& path);

// Appends `text` with "&", "<" and ">" escaped ("&amp;", "&lt;", "&gt;"),
// quotes untouched: text between the tags of HTML or XML.
void append_html_escaped(std::string& out, std::string_view text);

// Whether a spreadsheet would run a cell of this text as a formula (or a
// command, in the DDE form "=cmd|..."): it begins with "=", "+", "-", "@", a
// tab or a carriage return. CSV written from typed text puts an apostrophe
// before such a cell, the common way to keep it text.
bool runs_as_formula(std::string_view text) noexcept;

// One table written into `out` a cell at a time, so large tables cost no
// per-row containers: the head (the page's title and style, and the header
// row) when constructed, then the rows, then the tail when finished. `out`
// may be emptied between rows (output written away in blocks).
class TableWriter {
public:
    TableWriter(std::string& out, ExportFormat format, const char* title, std::initializer_list<const char*> headers);

    void begin_row();
    // `free_text` marks the cells of text a user typed or a sentence holds
    // (names, relationships). HTML escapes them: "&" → "&amp;", "<" →
    // "&lt;", ">" → "&gt;", quotes untouched. CSV writes one that begins
    // with "=", "+", "-", "@", a tab or a carriage return after an
    // apostrophe, so that a spreadsheet shows it rather than running it as
    // a formula. Every other value is written as it is. In HTML,
    // `html_prefix` goes before the value inside the cell.
    void cell(std::string_view value, bool free_text = false, std::string_view html_prefix = {});
    void end_row();
    // Writes the tail; nothing may follow.
    void finish();

private:
    void csv_field(std::string_view v, bool free_text = false);

    std::string* out_;
    ExportFormat format_;
    bool first_cell_ = true;
};

// The calculator's subnet table: #, Network, First Host, Last Host,
// Broadcast (IPv4 only), Hosts (grouped with commas).
std::string export_subnet_table(std::span<const Subnet> subnets, bool is_v4, const Strings& s, ExportFormat f,
                                CloudProvider cloud = CloudProvider::None);
// The same table in pieces: its head, then a row per subnet (index from 0).
// In a cloud, the host columns count after the provider's reservations.
TableWriter begin_subnet_table(std::string& out, bool is_v4, const Strings& s, ExportFormat f);
void add_subnet_row(TableWriter& table, std::size_t index, const Subnet& subnet,
                    CloudProvider cloud = CloudProvider::None);
// The VLSM allocations: Name, Required, Network, Prefix, Usable, Waste.
std::string export_vlsm_allocations(const VlsmResult& result, const Strings& s, ExportFormat f);
// The summary routes: #, Summary Route, Total Addresses (plain digits).
std::string export_summary_routes(std::span<const Subnet> routes, const Strings& s, ExportFormat f);
// The same table in pieces: its head, then a row per route (index from 0).
TableWriter begin_summary_table(std::string& out, const Strings& s, ExportFormat f);
void add_summary_row(TableWriter& table, std::size_t index, const Subnet& route);
// The overlap pairs: Network A, Network B, and the relationship sentence.
std::string export_overlap_results(std::span<const OverlapResult> results, const Strings& s, ExportFormat f);
// The same table in pieces: its head, then rows as the pairs come.
TableWriter begin_overlap_table(std::string& out, const Strings& s, ExportFormat f);
void add_overlap_rows(TableWriter& table, std::span<const OverlapResult> results, const Strings& s);

// The networks of an address set (the Sets page's result, cidrova-cli's
// set commands), a row at a time: #, Network, First Address, Last Address,
// Total Addresses (plain digits; an IPv6 /0 counts 2^128).
TableWriter begin_set_table(std::string& out, const Strings& s, ExportFormat f);
void add_set_row(TableWriter& table, u128 number, const Subnet& network);
// Merged address ranges (cidrova-cli summarise --ranges): #, First Address,
// Last Address, Total Addresses.
TableWriter begin_range_table(std::string& out, const Strings& s, ExportFormat f);
void add_range_row(TableWriter& table, u128 number, const AddressRange& range);
// Reverse-DNS zones (cidrova-cli reverse): Network, Reverse Zone.
TableWriter begin_reverse_zone_table(std::string& out, const Strings& s, ExportFormat f);
void add_reverse_zone_row(TableWriter& table, const Subnet& network, std::string_view zone);

// Why a file could not be written, in the language: "the disk is full", "no
// permission to write there", "the folder does not exist", or that it could
// not be written.
const char* write_failure_reason(std::error_code error, const Strings& s) noexcept;
// The status line's sentence for an export that could not be written, in
// the language: "Export failed: the disk is full".
std::string export_failure_text(std::error_code error, const Strings& s);

// Writes an address of a family into buf (at least 40 bytes): IPv4 dotted,
// IPv6 compressed; returns its length.
std::size_t write_address(Family family, u128 address, char* buf) noexcept;

}  // namespace cidrova
