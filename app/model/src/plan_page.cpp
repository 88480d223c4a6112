// The Plan page: the document and its file, the unsaved-changes prompt,
// the autosave and the watch on the file, the lines of the table and the
// operations on the plan.
//
// [SECTION] Helpers
// [SECTION] The document
// [SECTION] The unsaved-changes prompt
// [SECTION] Autosave and recovery
// [SECTION] Changes on disk
// [SECTION] Recent files
// [SECTION] The lines
// [SECTION] Operations
#include "model/plan_page.hpp"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "io/file_io.hpp"
#include "io/settings.hpp"
#include "text/export_format.hpp"
#include "text/network_list.hpp"
#include "text/plan_text.hpp"

namespace cidrova {
namespace plan_page {

namespace {

// [SECTION] Helpers

PlanResult refuse(PlanPage& page, std::string sentence) {
    page.error = sentence;
    page.notice.reset();
    return std::unexpected(std::move(sentence));
}

PlanResult done(PlanPage& page) {
    page.error.reset();
    return {};
}

std::string display_name(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    return name.empty() ? path.string() : name;
}

std::filesystem::path absolute_path(const std::filesystem::path& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

PlanBlockKey key_of(const Plan& plan, std::uint32_t n) {
    return {std::string(plan.vrf_name(plan.row_of(n).vrf)), plan.network(n)};
}

// The node of a block: the `occurrence`-th of its network in its VRF. A
// repeat of a network follows the whole subtree of the block it repeats.
std::optional<std::uint32_t> node_of(const Plan& plan, const PlanBlockKey& key, std::uint32_t occurrence = 0) {
    for (const std::uint32_t n : plan.find_all(key.network)) {
        if (plan.vrf_name(plan.row_of(n).vrf) != key.vrf) continue;
        std::uint32_t at = n;
        for (std::uint32_t k = 0; k < occurrence; ++k) {
            const std::uint32_t next = plan.node(at).end;
            if (next >= plan.nodes().size() || !plan.node(next).repeat || plan.network(next) != key.network) {
                return std::nullopt;
            }
            at = next;
        }
        return at;
    }
    return std::nullopt;
}

std::uint32_t occurrence_of(const Plan& plan, std::uint32_t n) {
    const PlanBlockKey key = key_of(plan, n);
    for (std::uint32_t k = 0;; ++k) {
        const auto at = node_of(plan, key, k);
        if (!at) return 0;
        if (*at == n) return k;
    }
}

// a - b for counts of one block (b <= a).
Count minus(Count a, Count b) {
    if (b > a) return Count();
    if (a.is_all()) {
        const u128 v = b.saturated();
        return v == 0 ? Count::all() : Count(U128_MAX - v + 1);
    }
    return Count(a.saturated() - b.saturated());
}

// A user action, one step of the plan's undo (adding eight blocks of the
// VLSM results is one), has changed the plan.
void record_action(PlanPage& page) { ++page.revision; }

// Selects a block of the plan as it is now, with its blocks above expanded.
// Expands the blocks above a block, so that its line is shown.
void expand_above(PlanPage& page, std::uint32_t node) {
    const Plan& plan = page.doc.plan;
    PlanView& v = page.view;
    for (std::uint32_t p = plan.node(node).parent; p != Plan::NONE; p = plan.node(p).parent) {
        v.collapsed.erase(key_of(plan, p));
    }
    v.visible_stale = true;
}

void select_block(PlanPage& page, std::uint32_t node) {
    const Plan& plan = page.doc.plan;
    PlanView& v = page.view;
    v.selection = PlanSelection{key_of(plan, node), std::nullopt, occurrence_of(plan, node)};
    expand_above(page, node);
    v.scroll_to_selection = true;
}

// Where a network goes in a VRF: under the innermost block holding it
// (NONE: at the top); the line of the block it already is, when it is one.
std::expected<std::uint32_t, PlanEditError> place_of(const Plan& plan, std::uint32_t vrf, const Subnet& network) {
    std::uint32_t parent = Plan::NONE;
    std::uint32_t first = 0;
    auto end = static_cast<std::uint32_t>(plan.nodes().size());
    for (;;) {
        std::optional<std::uint32_t> inner;
        for (std::uint32_t c = first; c < end; c = plan.node(c).end) {
            if (plan.row_of(c).vrf != vrf) continue;
            const Subnet& block = plan.network(c);
            if (block == network) {
                return std::unexpected(PlanEditError{PlanEditError::Kind::Exists, plan.line(plan.node(c).row)});
            }
            if (block.contains(network)) {
                inner = c;
                break;
            }
        }
        if (!inner) return parent;
        parent = *inner;
        first = parent + 1;
        end = plan.node(parent).end;
    }
}

// The VRF new blocks go into: the selected block's, or the global table.
std::uint32_t selected_vrf(const PlanPage& page) {
    const auto& sel = page.view.selection;
    if (!sel) return 0;
    const auto n = node_of(page.doc.plan, sel->block, sel->occurrence);
    return n ? page.doc.plan.row_of(*n).vrf : 0;
}

PlanFields named(std::string_view name) {
    PlanFields fields;
    const std::string_view trimmed = trim_white_space(name);
    if (!trimmed.empty()) fields[static_cast<std::size_t>(PlanColumn::Name)] = std::string(trimmed);
    return fields;
}

// [SECTION] The document

void drop_autosave(PlanPage& page) {
    PlanAutosave& a = page.autosave;
    if (a.file) remove_recovery(*a.file);
    a.file.reset();
    a.revision = UINT64_MAX;
    a.written_at.reset();
}

void replace_document(PlanPage& page, Plan plan, std::optional<std::filesystem::path> path,
                      std::optional<FileStamp> stamp, bool keep_view) {
    drop_autosave(page);
    page.doc = PlanDocument{std::move(plan), std::move(path), stamp, false};
    ++page.revision;
    if (!keep_view) {
        page.view.collapsed.clear();
        page.view.selection.reset();
    }
    page.view.selected_line.reset();
    page.disk = {};
    refresh(page);
}

std::string read_reason(std::error_code ec, const Strings& s) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return s.plan_err_missing;
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return s.plan_err_no_read;
    if (ec == std::errc::is_a_directory || ec == std::errc::operation_not_supported) return s.plan_err_not_file;
    if (ec == std::errc::file_too_large) return fill(s.plan_err_too_large, std::to_string(PLAN_FILE_MAX_BYTES >> 20));
    return s.plan_err_read;
}

struct ReadPlan {
    Plan plan;
    FileStamp stamp;
};
struct ReadFailure {
    std::string sentence;
    bool missing = false;
};

std::expected<ReadPlan, ReadFailure> read_plan_file(const std::filesystem::path& path, const Strings& s) {
    const std::string name = display_name(path);
    auto content = read_stamped_file(path, PLAN_FILE_MAX_BYTES);
    if (!content) {
        const bool missing = content.error() == std::errc::no_such_file_or_directory;
        return std::unexpected(ReadFailure{fill(s.plan_err_open, name, read_reason(content.error(), s)), missing});
    }
    const FileStamp stamp = content->stamp;
    auto plan = Plan::load(std::move(content->bytes));
    if (!plan) {
        const PlanLoadError& e = plan.error();
        if (e.kind == PlanLoadError::Kind::TooLarge) {
            return std::unexpected(ReadFailure{fill(s.plan_err_open, name, read_reason(std::make_error_code(std::errc::file_too_large), s))});
        }
        // Where the plan library says, as editors and CI find a place.
        std::string where = name + ":";
        if (e.kind == PlanLoadError::Kind::Csv) {
            where += std::to_string(e.csv.line) + ":" + std::to_string(e.csv.column);
        } else {
            where += "1";
        }
        return std::unexpected(ReadFailure{fill(s.plan_err_open, where, plan_load_error_message(s, e))});
    }
    return ReadPlan{std::move(*plan), stamp};
}

PlanResult write_plan(PlanPage& page, const std::filesystem::path& target, const Strings& s) {
    const std::string name = display_name(target);
    // Only bytes that read back as this very plan are written.
    const auto bytes = page.doc.plan.save_checked();
    if (!bytes) return refuse(page, fill(s.plan_err_save, name, s.plan_err_read_back));
    const auto stamp = write_stamped_file(target, *bytes);
    if (!stamp) {
        const std::error_code ec = stamp.error();
        const bool not_file = ec == std::errc::is_a_directory || ec == std::errc::operation_not_supported;
        return refuse(page, fill(s.plan_err_save, name, not_file ? s.plan_err_not_file : write_failure_reason(ec, s)));
    }
    PlanDocument& d = page.doc;
    d.plan.mark_saved();
    d.path = target;
    d.stamp = *stamp;
    d.differs_from_file = false;
    drop_autosave(page);
    page.disk.asking = false;
    remember_recent(page.recent, target);
    return done(page);
}

PlanResult restore(PlanPage& page, const Strings& s) {
    if (page.recoveries.empty()) return done(page);
    const RecoveryFile offer = page.recoveries.front();
    page.recoveries.erase(page.recoveries.begin());
    const std::string name = offer.original ? display_name(*offer.original) : std::string(s.plan_untitled);
    auto copy = read_recovery(offer.file);
    if (!copy) return refuse(page, fill(s.plan_err_open, name, s.plan_err_read));
    auto plan = Plan::load(std::move(copy->content));
    if (!plan) return refuse(page, fill(s.plan_err_open, name, plan_load_error_message(s, plan.error())));
    // The file as it is now: a later change of it is noticed against this.
    std::optional<FileStamp> stamp;
    if (copy->original) {
        if (const auto now = read_stamped_file(*copy->original, PLAN_FILE_MAX_BYTES)) stamp = now->stamp;
    }
    replace_document(page, std::move(*plan), copy->original, stamp, false);
    page.doc.differs_from_file = true;
    // The copy becomes this window's, written again at once with this
    // process's number, so that another window starting now leaves it alone.
    page.autosave.file = offer.file;
    if (write_recovery(offer.file, page.doc.path, page.doc.plan.save())) page.autosave.revision = page.revision;
    return done(page);
}

PlanNext proceed(PlanPage& page, const PlanRequest& request, const Strings& s) {
    page.prompt = {};
    switch (request.kind) {
        case PlanRequest::Kind::New: new_plan(page); return PlanNext::None;
        case PlanRequest::Kind::Open: return PlanNext::ChooseOpenPath;
        case PlanRequest::Kind::OpenRecent:
        case PlanRequest::Kind::OpenFile: static_cast<void>(open(page, request.path, s)); return PlanNext::None;
        case PlanRequest::Kind::Restore: static_cast<void>(restore(page, s)); return PlanNext::None;
        case PlanRequest::Kind::Close: drop_autosave(page); return PlanNext::Close;
    }
    return PlanNext::None;
}

// [SECTION] The lines

bool line_has_children(const PlanView& v, std::size_t line) {
    return line + 1 < v.lines.size() && v.lines[line + 1].depth > v.lines[line].depth;
}

void rebuild_lines(PlanPage& page) {
    const Plan& plan = page.doc.plan;
    PlanView& v = page.view;
    v.lines = plan_lines(plan, true);
    v.line_of_node.assign(plan.nodes().size(), UINT32_MAX);
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
        if (v.lines[i].kind == PlanLine::Kind::Block) v.line_of_node[v.lines[i].node] = static_cast<std::uint32_t>(i);
    }
    v.findings = check_plan(plan);
    v.errors = 0;
    v.warnings = 0;
    v.loose.clear();
    // Findings and records both come by line: one pass finds the findings
    // of rows that are no block of the tree.
    std::size_t record = 0;
    const std::size_t records = plan.table().size();
    for (std::size_t i = 0; i < v.findings.size(); ++i) {
        const Finding& f = v.findings[i];
        (f.severity == Severity::Error ? v.errors : v.warnings) += 1;
        while (record < records && plan.line(record) < f.line) ++record;
        const bool placed = record < records && plan.line(record) == f.line &&
                            plan.rows()[record].kind == PlanRow::Kind::Block && plan.rows()[record].node != Plan::NONE;
        if (!placed) v.loose.push_back(static_cast<std::uint32_t>(i));
    }
}

void rebuild_visible(PlanPage& page) {
    const Plan& plan = page.doc.plan;
    PlanView& v = page.view;
    std::vector<char> folded(plan.nodes().size(), 0);
    for (const PlanBlockKey& key : v.collapsed) {
        if (const auto n = node_of(plan, key)) folded[*n] = 1;
    }
    v.visible.clear();
    v.visible.reserve(v.lines.size());
    // Below a collapsed block, every deeper line is left out.
    int below = -1;
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
        const PlanLine& line = v.lines[i];
        if (below >= 0) {
            if (line.depth > below) continue;
            below = -1;
        }
        v.visible.push_back(static_cast<std::uint32_t>(i));
        if (line.kind == PlanLine::Kind::Block && folded[line.node] && line_has_children(v, i)) below = line.depth;
    }
}

void resolve_selection(PlanPage& page) {
    const Plan& plan = page.doc.plan;
    PlanView& v = page.view;
    v.selected_line.reset();
    if (!v.selection) return;
    const auto n = node_of(plan, v.selection->block, v.selection->occurrence);
    if (!n) {
        v.selection.reset();
        return;
    }
    std::size_t line = v.line_of_node[*n];
    if (v.selection->free) {
        std::optional<std::size_t> found;
        for (std::size_t i = line + 1; i < v.lines.size() && v.lines[i].depth > v.lines[line].depth; ++i) {
            if (v.lines[i].kind == PlanLine::Kind::Free && v.lines[i].node == *n && v.lines[i].free == *v.selection->free) {
                found = i;
                break;
            }
        }
        // Free space taken or merged: the block it was in stays selected.
        if (found) {
            line = *found;
        } else {
            v.selection->free.reset();
        }
    }
    v.selected_line = line;
}

}  // namespace

