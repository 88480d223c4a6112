// Autosaved copies of unsaved work in a folder of the cache: the window
// keeps one for a plan while it has unsaved changes. Each copy names the
// process that writes it and the file the work belongs to, and is written
// all or nothing; after a crash the copies of processes no longer running
// are found and offered back, while those of a window still open are left
// to it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace cidrova {

// What a copy holds.
struct RecoveryContent {
    std::optional<std::filesystem::path> original;  // the file the work belongs to; none for a new plan
    std::int64_t pid = 0;                           // the process that wrote it
    std::string content;                            // the work's bytes
};

// A copy's bytes: a header of lines ("CIDROVA RECOVERY 1", "pid N", then
// "path N" and the path's N bytes on a line of their own, or "new"), then
// the content as it is. A path may hold any byte, a line break too.
std::string format_recovery(std::int64_t pid, const std::optional<std::filesystem::path>& original,
                            std::string_view content);
// The copy in `bytes`; nothing when they are no copy (another file, one cut short).
std::optional<RecoveryContent> parse_recovery(std::string bytes);

// A name in `folder` for a copy of this process that no file has yet.
std::filesystem::path new_recovery_path(const std::filesystem::path& folder);

// Writes a copy for this process, creating the folder first.
std::expected<void, std::error_code> write_recovery(const std::filesystem::path& file,
                                                    const std::optional<std::filesystem::path>& original,
                                                    std::string_view content);
// Reads a copy; nothing when the file is missing, unreadable or no copy.
std::optional<RecoveryContent> read_recovery(const std::filesystem::path& file);
// Removes a copy; false when it could not be removed (a missing one is removed).
bool remove_recovery(const std::filesystem::path& file);

// A copy found in the folder.
struct RecoveryFile {
    std::filesystem::path file;
    std::optional<std::filesystem::path> original;
    std::int64_t saved_ns = 0;  // when it was written, in nanoseconds since 1970
};

// The copies in `folder` whose process is no longer running (or is this
// one: called at start-up, before this process wrote any, such a copy is a
// crashed process's whose number came back), newest first.
std::vector<RecoveryFile> orphaned_recoveries(const std::filesystem::path& folder);

// Whether a process of that number is running (a positive number only).
bool process_running(std::int64_t pid) noexcept;

}  // namespace cidrova
