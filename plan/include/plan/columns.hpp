// The columns a plan reads: which column of a CSV file holds the networks
// and which hold the other known fields, found by their header's words. The
// words are those spreadsheets, NetBox and phpIPAM use, in English and in
// the 33 interface languages (Subnetz, Réseau, Подсеть, 子网, …), compared
// without case, blanks and punctuation ("VLAN ID", "vlan_id" and "Vlan-Id"
// are one word). Every other column is kept as it is and read by nobody.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cidrova {

// The fields a plan knows. `Network` holds a CIDR, or an address whose
// prefix length or dotted mask stands in the `Mask` column beside it.
enum class PlanColumn : std::uint8_t {
    Network,
    Mask,
    Name,
    Description,
    Vlan,
    Status,
    Site,
    Role,
    Tags,
    Tenant,
    Gateway,
    Vrf,
};
inline constexpr std::size_t PLAN_COLUMN_COUNT = 12;

// The header a new plan gives a field: NetBox's import names where NetBox
// has the field ("prefix", "vlan", …).
std::string_view plan_column_name(PlanColumn column) noexcept;

// The columns of a new plan, in order.
inline constexpr PlanColumn NEW_PLAN_COLUMNS[] = {
    PlanColumn::Network, PlanColumn::Name, PlanColumn::Status,      PlanColumn::Vlan,
    PlanColumn::Site,    PlanColumn::Role, PlanColumn::Description, PlanColumn::Tags,
};

// A header without case (Latin, Greek, Cyrillic and Vietnamese letters
// lowered), blanks and ASCII punctuation: the form the words are compared in.
std::string normalise_header(std::string_view header);

// What a header names, and how plainly: rank 0 for the field's own words
// ("Subnet", "Description"), 1 for words that may mean it ("Address",
// "Comments"), so that a file with both reads the plain one.
struct HeaderMeaning {
    PlanColumn column;
    std::uint8_t rank;
    friend bool operator==(const HeaderMeaning&, const HeaderMeaning&) = default;
};
std::optional<HeaderMeaning> header_meaning(std::string_view header);

// Which column (from 0) holds each field, if any.
struct ColumnLayout {
    std::array<std::optional<std::size_t>, PLAN_COLUMN_COUNT> index{};

    std::optional<std::size_t> of(PlanColumn c) const noexcept { return index[static_cast<std::size_t>(c)]; }
    void set(PlanColumn c, std::optional<std::size_t> i) noexcept { index[static_cast<std::size_t>(c)] = i; }
    friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};

// The layout of a header row, given the values of some rows below it: a
// network column whose cells hold CIDRs wins over one holding bare
// addresses; a column of prefix lengths ("24", "/24") or dotted masks under
// a network word ("Prefix" beside "Network") is the mask column. Of two
// columns naming one field the plainer word wins, then the first.
ColumnLayout choose_columns(std::span<const std::string> headers, std::span<const std::vector<std::string>> samples);

// Two header cells that name the same thing ("Name" twice): the later one
// is kept but not read.
struct RepeatedColumn {
    std::size_t column;  // the later one
    std::size_t first;   // the one read
};
std::vector<RepeatedColumn> repeated_columns(std::span<const std::string> headers);

// The delimiters a plan file may use: comma, semicolon (what spreadsheets
// write where the comma is the decimal mark), tab and the vertical bar.
inline constexpr char PLAN_DELIMITERS[] = {',', ';', '\t', '|'};

// The delimiter of a file and the line (from 0, among its first lines) of
// its header: the first line that, split by one of the delimiters, names a
// network column; of the delimiters that find it there, the one giving the
// most fields. Nothing when no such line comes early in the file.
struct CsvLayout {
    char delimiter;
    std::size_t header_line;
};
inline constexpr std::size_t HEADER_SEARCH_LINES = 32;
std::optional<CsvLayout> detect_csv_layout(std::string_view text);

}  // namespace cidrova