// [SECTION] The document

bool unsaved(const PlanPage& page) { return page.doc.plan.dirty() || page.doc.differs_from_file; }

std::string file_name(const PlanPage& page, const Strings& s) {
    return page.doc.path ? display_name(*page.doc.path) : std::string(s.plan_untitled);
}

std::string title(const PlanPage& page, const Strings& s) {
    return (unsaved(page) ? "*" : "") + file_name(page, s);
}

void new_plan(PlanPage& page) {
    replace_document(page, Plan(), std::nullopt, std::nullopt, false);
    page.error.reset();
    page.notice.reset();
}

PlanResult open(PlanPage& page, const std::filesystem::path& path, const Strings& s) {
    const std::filesystem::path file = absolute_path(path);
    auto read = read_plan_file(file, s);
    if (!read) {
        if (read.error().missing) forget_recent(page.recent, file);
        return refuse(page, read.error().sentence);
    }
    replace_document(page, std::move(read->plan), file, read->stamp, false);
    remember_recent(page.recent, file);
    page.notice.reset();
    return done(page);
}

PlanResult save(PlanPage& page, const Strings& s) {
    if (!page.doc.path) return refuse(page, fill(s.plan_err_save, file_name(page, s), s.export_err_other));
    return write_plan(page, *page.doc.path, s);
}

