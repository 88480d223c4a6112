// The Plan page's model with real files in a scratch folder: a plan opened
// and saved unchanged is the same file, one edit changes one line, a change
// by another program is noticed and a touch is not, the autosave of a window
// that crashed is found and offered back, the unsaved-changes prompt on
// every path, the recent list, blocks of other pages added where they
// belong, and the table's lines with collapsing, selection and findings.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "full_disk.hpp"
#include "io/file_io.hpp"
#include "io/recovery.hpp"
#include "io/settings.hpp"
#include "model/plan_page.hpp"
#include "temp_dir.hpp"

namespace cidrova::testing {
namespace {

namespace fs = std::filesystem;
using K = PlanRequest::Kind;

const Strings& EN = strings_for(Lang::En);

// A scratch folder, removed with what is in it.
class PlanFiles : public ::testing::Test {
protected:
    // A file of the folder, and the folders it is in.
    fs::path write(const std::string& name, std::string_view content) const {
        fs::create_directories((dir_ / name).parent_path());
        return dir_.write(name, content);
    }
    std::string read(const fs::path& p) const {
        const auto content = read_whole_file(p);
        return content ? *content : std::string("<missing>");
    }
    // Sets a file's modification time, so that a change within one clock
    // tick still shows.
    static void set_time(const fs::path& p, long seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }
    // A page with its autosave in the scratch folder.
    PlanPage page() const {
        PlanPage p;
        p.autosave.folder = dir_ / "cache" / std::string(plan_page::RECOVERY_FOLDER);
        return p;
    }
    // `file` opened into `p`, its 10.0.1.0/24 renamed `name`: a plan with an
    // edit unsaved (call it in ASSERT_NO_FATAL_FAILURE).
    void open_renamed(PlanPage& p, const fs::path& file, const char* name) const;
    std::vector<fs::path> copies() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ / "cache" / "recovery", ec)) out.push_back(e.path());
        return out;
    }
    TempDir dir_{"plan-page"};
};

const std::string PLAN =
    "prefix,name,status,vlan\n"
    "10.0.0.0/16,Campus,container,\n"
    "10.0.1.0/24,Servers,active,10\n"
    "10.0.2.0/24,Clients,active,20\n"
    "10.1.0.0/16,Branch,container,\n";

// PLAN with a row after the last row of the campus's subtree.
std::string in_campus(const std::string& row) {
    std::string out = PLAN;
    out.insert(out.find("10.1.0.0/16"), row);
    return out;
}

// The line numbers at which two texts differ.
std::vector<std::size_t> differing_lines(const std::string& a, const std::string& b) {
    std::istringstream x(a);
    std::istringstream y(b);
    std::vector<std::size_t> out;
    std::string la;
    std::string lb;
    for (std::size_t n = 1;; ++n) {
        const bool ga = static_cast<bool>(std::getline(x, la));
        const bool gb = static_cast<bool>(std::getline(y, lb));
        if (!ga && !gb) break;
        if (ga != gb || la != lb) out.push_back(n);
    }
    return out;
}

// The line of the table showing a network's block.
std::size_t line_of(const PlanPage& p, const char* network) {
    const Subnet want = *Subnet::parse(network);
    for (std::size_t i = 0; i < p.view.lines.size(); ++i) {
        const PlanLine& l = p.view.lines[i];
        if (l.kind == PlanLine::Kind::Block && p.doc.plan.network(l.node) == want) return i;
    }
    ADD_FAILURE() << "no line for " << network;
    return 0;
}

void select(PlanPage& p, const char* network) { plan_page::select_line(p, line_of(p, network)); }

void PlanFiles::open_renamed(PlanPage& p, const fs::path& file, const char* name) const {
    ASSERT_TRUE(plan_page::open(p, file, EN));
    select(p, "10.0.1.0/24");
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, name, EN));
}

// The networks of the visible lines, free space marked.
std::vector<std::string> shown(const PlanPage& p) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < p.view.visible.size(); ++r) {
        const PlanLine& l = plan_page::visible_line(p, r);
        out.push_back(std::string(l.depth * 2u, ' ') +
                      (l.kind == PlanLine::Kind::Free ? "free " + l.free.cidr() : p.doc.plan.network(l.node).cidr()));
    }
    return out;
}

// [SECTION] Files

TEST_F(PlanFiles, SavedUnchangedIsTheSameFileAndOneEditOneLine) {
    const struct {
        const char* name;
        std::string bytes;
        const char* block;  // the block renamed
        std::size_t line;   // the line that changes
    } cases[] = {
        {"plain.csv", PLAN, "10.0.1.0/24", 3},
        {"european.csv",
         "\xEF\xBB\xBFSite;Subnet;Mask;VLAN;Name;Status;Notes\r\n"
         "Berlin;10.20.0.0;255.255.0.0;;Campus Berlin;container;Main site\r\n"
         "Berlin;10.20.1.0;255.255.255.0;10;Servers;active;\"Rack A1\r\nRack A2\"\r\n"
         "Berlin;10.20.2.0;255.255.255.0;20;Clients;active;\r\n",
         "10.20.2.0/24", 5},
        {"quoted.csv", "\"prefix\",\"name\"\n\"10.0.0.0/8\",\"A\"\n\"10.1.0.0/16\",\"B\"", "10.1.0.0/16", 3},
        {"preamble.csv", "Address plan of HQ\n\nprefix,name\n10.0.0.0/8,Corp\n", "10.0.0.0/8", 4},
    };
    for (const auto& c : cases) {
        const fs::path file = write(c.name, c.bytes);
        PlanPage p = page();
        ASSERT_TRUE(plan_page::open(p, file, EN)) << c.name << ": " << p.error.value_or("");
        EXPECT_FALSE(plan_page::unsaved(p)) << c.name;
        EXPECT_EQ(plan_page::title(p, EN), c.name);
        ASSERT_TRUE(plan_page::save(p, EN)) << c.name;
        EXPECT_EQ(read(file), c.bytes) << c.name << ": saved unchanged, byte for byte";

        select(p, c.block);
        ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "Renamed", EN)) << c.name;
        EXPECT_TRUE(plan_page::unsaved(p));
        EXPECT_EQ(plan_page::title(p, EN), std::string("*") + c.name);
        ASSERT_TRUE(plan_page::save(p, EN)) << c.name;
        EXPECT_FALSE(plan_page::unsaved(p));
        const std::string after = read(file);
        EXPECT_EQ(differing_lines(c.bytes, after), std::vector<std::size_t>{c.line}) << c.name << ":\n" << after;
        EXPECT_EQ(after.starts_with("\xEF\xBB\xBF"), c.bytes.starts_with("\xEF\xBB\xBF")) << c.name;
    }
}

