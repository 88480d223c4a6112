// What a file was when a program read or wrote it (its size, modification
// time and a hash of its bytes), so that a change made on disk by another
// program is noticed, and a file only touched (a new time, the same bytes)
// is not taken for one. Reading goes through one descriptor that is checked
// to be a regular file first: a named pipe would block the window waiting
// for a writer, and the stamp is that of the very bytes read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

struct stat;

namespace cidrova {

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // the modification time, in nanoseconds since 1970
    std::uint64_t hash = 0;        // content_hash of the bytes

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A stat(2) result's modification time, in nanoseconds since 1970.
std::int64_t modified_ns(const struct stat& st) noexcept;

// FNV-1a taken over 8-byte words (the rest byte by byte): a change of one
// word always changes it, and a plan of 100,000 rows hashes in a few
// milliseconds. For noticing changes, not against someone forging a file.
std::uint64_t content_hash(std::string_view bytes) noexcept;

struct StampedContent {
    std::string bytes;
    FileStamp stamp;
};

// A regular file's bytes and their stamp. Fails with no_such_file_or_directory
// and the system's other errors, is_a_directory for a folder,
// operation_not_supported for anything else that is no regular file (a pipe,
// a device), and file_too_large past max_bytes.
std::expected<StampedContent, std::error_code> read_stamped_file(const std::filesystem::path& path,
                                                                 std::size_t max_bytes);

// Replaces a regular file (or makes a new one) with `content`, all or
// nothing (write_file_atomically), and gives the stamp of what is there
// then. Anything else in the way is refused and left alone: is_a_directory
// for a folder, operation_not_supported for a pipe or a device.
std::expected<FileStamp, std::error_code> write_stamped_file(const std::filesystem::path& path,
                                                             std::string_view content);

// What became of a file since its stamp was taken.
enum class FileChange : std::uint8_t {
    Same,     // size and time as they were (or the file cannot be looked at)
    Touched,  // a new time, the same bytes
    Changed,  // other bytes
    Missing,  // no file there any more
};

struct FileLook {
    FileChange change = FileChange::Same;
    FileStamp stamp;  // the file as it is now (for Touched and Changed)
};

// Compares a file with its stamp: a stat, and only when size or time differ
// the bytes are read (up to max_bytes) and hashed. A file larger than that,
// or unreadable, with a new size or time counts as changed.
FileLook look_at_file(const std::filesystem::path& path, const FileStamp& known, std::size_t max_bytes);

}  // namespace cidrova
