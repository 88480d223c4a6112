// Autosaved copies of unsaved work: their format, writing, finding them again.
#include "io/recovery.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cidrova/text.hpp"
#include "io/file_io.hpp"
#include "io/file_stamp.hpp"

namespace cidrova {

namespace {

constexpr std::string_view MAGIC = "CIDROVA RECOVERY 1\n";
constexpr std::string_view PREFIX = "plan-";
constexpr std::string_view SUFFIX = ".recovery";
// A header is this long at most: the path is the only long part.
constexpr std::size_t HEADER_MAX = 64 * 1024;

// "KEY N\n" at `at`: N, and `at` moved past the line.
std::optional<std::uint64_t> number_line(std::string_view bytes, std::size_t& at, std::string_view key) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = bytes.substr(at, end - at);
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') return std::nullopt;
    const auto n = parse_u64_decimal(line.substr(key.size() + 1));
    if (n) at = end + 1;
    return n;
}

// The header of a copy: its process, its original and where the content starts.
struct Header {
    std::int64_t pid = 0;
    std::optional<std::filesystem::path> original;
    std::size_t content_at = 0;
};

std::optional<Header> parse_header(std::string_view bytes) {
    if (!bytes.starts_with(MAGIC)) return std::nullopt;
    std::size_t at = MAGIC.size();
    const auto pid = number_line(bytes, at, "pid");
    if (!pid || *pid > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    Header h;
    h.pid = static_cast<std::int64_t>(*pid);
    if (bytes.substr(at).starts_with("new\n")) {
        h.content_at = at + 4;
        return h;
    }
    const auto length = number_line(bytes, at, "path");
    if (!length || *length > bytes.size() - at || bytes.size() - at - *length < 1) return std::nullopt;
    const auto n = static_cast<std::size_t>(*length);
    if (bytes[at + n] != '\n') return std::nullopt;
    h.original = std::filesystem::path(std::string(bytes.substr(at, n)));
    h.content_at = at + n + 1;
    return h;
}

// The first bytes of a regular file, up to `max`, and when it was written.
struct Head {
    std::string bytes;
    std::int64_t modified_ns = 0;
};

std::optional<Head> read_head(const std::filesystem::path& file, std::size_t max) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Head out{std::string(max, '\0'), modified_ns(st)};
    std::size_t used = 0;
    while (used < max) {
        const ssize_t n = read_some(fd, out.bytes.data() + used, max - used);
        if (n <= 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(used);
    return out;
}

bool is_copy_name(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.size() > PREFIX.size() + SUFFIX.size() && name.starts_with(PREFIX) && name.ends_with(SUFFIX);
}

}  // namespace

std::string format_recovery(std::int64_t pid, const std::optional<std::filesystem::path>& original,
                            std::string_view content) {
    std::string out(MAGIC);
    out += "pid ";
    out += std::to_string(pid);
    out += '\n';
    if (original) {
        const std::string& path = original->native();
        out += "path ";
        out += std::to_string(path.size());
        out += '\n';
        out += path;
        out += '\n';
    } else {
        out += "new\n";
    }
    out.reserve(out.size() + content.size());
    out += content;
    return out;
}

std::optional<RecoveryContent> parse_recovery(std::string bytes) {
    const auto header = parse_header(bytes);
    if (!header) return std::nullopt;
    RecoveryContent out;
    out.pid = header->pid;
    out.original = header->original;
    bytes.erase(0, header->content_at);
    out.content = std::move(bytes);
    return out;
}

std::filesystem::path new_recovery_path(const std::filesystem::path& folder) {
    const std::string pid = std::to_string(::getpid());
    for (unsigned k = 1;; ++k) {
        auto path = folder / (std::string(PREFIX) + pid + "-" + std::to_string(k) + std::string(SUFFIX));
        std::error_code ec;
        // A folder that cannot be looked into: writing will say why.
        if (!std::filesystem::exists(path, ec) || ec) return path;
    }
}

std::expected<void, std::error_code> write_recovery(const std::filesystem::path& file,
                                                    const std::optional<std::filesystem::path>& original,
                                                    std::string_view content) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // An error there is not final (the folder may exist); the write says.
    return write_file_atomically(file, format_recovery(::getpid(), original, content));
}

std::optional<RecoveryContent> read_recovery(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto bytes = read_whole_file(file);
    if (!bytes) return std::nullopt;
    return parse_recovery(std::move(*bytes));
}

bool remove_recovery(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return !ec;
}

bool process_running(std::int64_t pid) noexcept {
    if (pid <= 0 || pid > INT32_MAX) return false;
    // Signal 0 checks without sending; EPERM is a process of another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::vector<RecoveryFile> orphaned_recoveries(const std::filesystem::path& folder) {
    std::vector<RecoveryFile> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return out;
    const std::int64_t self = ::getpid();
    for (const auto& entry : it) {
        if (!is_copy_name(entry.path())) continue;
        const auto head = read_head(entry.path(), HEADER_MAX);
        if (!head) continue;
        const auto header = parse_header(head->bytes);
        if (!header || (header->pid != self && process_running(header->pid))) continue;
        out.push_back({entry.path(), header->original, head->modified_ns});
    }
    std::sort(out.begin(), out.end(), [](const RecoveryFile& a, const RecoveryFile& b) {
        return a.saved_ns != b.saved_ns ? a.saved_ns > b.saved_ns : a.file < b.file;
    });
    return out;
}

}  // namespace cidrova