TEST_F(PlanFiles, FilesThatOpenNotLeaveThePlanThere) {
    write("folder/inside.csv", PLAN);
    ASSERT_EQ(::mkfifo((dir_ / "pipe.csv").c_str(), 0600), 0);
    const struct {
        std::string name;
        std::string bytes;  // empty: not written
        std::string error;
    } cases[] = {
        {"missing.csv", "", "Cannot open missing.csv: the file does not exist"},
        {"folder", "", "Cannot open folder: not a regular file"},
        {"pipe.csv", "", "Cannot open pipe.csv: not a regular file"},
        {"latin1.csv", "prefix,name\n10.0.0.0/8,Caf\xE9\n", "Cannot open latin1.csv:2:15: not UTF-8 text (save it as CSV UTF-8)"},
        {"quote.csv", "prefix,name\n10.0.0.0/8,\"open\n", "Cannot open quote.csv:2:12: a quoted field is never closed"},
        {"fruit.csv", "fruit,count\napple,3\n",
         "Cannot open fruit.csv:1: no column of networks: the header needs one such as prefix, network, subnet or CIDR"},
    };
    PlanPage p = page();
    const fs::path good = write("good.csv", PLAN);
    ASSERT_TRUE(plan_page::open(p, good, EN));
    select(p, "10.0.1.0/24");
    for (const auto& c : cases) {
        if (!c.bytes.empty()) write(c.name, c.bytes);
        const auto r = plan_page::open(p, dir_ / c.name, EN);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.doc.path, good) << c.name << ": the plan there stays";
        EXPECT_EQ(p.doc.plan.save(), PLAN) << c.name;
        ASSERT_TRUE(p.view.selection) << c.name << ": and its selection";
    }
}

TEST_F(PlanFiles, FailedSavesSayWhyAndLeaveTheFile) {
    const fs::path file = write("plan.csv", PLAN);
    PlanPage p = page();
    ASSERT_NO_FATAL_FAILURE(open_renamed(p, file, "Renamed"));

    // Into a folder, and into a folder that is not there.
    fs::create_directories(dir_ / "sub.csv");
    EXPECT_EQ(plan_page::save_as(p, dir_ / "sub.csv", EN).error(), "Cannot save sub.csv: not a regular file");
    EXPECT_EQ(plan_page::save_as(p, dir_ / "gone" / "x.csv", EN).error(), "Cannot save x.csv: the folder does not exist");
    // Into a named pipe nobody reads: refused at once, not waited on.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.csv").c_str(), 0600), 0);
    EXPECT_EQ(plan_page::save_as(p, dir_ / "pipe.csv", EN).error(), "Cannot save pipe.csv: not a regular file");
    fs::remove(dir_ / "pipe.csv");
    EXPECT_EQ(p.doc.path, file) << "the plan still belongs to its file";

    // The disk full part-way (a file-size limit, for root too).
    PlanResult full;
    {
        const FullDisk disk(16);
        ASSERT_TRUE(disk.ok());
        full = plan_page::save(p, EN);
    }
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error(), "Cannot save plan.csv: the file could not be written");
    EXPECT_EQ(read(file), PLAN) << "the old file whole";
    EXPECT_TRUE(plan_page::unsaved(p));

    // Bytes that would not read back as this plan are not written.
    p.doc.plan.set_cell(0, 0, "Colour");
    EXPECT_EQ(plan_page::save(p, EN).error(),
              "Cannot save plan.csv: the new text would not read back as the same plan; the file was left as it was");
    EXPECT_EQ(read(file), PLAN);
    std::error_code ec;
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(dir_.path(), ec)) entries.push_back(e.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"plan.csv", "sub.csv"})) << "no temporary file left";
}

// In a browser a save may fail after the program wrote its copy: the page
// could not write the user's file. The plan is unsaved again, and says why.
TEST_F(PlanFiles, ASaveThatDidNotReachTheFileCountsUnsavedAgain) {
    const fs::path file = write("plan.csv", PLAN);
    PlanPage p = page();
    ASSERT_NO_FATAL_FAILURE(open_renamed(p, file, "Renamed"));
    ASSERT_TRUE(plan_page::save(p, EN));
    ASSERT_FALSE(plan_page::unsaved(p));

    plan_page::file_not_written(p, dir_ / "other.csv", EN);
    EXPECT_FALSE(plan_page::unsaved(p)) << "another file's failure is not this plan's";
    EXPECT_FALSE(p.error);

    plan_page::file_not_written(p, file, EN);
    EXPECT_TRUE(plan_page::unsaved(p));
    EXPECT_EQ(plan_page::title(p, EN), "*plan.csv");
    EXPECT_EQ(p.error, std::string("Cannot save plan.csv: the browser did not write the file (no permission, or no "
                                   "file chosen); the changes are kept here"));
    plan_page::autosave(p, 10.0);
    EXPECT_EQ(copies().size(), 1u) << "autosaved, as any unsaved plan";
    EXPECT_EQ(plan_page::request(p, {K::New, {}}, EN), PlanNext::None);
    EXPECT_TRUE(plan_page::asking(p)) << "asked about before it is dropped";
    EXPECT_EQ(plan_page::answer(p, PlanAnswer::Cancel, EN), PlanNext::None);

    ASSERT_TRUE(plan_page::save(p, EN));
    EXPECT_FALSE(plan_page::unsaved(p)) << "saved again";
    EXPECT_FALSE(p.error);

    PlanPage untitled = page();
    plan_page::file_not_written(untitled, file, EN);
    EXPECT_FALSE(plan_page::unsaved(untitled)) << "a plan without a file has none that failed";
}

