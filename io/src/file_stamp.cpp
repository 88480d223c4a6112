// Stamps of files: size, time and content hash.
#include "io/file_stamp.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/file_io.hpp"

namespace cidrova {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::int64_t modified_ns(const struct stat& st) noexcept {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
}

std::uint64_t content_hash(std::string_view bytes) noexcept {
    constexpr std::uint64_t PRIME = 0x100000001b3u;
    std::uint64_t hash = 0xcbf29ce484222325u;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        hash = (hash ^ word) * PRIME;
    }
    for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * PRIME;
    return hash;
}

std::expected<StampedContent, std::error_code> read_stamped_file(const std::filesystem::path& path,
                                                                 std::size_t max_bytes) {
    // Opened without waiting, so that a named pipe without a writer does not
    // hold the program; it is refused below before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::unexpected(last_error());
    const auto fail = [fd](std::error_code ec) -> std::expected<StampedContent, std::error_code> {
        ::close(fd);
        return std::unexpected(ec);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(last_error());
    if (S_ISDIR(st.st_mode)) return fail(std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(st.st_mode)) return fail(std::make_error_code(std::errc::operation_not_supported));
    auto bytes = read_whole_fd(fd, max_bytes);
    ::close(fd);
    if (!bytes) return std::unexpected(bytes.error());
    StampedContent out;
    // The size of what was read: a file growing meanwhile reads as changed
    // at the next look.
    out.stamp = {bytes->size(), modified_ns(st), content_hash(*bytes)};
    out.bytes = std::move(*bytes);
    return out;
}

std::expected<FileStamp, std::error_code> write_stamped_file(const std::filesystem::path& path,
                                                             std::string_view content) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
        if (!S_ISREG(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::operation_not_supported));
    }
    if (auto written = write_file_atomically(path, content); !written) return std::unexpected(written.error());
    const std::uint64_t hash = content_hash(content);
    // Written, but not to be looked at: the next look finds it changed
    // only if its bytes are others.
    if (::stat(path.c_str(), &st) != 0) return FileStamp{content.size(), 0, hash};
    return FileStamp{static_cast<std::uint64_t>(st.st_size), modified_ns(st), hash};
}

FileLook look_at_file(const std::filesystem::path& path, const FileStamp& known, std::size_t max_bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {FileChange::Missing, known};
        return {FileChange::Same, known};
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size == known.size && modified_ns(st) == known.modified_ns) return {FileChange::Same, known};
    const auto now = read_stamped_file(path, max_bytes);
    if (!now) return {FileChange::Changed, FileStamp{size, modified_ns(st), 0}};
    if (now->stamp.size == known.size && now->stamp.hash == known.hash) return {FileChange::Touched, now->stamp};
    return {FileChange::Changed, now->stamp};
}

}  // namespace cidrova
