// What must hold of the Plan page after every frame, whatever was done to
// it (invariants.hpp checks the rest of the window):
//
// - the tree is the containment of the rows: every block row has its node,
//   each node's subtree follows it, siblings go in network order, and each
//   block's parent is what a slow reference finds by looking at every row:
//   the smallest block of its VRF that holds it (of a network written twice,
//   the first row), a network written again being a repeat that holds nothing;
// - the view is the plan's: its lines are plan_lines() afresh, its findings
//   check_plan()'s, its visible lines those that no collapsed block hides
//   (found by walking each line's blocks up to the top), its selection on
//   the line it names;
// - a file the page read or saved reads back with Plan::load as the plan
//   the page holds (the same records, the same blocks in the same tree) and
//   is the very bytes of it;
// - the window never writes half a file: a file of the scratch folder that
//   changes is one the page saved, byte for byte (its bytes are the plan's,
//   before or after the frame), no temporary file is left, a link saved to
//   stays a link; a failed save leaves the old file as it was;
// - the autosave, when it is current, holds the plan's bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app.hpp"

namespace cidrova::monkey {

struct Failure;

// How often the checks ran, for the run's report.
struct PlanCheckCounts {
    std::uint64_t trees = 0;      // trees compared with the slow reference
    std::uint64_t views = 0;      // visible lines compared with theirs
    std::uint64_t read_back = 0;  // files read back as plans
    std::uint64_t saves = 0;      // files the page wrote (seen changed on disk)
    std::uint64_t refusals = 0;   // sentences of refusal or failure the page showed
};

class PlanInvariants {
public:
    // The folder whose files only the monkey and the plan's saves change.
    void watch(std::filesystem::path folder) { folder_ = std::move(folder); }
    // The monkey made or wrote this path itself: its new state is no fault.
    void note_written(const std::filesystem::path& path);
    // Another page's export was answered with this path: it may write there.
    void excuse(const std::filesystem::path& path);

    // After a frame. The comparisons with what is computed afresh (the tree
    // against the reference, the lines, findings and visible lines against
    // theirs) are made for every frame of a plan up to LARGE rows, and for a
    // larger one by check_action_end, on the plan each action leaves (a
    // burst of 39 undos of a 10^6-row plan took the monkey's own checks past
    // the hang guard).
    std::optional<Failure> check(const CidrovaApp& app);
    std::optional<Failure> check_action_end(const CidrovaApp& app);
    const PlanCheckCounts& counts() const { return counts_; }
    static constexpr std::size_t LARGE = 100000;

private:
    std::optional<Failure> check_tree(const PlanPage& page);
    std::optional<Failure> check_view(const PlanPage& page, bool deep);
    // `saved_plan` holds the plan's bytes once one of these has needed them.
    std::optional<Failure> check_read_back(const PlanPage& page, std::optional<std::string>& saved_plan);
    std::optional<Failure> check_files(const PlanPage& page, std::optional<std::string>& saved_plan);
    std::optional<Failure> check_autosave(const PlanPage& page, std::optional<std::string>& saved_plan);

    // What a directory entry was at the last look (lstat: links as links).
    struct EntryState {
        bool exists = false;
        unsigned mode = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified_ns = 0;
        friend bool operator==(const EntryState&, const EntryState&) = default;
    };
    static EntryState look(const std::filesystem::path& path);

    std::filesystem::path folder_;
    std::map<std::filesystem::path, EntryState> entries_;
    std::set<std::filesystem::path> excused_;

    std::uint64_t tree_revision_ = UINT64_MAX;  // the revision last checked
    std::uint64_t lines_revision_ = UINT64_MAX; // the revision the lines and findings were checked for
    std::uint64_t view_key_ = UINT64_MAX;       // what the visible lines were checked for
    std::uint32_t view_frames_ = 0;
    // The plan's bytes' hash at the end of the last frame and now: what a
    // save in this frame may have written.
    std::uint64_t hash_revision_ = UINT64_MAX;
    std::uint64_t hash_ = 0;
    std::uint64_t previous_hash_ = 0;
    // The file the page last read or wrote, as last checked.
    std::optional<std::filesystem::path> read_path_;
    std::optional<FileStamp> read_stamp_;
    std::string error_seen_;  // the page's error when last looked at
    EntryState autosave_seen_;
    PlanCheckCounts counts_;
};

}  // namespace cidrova::monkey