TEST_F(PlanFiles, AChangeOnDiskIsNoticedATouchIsNot) {
    const fs::path file = write("plan.csv", PLAN);
    set_time(file, 1000000);
    PlanPage p = page();
    ASSERT_TRUE(plan_page::open(p, file, EN));
    plan_page::check_disk(p, 10.0);
    EXPECT_FALSE(p.disk.asking);

    // Touched: a new time, the same bytes.
    set_time(file, 1000100);
    plan_page::check_disk(p, 10.5);
    EXPECT_FALSE(p.disk.asking);
    plan_page::check_disk(p, 11.0);
    EXPECT_FALSE(p.disk.asking) << "looked, found the same bytes";
    EXPECT_EQ(p.doc.stamp->modified_ns, std::int64_t{1000100} * 1000000000) << "and took the new time";

    // Other bytes of the same size and a new time: looked at no sooner than a second after the last look.
    std::string other = PLAN;
    other.replace(other.find("Servers"), 7, "Storage");
    write("plan.csv", other);
    set_time(file, 1000200);
    plan_page::check_disk(p, 11.5);
    EXPECT_FALSE(p.disk.asking) << "half a second after the last look";
    plan_page::check_disk(p, 12.0);
    ASSERT_TRUE(p.disk.asking);
    EXPECT_EQ(plan_page::disk_question(p, EN), "plan.csv was changed by another program. Reload it?");

    // Kept: the window's plan counts as unsaved, and the same change is not asked again.
    ASSERT_TRUE(plan_page::answer_disk(p, false, EN));
    EXPECT_TRUE(plan_page::unsaved(p));
    plan_page::check_disk(p, 20.0);
    EXPECT_FALSE(p.disk.asking);

    // Changed again, with edits in the window: the question says they go.
    select(p, "10.0.2.0/24");
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Vlan, "30", EN));
    write("plan.csv", PLAN + "10.2.0.0/16,New,,\n");
    plan_page::check_disk(p, 30.0);
    ASSERT_TRUE(p.disk.asking);
    EXPECT_EQ(plan_page::disk_question(p, EN),
              "plan.csv was changed by another program. Reload it and lose the changes made here?");
    ASSERT_TRUE(plan_page::answer_disk(p, true, EN));
    EXPECT_EQ(p.doc.plan.save(), PLAN + "10.2.0.0/16,New,,\n");
    EXPECT_FALSE(plan_page::unsaved(p));
    EXPECT_EQ(p.view.selection->block.network, *Subnet::parse("10.0.2.0/24")) << "the selection outlives the reload";

    // A save of our own is no change on disk.
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Vlan, "40", EN));
    ASSERT_TRUE(plan_page::save(p, EN));
    plan_page::check_disk(p, 40.0);
    EXPECT_FALSE(p.disk.asking);
}

// [SECTION] Autosave and recovery

TEST_F(PlanFiles, AutosaveThrottledAndRemovedOnSave) {
    const fs::path file = write("plan.csv", PLAN);
    PlanPage p = page();
    ASSERT_TRUE(plan_page::open(p, file, EN));
    plan_page::autosave(p, 0.0);
    EXPECT_TRUE(copies().empty()) << "nothing unsaved, nothing written";

    select(p, "10.0.1.0/24");
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "One", EN));
    plan_page::autosave(p, 100.0);
    ASSERT_EQ(copies().size(), 1u);
    const fs::path copy = copies().front();
    auto held = read_recovery(copy);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->original, file) << "the copy names the file the work belongs to";
    EXPECT_EQ(held->content, p.doc.plan.save());
    EXPECT_EQ(held->pid, ::getpid());

    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "Two", EN));
    plan_page::autosave(p, 102.0);
    EXPECT_NE(read_recovery(copy)->content, p.doc.plan.save()) << "two seconds after the last write: not yet";
    plan_page::autosave(p, 105.0);
    EXPECT_EQ(read_recovery(copy)->content, p.doc.plan.save()) << "five seconds after it";
    EXPECT_EQ(copies().size(), 1u) << "one copy, rewritten";

    ASSERT_TRUE(plan_page::save(p, EN));
    EXPECT_TRUE(copies().empty()) << "saved: the copy goes";

    // Undone back to the file: nothing unsaved, the copy goes too.
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "Three", EN));
    plan_page::autosave(p, 200.0);
    EXPECT_EQ(copies().size(), 1u);
    ASSERT_TRUE(plan_page::undo(p));
    plan_page::autosave(p, 200.1);
    EXPECT_TRUE(copies().empty());

    // New drops the copy of the plan it replaces.
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "Four", EN));
    plan_page::autosave(p, 300.0);
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(plan_page::request(p, {K::New, {}}, EN), PlanNext::None);
    ASSERT_TRUE(plan_page::asking(p));
    EXPECT_EQ(plan_page::answer(p, PlanAnswer::Discard, EN), PlanNext::None);
    EXPECT_TRUE(copies().empty());
}

