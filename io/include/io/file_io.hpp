// Whole-file reading and all-or-nothing writing: a failed write never leaves
// half a file behind, and the old file stays as it was.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace cidrova {

// Everything an open file descriptor gives until its end: a file, a pipe,
// a terminal. Fails with file_too_large when that is more than max_bytes
// (an endless source stops there), with is_a_directory for a folder, and
// with the system's error otherwise.
std::expected<std::string, std::error_code> read_whole_fd(int fd, std::size_t max_bytes = SIZE_MAX);

// The whole content of a file, read as read_whole_fd reads.
std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path,
                                                            std::size_t max_bytes = SIZE_MAX);

// Writes `content` to a temporary file in the same folder and renames it over
// `path`. On any failure the temporary file is removed and `path` is untouched.
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::string_view content);

}  // namespace cidrova
