// The calculator's detail rows for addresses as they are used in the field:
// what an IPv6 address carries, a cloud's reservations, nibble boundaries.
#pragma once

#include <string>
#include <vector>

#include "text/calculator.hpp"

namespace cidrova {

// A count with the language's unit word; languages without unit words
// (those whose nouns change with the number) show the bare count.
std::string with_unit(std::string count, const char* unit);

// "Cloud:" and a row per reserved address; where a cloud reserves IPv6
// addresses, the usable hosts and the first and last of them before those.
// Nothing without a cloud.
void append_cloud_rows(std::vector<DetailRow>& rows, const CalcResult& r, const Strings& s);

// The IPv4 addresses, MAC and derived addresses the typed IPv6 address
// carries, each only where it applies.
void append_carried_rows(std::vector<DetailRow>& rows, const CalcResult& r, const Strings& s);

// "0x8000", or with the cone bit "0x8000 (cone NAT)" in the language.
std::string teredo_flags_text(const TeredoAddress& t, const Strings& s);

// Whether an IPv6 prefix is on a nibble boundary, the nearest ones if not,
// and the prefix a subnet count was rounded up from.
DetailRow nibble_row(const CalcResult& r, const Strings& s);

}  // namespace cidrova