TEST_F(PlanFiles, AnAutosaveLeftByACrashIsOfferedBack) {
    const fs::path file = write("hq.csv", PLAN);
    std::string unsaved_bytes;
    {
        // The window that crashes: it edits, autosaves, and never closes.
        PlanPage crashed = page();
        ASSERT_TRUE(plan_page::open(crashed, file, EN));
        select(crashed, "10.0.1.0/24");
        ASSERT_TRUE(plan_page::add_next_free(crashed, "26", "Cameras", EN));
        plan_page::autosave(crashed, 0.0);
        unsaved_bytes = crashed.doc.plan.save();
    }
    ASSERT_EQ(copies().size(), 1u);
    const fs::path copy = copies().front();

    PlanPage p = page();
    plan_page::find_recoveries(p);
    ASSERT_EQ(p.recoveries.size(), 1u);
    EXPECT_EQ(p.recoveries.front().original, file);
    EXPECT_EQ(plan_page::recovery_question(p, EN),
              "hq.csv had unsaved changes when Cidrova closed unexpectedly. Restore them?");
    EXPECT_EQ(plan_page::request(p, {K::Restore, {}}, EN), PlanNext::None);
    EXPECT_TRUE(p.recoveries.empty());
    EXPECT_EQ(p.doc.plan.save(), unsaved_bytes);
    EXPECT_EQ(p.doc.path, file) << "Save writes where the work belongs";
    EXPECT_TRUE(plan_page::unsaved(p));
    EXPECT_EQ(plan_page::title(p, EN), "*hq.csv");
    EXPECT_EQ(read(file), PLAN) << "the file itself untouched until saved";
    ASSERT_EQ(copies(), std::vector<fs::path>{copy}) << "the copy is this window's now";
    EXPECT_EQ(read_recovery(copy)->pid, ::getpid());
    ASSERT_TRUE(plan_page::save(p, EN));
    EXPECT_EQ(read(file), unsaved_bytes);
    EXPECT_TRUE(copies().empty());

    // A copy of a plan never saved, offered and discarded.
    ASSERT_TRUE(write_recovery(p.autosave.folder.value() / "plan-1-1.recovery", std::nullopt, PLAN));
    // A live window's copy (process 1 runs as long as the system) is left to it.
    const std::string live = format_recovery(1, file, PLAN);
    write("cache/recovery/plan-live-1.recovery", live);
    // One of a process that has ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    write("cache/recovery/plan-ended-1.recovery", format_recovery(child, std::nullopt, PLAN));
    // Not copies at all.
    write("cache/recovery/plan-broken-1.recovery", "CIDROVA RECOVERY 1\npid 12\npath 99\nshort");
    write("cache/recovery/notes.txt", "plan");

    PlanPage q = page();
    plan_page::find_recoveries(q);
    std::vector<std::string> names;
    for (const RecoveryFile& r : q.recoveries) names.push_back(r.file.filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plan-1-1.recovery", "plan-ended-1.recovery"}));
    EXPECT_EQ(plan_page::recovery_question(q, EN),
              "Untitled had unsaved changes when Cidrova closed unexpectedly. Restore them?");
    const fs::path first = q.recoveries.front().file;
    plan_page::discard_recovery(q);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(q.recoveries.size(), 1u);
    EXPECT_TRUE(fs::exists(dir_ / "cache/recovery/plan-live-1.recovery"));
}

TEST(RecoveryFormat, ReadsBackWhatItWritesAndNothingElse) {
    const std::string odd_path = "/home/a b/new\nline.csv";
    for (const std::optional<fs::path>& original : {std::optional<fs::path>(), std::optional<fs::path>(odd_path)}) {
        const std::string bytes = format_recovery(42, original, "prefix\n10.0.0.0/8\n");
        const auto back = parse_recovery(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pid, 42);
        EXPECT_EQ(back->original, original);
        EXPECT_EQ(back->content, "prefix\n10.0.0.0/8\n");
        // Cut anywhere in the header, it is no copy.
        const std::size_t header = bytes.size() - back->content.size();
        for (std::size_t cut = 0; cut < header; ++cut) {
            EXPECT_FALSE(parse_recovery(bytes.substr(0, cut))) << cut;
        }
    }
    EXPECT_FALSE(parse_recovery("prefix\n10.0.0.0/8\n")) << "a plan is no copy";
    EXPECT_FALSE(parse_recovery("CIDROVA RECOVERY 1\npid x\nnew\n"));
    EXPECT_FALSE(parse_recovery("CIDROVA RECOVERY 1\npid 1\npath 3\nabcd"));
}

// [SECTION] The unsaved-changes prompt

TEST_F(PlanFiles, ThePromptOnEveryPath) {
    const fs::path other = write("other.csv", "prefix,name\n192.168.0.0/16,Other\n");
    struct Step {
        enum Kind { Ask, Answer, SaveDialog } kind;
        PlanRequest request;        // Ask
        PlanAnswer answer{};        // Answer
        std::optional<std::string> chosen;  // SaveDialog: a file name in the folder, or cancelled
        PlanNext next;
    };
    struct Case {
        const char* why;
        bool with_file;     // the plan belongs to plan.csv (else a new plan)
        bool edited;
        std::vector<Step> steps;
        bool still_unsaved;
        const char* shown;  // the first block of the plan in the window afterwards
        std::optional<std::string> saved;  // a file that holds the edit afterwards
    };
    const PlanRequest open_other{K::OpenFile, other};
    const Case cases[] = {
        {"nothing unsaved: New at once", true, false, {{Step::Ask, {K::New, {}}, {}, {}, PlanNext::None}}, false, "", {}},
        {"nothing unsaved: the open dialog at once", true, false,
         {{Step::Ask, {K::Open, {}}, {}, {}, PlanNext::ChooseOpenPath}}, false, "10.0.0.0/16", {}},
        {"nothing unsaved: closes", true, false, {{Step::Ask, {K::Close, {}}, {}, {}, PlanNext::Close}}, false,
         "10.0.0.0/16", {}},
        {"Cancel keeps everything", true, true,
         {{Step::Ask, {K::Close, {}}, {}, {}, PlanNext::None}, {Step::Answer, {}, PlanAnswer::Cancel, {}, PlanNext::None}},
         true, "10.0.0.0/16", {}},
        {"Discard closes", true, true,
         {{Step::Ask, {K::Close, {}}, {}, {}, PlanNext::None}, {Step::Answer, {}, PlanAnswer::Discard, {}, PlanNext::Close}},
         true, "10.0.0.0/16", {}},
        {"Save writes, then closes", true, true,
         {{Step::Ask, {K::Close, {}}, {}, {}, PlanNext::None}, {Step::Answer, {}, PlanAnswer::Save, {}, PlanNext::Close}},
         false, "10.0.0.0/16", "plan.csv"},
        {"Save of a new plan asks for a name first", false, true,
         {{Step::Ask, {K::Close, {}}, {}, {}, PlanNext::None},
          {Step::Answer, {}, PlanAnswer::Save, {}, PlanNext::ChooseSavePath},
          {Step::SaveDialog, {}, {}, "named", PlanNext::Close}},
         false, "10.0.0.0/16", "named.csv"},
        {"the name asked for cancelled: nothing happens", false, true,
         {{Step::Ask, {K::New, {}}, {}, {}, PlanNext::None},
          {Step::Answer, {}, PlanAnswer::Save, {}, PlanNext::ChooseSavePath},
          {Step::SaveDialog, {}, {}, std::nullopt, PlanNext::None}},
         true, "10.0.0.0/16", {}},
        {"Discard, then a dropped file opens", true, true,
         {{Step::Ask, open_other, {}, {}, PlanNext::None}, {Step::Answer, {}, PlanAnswer::Discard, {}, PlanNext::None}},
         false, "192.168.0.0/16", {}},
        {"Save, then the open dialog", true, true,
         {{Step::Ask, {K::Open, {}}, {}, {}, PlanNext::None}, {Step::Answer, {}, PlanAnswer::Save, {}, PlanNext::ChooseOpenPath}},
         false, "10.0.0.0/16", "plan.csv"},
        {"a later request takes the earlier one's place", true, true,
         {{Step::Ask, open_other, {}, {}, PlanNext::None},
          {Step::Ask, {K::New, {}}, {}, {}, PlanNext::None},
          {Step::Answer, {}, PlanAnswer::Discard, {}, PlanNext::None}},
         false, "", {}},
        {"a recent file", true, true,
         {{Step::Ask, {K::OpenRecent, other}, {}, {}, PlanNext::None},
          {Step::Answer, {}, PlanAnswer::Save, {}, PlanNext::None}},
         false, "192.168.0.0/16", "plan.csv"},
        {"an answer without a question does nothing", true, true,
         {{Step::Answer, {}, PlanAnswer::Discard, {}, PlanNext::None}}, true, "10.0.0.0/16", {}},
    };
    for (const Case& c : cases) {
        const fs::path file = write("plan.csv", PLAN);
        PlanPage p = page();
        if (c.with_file) {
            ASSERT_TRUE(plan_page::open(p, file, EN));
        } else {
            p.doc.plan = *Plan::load(PLAN);
            plan_page::refresh(p);
            fs::remove(file);
        }
        if (c.edited) {
            select(p, "10.0.1.0/24");
            ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "Edited", EN)) << c.why;
        }
        for (const Step& step : c.steps) {
            PlanNext next = PlanNext::None;
            switch (step.kind) {
                case Step::Ask: next = plan_page::request(p, step.request, EN); break;
                case Step::Answer: next = plan_page::answer(p, step.answer, EN); break;
                case Step::SaveDialog:
                    next = plan_page::save_path_chosen(
                        p, step.chosen ? std::optional<fs::path>(dir_ / *step.chosen) : std::nullopt, EN);
                    break;
            }
            EXPECT_EQ(next, step.next) << c.why;
        }
        EXPECT_FALSE(plan_page::asking(p)) << c.why << ": no question left up";
        EXPECT_EQ(p.prompt.stage, PlanPrompt::Stage::Idle) << c.why;
        EXPECT_EQ(plan_page::unsaved(p), c.still_unsaved) << c.why;
        const std::string first = p.doc.plan.nodes().empty() ? "" : p.doc.plan.network(0).cidr();
        EXPECT_EQ(first, c.shown) << c.why;
        if (c.saved) {
            EXPECT_NE(read(dir_ / *c.saved).find("Edited"), std::string::npos) << c.why;
        }
        std::error_code ec;
        fs::remove(dir_ / "named.csv", ec);
    }
}

