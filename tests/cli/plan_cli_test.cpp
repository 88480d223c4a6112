// cidrova-cli plan add end to end, on files of its own: the first free /N
// is what the set commands find free, the file changes by that one row and
// nothing else, keeps its permissions, and is left as it was, with no
// temporary file beside it, whenever the add is refused or cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/file_io.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

namespace cidrova {
namespace {

namespace fs = std::filesystem;

using testing::file_text;
using testing::Outcome;

// The spreadsheet of a European office: semicolons, a byte-order mark, CRLF,
// the address and the mask in two columns, a note with a line break.
const std::string SPREADSHEET =
    "\xEF\xBB\xBF"
    "Site;Subnet;Mask;VLAN;Name;Notes\r\n"
    "Berlin;10.20.0.0;255.255.0.0;;Campus;\r\n"
    "Berlin;10.20.0.0;255.255.255.0;10;Servers;\"Rack A1\r\nRack A2\"\r\n"
    "Berlin;10.20.1.0;255.255.255.192;20;Printers;\r\n"
    "Berlin;10.20.4.0;255.255.252.0;30;Clients;\r\n"
    "Lab;192.168.50.0;255.255.255.0;;Lab;\r\n";

class PlanCli : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = dir_ / "scratch";
        fs::create_directory(dir_ / "plans");
        fs::create_directory(scratch_);
        plan_ = dir_ / "plans" / "plan.csv";
        write(plan_, SPREADSHEET);
    }

    static void write(const fs::path& path, std::string_view text) {
        ASSERT_TRUE(write_file_atomically(path, text)) << path;
    }
    Outcome run(std::vector<std::string> args) {
        const fs::path input = scratch_ / "stdin";
        write(input, "");
        return testing::run_program(std::move(args), dir_ / "plans", input, scratch_);
    }
    // The files of the plans folder: no temporary one may stay behind.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_ / "plans")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    const testing::TempDir folder_{"plan-test"};
    const fs::path dir_ = folder_.path();
    fs::path scratch_;
    fs::path plan_;
};

TEST_F(PlanCli, AddTakesTheFirstFreeBlockAndChangesOnlyItsRow) {
    ::chmod(plan_.c_str(), 0640);
    const Outcome added = run({"plan", "add", "plan.csv", "--under", "Campus", "--prefix", "26", "--name", "Cameras",
                               "--vlan", "40", "--site", "Berlin"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, "");

    // The free /26s the set commands find in the campus, given its blocks.
    const Outcome free = run({"free", "10.20.0.0/16", "10.20.0.0/24", "10.20.1.0/26", "10.20.4.0/22", "--prefix",
                              "26", "--first"});
    ASSERT_EQ(free.status, 0) << free.err;
    EXPECT_EQ(added.out, free.out);
    EXPECT_EQ(added.out, "10.20.1.64/26\n");

    EXPECT_EQ(file_text(plan_),
              "\xEF\xBB\xBF"
              "Site;Subnet;Mask;VLAN;Name;Notes\r\n"
              "Berlin;10.20.0.0;255.255.0.0;;Campus;\r\n"
              "Berlin;10.20.0.0;255.255.255.0;10;Servers;\"Rack A1\r\nRack A2\"\r\n"
              "Berlin;10.20.1.0;255.255.255.192;20;Printers;\r\n"
              "Berlin;10.20.4.0;255.255.252.0;30;Clients;\r\n"
              "Berlin;10.20.1.64;255.255.255.192;40;Cameras;\r\n"
              "Lab;192.168.50.0;255.255.255.0;;Lab;\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(plan_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
    EXPECT_EQ(files(), std::vector<std::string>{"plan.csv"});

    // The next add takes the next block; the check of the result is clean.
    const Outcome next = run({"plan", "add", "plan.csv", "--under", "10.20.0.0/16", "--prefix", "26", "--name", "More"});
    EXPECT_EQ(next.out, "10.20.1.128/26\n");
    const Outcome check = run({"plan", "check", "plan.csv"});
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(PlanCli, ARefusedAddLeavesTheFileAsItWas) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"plan", "add", "plan.csv", "--under", "Campus", "--network", "10.20.0.0/24", "--name", "x"}, 1},
        {{"plan", "add", "plan.csv", "--under", "Campus", "--network", "10.21.0.0/24", "--name", "x"}, 1},
        {{"plan", "add", "plan.csv", "--under", "Nowhere", "--prefix", "24", "--name", "x"}, 1},
        {{"plan", "add", "plan.csv", "--under", "Campus", "--prefix", "15", "--name", "x"}, 1},
        {{"plan", "add", "plan.csv", "--under", "Campus", "--prefix", "24", "--name", "x", "--vlan", "0"}, 2},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(file_text(plan_), SPREADSHEET);
    }
    EXPECT_EQ(files(), std::vector<std::string>{"plan.csv"});

    // A file that is no plan is never rewritten.
    write(plan_, "prefix,name\n10.0.0.0/8,\"open\n");
    const Outcome o = run({"plan", "add", "plan.csv", "--network", "10.1.0.0/16", "--name", "x"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "plan.csv:2:12: a quoted field is never closed\n");
    EXPECT_EQ(file_text(plan_), "prefix,name\n10.0.0.0/8,\"open\n");
}