PlanResult save_as(PlanPage& page, const std::filesystem::path& path, const Strings& s) {
    return write_plan(page, absolute_path(path), s);
}

PlanResult reload(PlanPage& page, const Strings& s) {
    if (!page.doc.path) return done(page);
    auto read = read_plan_file(*page.doc.path, s);
    if (!read) return refuse(page, read.error().sentence);
    const std::filesystem::path file = *page.doc.path;
    replace_document(page, std::move(read->plan), file, read->stamp, true);
    return done(page);
}

void file_not_written(PlanPage& page, const std::filesystem::path& path, const Strings& s) {
    if (!page.doc.path || *page.doc.path != path) return;
    page.doc.differs_from_file = true;
    static_cast<void>(refuse(page, fill(s.plan_err_save, file_name(page, s), s.plan_err_not_written)));
}

// [SECTION] The unsaved-changes prompt

PlanNext request(PlanPage& page, const PlanRequest& request, const Strings& s) {
    if (page.prompt.stage != PlanPrompt::Stage::Idle) {
        page.prompt.pending = request;
        return PlanNext::None;
    }
    if (!unsaved(page)) return proceed(page, request, s);
    page.prompt = {PlanPrompt::Stage::Asking, request};
    return PlanNext::None;
}

PlanNext answer(PlanPage& page, PlanAnswer answer, const Strings& s) {
    if (page.prompt.stage != PlanPrompt::Stage::Asking) return PlanNext::None;
    const PlanRequest pending = page.prompt.pending;
    switch (answer) {
        case PlanAnswer::Cancel: page.prompt = {}; return PlanNext::None;
        case PlanAnswer::Discard: return proceed(page, pending, s);
        case PlanAnswer::Save:
            if (!page.doc.path) {
                page.prompt.stage = PlanPrompt::Stage::SaveAs;
                return PlanNext::ChooseSavePath;
            }
            if (!save(page, s)) {
                page.prompt = {};
                return PlanNext::None;
            }
            return proceed(page, pending, s);
    }
    return PlanNext::None;
}