TEST_F(PlanFiles, AFailedSaveInThePromptKeepsTheWindowOpen) {
    const fs::path file = write("sub/plan.csv", PLAN);
    PlanPage p = page();
    ASSERT_NO_FATAL_FAILURE(open_renamed(p, file, "Edited"));
    fs::remove_all(dir_ / "sub");
    EXPECT_EQ(plan_page::request(p, {K::Close, {}}, EN), PlanNext::None);
    EXPECT_EQ(plan_page::question(p, EN), "Save the changes to plan.csv first?");
    EXPECT_EQ(plan_page::answer(p, PlanAnswer::Save, EN), PlanNext::None) << "not closed";
    EXPECT_EQ(p.error, "Cannot save plan.csv: the folder does not exist");
    EXPECT_TRUE(plan_page::unsaved(p));
    EXPECT_FALSE(plan_page::asking(p));
}

// [SECTION] Recent files

TEST(PlanRecent, MostRecentFirstNoDuplicatesTenAtMost) {
    const struct {
        std::vector<std::string> opened;  // in order
        std::vector<std::string> want;
        const char* why;
    } cases[] = {
        {{"/p/a.csv", "/p/b.csv"}, {"/p/b.csv", "/p/a.csv"}, "most recent first"},
        {{"/p/a.csv", "/p/b.csv", "/p/a.csv"}, {"/p/a.csv", "/p/b.csv"}, "opened again: moved to the front"},
        {{"/p/a.csv", "/p//a.csv"}, {"/p//a.csv"}, "the same path written twice ways"},
        {{"/p/a.csv", "/p/new\nline.csv", "/p/cr\r.csv", "/p/trailing.csv ", "/p/\xFF.csv"}, {"/p/a.csv"},
         "paths the settings file cannot hold are left out"},
        {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11"},
         {"/11", "/10", "/9", "/8", "/7", "/6", "/5", "/4", "/3", "/2"}, "ten at most"},
    };
    for (const auto& c : cases) {
        std::vector<fs::path> recent;
        for (const std::string& p : c.opened) plan_page::remember_recent(recent, p);
        std::vector<std::string> got;
        for (const fs::path& p : recent) got.push_back(p.string());
        EXPECT_EQ(got, c.want) << c.why;
        // What the settings file keeps reads back the same.
        EXPECT_EQ(read_recent_files(format_recent_files(recent)), recent) << c.why;
    }
}

TEST_F(PlanFiles, OpeningAndSavingFillTheRecentListAMissingFileLeavesIt) {
    const fs::path a = write("a.csv", PLAN);
    const fs::path b = write("b.csv", PLAN);
    PlanPage p = page();
    ASSERT_TRUE(plan_page::open(p, a, EN));
    ASSERT_TRUE(plan_page::open(p, b, EN));
    ASSERT_TRUE(plan_page::save_as(p, dir_ / "c.csv", EN));
    EXPECT_EQ(p.recent, (std::vector<fs::path>{dir_ / "c.csv", b, a}));
    fs::remove(b);
    EXPECT_EQ(plan_page::request(p, {K::OpenRecent, b}, EN), PlanNext::None);
    EXPECT_EQ(p.error, "Cannot open b.csv: the file does not exist");
    EXPECT_EQ(p.recent, (std::vector<fs::path>{dir_ / "c.csv", a}));
}

// [SECTION] Blocks of other pages

TEST(PlanAddToPlan, EachBlockUnderTheBlockThatHoldsIt) {
    const std::string plan =
        "prefix,name,vrf\n"
        "10.0.0.0/16,Campus,\n"
        "10.0.1.0/24,Servers,\n"
        "10.0.0.0/16,Campus red,red\n";
    const struct {
        std::vector<std::pair<const char*, const char*>> blocks;
        const char* vrf_selected;  // the block selected first, or none
        std::vector<std::string> tree;  // depth, network, VRF and name of every block afterwards
        std::vector<std::string> refused;
        const char* why;
    } cases[] = {
        {{{"10.0.1.0/26", "Sales"}, {"10.0.2.0/24", "Lab"}, {"172.16.0.0/24", ""}},
         nullptr,
         {"0 10.0.0.0/16  Campus", "1 10.0.1.0/24  Servers", "2 10.0.1.0/26  Sales", "1 10.0.2.0/24  Lab",
          "0 172.16.0.0/24  ", "0 10.0.0.0/16 red Campus red"},
         {},
         "under the innermost block, or at the top"},
        {{{"10.0.1.0/26", "Sales"}, {"10.0.9.0/24", ""}},
         "10.0.0.0/16 red",
         {"0 10.0.0.0/16  Campus", "1 10.0.1.0/24  Servers", "0 10.0.0.0/16 red Campus red",
          "1 10.0.1.0/26 red Sales", "1 10.0.9.0/24 red "},
         {},
         "in the selected block's VRF"},
        {{{"10.0.0.0/17", "Half"}, {"10.0.0.0/18", "Quarter"}},
         nullptr,
         {"0 10.0.0.0/16  Campus", "1 10.0.0.0/17  Half", "2 10.0.0.0/18  Quarter", "3 10.0.1.0/24  Servers",
          "0 10.0.0.0/16 red Campus red"},
         {},
         "blocks that hold one another and a block of the plan"},
        {{{"10.0.3.0/24", "New"}, {"10.0.1.0/24", "Again"}, {"10.0.0.0/16", "Campus again"}},
         nullptr,
         {"0 10.0.0.0/16  Campus", "1 10.0.1.0/24  Servers", "0 10.0.0.0/16 red Campus red"},
         {"10.0.1.0/24 is already in the plan, on line 3", "10.0.0.0/16 is already in the plan, on line 2"},
         "refused ones named, and none added"},
    };
    for (const auto& c : cases) {
        PlanPage p;
        p.doc.plan = *Plan::load(plan);
        plan_page::refresh(p);
        if (c.vrf_selected) {
            for (std::size_t i = 0; i < p.view.lines.size(); ++i) {
                const std::uint32_t n = p.view.lines[i].node;
                if (p.doc.plan.network(n).cidr() + " " + std::string(p.doc.plan.vrf_name(p.doc.plan.row_of(n).vrf)) ==
                    c.vrf_selected) {
                    plan_page::select_line(p, i);
                }
            }
        }
        std::vector<PlanAddition> blocks;
        for (const auto& [network, name] : c.blocks) blocks.push_back({*Subnet::parse(network), name});
        const auto added = plan_page::add_to_plan(p, blocks, EN);
        std::vector<std::string> tree;
        const Plan& pl = p.doc.plan;
        for (std::uint32_t n = 0; n < pl.nodes().size(); ++n) {
            tree.push_back(std::to_string(pl.node(n).depth) + " " + pl.network(n).cidr() + " " +
                           std::string(pl.vrf_name(pl.row_of(n).vrf)) + " " +
                           pl.cell(pl.node(n).row, PlanColumn::Name));
        }
        EXPECT_EQ(tree, c.tree) << c.why;
        if (c.refused.empty()) {
            ASSERT_TRUE(added) << c.why << ": " << p.error.value_or("");
            EXPECT_EQ(*added, blocks.size());
            EXPECT_EQ(p.notice, "Blocks added to the plan: " + std::to_string(blocks.size())) << c.why;
            ASSERT_TRUE(plan_page::undo(p)) << c.why;
            EXPECT_EQ(pl.save(), plan) << c.why << ": one step of undo";
            ASSERT_TRUE(plan_page::redo(p));
            EXPECT_EQ(pl.nodes().size(), c.tree.size()) << c.why;
        } else {
            ASSERT_FALSE(added) << c.why;
            EXPECT_EQ(added.error(), c.refused) << c.why;
            EXPECT_EQ(pl.save(), plan) << c.why;
            EXPECT_FALSE(plan_page::can_undo(p)) << c.why;
            EXPECT_EQ(p.error, "Nothing was added to the plan: " + c.refused[0] + "; " + c.refused[1]);
        }
    }
}

