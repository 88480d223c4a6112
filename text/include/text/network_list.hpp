// Lists of networks typed or loaded one per line, as the supernet and
// overlap pages and cidrova-cli read them: lines split at LF (a CR before the
// LF belongs to the break), trimmed of white space, blank lines skipped.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace cidrova
