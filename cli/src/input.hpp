// The inputs of the list commands: a file named on the command line, or
// standard input for "-", read whole and checked to be text.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "cli.hpp"

namespace cidrova::cli {

// The name standard input goes by on the command line.
inline constexpr std::string_view STDIN_NAME = "-";

// The whole text of a file, or of standard input for "-". An input that
// cannot be read, is larger than NETWORK_LIST_MAX_BYTES (an endless source
// stops there), is not UTF-8 or holds a NUL byte is an input error that
// names it.
std::expected<std::string, Failure> read_list_input(std::string_view name, const Context& ctx);

}  // namespace cidrova::cli
