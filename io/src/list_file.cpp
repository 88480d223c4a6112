// Reading a list file.
#include "io/list_file.hpp"

#include "io/file_io.hpp"
#include "text/list_reader.hpp"
#include "text/network_list.hpp"

namespace cidrova {

std::optional<std::string> read_network_list_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto content = read_whole_file(path, NETWORK_LIST_MAX_BYTES);
    if (!content || !is_list_text(*content)) return std::nullopt;
    // The mark a Windows editor writes first is no part of the list, and a
    // field would draw it as a box.
    if (content->starts_with(BYTE_ORDER_MARK)) content->erase(0, BYTE_ORDER_MARK.size());
    return std::move(*content);
}

}  // namespace cidrova