bool asking(const PlanPage& page) { return page.prompt.stage == PlanPrompt::Stage::Asking; }

std::string question(const PlanPage& page, const Strings& s) { return fill(s.plan_unsaved_text, file_name(page, s)); }

PlanNext save_command(PlanPage& page, const Strings& s) {
    if (!page.doc.path) return PlanNext::ChooseSavePath;
    static_cast<void>(save(page, s));
    return PlanNext::None;
}

PlanNext save_path_chosen(PlanPage& page, const std::optional<std::filesystem::path>& path, const Strings& s) {
    const bool for_request = page.prompt.stage == PlanPrompt::Stage::SaveAs;
    if (!path) {
        if (for_request) page.prompt = {};
        return PlanNext::None;
    }
    // A name typed without an extension gets the one plans have.
    std::filesystem::path target = *path;
    if (!target.has_extension()) target += ".csv";
    if (!save_as(page, target, s)) {
        if (for_request) page.prompt = {};
        return PlanNext::None;
    }
    if (!for_request) return PlanNext::None;
    const PlanRequest pending = page.prompt.pending;
    return proceed(page, pending, s);
}

void open_path_chosen(PlanPage& page, const std::optional<std::filesystem::path>& path, const Strings& s) {
    if (path) static_cast<void>(open(page, *path, s));
}

// [SECTION] Autosave and recovery

void find_recoveries(PlanPage& page) {
    if (page.autosave.folder) page.recoveries = orphaned_recoveries(*page.autosave.folder);
}

std::string recovery_question(const PlanPage& page, const Strings& s) {
    if (page.recoveries.empty()) return {};
    const auto& original = page.recoveries.front().original;
    return fill(s.plan_recovery_text, original ? display_name(*original) : std::string(s.plan_untitled));
}

void discard_recovery(PlanPage& page) {
    if (page.recoveries.empty()) return;
    remove_recovery(page.recoveries.front().file);
    page.recoveries.erase(page.recoveries.begin());
}

