// Reading a list file.
#include "io/list_file.hpp"

#include "cidrova/text.hpp"
#include "io/file_io.hpp"
#include "text/network_list.hpp"

namespace cidrova {

std::optional<std::string> read_network_list_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto content = read_whole_file(path, NETWORK_LIST_MAX_BYTES);
    if (!content || content->find('\0') != std::string::npos || !is_valid_utf8(*content)) return std::nullopt;
    return std::move(*content);
}

}  // namespace cidrova
