// The settings file and the export writer against hostile surroundings:
// named pipes and devices where a file should be, a home folder that does
// not exist or cannot, a full disk, a folder that cannot be written. Nothing
// may hang or crash, and no half-written or temporary file may be left.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "full_disk.hpp"
#include "io/file_io.hpp"
#include "io/list_file.hpp"
#include "io/settings.hpp"
#include "temp_dir.hpp"

namespace cidrova {
namespace {

namespace fs = std::filesystem;

class HostileFiles : public ::testing::Test {
protected:
    fs::path fifo(const char* name) {
        const fs::path p = dir_ / name;
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p;
    }
    // Every entry of a folder, to show that nothing was left behind.
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    const testing::TempDir scratch_{"hostile-files"};
    const fs::path dir_ = scratch_.path();
};

// What stands where cidrova.ini should be: each gives the defaults at once.
TEST_F(HostileFiles, SettingsThatAreNotAFileGiveDefaults) {
    const fs::path pipe = fifo("pipe.ini");  // reading it would wait for a writer for ever
    const fs::path zero = dir_ / "zero.ini";
    fs::create_symlink("/dev/zero", zero);  // a device that never ends
    const fs::path link_to_pipe = dir_ / "link.ini";
    fs::create_symlink(pipe, link_to_pipe);
    for (const fs::path& p : {pipe, zero, link_to_pipe, fs::path("/dev/full"), fs::path("/dev/null")}) {
        const StoredChoices c = load_choices(p);
        EXPECT_FALSE(c.found) << p;
        EXPECT_EQ(c.theme, "") << p;
    }
    // The same on saving: left alone, not written into.
    EXPECT_FALSE(save_settings_file(pipe, "theme=Light"));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_FALSE(save_settings_file("/dev/full", "theme=Light"));
    EXPECT_FALSE(save_settings_file(dir_, "theme=Light")) << "a folder";
}

// A failed export leaves nothing: no file, no temporary file, and an older
// file of that name as it was.
// A list file loaded into a page's field: its text, without the byte-order
// mark a Windows editor puts before the first line (an invisible character
// the field would draw as a box); nothing for what is not a text file.
TEST_F(HostileFiles, ListFileLoadedIntoAField) {
    const struct {
        std::string content;
        std::optional<std::string> text;
        const char* why;
    } cases[] = {
        {"10.0.0.0/8\r\n", "10.0.0.0/8\r\n", "as it is"},
        {"\uFEFF10.0.0.0/8\n", "10.0.0.0/8\n", "the byte-order mark dropped"},
        {"10.0.0.0/8\n\uFEFF", "10.0.0.0/8\n\uFEFF", "only at the start"},
        {std::string("10.0.0.0/8\0\n", 12), std::nullopt, "a NUL byte: no text"},
        {"R\xE9seau\n", std::nullopt, "not UTF-8"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write_file_atomically(dir_ / "list.txt", c.content));
        EXPECT_EQ(read_network_list_file(dir_ / "list.txt"), c.text) << c.why;
    }
    EXPECT_EQ(read_network_list_file(dir_), std::nullopt) << "a folder";
}

TEST_F(HostileFiles, FailedExportLeavesNothingBehind) {
    const std::string table(100'000, 'x');
    EXPECT_EQ(write_file_atomically("/dev/full", table).error(), std::errc::no_space_on_device);
    EXPECT_FALSE(write_file_atomically("/dev/full/export.csv", table).has_value());
    EXPECT_EQ(write_file_atomically(dir_, table).error(), std::errc::is_a_directory);

    const fs::path old_file = dir_ / "old.csv";
    ASSERT_TRUE(write_file_atomically(old_file, "a,b\n").has_value());
    {
        const testing::FullDisk full(4096);
        EXPECT_FALSE(write_file_atomically(dir_ / "new.csv", table).has_value());
        EXPECT_FALSE(write_file_atomically(old_file, table).has_value());
    }
    EXPECT_EQ(read_whole_file(old_file).value(), "a,b\n");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"old.csv"});
}

// A file saved through a symbolic link is the file the link points to; the
// link stays a link. One that points nowhere is written where it points, or
// refused when that folder is not there, and never replaced by a file.
TEST_F(HostileFiles, LinksAreWrittenThroughNeverReplaced) {
    const fs::path target = dir_ / "plan.csv";
    ASSERT_TRUE(write_file_atomically(target, "old\n").has_value());
    struct Case {
        const char* link;
        fs::path points_to;
        bool written;
        const char* why;
    } cases[] = {
        {"to-file.csv", target, true, "a link to a file: the file is replaced"},
        {"to-new.csv", dir_ / "new.csv", true, "a link to a file not yet there: it is made"},
        {"to-missing-folder.csv", dir_ / "no-such-folder" / "x.csv", false, "a link into a missing folder: refused"},
        {"chain.csv", dir_ / "to-file.csv", true, "a link to a link to a file"},
    };
    for (const Case& c : cases) fs::create_symlink(c.points_to, dir_ / c.link);
    for (const Case& c : cases) {
        const fs::path link = dir_ / c.link;
        const std::string content = std::string("through ") + c.link + "\n";
        EXPECT_EQ(write_file_atomically(link, content).has_value(), c.written) << c.why;
        EXPECT_TRUE(fs::is_symlink(link)) << c.why << ": the link stays";
        EXPECT_EQ(fs::read_symlink(link), c.points_to) << c.why;
        if (c.written) {
            EXPECT_EQ(read_whole_file(link).value_or(""), content) << c.why;
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder")) << "no folder made";
}

TEST_F(HostileFiles, ExportIntoAFolderThatCannotBeWritten) {
    // A folder without write permission; root writes there all the same, so
    // then a folder of the kernel's that nobody can create files in.
    fs::path folder = dir_ / "read-only";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(folder.c_str(), W_OK) == 0) folder = "/sys/kernel";
    if (::access(folder.c_str(), F_OK) != 0) GTEST_SKIP() << "no folder here refuses new files";
    const auto before = entries(folder);
    EXPECT_FALSE(write_file_atomically(folder / "export.csv", "a,b\n").has_value());
    EXPECT_EQ(entries(folder), before);
}

TEST_F(HostileFiles, ExportIntoANamedPipe) {
    // Nobody reads it: refused at once instead of waiting for a reader.
    const fs::path pipe = fifo("export.csv");
    EXPECT_EQ(write_file_atomically(pipe, "a,b\n").error(), std::errc::no_such_device_or_address);

    // Someone reads it: the table goes through, written as to any device.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(write_file_atomically(pipe, "a,b\n").has_value());
    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 4);
    EXPECT_EQ(std::string_view(buf, 4), "a,b\n");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

}  // namespace
}  // namespace cidrova