void autosave(PlanPage& page, double now) {
    PlanAutosave& a = page.autosave;
    if (!unsaved(page)) {
        if (a.file) drop_autosave(page);
        return;
    }
    if (!a.folder || (a.file && a.revision == page.revision)) return;
    if (a.written_at && now >= *a.written_at && now - *a.written_at < AUTOSAVE_INTERVAL) return;
    if (!a.file) a.file = new_recovery_path(*a.folder);
    // The bytes as they stand, checked or not: a copy to come back to.
    const bool written = write_recovery(*a.file, page.doc.path, page.doc.plan.save()).has_value();
    // A failed write is tried again after the interval, not every frame.
    a.written_at = now;
    if (written) a.revision = page.revision;
}

void autosave_now(PlanPage& page, double now) {
    page.autosave.written_at.reset();  // the interval is over
    autosave(page, now);
}

std::optional<double> seconds_until_work(const PlanPage& page, double now, bool watching) {
    std::optional<double> soonest;
    const auto after = [&](const std::optional<double>& since, double interval) {
        const double wait = since && now >= *since ? std::max(0.0, interval - (now - *since)) : 0.0;
        soonest = soonest ? std::min(*soonest, wait) : wait;
    };
    const PlanAutosave& a = page.autosave;
    if (unsaved(page) && a.folder && !(a.file && a.revision == page.revision)) after(a.written_at, AUTOSAVE_INTERVAL);
    if (unsaved(page) == false && a.file) soonest = 0.0;  // an autosave to remove
    if (watching && page.doc.path && page.doc.stamp && !page.disk.asking) after(page.disk.looked_at, DISK_CHECK_INTERVAL);
    return soonest;
}

// [SECTION] Changes on disk

void check_disk(PlanPage& page, double now) {
    PlanDiskWatch& w = page.disk;
    if (!page.doc.path || !page.doc.stamp || w.asking) return;
    if (w.looked_at && now >= *w.looked_at && now - *w.looked_at < DISK_CHECK_INTERVAL) return;
    w.looked_at = now;
    const FileLook look = look_at_file(*page.doc.path, *page.doc.stamp, PLAN_FILE_MAX_BYTES);
    switch (look.change) {
        case FileChange::Touched: page.doc.stamp = look.stamp; break;
        case FileChange::Changed:
            w.asking = true;
            w.seen = look.stamp;
            break;
        case FileChange::Same:
        case FileChange::Missing: break;
    }
}

std::string disk_question(const PlanPage& page, const Strings& s) {
    return fill(unsaved(page) ? s.plan_changed_unsaved : s.plan_changed_text, file_name(page, s));
}

PlanResult answer_disk(PlanPage& page, bool reload_file, const Strings& s) {
    if (!page.disk.asking) return done(page);
    page.disk.asking = false;
    if (reload_file) return reload(page, s);
    // The window's plan stays, and differs from the file now.
    page.doc.stamp = page.disk.seen;
    page.doc.differs_from_file = true;
    return done(page);
}

// [SECTION] Recent files

void remember_recent(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path) {
    if (!fits_settings_value(path.native())) return;
    forget_recent(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > RECENT_FILES_MAX) recent.resize(RECENT_FILES_MAX);
}

void forget_recent(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path) {
    std::erase(recent, path);
}

// [SECTION] Each frame

void update(PlanPage& page, double now) {
    refresh(page);
    check_disk(page, now);
}

void refresh(PlanPage& page) {
    PlanView& v = page.view;
    const bool rebuilt = v.built_for != page.revision;
    if (rebuilt) {
        rebuild_lines(page);
        v.built_for = page.revision;
        v.visible_stale = true;
    }
    if (v.visible_stale) {
        rebuild_visible(page);
        v.visible_stale = false;
    }
    if (rebuilt || (v.selection && !v.selected_line)) resolve_selection(page);
}

// [SECTION] The lines

const PlanLine& visible_line(const PlanPage& page, std::size_t row) { return page.view.lines[page.view.visible[row]]; }

bool has_children(const PlanPage& page, std::size_t line) { return line_has_children(page.view, line); }

bool is_collapsed(const PlanPage& page, std::size_t line) {
    const PlanView& v = page.view;
    if (line >= v.lines.size() || v.lines[line].kind != PlanLine::Kind::Block) return false;
    return v.collapsed.contains(key_of(page.doc.plan, v.lines[line].node));
}

