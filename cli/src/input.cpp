// Reading the inputs of the list commands.
#include "input.hpp"

#include "cidrova/text.hpp"
#include "text/network_list.hpp"

namespace cidrova::cli {

namespace {

constexpr std::string_view STDIN_DESCRIPTION = "standard input";

}  // namespace

std::string input_name(std::string_view name) {
    return name == STDIN_NAME ? std::string(STDIN_DESCRIPTION) : quoted(name);
}

Result check_list(std::string_view name, const ListReader<EntryParse>& reader, const Context& ctx) {
    if (!reader.is_text()) return input_error(input_name(name) + " is not UTF-8 text");
    if (const auto& bad = reader.invalid()) {
        return sentence(invalid_line_text(*bad, ctx.strings, name == STDIN_NAME ? STDIN_DESCRIPTION : name));
    }
    return {};
}

Result read_list_input(std::string_view name, const Context& ctx, LineSink& sink) {
    const auto read = name == STDIN_NAME ? read_lines_fd(ctx.in_fd, NETWORK_LIST_MAX_BYTES, sink)
                                         : read_lines_file(std::string(name), NETWORK_LIST_MAX_BYTES, sink);
    if (!read && read.error() == std::errc::file_too_large) {
        return input_error("cannot read " + input_name(name) + ": larger than " +
                           std::to_string(NETWORK_LIST_MAX_BYTES >> 20) + " MiB");
    }
    if (!read) return input_error("cannot read " + input_name(name) + ": " + read.error().message());
    return {};
}

}  // namespace cidrova::cli
