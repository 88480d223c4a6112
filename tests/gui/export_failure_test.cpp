// The Export button's save flow when the chosen place cannot take the file:
// a full device, a path under a device, a named pipe nobody reads, a disk
// that fills up part-way, a folder that is not there. Each export ends with
// nothing written and nothing left behind, and the status bar says why.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "full_disk.hpp"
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

    const std::string failed = fill(s.status_export_failed, "");
    StatusLine status;
    const auto said = [&] { return status ? status.text(s) : std::string("(nothing)"); };
    for (const fs::path& p : {fs::path("/dev/full"), fs::path("/dev/full/export.csv"), pipe}) {
        answer = p;
        status.clear();
        EXPECT_FALSE(run_export(s, status, table)) << p;
        EXPECT_TRUE(status && status.is_error && said().starts_with(failed)) << p << ": " << said();
    }
    answer = dir / "no-such-folder" / "export.csv";
    EXPECT_FALSE(run_export(s, status, table));
    EXPECT_EQ(said(), fill(s.status_export_failed, s.export_err_no_folder));
    EXPECT_EQ(status.text(strings_for(Lang::De)), fill(strings_for(Lang::De).status_export_failed,
                                                      strings_for(Lang::De).export_err_no_folder))
        << "worded in the language the bar is drawn in";

    // A disk that fills up after 4 KiB (a file-size limit, which binds root too).
    bool written = false;
    {
        const testing::FullDisk disk(4096);
        answer = dir / "export.html";
        status.clear();
        written = run_export(s, status, table);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(said().starts_with(failed)) << said();

    // A file written after a failure takes its message away.
    answer = dir / "written.csv";
    EXPECT_TRUE(run_export(s, status, [](ExportFormat) { return std::string("x"); }));
    EXPECT_FALSE(status);
    fs::remove(dir / "written.csv");

    platform::set_dialog_hook(nullptr);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"pipe.csv"}) << "no export and no temporary file";
}

}  // namespace
}  // namespace cidrova