void set_collapsed(PlanPage& page, std::size_t line, bool collapsed) {
    PlanView& v = page.view;
    if (line >= v.lines.size() || v.lines[line].kind != PlanLine::Kind::Block) return;
    const PlanBlockKey key = key_of(page.doc.plan, v.lines[line].node);
    if (collapsed) {
        if (!v.collapsed.insert(key).second) return;
        // A selection inside moves to the block that hides it.
        if (v.selected_line && *v.selected_line > line) {
            std::size_t end = line + 1;
            while (end < v.lines.size() && v.lines[end].depth > v.lines[line].depth) ++end;
            if (*v.selected_line < end) select_line(page, line);
        }
    } else if (v.collapsed.erase(key) == 0) {
        return;
    }
    v.visible_stale = true;
    refresh(page);
}

void select_line(PlanPage& page, std::size_t line) {
    PlanView& v = page.view;
    if (line >= v.lines.size()) return;
    const Plan& plan = page.doc.plan;
    const PlanLine& l = v.lines[line];
    if (l.kind == PlanLine::Kind::Block) {
        v.selection = PlanSelection{key_of(plan, l.node), std::nullopt, occurrence_of(plan, l.node)};
    } else {
        v.selection = PlanSelection{key_of(plan, l.node), l.free, occurrence_of(plan, l.node)};
    }
    v.selected_line = line;
}

std::optional<std::size_t> selected_row(const PlanPage& page) {
    const PlanView& v = page.view;
    if (!v.selected_line) return std::nullopt;
    const auto it = std::lower_bound(v.visible.begin(), v.visible.end(), *v.selected_line);
    if (it == v.visible.end() || *it != *v.selected_line) return std::nullopt;
    return static_cast<std::size_t>(it - v.visible.begin());
}

std::optional<std::uint32_t> selected_node(const PlanPage& page) {
    const auto& sel = page.view.selection;
    if (!sel || sel->free) return std::nullopt;
    return node_of(page.doc.plan, sel->block, sel->occurrence);
}

std::span<const Finding> findings_of(const PlanPage& page, std::size_t line) {
    const PlanView& v = page.view;
    if (line >= v.lines.size() || v.lines[line].kind != PlanLine::Kind::Block) return {};
    const Plan& plan = page.doc.plan;
    const std::uint32_t at = plan.line(plan.node(v.lines[line].node).row);
    const auto first = std::lower_bound(v.findings.begin(), v.findings.end(), at,
                                        [](const Finding& f, std::uint32_t l) { return f.line < l; });
    const auto last = std::upper_bound(first, v.findings.end(), at,
                                       [](std::uint32_t l, const Finding& f) { return l < f.line; });
    // Pointers: the browser's standard library has no span of iterators.
    return {v.findings.data() + (first - v.findings.begin()), static_cast<std::size_t>(last - first)};
}

std::optional<Severity> severity_of(const PlanPage& page, std::size_t line) {
    std::optional<Severity> worst;
    for (const Finding& f : findings_of(page, line)) {
        if (!worst || f.severity == Severity::Error) worst = f.severity;
    }
    return worst;
}

PlanCells cells(const PlanPage& page, std::size_t line, const Strings& s) {
    const Plan& plan = page.doc.plan;
    const PlanLine& l = page.view.lines[line];
    PlanCells c;
    if (l.kind == PlanLine::Kind::Free) {
        c.network = l.free.cidr();
        c.status = s.plan_free;
        c.free = group_digits(l.free.total_addresses(), s);
        c.is_free = true;
        return c;
    }
    const std::uint32_t n = l.node;
    const std::size_t record = plan.node(n).row;
    const PlanRow& row = plan.row_of(n);
    // The row split once, and of each cell its head only: a frame asks for
    // the cells of every row it shows, and a note of 100 MB was copied (and
    // unquoted byte by byte) for each of them every frame.
    thread_local std::vector<std::string_view> raw;
    plan.table().raw_fields(record, raw);
    std::string scratch;
    const auto trimmed = [&](PlanColumn column) {
        const auto index = plan.columns().of(column);
        if (!index || *index >= raw.size()) return std::string();
        std::string_view field = raw[*index];
        if (field.size() > CELL_TEXT_MAX) {
            std::size_t cut = CELL_TEXT_MAX;
            while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;  // where a character starts
            field = field.substr(0, cut);
        }
        return std::string(trim_white_space(csv_value(field, scratch)));
    };
    c.network = row.network.cidr();
    c.name = trimmed(PlanColumn::Name);
    c.status = block_status_name(plan.status(n));
    c.vlan = row.vlan != 0 ? std::to_string(row.vlan) : trimmed(PlanColumn::Vlan);
    c.site = trimmed(PlanColumn::Site);
    c.role = trimmed(PlanColumn::Role);
    c.description = trimmed(PlanColumn::Description);
    const bool holds = plan.node(n).end > n + 1 || row.status == PlanRow::Status::Container;
    if (holds) {
        c.used = plan.utilisation(n);
        c.free = group_digits(minus(row.network.total_addresses(), plan.used(n)), s);
    }
    return c;
}

