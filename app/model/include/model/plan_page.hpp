// The Plan page as a model: an address plan (a CSV file) open in the window,
// handled as a desktop program handles a document (new, open, save, save
// as, reload, recent files, a prompt before unsaved changes are dropped, an
// autosave offered back after a crash, a change on disk noticed), what the
// page shows of it (the lines of its tree with the free space between
// blocks, collapsed blocks' lines hidden, the selection, the findings of
// each line) and what is done to it (add, split, delete, edit a field, undo,
// redo, and the blocks of the Calculator's map or the VLSM results added
// where they belong). No window code: the view draws what this holds and
// calls these functions; the app calls update() each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/subnet.hpp"
#include "cidrova/vlsm.hpp"
#include "io/file_stamp.hpp"
#include "io/recovery.hpp"
#include "plan/check.hpp"
#include "plan/plan.hpp"
#include "text/strings.hpp"

namespace cidrova {

// [SECTION] State

// A block as the page remembers it across edits: its record and node
// numbers change with every edit, its VRF and network do not.
struct PlanBlockKey {
    std::string vrf;  // "" for the global table
    Subnet network;

    friend bool operator==(const PlanBlockKey&, const PlanBlockKey&) = default;
    friend bool operator<(const PlanBlockKey& a, const PlanBlockKey& b) noexcept {
        if (a.vrf != b.vrf) return a.vrf < b.vrf;
        return a.network < b.network;
    }
};

// The selected line: a block, or a free block among a block's children.
struct PlanSelection {
    PlanBlockKey block;          // the block; for a free line, the block it is free in
    std::optional<Subnet> free;  // a free line's block
    // Which of the blocks of that network in the VRF (a plan may hold one
    // twice, a finding of its own), 0 for the first.
    std::uint32_t occurrence = 0;

    friend bool operator==(const PlanSelection&, const PlanSelection&) = default;
};

// The plan and the file it belongs to.
struct PlanDocument {
    Plan plan;
    std::optional<std::filesystem::path> path;  // absolute; none for a plan never saved
    std::optional<FileStamp> stamp;              // the file as last read or written
    // The file holds other bytes than the plan even without an edit: a plan
    // restored from its autosave, or one whose file another program changed
    // while the user kept the window's version.
    bool differs_from_file = false;
};

// What the table shows: built from the plan when it changes, the visible
// lines when the collapsed set changes too.
struct PlanView {
    std::vector<PlanLine> lines;          // every line of the tree, free space included
    std::vector<std::uint32_t> visible;   // the lines shown (no collapsed block above), as indices of `lines`
    std::vector<std::uint32_t> line_of_node;  // the line of each node of the plan
    std::vector<Finding> findings;        // the plan's, by line of the file
    std::vector<std::uint32_t> loose;     // findings of rows outside the tree (no network, the header)
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::set<PlanBlockKey> collapsed;
    std::optional<PlanSelection> selection;
    std::optional<std::size_t> selected_line;  // the selection's index in `lines`, while it exists
    // Set when an edit selects a line; the view scrolls it into sight and clears it.
    bool scroll_to_selection = false;
    std::uint64_t built_for = UINT64_MAX;  // the page's revision the lines belong to
    bool visible_stale = true;
};

// What the user asked for that would put another plan in the window's place.
struct PlanRequest {
    enum class Kind : std::uint8_t {
        New,
        Open,        // the open dialog follows
        OpenRecent,  // a file of the recent list (`path`)
        OpenFile,    // a file dropped on the window or named on the command line (`path`)
        Restore,     // the autosave offered first (recoveries.front())
        Close,       // the window
    };
    Kind kind = Kind::New;
    std::filesystem::path path;