TEST(PlanAddToPlan, VlsmResultsKeepTheirNames) {
    VlsmResult r;
    r.allocations = {{"Sales", 50, *Subnet::parse("192.168.1.0/26"), 62, 12},
                     {"Lab", 20, *Subnet::parse("192.168.1.64/27"), 30, 10}};
    const auto blocks = plan_page::additions_of(r);
    ASSERT_EQ(blocks.size(), 2u);
    PlanPage p;
    ASSERT_TRUE(plan_page::add_to_plan(p, blocks, EN));
    EXPECT_EQ(p.doc.plan.save(),
              "prefix,name,status,vlan,site,role,description,tags\n"
              "192.168.1.0/26,Sales,,,,,,\n"
              "192.168.1.64/27,Lab,,,,,,\n");
    ASSERT_TRUE(p.view.selection);
    EXPECT_EQ(p.view.selection->block.network, blocks[0].network) << "the first block added is selected";
}

// [SECTION] The lines

TEST(PlanLines, CollapsedBlocksHideTheirLinesTheSelectionStaysOnItsBlock) {
    PlanPage p;
    p.doc.plan = *Plan::load(PLAN);
    plan_page::refresh(p);
    const std::vector<std::string> all = {
        "10.0.0.0/16", "  free 10.0.0.0/24", "  10.0.1.0/24", "  10.0.2.0/24", "  free 10.0.3.0/24",
        "  free 10.0.4.0/22", "  free 10.0.8.0/21", "  free 10.0.16.0/20", "  free 10.0.32.0/19",
        "  free 10.0.64.0/18", "  free 10.0.128.0/17", "10.1.0.0/16", "  free 10.1.0.0/16"};
    EXPECT_EQ(shown(p), all);

    select(p, "10.0.2.0/24");
    plan_page::set_collapsed(p, line_of(p, "10.0.0.0/16"), true);
    EXPECT_EQ(shown(p), (std::vector<std::string>{"10.0.0.0/16", "10.1.0.0/16", "  free 10.1.0.0/16"}));
    EXPECT_TRUE(plan_page::is_collapsed(p, line_of(p, "10.0.0.0/16")));
    EXPECT_EQ(plan_page::selected_row(p), 0u) << "a selection inside moves to the collapsed block";

    // An edit elsewhere keeps the collapsed block and the selection.
    select(p, "10.1.0.0/16");
    ASSERT_TRUE(plan_page::add_next_free(p, "24", "Branch LAN", EN));
    EXPECT_EQ(shown(p), (std::vector<std::string>{"10.0.0.0/16", "10.1.0.0/16", "  10.1.0.0/24", "  free 10.1.1.0/24",
                                                   "  free 10.1.2.0/23", "  free 10.1.4.0/22", "  free 10.1.8.0/21",
                                                   "  free 10.1.16.0/20", "  free 10.1.32.0/19", "  free 10.1.64.0/18",
                                                   "  free 10.1.128.0/17"}));
    EXPECT_EQ(plan_page::selected_row(p), 2u) << "the new block is selected";
    EXPECT_TRUE(p.view.scroll_to_selection);

    // Undo: the block is gone and so is its selection; redo brings the block, not the selection.
    ASSERT_TRUE(plan_page::undo(p));
    EXPECT_FALSE(p.view.selection);
    ASSERT_TRUE(plan_page::redo(p));
    select(p, "10.1.0.0/24");
    plan_page::set_collapsed(p, line_of(p, "10.0.0.0/16"), false);
    EXPECT_EQ(shown(p).size(), all.size() + 9 - 1);
    EXPECT_EQ(plan_page::visible_line(p, *plan_page::selected_row(p)).node, p.view.lines[line_of(p, "10.1.0.0/24")].node)
        << "the selection follows its block to its new row";

    // A block added inside a collapsed one opens it.
    plan_page::set_collapsed(p, line_of(p, "10.0.0.0/16"), true);
    select(p, "10.0.0.0/16");
    ASSERT_TRUE(plan_page::add_next_free(p, "24", "", EN));
    EXPECT_FALSE(plan_page::is_collapsed(p, line_of(p, "10.0.0.0/16")));
    EXPECT_EQ(p.doc.plan.network(*plan_page::selected_node(p)).cidr(), "10.0.0.0/24");
}