std::string field_value(const PlanPage& page, PlanColumn column) {
    const auto n = selected_node(page);
    if (!n) return {};
    const Plan& plan = page.doc.plan;
    if (column == PlanColumn::Network) return plan.network(*n).cidr();
    return plan.cell(plan.node(*n).row, column);
}

// [SECTION] Operations

PlanResult add_next_free(PlanPage& page, std::string_view prefix_text, std::string_view name, const Strings& s) {
    Plan& plan = page.doc.plan;
    const auto& sel = page.view.selection;
    const auto parent = sel ? node_of(plan, sel->block, sel->occurrence) : std::nullopt;
    if (!parent) return refuse(page, s.plan_err_select);
    PlanEditAttempt attempt = attempt_under(plan, *parent);
    const auto prefix = parse_prefix_length(prefix_text, attempt.longest);
    if (!prefix || *prefix < attempt.shortest) {
        return refuse(page, plan_edit_error_message(s, {PlanEditError::Kind::PrefixOutOfRange, 0}, attempt));
    }
    attempt.prefix = *prefix;
    std::expected<std::size_t, PlanEditError> added;
    if (sel->free && sel->free->prefix() <= *prefix) {
        // Free space selected: the block starts where it does.
        added = plan.add_block(*parent, Subnet::of(sel->free->family(), sel->free->address(), *prefix), named(name));
    } else {
        added = plan.add_free_block(*parent, *prefix, named(name));
    }
    if (!added) return refuse(page, plan_edit_error_message(s, added.error(), attempt));
    record_action(page);
    select_block(page, plan.rows()[*added].node);
    refresh(page);
    return done(page);
}

PlanResult add_network(PlanPage& page, std::string_view network_text, std::string_view name, const Strings& s) {
    Plan& plan = page.doc.plan;
    const std::string_view text = trim_white_space(network_text);
    const auto network = parse_network_notation(text);
    if (!network) {
        return refuse(page,
                      fill(s.err_invalid_network, displayed_line(text), s.notation_error_detail(network.error())));
    }
    const std::uint32_t vrf = selected_vrf(page);
    PlanEditAttempt attempt;
    attempt.network = network->cidr();
    const auto parent = place_of(plan, vrf, *network);
    if (!parent) return refuse(page, plan_edit_error_message(s, parent.error(), attempt));
    PlanFields fields = named(name);
    if (*parent == Plan::NONE && vrf != 0) fields[static_cast<std::size_t>(PlanColumn::Vrf)] = std::string(plan.vrf_name(vrf));
    const auto added = plan.add_block(*parent, *network, fields);
    if (!added) return refuse(page, plan_edit_error_message(s, added.error(), attempt));
    record_action(page);
    select_block(page, plan.rows()[*added].node);
    refresh(page);
    return done(page);
}

PlanResult split(PlanPage& page, std::string_view prefix_text, const Strings& s) {
    Plan& plan = page.doc.plan;
    const auto n = selected_node(page);
    if (!n) return refuse(page, s.plan_err_select);
    const Subnet block = plan.network(*n);
    const auto prefix = parse_prefix_length(prefix_text, block.width());
    if (!prefix || *prefix <= block.prefix()) {
        PlanEditAttempt attempt;
        attempt.shortest = block.prefix() + 1u;
        attempt.longest = block.width();
        return refuse(page, plan_edit_error_message(s, {PlanEditError::Kind::PrefixOutOfRange, 0}, attempt));
    }
    const auto r = plan.split(*n, *prefix);
    if (!r) {
        if (r.error().kind == PlanEditError::Kind::HasChildren) return refuse(page, fill(s.plan_err_has_blocks, block.cidr()));
        return refuse(page, fill(s.plan_err_split_limit, group_digits(Plan::SPLIT_MAX_BLOCKS, s)));
    }
    record_action(page);
    // The block stays selected, open on its new blocks.
    page.view.collapsed.erase(page.view.selection->block);
    page.view.visible_stale = true;
    refresh(page);
    return done(page);
}

PlanResult remove(PlanPage& page, bool with_descendants, const Strings& s) {
    Plan& plan = page.doc.plan;
    const auto n = selected_node(page);
    if (!n) return refuse(page, s.plan_err_select);
    // The selection moves to the block that held it.
    std::optional<PlanSelection> next;
    if (const std::uint32_t parent = plan.node(*n).parent; parent != Plan::NONE) {
        next = PlanSelection{key_of(plan, parent), std::nullopt, occurrence_of(plan, parent)};
    }
    plan.remove(*n, with_descendants);
    record_action(page);
    page.view.selection = next;
    refresh(page);
    return done(page);
}