TEST_F(PlanCli, AddThatCannotWriteLeavesNothingBehind) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    fs::permissions(dir_ / "plans", fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome o = run({"plan", "add", "plan.csv", "--under", "Campus", "--prefix", "24", "--name", "x"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot write 'plan.csv'"), std::string::npos) << o.err;
    EXPECT_EQ(file_text(plan_), SPREADSHEET);
    fs::permissions(dir_ / "plans", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(files(), std::vector<std::string>{"plan.csv"});
}

TEST_F(PlanCli, AddToAFileThatDoesNotExistStartsAPlan) {
    const Outcome root = run({"plan", "add", "new.csv", "--network", "10.0.0.0/8", "--name", "Corp", "--status",
                              "container"});
    ASSERT_EQ(root.status, 0) << root.err;
    const Outcome child = run({"plan", "add", "new.csv", "--under", "Corp", "--prefix", "16", "--name", "Berlin",
                               "--description", "=cmd, not a formula"});
    ASSERT_EQ(child.status, 0) << child.err;
    // The user's own file keeps the user's text; exports neutralise it.
    EXPECT_EQ(file_text(dir_ / "plans" / "new.csv"),
              "prefix,name,status,vlan,site,role,description,tags\n"
              "10.0.0.0/8,Corp,container,,,,,\n"
              "10.0.0.0/16,Berlin,,,,,\"=cmd, not a formula\",\n");
    const Outcome netbox = run({"plan", "export", "new.csv", "--to", "netbox"});
    EXPECT_EQ(netbox.out,
              "prefix,status,vrf,tenant,vlan_site,vlan,role,description,tags\n"
              "10.0.0.0/8,container,,,,,,,\n"
              "10.0.0.0/16,active,,,,,,\"'=cmd, not a formula\",\n");
}

TEST_F(PlanCli, CheckExitStatus) {
    write(dir_ / "plans" / "warn.csv", "prefix\n10.0.0.0/30\n10.0.0.0/31\n10.0.0.2/31\n");  // full
    write(dir_ / "plans" / "error.csv", "prefix\n10.0.0.0/8\n10.0.0.0/8\n");
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"plan", "check", "plan.csv"}, 0},
        {{"plan", "check", "warn.csv"}, 0},
        {{"plan", "check", "warn.csv", "--strict"}, 1},
        {{"plan", "check", "warn.csv", "--strict", "--ignore", "over-utilised"}, 0},
        {{"plan", "check", "error.csv"}, 1},
        {{"plan", "check", "error.csv", "--ignore", "duplicate-network"}, 0},
        {{"plan", "check", "plan.csv", "missing.csv"}, 2},
        {{"plan", "check", "error.csv", "missing.csv"}, 2},
        {{"plan", "check"}, 2},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += " " + a;
        EXPECT_EQ(run(c.args).status, c.status) << what;
    }
}

}  // namespace
}  // namespace cidrova
