// Lists of networks typed or loaded one per line, as the supernet, overlap
// and sets pages and cidrova-cli read them: lines split at LF (a CR before
// the LF belongs to the break), trimmed of white space, blank lines skipped.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cidrova/notation.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/subnet.hpp"
#include "cidrova/text.hpp"

namespace cidrova {

// Calls fn(trimmed_line) for every non-blank line, in order. fn returns
// false to stop early.
template <typename Fn>
void for_each_network_line(std::string_view text, Fn&& fn) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_white_space(text.substr(start, end - start));
        if (!line.empty() && !fn(line)) return;
        start = end + 1;
    }
}

// The first line that did not parse, trimmed, with its error.
struct NetworkLineError {
    std::string line;
    SubnetParseError error;
};

// Every non-blank line parsed in order; the first invalid line is the error.
std::expected<std::vector<Subnet>, NetworkLineError> parse_network_list(std::string_view text);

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

// [SECTION] Reading a list in slices

// Lists up to this size are analysed in the window's frame in which they
// change. A longer one (a 50 MB file: 3.4 million lines take 1.2 s to parse
// here, most of it spent faulting in fresh memory) is parsed a slice per
// frame, so the window keeps answering; its result arrives a few frames
// later.
inline constexpr std::size_t STAGED_LIST_BYTES = std::size_t{8} << 20;
inline constexpr std::size_t LIST_SLICE_BYTES = std::size_t{4} << 20;

// The lines of a list read so far.
struct ListParse {
    std::size_t offset = 0;        // where the next slice starts
    std::size_t lines = 0;         // non-blank lines read
    std::vector<Subnet> networks;  // those that parsed, in order
    // The first line that did not, as an error text quotes it, and why.
    std::optional<std::pair<std::string, SubnetParseError>> invalid;
    bool done = false;
};

// Where a slice of about `bytes` from `offset` ends: at the end of the line
// it ends in, or at the end of the text. Slices of one text read in turn
// cover it exactly, whole lines each.
std::size_t slice_end(std::string_view text, std::size_t offset, std::size_t bytes) noexcept;

// Reads whole lines of `text` from parse.offset: `bytes` of them (to the
// end of the line they end in) or all that are left. With `stop_at_invalid`
// the first invalid line ends the reading.
void parse_slice(std::string_view text, ListParse& parse, std::size_t bytes, bool stop_at_invalid);

// [SECTION] Reading a list of a set operation

// The lines of a set list read so far: each line a network in any notation
// of parse_set_entry (a CIDR, a bare address, an address and a dotted mask,
// a range "FIRST-LAST"), its addresses added to `builder`. The first line
// that does not parse ends the reading.
struct SetListParse {
    std::size_t offset = 0;  // where the next slice starts
    std::size_t lines = 0;   // non-blank lines read
    AddressSetBuilder builder;
    // The first line that did not parse, as an error text quotes it, and why.
    std::optional<std::pair<std::string, NotationError>> invalid;
    bool done = false;
};

// Reads whole lines of `text` from parse.offset, as parse_slice reads them.
void parse_set_slice(std::string_view text, SetListParse& parse, std::size_t bytes);

}  // namespace cidrova