PlanResult set_field(PlanPage& page, PlanColumn column, std::string_view typed, const Strings& s) {
    Plan& plan = page.doc.plan;
    const auto n = selected_node(page);
    if (!n) return refuse(page, s.plan_err_select);
    const std::size_t record = plan.node(*n).row;
    std::string value(trim_white_space(typed));
    switch (column) {
        case PlanColumn::Network: {
            const auto network = parse_network_notation(value);
            if (!network) {
                return refuse(page, fill(s.err_invalid_network, displayed_line(value),
                                         s.notation_error_detail(network.error())));
            }
            const auto there = plan.find(plan.row_of(*n).vrf, *network);
            if (there && *there != *n) {
                PlanEditAttempt attempt;
                attempt.network = network->cidr();
                return refuse(page, plan_edit_error_message(
                                        s, {PlanEditError::Kind::Exists, plan.line(plan.node(*there).row)}, attempt));
            }
            value = network->cidr();
            if (plan.network_text(record) == value) return done(page);
            break;
        }
        case PlanColumn::Vlan:
            if (!value.empty() && !parse_vlan_id(value)) return refuse(page, fill(s.finding_invalid_vlan, displayed_line(value)));
            break;
        case PlanColumn::Status:
            if (!value.empty()) {
                const auto status = parse_block_status(value);
                if (!status) return refuse(page, fill(s.finding_unknown_status, displayed_line(value)));
                value = block_status_name(*status);
            }
            break;
        default: break;
    }
    if (column != PlanColumn::Network && plan.cell(record, column) == value) return done(page);
    if (!plan.set_field(record, column, value)) return done(page);
    record_action(page);
    // The record keeps its number; its block may have moved in the tree.
    if (const std::uint32_t moved = plan.rows()[record].node; moved != Plan::NONE) {
        select_block(page, moved);
    } else {
        page.view.selection.reset();
    }
    refresh(page);
    return done(page);
}

bool can_undo(const PlanPage& page) { return page.doc.plan.can_undo(); }

bool can_redo(const PlanPage& page) { return page.doc.plan.can_redo(); }

bool undo(PlanPage& page) {
    if (!page.doc.plan.undo()) return false;
    ++page.revision;
    page.error.reset();
    refresh(page);
    return true;
}

bool redo(PlanPage& page) {
    if (!page.doc.plan.redo()) return false;
    ++page.revision;
    page.error.reset();
    refresh(page);
    return true;
}

std::expected<std::size_t, std::vector<std::string>> add_to_plan(PlanPage& page, std::span<const PlanAddition> blocks,
                                                                 const Strings& s) {
    Plan& plan = page.doc.plan;
    const std::uint32_t vrf = selected_vrf(page);
    const std::string vrf_name(plan.vrf_name(vrf));
    const auto refusal = [&](const PlanEditError& e, const Subnet& network) {
        PlanEditAttempt attempt;
        attempt.network = network.cidr();
        return plan_edit_error_message(s, e, attempt);
    };
    std::vector<std::string> refusals;
    std::vector<Plan::NewBlock> adds;
    adds.reserve(blocks.size());
    std::set<Subnet> listed;
    for (const PlanAddition& b : blocks) {
        if (!listed.insert(b.network).second) continue;  // listed twice: added once
        const auto parent = place_of(plan, vrf, b.network);
        if (!parent) {
            refusals.push_back(refusal(parent.error(), b.network));
            continue;
        }
        PlanFields fields = named(b.name);
        if (*parent == Plan::NONE && vrf != 0) fields[static_cast<std::size_t>(PlanColumn::Vrf)] = vrf_name;
        adds.push_back({*parent, b.network, std::move(fields)});
    }
    if (refusals.empty() && !adds.empty()) {
        // One operation: one step of undo, one rebuild of the tree.
        const auto added = plan.add_blocks(adds);
        if (added) {
            record_action(page);
            // Every new block shown, the first selected.
            for (const std::size_t record : *added) expand_above(page, plan.rows()[record].node);
            select_block(page, plan.rows()[added->front()].node);
            refresh(page);
            page.error.reset();
            page.notice = fill(s.plan_added, group_digits(Count(adds.size()), s));
            return adds.size();
        }
        for (const auto& [index, e] : added.error()) refusals.push_back(refusal(e, adds[index].network));
    }
    if (refusals.empty()) return 0;
    std::string all;
    for (const std::string& r : refusals) all += (all.empty() ? "" : "; ") + r;
    static_cast<void>(refuse(page, fill(s.plan_nothing_added, all)));
    return std::unexpected(std::move(refusals));
}

std::vector<PlanAddition> additions_of(const VlsmResult& result) {
    std::vector<PlanAddition> out;
    out.reserve(result.allocations.size());
    for (const VlsmAllocation& a : result.allocations) out.push_back({a.subnet, a.name});
    return out;
}

std::vector<PlanAddition> additions_of(std::span<const Subnet> networks) {
    std::vector<PlanAddition> out;
    out.reserve(networks.size());
    for (const Subnet& n : networks) out.push_back({n, {}});
    return out;
}

}  // namespace plan_page
}  // namespace cidrova