TEST(PlanLines, CellsAndFindingsOfEachLine) {
    PlanPage p;
    p.doc.plan = *Plan::load(
        "prefix,name,status,vlan,site\n"
        "10.0.0.0/24,Net,,,HQ\n"     // line 2
        "10.0.0.0/26,A,,10,HQ\n"     // 3
        "10.0.0.64/26,B,,10,HQ\n"    // 4: the VLAN again in the site
        ",no network,,,\n"           // 5
        "10.0.0.0/26,A again,,,\n");  // 6: the network again
    plan_page::refresh(p);
    const std::size_t net = line_of(p, "10.0.0.0/24");
    const plan_page::PlanCells c = plan_page::cells(p, net, EN);
    EXPECT_EQ(c.network, "10.0.0.0/24");
    EXPECT_EQ(c.name, "Net");
    EXPECT_EQ(c.status, "container");
    EXPECT_EQ(c.site, "HQ");
    ASSERT_TRUE(c.used);
    EXPECT_DOUBLE_EQ(*c.used, 0.5);
    EXPECT_EQ(c.free, "128");
    EXPECT_FALSE(c.is_free);
    const std::size_t free = line_of(p, "10.0.0.64/26") + 1;
    const plan_page::PlanCells f = plan_page::cells(p, free, EN);
    EXPECT_TRUE(f.is_free);
    EXPECT_EQ(f.network, "10.0.0.128/25");
    EXPECT_EQ(f.status, "free");
    EXPECT_EQ(f.free, "128");
    EXPECT_EQ(plan_page::cells(p, free, strings_for(Lang::De)).status, std::string("frei"));
    EXPECT_EQ(plan_page::cells(p, line_of(p, "10.0.0.0/26"), EN).free, "") << "a block holding none";

    const auto lines_of = [&](std::size_t line) {
        std::vector<std::uint32_t> out;
        for (const Finding& fi : plan_page::findings_of(p, line)) out.push_back(fi.line);
        return out;
    };
    EXPECT_TRUE(lines_of(net).empty());
    EXPECT_EQ(plan_page::severity_of(p, net), std::nullopt);
    EXPECT_EQ(lines_of(line_of(p, "10.0.0.64/26")), std::vector<std::uint32_t>{4});
    EXPECT_EQ(plan_page::severity_of(p, line_of(p, "10.0.0.64/26")), Severity::Warning);
    EXPECT_TRUE(lines_of(free).empty());
    // The repeat of 10.0.0.0/26 is a line of its own, with its error.
    std::size_t repeat = 0;
    for (std::size_t i = 0; i < p.view.lines.size(); ++i) {
        if (p.view.lines[i].kind == PlanLine::Kind::Block && p.doc.plan.node(p.view.lines[i].node).repeat) repeat = i;
    }
    ASSERT_NE(repeat, 0u);
    EXPECT_EQ(lines_of(repeat), std::vector<std::uint32_t>{6});
    EXPECT_EQ(plan_page::severity_of(p, repeat), Severity::Error);
    plan_page::select_line(p, repeat);
    EXPECT_EQ(p.view.selection->occurrence, 1u);
    EXPECT_EQ(plan_page::field_value(p, PlanColumn::Name), "A again") << "the repeat itself, not its twin";
    // The row without a network is no line: its finding is listed apart.
    ASSERT_EQ(p.view.loose.size(), 1u);
    EXPECT_EQ(p.view.findings[p.view.loose[0]].line, 5u);
    EXPECT_EQ(p.view.errors, 1u);
    EXPECT_EQ(p.view.warnings, 2u);
}

// A cell longer than the table shows is its head: CELL_TEXT_MAX bytes at
// most, cut where a character starts, unquoted, and the other cells of its
// row as they are (a frame asks for the cells of every row it shows).
TEST(PlanLines, ALongCellIsItsHead) {
    const std::size_t MAX = plan_page::CELL_TEXT_MAX;
    // Texts joined with append (g++ 12 warns of a literal + string).
    const auto join = [](std::initializer_list<std::string_view> parts) {
        std::string out;
        for (const std::string_view part : parts) out.append(part);
        return out;
    };
    struct Case {
        std::string name;    // as the file writes it
        std::string shown;   // the name cell
        const char* why;
    } cases[] = {
        {"Lab", "Lab", "a short cell as it is"},
        {std::string(MAX, 'n'), std::string(MAX, 'n'), "exactly the most"},
        {std::string(MAX + 1, 'n'), std::string(MAX, 'n'), "one byte over"},
        {std::string(4 << 20, 'n'), std::string(MAX, 'n'), "4 MB"},
        {join({std::string(MAX - 1, 'n'), "\xE3\x81\x82", "tail"}), std::string(MAX - 1, 'n'), "not inside a character"},
        {join({"\"", std::string(MAX, 'q'), "\""}), std::string(MAX - 1, 'q'), "quoted: the head of its value"},
        {join({"\"a\"\"b", std::string(MAX, ' '), "\""}), "a\"b", "doubled quotes single, blanks trimmed"},
    };
    for (const Case& c : cases) {
        PlanPage p;
        p.doc.plan = *Plan::load(join({"prefix,name,status,description\n10.0.0.0/24,", c.name, ",active,Note\n"}));
        plan_page::refresh(p);
        const plan_page::PlanCells cells = plan_page::cells(p, line_of(p, "10.0.0.0/24"), EN);
        EXPECT_EQ(cells.name.size(), c.shown.size()) << c.why;
        EXPECT_EQ(cells.name, c.shown) << c.why;
        EXPECT_EQ(cells.status, "active") << c.why;
        EXPECT_EQ(cells.description, "Note") << c.why;
        // The field being edited is the whole cell.
        plan_page::select_line(p, line_of(p, "10.0.0.0/24"));
        EXPECT_EQ(plan_page::field_value(p, PlanColumn::Name).size(), csv_value(c.name).size()) << c.why;
    }
}

// [SECTION] Operations

// A page on PLAN with `selected` selected: a block's network, "free" for the
// free line after the block `free_after`, or none.
PlanPage page_on_plan(const char* selected, const char* free_after = nullptr) {
    PlanPage p;
    p.doc.plan = *Plan::load(PLAN);
    plan_page::refresh(p);
    if (selected && std::string_view(selected) == "free") {
        plan_page::select_line(p, line_of(p, free_after) + 1);
    } else if (selected) {
        select(p, selected);
    }
    return p;
}

// An operation by the name the tables below give it, done as the page's
// buttons and fields do it; `name` names the blocks added.
PlanResult apply(PlanPage& p, std::string_view op, const char* arg, const char* name) {
    if (op == "add") return plan_page::add_next_free(p, arg, name, EN);
    if (op == "network") return plan_page::add_network(p, arg, name, EN);
    if (op == "split") return plan_page::split(p, arg, EN);
    if (op == "delete") return plan_page::remove(p, false, EN);
    if (op == "delete all") return plan_page::remove(p, true, EN);
    if (op == "vlan") return plan_page::set_field(p, PlanColumn::Vlan, arg, EN);
    if (op == "status") return plan_page::set_field(p, PlanColumn::Status, arg, EN);
    if (op == "edit network") return plan_page::set_field(p, PlanColumn::Network, arg, EN);
    if (op == "site") return plan_page::set_field(p, PlanColumn::Site, arg, EN);
    return {};
}

