// POSIX file reading and atomic replacement.
#include "io/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace cidrova {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

ssize_t read_some(int fd, char* buf, std::size_t bytes) {
    for (;;) {
        const ssize_t n = ::read(fd, buf, bytes);
        if (n >= 0 || errno != EINTR) return n;
    }
}

std::expected<std::string, std::error_code> read_whole_fd(int fd, std::size_t max_bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::unexpected(last_error());
    if (S_ISDIR(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));

    // Read straight into the string. A regular file gets room for its size
    // and one byte more, so that the read that finds its end needs no more
    // room; files can change while being read, and pipes and /proc files
    // report no size, so the end is where read() says and the room doubles
    // whenever it runs out, up to one byte past the limit.
    constexpr std::size_t FIRST_ROOM = std::size_t{1} << 16;
    const std::size_t most_room = max_bytes < SIZE_MAX ? max_bytes + 1 : SIZE_MAX;
    std::string content;
    if (S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        if (size > max_bytes) return std::unexpected(std::make_error_code(std::errc::file_too_large));
        content.resize(size + 1);
    }
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) content.resize(std::min(std::max(FIRST_ROOM, 2 * content.size()), most_room));
        const ssize_t n = read_some(fd, content.data() + used, content.size() - used);
        if (n < 0) return std::unexpected(last_error());
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        if (used > max_bytes) return std::unexpected(std::make_error_code(std::errc::file_too_large));
    }
    content.resize(used);
    return content;
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path,
                                                            std::size_t max_bytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(last_error());
    return read_whole_fd(fd.get(), max_bytes);
}

std::expected<void, std::error_code> read_lines_fd(int fd, std::size_t max_bytes, LineSink& sink,
                                                   std::size_t block_bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::unexpected(last_error());
    if (S_ISDIR(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    if (S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        if (size > max_bytes) return std::unexpected(std::make_error_code(std::errc::file_too_large));
        sink.size_known(size);
    }

    // buffer[0, used) holds the start of a line not yet handed on, then what
    // the last read brought. A line longer than the buffer doubles it.
    std::size_t room = std::max<std::size_t>(block_bytes, 1);
    auto buffer = std::make_unique_for_overwrite<char[]>(room);
    std::size_t used = 0;
    std::size_t total = 0;
    for (;;) {
        if (used == room) {
            auto larger = std::make_unique_for_overwrite<char[]>(2 * room);
            std::copy(buffer.get(), buffer.get() + used, larger.get());
            buffer = std::move(larger);
            room *= 2;
        }
        const ssize_t n = read_some(fd, buffer.get() + used, room - used);
        if (n < 0) return std::unexpected(last_error());
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        if (total > max_bytes) return std::unexpected(std::make_error_code(std::errc::file_too_large));
        // Whole lines end at the last line feed; only what was just read
        // can hold a new one.
        const std::size_t scanned = used;
        used += static_cast<std::size_t>(n);
        const void* last = ::memrchr(buffer.get() + scanned, '\n', used - scanned);
        if (last == nullptr) continue;
        const std::size_t whole = static_cast<std::size_t>(static_cast<const char*>(last) - buffer.get()) + 1;
        sink.lines(std::string_view(buffer.get(), whole));
        std::copy(buffer.get() + whole, buffer.get() + used, buffer.get());
        used -= whole;
    }
    if (used > 0) sink.lines(std::string_view(buffer.get(), used));
    return {};
}

std::expected<void, std::error_code> read_lines_file(const std::filesystem::path& path, std::size_t max_bytes,
                                                     LineSink& sink, std::size_t block_bytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(last_error());
    return read_lines_fd(fd.get(), max_bytes, sink, block_bytes);
}

std::expected<void, std::error_code> write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

namespace {

// The file a path names through its symbolic links (a relative one read from
// the link's folder), what a write must replace: a link that points at no
// file yet names where the file goes, and stays a link. Nothing for a loop.
std::optional<std::filesystem::path> through_links(const std::filesystem::path& requested) {
    std::filesystem::path path = requested;
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit (ELOOP)
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec)) return path;
        std::filesystem::path to = std::filesystem::read_symlink(path, ec);
        if (ec) return path;
        path = to.is_absolute() ? std::move(to) : path.parent_path() / to;
    }
    return std::nullopt;
}

}  // namespace

std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& requested,
                                                           std::string_view content) {
    // Replace the file a symbolic link points to, not the link itself.
    const auto resolved = through_links(requested);
    if (!resolved) return std::unexpected(std::make_error_code(std::errc::too_many_symbolic_link_levels));
    const std::filesystem::path& path = *resolved;
    // Devices and pipes cannot be replaced by renaming (and must not be): the
    // user asked to write into them, so write directly.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
        // A named pipe that nobody reads would block the open for ever; opened
        // without waiting it fails at once (ENXIO), and with a reader it is
        // switched back to blocking writes.
        Fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() < 0) return std::unexpected(last_error());
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::unexpected(last_error());
        if (auto r = write_all(fd.get(), content); !r) return r;
        if (::close(fd.release()) != 0) return std::unexpected(last_error());
        return {};
    }

    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string hidden_name = ".";
    hidden_name += path.filename().string();
    hidden_name += ".XXXXXX";
    std::string temp = (folder / hidden_name).string();
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) return std::unexpected(last_error());

    const auto fail = [&](std::error_code ec) -> std::expected<void, std::error_code> {
        ::close(fd.release());
        ::unlink(temp.c_str());
        return std::unexpected(ec);
    };

    // mkstemp creates the file 0600; give it the permissions of the file it
    // replaces (a plan kept group-readable stays so), or those a new file of
    // the user's would have.
    if (exists) {
        ::fchmod(fd.get(), st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd.get(), 0666 & ~mask);
    }

    if (auto r = write_all(fd.get(), content); !r) return fail(r.error());
    if (::fsync(fd.get()) != 0) return fail(last_error());
    if (::close(fd.release()) != 0) {
        ::unlink(temp.c_str());
        return std::unexpected(last_error());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const auto ec = last_error();
        ::unlink(temp.c_str());
        return std::unexpected(ec);
    }
    return {};
}

}  // namespace cidrova
