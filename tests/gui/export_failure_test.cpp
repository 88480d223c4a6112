// The Export button's save flow when the chosen place cannot take the file:
// a full device, a path under a device, a named pipe nobody reads, a disk
// that fills up part-way. Each export ends silently with nothing written and
// nothing left behind.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "platform/platform.hpp"
#include "temp_dir.hpp"
#include "widgets/export.hpp"

namespace cidrova {
namespace {

namespace fs = std::filesystem;

TEST(ExportFailure, NothingWrittenNothingLeft) {
    const testing::TempDir scratch("export-failure");
    const fs::path& dir = scratch.path();
    const fs::path pipe = dir / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    std::optional<fs::path> answer;
    platform::set_dialog_hook([&](platform::DialogKind, std::span<const platform::FileFilter>, const std::string&) {
        return answer;
    });
    const auto table = [](ExportFormat) { return std::string(100'000, 'x'); };
    const Strings& s = strings_for(Lang::En);

    for (const fs::path& p : {fs::path("/dev/full"), fs::path("/dev/full/export.csv"), pipe}) {
        answer = p;
        EXPECT_FALSE(run_export(s, table)) << p;
    }

    // A disk that fills up after 4 KiB (a file-size limit, which binds root too).
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    answer = dir / "export.html";
    const bool written = run_export(s, table);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);

    platform::set_dialog_hook(nullptr);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"pipe.csv"}) << "no export and no temporary file";
}

}  // namespace
}  // namespace cidrova
