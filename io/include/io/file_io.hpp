// Whole-file reading and all-or-nothing writing: a failed write never leaves
// half a file behind, and the old file stays as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace cidrova {

// read(2), gone on with after a signal interrupts it: what read returns
// otherwise (the bytes read, 0 at the end, -1 with errno set).
ssize_t read_some(int fd, char* buf, std::size_t bytes);

// Everything an open file descriptor gives until its end: a file, a pipe,
// a terminal. Fails with file_too_large when that is more than max_bytes
// (an endless source stops there), with is_a_directory for a folder, and
// with the system's error otherwise.
std::expected<std::string, std::error_code> read_whole_fd(int fd, std::size_t max_bytes = SIZE_MAX);

// The whole content of a file, read as read_whole_fd reads.
std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path,
                                                            std::size_t max_bytes = SIZE_MAX);

// Where read_lines_fd hands what it reads.
class LineSink {
public:
    // A regular file's size, before any line: an upper bound of what
    // follows, for reserving room.
    virtual void size_known(std::size_t bytes) { static_cast<void>(bytes); }
    // The next whole lines: a piece ending just after a line feed, or the
    // last piece of the input.
    virtual void lines(std::string_view text) = 0;

protected:
    LineSink() = default;
    LineSink(const LineSink&) = default;
    LineSink& operator=(const LineSink&) = default;
    ~LineSink() = default;
};

// The size of the blocks read_lines_fd reads: small enough to stay in the
// processor's cache between the read and the parsing of its lines.
inline constexpr std::size_t LINE_BLOCK_BYTES = std::size_t{256} << 10;

// Reads an open file descriptor to its end a block of `block_bytes` at a
// time and hands the text on in pieces of whole lines, so a list of any
// length is parsed in a buffer of one block (one that holds its longest
// line). Fails as read_whole_fd fails, even after lines were handed on:
// file_too_large past max_bytes, is_a_directory for a folder, the system's
// error otherwise.
std::expected<void, std::error_code> read_lines_fd(int fd, std::size_t max_bytes, LineSink& sink,
                                                   std::size_t block_bytes = LINE_BLOCK_BYTES);

// The same for a file by name.
std::expected<void, std::error_code> read_lines_file(const std::filesystem::path& path, std::size_t max_bytes,
                                                     LineSink& sink, std::size_t block_bytes = LINE_BLOCK_BYTES);

// Writes all of `content` to an open file descriptor, going on after
// interrupted and partial writes; the first error stops it.
std::expected<void, std::error_code> write_all(int fd, std::string_view content);

// Writes `content` to a temporary file in the same folder and renames it over
// `path`, keeping the permissions of the file it replaces. On any failure the
// temporary file is removed and `path` is untouched.
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::string_view content);

}  // namespace cidrova