    friend bool operator==(const PlanRequest&, const PlanRequest&) = default;
};

// The answers of the unsaved-changes prompt.
enum class PlanAnswer : std::uint8_t { Save, Discard, Cancel };

// What the app does next, after a request or an answer.
enum class PlanNext : std::uint8_t {
    None,            // nothing: done, cancelled, or the prompt is up
    ChooseOpenPath,  // show the open dialog; its answer goes to open_path_chosen
    ChooseSavePath,  // show the save dialog; its answer goes to save_path_chosen
    Close,           // the window may close now
};

// The unsaved-changes prompt: a request held until the user answers.
struct PlanPrompt {
    enum class Stage : std::uint8_t {
        Idle,
        Asking,  // the prompt is up for `pending`
        SaveAs,  // Save on a plan without a file: the save dialog is up for `pending`
    };
    Stage stage = Stage::Idle;
    PlanRequest pending;
};

// The autosave of the plan while it has unsaved changes.
struct PlanAutosave {
    std::optional<std::filesystem::path> folder;  // cache_folder()/recovery; none: no autosave
    std::optional<std::filesystem::path> file;    // the copy, while there is one
    std::uint64_t revision = UINT64_MAX;          // the page's revision the copy holds
    std::optional<double> written_at;             // when it was written, in the frame's seconds
};

// The watch on the file for changes by other programs.
struct PlanDiskWatch {
    std::optional<double> looked_at;  // the last look, in the frame's seconds
    bool asking = false;              // the file changed: the reload prompt is up
    FileStamp seen;                   // the file as found changed
};

// The page's state in the application object.
struct PlanPage {
    PlanDocument doc;
    PlanView view;
    PlanPrompt prompt;
    PlanAutosave autosave;
    PlanDiskWatch disk;
    // Autosaves left by a crash, offered back one at a time (the first).
    std::vector<RecoveryFile> recoveries;
    // The plan files opened or saved last, most recent first (absolute).
    std::vector<std::filesystem::path> recent;
    // The sentence of the last refusal or failure, and of the last success
    // worth telling; each operation sets one and clears the other.
    std::optional<std::string> error;
    std::optional<std::string> notice;
    // Counts the changes of the plan (edits, undo, redo, another plan).
    std::uint64_t revision = 0;

