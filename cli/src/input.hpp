// The inputs of the list commands: a file named on the command line, or
// standard input for "-", read a block at a time.
#pragma once

#include <string>
#include <string_view>

#include "cli.hpp"
#include "io/file_io.hpp"
#include "text/list_reader.hpp"

namespace cidrova::cli {

// The name standard input goes by on the command line.
inline constexpr std::string_view STDIN_NAME = "-";

// How errors name an input: "standard input" for "-", a file's name quoted.
std::string input_name(std::string_view name);

// Reads a file, or standard input for "-", to its end a block at a time
// into `sink` (read_lines_fd). An input that cannot be read or is larger
// than NETWORK_LIST_MAX_BYTES (an endless source stops there) is an input
// error that names it. Whether what was read is text, and its first invalid
// line, are the sink's to tell: its ListReader keeps them.
Result read_list_input(std::string_view name, const Context& ctx, LineSink& sink);

// What the reader of an input found: an input that is not text (a NUL byte
// is valid UTF-8, but no text file holds one), or its first invalid line,
// named by the input and its number ("used.txt:12: Invalid network …").
Result check_list(std::string_view name, const ListReader<EntryParse>& reader, const Context& ctx);

}  // namespace cidrova::cli
