// Reading the inputs of the list commands.
#include "input.hpp"

#include "cidrova/text.hpp"
#include "io/file_io.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

std::expected<std::string, Failure> read_list_input(std::string_view name, const Context& ctx) {
    const bool is_stdin = name == STDIN_NAME;
    auto text = is_stdin ? read_whole_fd(ctx.in_fd, NETWORK_LIST_MAX_BYTES)
                         : read_whole_file(std::string(name), NETWORK_LIST_MAX_BYTES);
    const std::string shown = is_stdin ? std::string("standard input") : quoted(name);
    if (!text && text.error() == std::errc::file_too_large) {
        return input_error("cannot read " + shown + ": larger than " + std::to_string(NETWORK_LIST_MAX_BYTES >> 20) +
                           " MiB");
    }
    if (!text) return input_error("cannot read " + shown + ": " + text.error().message());
    // A NUL byte is valid UTF-8, but no text file holds one.
    if (text->find('\0') != std::string::npos || !is_valid_utf8(*text)) {
        return input_error(shown + " is not UTF-8 text");
    }
    return std::move(*text);
}

}  // namespace cidrova::cli
