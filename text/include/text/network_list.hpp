// Lists of networks typed or loaded one per line, as the supernet, overlap
// and sets pages and cidrova-cli read them (list_reader.hpp): lines split at
// LF (a CR before the LF belongs to the break), trimmed of white space,
// blank lines skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cidrova/text.hpp"

namespace cidrova {

// The largest list file or standard input read whole: ten times a full
// routing table, and far below what would exhaust memory. Endless sources
// (/dev/zero, `yes`) stop here with an error.
inline constexpr std::size_t NETWORK_LIST_MAX_BYTES = std::size_t{256} << 20;

// A line as an error message quotes it: characters that show nothing or
// reorder the text around them (controls, bidirectional marks, the byte-order
// mark, white space other than the plain space) written as <U+XXXX>, bytes
// that are not UTF-8 as <0xXX>, and no more than DISPLAYED_LINE_CHARS
// characters, longer lines ending in "…". The message then shows what is
// really in the line, at a length a terminal or a window can show.
inline constexpr std::size_t DISPLAYED_LINE_CHARS = 64;
std::string displayed_line(std::string_view line);

}  // namespace cidrova