    // The fields of the page as typed.
    std::string add_prefix_input = "24";
    std::string add_name_input;
    std::string add_network_input;
    std::string split_prefix_input;
};

// A block of another page to add to the plan.
struct PlanAddition {
    Subnet network;
    std::string name;  // empty: no name
};

using PlanResult = std::expected<void, std::string>;

namespace plan_page {

// Plan files are read up to this size (as network lists are).
inline constexpr std::size_t PLAN_FILE_MAX_BYTES = std::size_t{256} << 20;
// The autosave writes at most once in this many seconds.
inline constexpr double AUTOSAVE_INTERVAL = 5.0;
// The file is looked at for changes at most once in this many seconds.
inline constexpr double DISK_CHECK_INTERVAL = 1.0;
// The folder of the autosaves under the cache folder.
inline constexpr std::string_view RECOVERY_FOLDER = "recovery";

// [SECTION] The document

// Whether closing the plan would lose something: edits since it was read
// or saved, or a plan that differs from its file.
bool unsaved(const PlanPage& page);
// "hq.csv", or plan_untitled for a plan never saved.
std::string file_name(const PlanPage& page, const Strings& s);
// The window's title: the file's name, after "*" while unsaved.
std::string title(const PlanPage& page, const Strings& s);

// A new, empty plan in the place of the one there (no question asked: see
// request()); its autosave is removed.
void new_plan(PlanPage& page);
// Reads a plan file into the page's place; the one there stays on any
// failure, which is the sentence returned (and page.error). A file that no
// longer exists leaves the recent list.
PlanResult open(PlanPage& page, const std::filesystem::path& path, const Strings& s);
// Writes the plan to its file: only bytes that read back as this very plan,
// atomically, changing only the rows that were edited. The plan then has no
// unsaved changes, and its autosave is removed.
PlanResult save(PlanPage& page, const Strings& s);
// The same to another file, which the plan then belongs to.
PlanResult save_as(PlanPage& page, const std::filesystem::path& path, const Strings& s);
// Reads the plan's file again (after a change on disk), keeping the
// collapsed blocks and the selection where they still exist.
PlanResult reload(PlanPage& page, const Strings& s);
// A save that did not reach the user's file after all (in a browser, the
// page could not hand the written bytes to the file): when `path` is the
// plan's file, the plan counts as unsaved again (autosaved, asked about
// before it is dropped) and page.error says why.
void file_not_written(PlanPage& page, const std::filesystem::path& path, const Strings& s);

// [SECTION] The unsaved-changes prompt

// What the user asked for (toolbar, shortcut, recent menu, a file dropped,
// the window's close button). Without unsaved changes it is done at once;
// otherwise the prompt comes up for it (a request made while it is up takes
// the place of the one it was for).
PlanNext request(PlanPage& page, const PlanRequest& request, const Strings& s);
// The prompt's answer: Cancel drops the request; Discard does it; Save
// saves first (on a plan without a file: asks for a name first) and does it
// once saved; a failed save drops it and says why.
PlanNext answer(PlanPage& page, PlanAnswer answer, const Strings& s);
// Whether the prompt is up, and its question ("Save the changes to hq.csv first?").
bool asking(const PlanPage& page);
std::string question(const PlanPage& page, const Strings& s);
// Control+S: saves, or asks for a name for a plan without a file.
PlanNext save_command(PlanPage& page, const Strings& s);
// The save dialog's answer (nothing: cancelled): saves there, and does the
// request held by the prompt, if any.
PlanNext save_path_chosen(PlanPage& page, const std::optional<std::filesystem::path>& path, const Strings& s);
// The open dialog's answer (nothing: cancelled).
void open_path_chosen(PlanPage& page, const std::optional<std::filesystem::path>& path, const Strings& s);

// [SECTION] Autosave and recovery

// Finds the autosaves of crashed windows in autosave.folder (at start-up).
void find_recoveries(PlanPage& page);
// The question for the first of them ("hq.csv had unsaved changes … Restore them?").
std::string recovery_question(const PlanPage& page, const Strings& s);
// Restore is request({Restore}); Discard removes the first autosave offered.
void discard_recovery(PlanPage& page);
// Writes the autosave while the plan has unsaved changes not yet in it, at
// most once an AUTOSAVE_INTERVAL (one write of the file; `now` is the
// frame's time in seconds), and removes it once there are none.
void autosave(PlanPage& page, double now);
// The same without waiting for the interval: the window is going.
void autosave_now(PlanPage& page, double now);

// Seconds from `now` until autosave() or check_disk() has work that no
// event brings (an idle window must still wake for them); nothing when
// neither has. `watching` says whether the file is looked at (the Plan
// page is shown).
std::optional<double> seconds_until_work(const PlanPage& page, double now, bool watching);

// [SECTION] Changes on disk

// Looks at the file, at most once a DISK_CHECK_INTERVAL: new bytes bring up
// the reload prompt (disk.asking); a touch without a change of bytes does not.
void check_disk(PlanPage& page, double now);
std::string disk_question(const PlanPage& page, const Strings& s);
// The reload prompt's answer: reload the file, or keep the window's plan
// (which then counts as unsaved).
PlanResult answer_disk(PlanPage& page, bool reload_file, const Strings& s);

// [SECTION] Recent files

// Puts a file first in the list: no duplicates, at most RECENT_FILES_MAX; a
// path the settings file cannot hold (a line break in it) is not listed.
void remember_recent(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path);
void forget_recent(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path);

// [SECTION] Each frame

// Brings the view up to date with the plan (see refresh) and looks at the
// file, as its interval allows. (The autosave runs on every page.)
void update(PlanPage& page, double now);
// Builds the lines and findings again when the plan changed, the visible
// lines when the collapsed set changed, and finds the selection's line.
void refresh(PlanPage& page);

// [SECTION] The lines

// The line shown at a row of the table (i < view.visible.size()).
const PlanLine& visible_line(const PlanPage& page, std::size_t row);
// Whether lines hang below a line (blocks or free space): it can collapse.
bool has_children(const PlanPage& page, std::size_t line);
bool is_collapsed(const PlanPage& page, std::size_t line);
// Collapses or expands a block's line; a selection inside a collapsed
// block moves to it.
void set_collapsed(PlanPage& page, std::size_t line, bool collapsed);
void select_line(PlanPage& page, std::size_t line);
// The row of the table showing the selection, while it is shown.
std::optional<std::size_t> selected_row(const PlanPage& page);
// The selected block's node, when a block (not free space) is selected.
std::optional<std::uint32_t> selected_node(const PlanPage& page);

// The findings on a line's row (none for free space), and the worst of them.
std::span<const Finding> findings_of(const PlanPage& page, std::size_t line);
std::optional<Severity> severity_of(const PlanPage& page, std::size_t line);

// The cells of a line of the table. A cell's text is its first
// CELL_TEXT_MAX bytes at most, more than a table's cell or a tooltip shows.
inline constexpr std::size_t CELL_TEXT_MAX = 16 << 10;
struct PlanCells {
    std::string network;
    std::string name;
    std::string status;  // NetBox's word, or plan_free for free space
    std::string vlan;
    std::string site;
    std::string role;
    std::string description;
    std::optional<double> used;  // the share its blocks take, for a block that holds blocks or is a container
    std::string free;            // its free addresses, digits grouped; empty for a block without blocks inside
    bool is_free = false;
};
PlanCells cells(const PlanPage& page, std::size_t line, const Strings& s);

// The text of a field of the selected block, for the edit area ("" without one).
std::string field_value(const PlanPage& page, PlanColumn column);

// [SECTION] Operations

// Each does nothing but say why when it is refused (the sentence is also
// page.error), and is one step of undo when it is done.

// Adds the first free /N (N as typed, "26" or "/26") of the selected block,
// named (an empty name leaves the cell empty); with free space selected, at
// its start when it holds a /N. The new block is selected.
PlanResult add_next_free(PlanPage& page, std::string_view prefix, std::string_view name, const Strings& s);
// Adds a network as typed under the block that holds it (in the selected
// block's VRF), or as a top-level block; it may hold blocks, which move
// under it. The new block is selected.
PlanResult add_network(PlanPage& page, std::string_view network, std::string_view name, const Strings& s);
// Splits the selected block, which holds none, into its /N blocks.
PlanResult split(PlanPage& page, std::string_view prefix, const Strings& s);
// Deletes the selected block; its blocks move up, or go with it.
PlanResult remove(PlanPage& page, bool with_descendants, const Strings& s);
// Sets a field of the selected block, as typed: a network (written in the
// file's style; not one the VRF has), a VLAN ID, a status word (NetBox's, or
// empty), any text for the others. An unchanged value changes nothing.
PlanResult set_field(PlanPage& page, PlanColumn column, std::string_view value, const Strings& s);

bool can_undo(const PlanPage& page);
bool can_redo(const PlanPage& page);
bool undo(PlanPage& page);
bool redo(PlanPage& page);

// Adds blocks of another page, each under the block of the plan (in the
// selected block's VRF) that holds it, or at the top: all of them as one
// step of undo, or, when any is refused, none, with a sentence for each
// refused one. Returns how many were added.
std::expected<std::size_t, std::vector<std::string>> add_to_plan(PlanPage& page,
                                                                 std::span<const PlanAddition> blocks,
                                                                 const Strings& s);
// The blocks of the VLSM results, named as the requirements are.
std::vector<PlanAddition> additions_of(const VlsmResult& result);
// Networks without names (the Calculator's subnet map).
std::vector<PlanAddition> additions_of(std::span<const Subnet> networks);

}  // namespace plan_page
}  // namespace cidrova