TEST(PlanOperations, RefusalsSaySoAndChangeNothing) {
    const struct {
        const char* selected;  // a network, "free" for the first free line, or none
        const char* op;
        const char* arg;
        const char* error;
    } cases[] = {
        {nullptr, "add", "24", "Select a block first"},
        {nullptr, "split", "25", "Select a block first"},
        {nullptr, "delete", "", "Select a block first"},
        {"free", "split", "25", "Select a block first"},
        {"10.0.0.0/16", "add", "16", "The prefix length must be from 17 to 32"},
        {"10.0.0.0/16", "add", "x", "The prefix length must be from 17 to 32"},
        {"10.0.1.0/24", "add", "/33", "The prefix length must be from 25 to 32"},
        {"10.0.0.0/16", "split", "24", "10.0.0.0/16 holds blocks: only a block without any can be split"},
        {"10.0.1.0/24", "split", "24", "The prefix length must be from 25 to 32"},
        {"10.0.0.0/16", "network", "10.0.1.0/24", "10.0.1.0/24 is already in the plan, on line 3"},
        {"10.0.0.0/16", "network", "10.0.300.0/24",
         "Invalid network '10.0.300.0/24': IPv4: octet value out of range (0-255)"},
        {"10.0.1.0/24", "vlan", "5000", "'5000' is not a VLAN ID (1-4094)"},
        {"10.0.1.0/24", "status", "live",
         "unknown status 'live' (container, active, reserved or deprecated)"},
        {"10.0.1.0/24", "edit network", "10.0.2.0/24", "10.0.2.0/24 is already in the plan, on line 4"},
        {"10.0.1.0/24", "edit network", "10.0.2.0/33", "Invalid network '10.0.2.0/33': prefix length out of range"},
    };
    for (const auto& c : cases) {
        PlanPage p = page_on_plan(c.selected, "10.0.0.0/16");
        const PlanResult r = apply(p, c.op, c.arg, "X");
        ASSERT_FALSE(r) << c.op << " " << c.arg;
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.doc.plan.save(), PLAN) << c.error;
        EXPECT_FALSE(plan_page::can_undo(p)) << c.error;
    }
}

TEST(PlanOperations, EachDoneIsOneStepOfUndo) {
    const struct {
        const char* selected;  // a network, or "free" for the free line after 10.0.2.0/24
        const char* op;
        const char* arg;
        std::string want;  // the file afterwards
        const char* now_selected;  // the selected block's network afterwards, or ""
    } cases[] = {
        {"10.0.0.0/16", "add", "/26", in_campus("10.0.0.0/26,Cameras,,\n"), "10.0.0.0/26"},
        {"free", "add", "28", in_campus("10.0.3.0/28,Cameras,,\n"), "10.0.3.0/28"},
        {"free", "add", "20", in_campus("10.0.16.0/20,Cameras,,\n"), "10.0.16.0/20"},
        {"10.0.1.0/24", "network", "10.1.5.0/24", PLAN + "10.1.5.0/24,Cameras,,\n", "10.1.5.0/24"},
        {"10.0.1.0/24", "network", "192.168.0.1/24", PLAN + "192.168.0.0/24,Cameras,,\n", "192.168.0.0/24"},
        {"10.0.1.0/24", "split", "25",
         "prefix,name,status,vlan\n10.0.0.0/16,Campus,container,\n10.0.1.0/24,Servers,active,10\n10.0.1.0/25,,,\n"
         "10.0.1.128/25,,,\n10.0.2.0/24,Clients,active,20\n10.1.0.0/16,Branch,container,\n",
         "10.0.1.0/24"},
        {"10.0.0.0/16", "delete", "",
         "prefix,name,status,vlan\n10.0.1.0/24,Servers,active,10\n10.0.2.0/24,Clients,active,20\n10.1.0.0/16,Branch,container,\n",
         ""},
        {"10.0.0.0/16", "delete all", "", "prefix,name,status,vlan\n10.1.0.0/16,Branch,container,\n", ""},
        {"10.0.2.0/24", "delete", "",
         "prefix,name,status,vlan\n10.0.0.0/16,Campus,container,\n10.0.1.0/24,Servers,active,10\n10.1.0.0/16,Branch,container,\n",
         "10.0.0.0/16"},
        {"10.0.2.0/24", "status", " Reserved ",
         "prefix,name,status,vlan\n10.0.0.0/16,Campus,container,\n10.0.1.0/24,Servers,active,10\n"
         "10.0.2.0/24,Clients,reserved,20\n10.1.0.0/16,Branch,container,\n",
         "10.0.2.0/24"},
        {"10.0.2.0/24", "edit network", "10.0.3.0/24",
         "prefix,name,status,vlan\n10.0.0.0/16,Campus,container,\n10.0.1.0/24,Servers,active,10\n"
         "10.0.3.0/24,Clients,active,20\n10.1.0.0/16,Branch,container,\n",
         "10.0.3.0/24"},
        {"10.0.2.0/24", "site", "Berlin",
         "prefix,name,status,vlan,site\n10.0.0.0/16,Campus,container,\n10.0.1.0/24,Servers,active,10\n"
         "10.0.2.0/24,Clients,active,20,Berlin\n10.1.0.0/16,Branch,container,\n",
         "10.0.2.0/24"},
    };
    for (const auto& c : cases) {
        PlanPage p = page_on_plan(c.selected, "10.0.2.0/24");  // free: 10.0.3.0/24
        const PlanResult r = apply(p, c.op, c.arg, "Cameras");
        ASSERT_TRUE(r) << c.op << " " << c.arg << ": " << r.error();
        EXPECT_EQ(p.doc.plan.save(), c.want) << c.op << " " << c.arg;
        const auto n = plan_page::selected_node(p);
        EXPECT_EQ(n ? p.doc.plan.network(*n).cidr() : "", c.now_selected) << c.op << " " << c.arg;
        ASSERT_TRUE(plan_page::undo(p)) << c.op;
        EXPECT_EQ(p.doc.plan.save(), PLAN) << c.op << " " << c.arg << ": undone in one step";
        EXPECT_FALSE(plan_page::can_undo(p));
        ASSERT_TRUE(plan_page::redo(p));
        EXPECT_EQ(p.doc.plan.save(), c.want) << c.op << " " << c.arg << ": redone";
    }

    // The same value again is no step.
    PlanPage p = page_on_plan("10.0.2.0/24");
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Name, "Clients", EN));
    ASSERT_TRUE(plan_page::set_field(p, PlanColumn::Network, "10.0.2.0/24", EN));
    EXPECT_FALSE(plan_page::can_undo(p));
    EXPECT_FALSE(plan_page::unsaved(p));
}

}  // namespace
}  // namespace cidrova::testing
