// Reading a list of networks from a file the user picked (Load File on the
// supernet and overlap pages).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cidrova {

// The text of a list file a user picked, or nothing when it is not one: a
// path that is not a regular file (a pipe would block the window waiting for
// a writer, a device could be endless), a file larger than
// NETWORK_LIST_MAX_BYTES, unreadable, not UTF-8, or holding a NUL byte (no
// text file holds one, and the text fields end a text at the first). A
// byte-order mark before the first line is left out.
std::optional<std::string> read_network_list_file(const std::filesystem::path& path);

}  // namespace cidrova
