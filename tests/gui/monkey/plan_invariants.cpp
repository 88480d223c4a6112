// [SECTION] The tree
// [SECTION] The view
// [SECTION] Files
#include "plan_invariants.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "invariants.hpp"
#include "io/file_io.hpp"
#include "io/file_stamp.hpp"
#include "io/recovery.hpp"
#include "plan/check.hpp"

namespace cidrova::monkey {

namespace {

Failure fail(std::string invariant, std::string detail) { return Failure{std::move(invariant), std::move(detail)}; }

std::string row_text(const Plan& plan, std::size_t record) {
    const PlanRow& r = plan.rows()[record];
    return "line " + std::to_string(plan.line(record)) + " (" +
           (r.kind == PlanRow::Kind::Block ? r.network.cidr() : std::string("no block")) + ")";
}

// [SECTION] The tree

// Display order of two blocks that are siblings (or roots): VRFs by name,
// the global one first, then IPv4 before IPv6, address, prefix, row.
auto order_key(const Plan& plan, std::uint32_t n) {
    const PlanRow& r = plan.row_of(n);
    return std::make_tuple(std::string(plan.vrf_name(r.vrf)), r.network.family(), r.network.address(),
                           r.network.prefix(), plan.node(n).row);
}

// The slow reference: the row of the parent a block must have, looking at
// every row of the plan. The smallest block of its VRF that holds it and is
// another network; of a network written twice, its first row (a later row
// of the same network has the same prefix, so it never replaces the first).
std::uint32_t reference_parent(const Plan& plan, std::size_t record) {
    const auto rows = plan.rows();
    const PlanRow& r = rows[record];
    std::uint32_t best = Plan::NONE;
    for (std::size_t q = 0; q < rows.size(); ++q) {
        const PlanRow& c = rows[q];
        if (c.kind != PlanRow::Kind::Block || c.vrf != r.vrf || c.network == r.network || !c.network.contains(r.network)) {
            continue;
        }
        if (best == Plan::NONE || c.network.prefix() > rows[best].network.prefix()) best = static_cast<std::uint32_t>(q);
    }
    return best;
}

// Whether an earlier row of the VRF has the same network.
bool reference_repeat(const Plan& plan, std::size_t record) {
    const auto rows = plan.rows();
    for (std::size_t q = 0; q < record; ++q) {
        if (rows[q].kind == PlanRow::Kind::Block && rows[q].vrf == rows[record].vrf &&
            rows[q].network == rows[record].network) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> tree_fault(const Plan& plan, std::uint64_t seed) {
    const auto rows = plan.rows();
    const auto nodes = plan.nodes();
    std::size_t blocks = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].kind == PlanRow::Kind::Block) {
            ++blocks;
            if (rows[r].node >= nodes.size() || nodes[rows[r].node].row != r) return row_text(plan, r) + " has no node of its own";
        } else if (rows[r].node != Plan::NONE) {
            return row_text(plan, r) + " is no block but has a node";
        }
    }
    if (blocks != nodes.size()) return std::to_string(nodes.size()) + " nodes for " + std::to_string(blocks) + " blocks";

    // Each node's subtree follows it, inside its parent's, one level deeper.
    std::size_t with_parent = 0;
    for (std::uint32_t n = 0; n < nodes.size(); ++n) {
        const PlanNode& x = nodes[n];
        // Built only for a failure's message: the tree check visits every node.
        const auto at = [&] { return row_text(plan, x.row); };
        if (x.end <= n || x.end > nodes.size()) return at() + ": its subtree ends at " + std::to_string(x.end);
        if (x.repeat && x.end != n + 1) return at() + ": a repeat holds blocks";
        if (x.parent == Plan::NONE) {
            if (x.depth != 0) return at() + ": a root at depth " + std::to_string(x.depth);
            continue;
        }
        ++with_parent;
        if (x.parent >= n) return at() + ": its parent comes after it";
        const PlanNode& p = nodes[x.parent];
        if (n >= p.end || x.end > p.end) return at() + ": outside its parent's subtree";
        if (x.depth != p.depth + 1) return at() + ": depth " + std::to_string(x.depth) + " under depth " + std::to_string(p.depth);
        const PlanRow& pr = rows[p.row];
        if (pr.vrf != rows[x.row].vrf || pr.network == rows[x.row].network || !pr.network.contains(rows[x.row].network)) {
            return at() + ": under " + row_text(plan, p.row) + ", which does not hold it";
        }
    }
    // The children a walk finds are those whose parent the node is, in order.
    std::size_t walked = 0;
    for (std::uint32_t n = 0; n < nodes.size(); ++n) {
        std::optional<std::uint32_t> previous;
        std::optional<std::string> fault;
        plan.for_each_child(n, [&](std::uint32_t c) {
            ++walked;
            if (fault) return;
            if (nodes[c].parent != n) fault = row_text(plan, nodes[c].row) + " walked under another block";
            if (previous && !(order_key(plan, *previous) < order_key(plan, c))) {
                fault = row_text(plan, nodes[c].row) + " out of order among its siblings";
            }
            previous = c;
        });
        if (fault) return fault;
    }
    if (walked != with_parent) return std::to_string(walked) + " children walked, " + std::to_string(with_parent) + " have a parent";
    std::optional<std::uint32_t> previous;
    for (std::uint32_t c = 0; c < nodes.size(); c = nodes[c].end) {
        if (nodes[c].parent != Plan::NONE) return row_text(plan, nodes[c].row) + " walked as a root";
        if (previous && !(order_key(plan, *previous) < order_key(plan, c))) {
            return row_text(plan, nodes[c].row) + " out of order among the roots";
        }
        previous = c;
    }

    // Each block's parent against the reference: all of them in a small
    // plan, a sample in a large one (the reference looks at every row).
    constexpr std::size_t ALL = 1500;
    constexpr std::size_t SAMPLE = 24;
    std::vector<std::size_t> records;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].kind == PlanRow::Kind::Block) records.push_back(r);
    }
    if (records.size() > ALL) {
        std::vector<std::size_t> sample;
        std::uint64_t z = seed;
        for (std::size_t i = 0; i < SAMPLE; ++i) {
            z = z * 6364136223846793005ull + 1442695040888963407ull;
            sample.push_back(records[static_cast<std::size_t>((z >> 33) % records.size())]);
        }
        records = std::move(sample);
    }
    for (const std::size_t r : records) {
        const std::uint32_t want = reference_parent(plan, r);
        const std::uint32_t parent = nodes[rows[r].node].parent;
        const std::uint32_t got = parent == Plan::NONE ? Plan::NONE : nodes[parent].row;
        if (got != want) {
            return row_text(plan, r) + " is under " + (got == Plan::NONE ? std::string("nothing") : row_text(plan, got)) +
                   ", the rows give " + (want == Plan::NONE ? std::string("nothing") : row_text(plan, want));
        }
        if (nodes[rows[r].node].repeat != reference_repeat(plan, r)) {
            return row_text(plan, r) + (nodes[rows[r].node].repeat ? " is a repeat of no earlier row" : " repeats an earlier row unmarked");
        }
    }
    return std::nullopt;
}

// [SECTION] The view

std::optional<std::string> lines_fault(const Plan& plan, const std::vector<PlanLine>& lines) {
    const std::vector<PlanLine> fresh = plan_lines(plan, true);
    if (fresh.size() != lines.size()) {
        return std::to_string(lines.size()) + " lines, the plan gives " + std::to_string(fresh.size());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlanLine& a = lines[i];
        const PlanLine& b = fresh[i];
        if (a.kind != b.kind || a.depth != b.depth || a.node != b.node || (a.kind == PlanLine::Kind::Free && a.free != b.free)) {
            return "line " + std::to_string(i) + " is not the plan's";
        }
    }
    return std::nullopt;
}

// The lines no collapsed block hides, found by walking each line's blocks
// up to the top. A collapsed key folds the first block of its network in
// its VRF (in display order).
std::vector<std::uint32_t> reference_visible(const PlanPage& page) {
    const Plan& plan = page.doc.plan;
    const PlanView& v = page.view;
    std::vector<char> folded(plan.nodes().size(), 0);
    // Only the blocks of a collapsed network are looked at closely (a key
    // with its VRF's name is made for those alone).
    std::set<Subnet> networks;
    for (const PlanBlockKey& k : v.collapsed) networks.insert(k.network);
    std::set<PlanBlockKey> seen;
    for (std::uint32_t n = 0; n < plan.nodes().size() && !networks.empty(); ++n) {
        if (!networks.contains(plan.network(n))) continue;
        const PlanBlockKey key{std::string(plan.vrf_name(plan.row_of(n).vrf)), plan.network(n)};
        if (!seen.insert(key).second) continue;
        if (v.collapsed.contains(key)) folded[n] = 1;
    }
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
        const PlanLine& l = v.lines[i];
        std::uint32_t up = l.kind == PlanLine::Kind::Block ? plan.node(l.node).parent : l.node;
        bool hidden = false;
        for (; up != Plan::NONE && !hidden; up = plan.node(up).parent) hidden = folded[up] != 0;
        if (!hidden) out.push_back(static_cast<std::uint32_t>(i));
    }
    return out;
}

std::optional<std::string> selection_fault(const PlanPage& page) {
    const PlanView& v = page.view;
    if (!v.selection) return std::nullopt;
    if (!v.selected_line) return "a selection of " + v.selection->block.network.cidr() + " on no line";
    if (*v.selected_line >= v.lines.size()) return "the selection on line " + std::to_string(*v.selected_line) + " of " + std::to_string(v.lines.size());
    const Plan& plan = page.doc.plan;
    const PlanLine& l = v.lines[*v.selected_line];
    const PlanBlockKey key{std::string(plan.vrf_name(plan.row_of(l.node).vrf)), plan.network(l.node)};
    const bool free = l.kind == PlanLine::Kind::Free;
    if (key != v.selection->block || free != v.selection->free.has_value() || (free && l.free != *v.selection->free)) {
        return "the selection of " + v.selection->block.network.cidr() + " is on the line of " +
               (free ? l.free.cidr() : plan.network(l.node).cidr());
    }
    return std::nullopt;
}

// [SECTION] Files

// The plan's bytes, made when a check of the frame first needs them and
// kept for the others (a large plan's are megabytes).
const std::string& plan_bytes(const Plan& plan, std::optional<std::string>& saved_plan) {
    if (!saved_plan) saved_plan = plan.save();
    return *saved_plan;
}

std::optional<std::string> same_plan(const Plan& page, const Plan& file) {
    const CsvTable& a = page.table();
    const CsvTable& b = file.table();
    if (a.size() != b.size()) return std::to_string(b.size()) + " records read back for " + std::to_string(a.size());
    if (page.header_record() != file.header_record()) return "the header read back on another record";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.text(i) != b.text(i)) return "record " + std::to_string(i) + " reads back otherwise";
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const PlanRow& x = page.rows()[i];
        const PlanRow& y = file.rows()[i];
        if (x.kind != y.kind || (x.kind == PlanRow::Kind::Block &&
                                 (x.network != y.network || page.vrf_name(x.vrf) != file.vrf_name(y.vrf)))) {
            return row_text(page, i) + " reads back as " + row_text(file, i);
        }
    }
    if (page.nodes().size() != file.nodes().size()) return "another number of blocks read back";
    for (std::size_t n = 0; n < page.nodes().size(); ++n) {
        const PlanNode& x = page.node(static_cast<std::uint32_t>(n));
        const PlanNode& y = file.node(static_cast<std::uint32_t>(n));
        if (x.row != y.row || x.parent != y.parent || x.depth != y.depth || x.end != y.end || x.repeat != y.repeat) {
            return row_text(page, x.row) + " reads back in another place of the tree";
        }
    }
    return std::nullopt;
}

}  // namespace

void PlanInvariants::note_written(const std::filesystem::path& path) {
    entries_[path.lexically_normal()] = look(path);
}

void PlanInvariants::excuse(const std::filesystem::path& path) { excused_.insert(path.lexically_normal()); }

PlanInvariants::EntryState PlanInvariants::look(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return EntryState{true, static_cast<unsigned>(st.st_mode), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<Failure> PlanInvariants::check_tree(const PlanPage& page) {
    if (page.revision == tree_revision_) return std::nullopt;
    tree_revision_ = page.revision;
    ++counts_.trees;
    if (const auto fault = tree_fault(page.doc.plan, page.revision)) return fail("plan_tree", *fault);
    return std::nullopt;
}

std::optional<Failure> PlanInvariants::check_view(const PlanPage& page, bool deep) {
    const PlanView& v = page.view;
    // Only a view brought up to date with the plan is the plan's.
    if (v.built_for != page.revision || v.visible_stale) return std::nullopt;
    if (auto fault = selection_fault(page)) return fail("plan_selection", *fault);
    for (std::size_t i = 0; i < v.visible.size(); ++i) {
        if (v.visible[i] >= v.lines.size() || (i > 0 && v.visible[i] <= v.visible[i - 1])) {
            return fail("plan_visible", "visible line " + std::to_string(i) + " is line " + std::to_string(v.visible[i]));
        }
    }
    if (!deep) return std::nullopt;
    // What the lines were checked for: the plan, the collapsed blocks, the
    // lines shown; small plans every few frames besides.
    std::uint64_t key = page.revision * 1000003u + v.collapsed.size() * 7919u + v.visible.size();
    for (const PlanBlockKey& k : v.collapsed) key = key * 31 + k.network.prefix() + static_cast<std::uint64_t>(k.network.address());
    if (key == view_key_ && (v.lines.size() > 20000 || ++view_frames_ < 16)) return std::nullopt;
    const bool plan_changed = lines_revision_ != page.revision;
    view_key_ = key;
    view_frames_ = 0;
    ++counts_.views;
    if (plan_changed) {
        lines_revision_ = page.revision;
        if (const auto fault = lines_fault(page.doc.plan, v.lines)) return fail("plan_lines", *fault);
        const std::vector<Finding> findings = check_plan(page.doc.plan);
        std::size_t errors = 0;
        for (const Finding& f : findings) errors += f.severity == Severity::Error ? 1 : 0;
        if (findings.size() != v.findings.size() || errors != v.errors || findings.size() - errors != v.warnings) {
            return fail("plan_findings", std::to_string(v.errors) + " errors and " + std::to_string(v.warnings) +
                                             " warnings shown, the plan has " + std::to_string(errors) + " and " +
                                             std::to_string(findings.size() - errors));
        }
    }
    const std::vector<std::uint32_t> want = reference_visible(page);
    if (want != v.visible) {
        std::size_t i = 0;
        while (i < want.size() && i < v.visible.size() && want[i] == v.visible[i]) ++i;
        return fail("plan_visible", std::to_string(v.visible.size()) + " lines shown, the collapsed blocks leave " +
                                        std::to_string(want.size()) + "; they part at row " + std::to_string(i));
    }
    return std::nullopt;
}

std::optional<Failure> PlanInvariants::check_read_back(const PlanPage& page, std::optional<std::string>& saved_plan) {
    const PlanDocument& d = page.doc;
    if (d.path == read_path_ && d.stamp == read_stamp_) return std::nullopt;
    read_path_ = d.path;
    read_stamp_ = d.stamp;
    if (!d.path || !d.stamp || plan_page::unsaved(page)) return std::nullopt;
    ++counts_.read_back;
    auto file = read_stamped_file(*d.path, plan_page::PLAN_FILE_MAX_BYTES);
    if (!file) return fail("plan_read_back", d.path->filename().string() + " cannot be read back: " + file.error().message());
    if (file->stamp.hash != d.stamp->hash || file->stamp.size != d.stamp->size) {
        return fail("plan_read_back", d.path->filename().string() + " holds other bytes than the page says it read or wrote");
    }
    if (file->bytes != plan_bytes(d.plan, saved_plan)) {
        return fail("plan_read_back", d.path->filename().string() + " holds other bytes than the plan");
    }
    auto again = Plan::load(std::move(file->bytes));
    if (!again) return fail("plan_read_back", d.path->filename().string() + " is no plan when read back");
    if (const auto fault = same_plan(d.plan, *again)) return fail("plan_read_back", d.path->filename().string() + ": " + *fault);
    return std::nullopt;
}

std::optional<Failure> PlanInvariants::check_files(const PlanPage& page, std::optional<std::string>& saved_plan) {
    if (folder_.empty()) return std::nullopt;
    // The bytes a save in this frame may have written: the plan as the last
    // frame left it, or as it is now.
    if (hash_revision_ != page.revision) {
        previous_hash_ = hash_;
        hash_ = content_hash(plan_bytes(page.doc.plan, saved_plan));
        hash_revision_ = page.revision;
    } else {
        previous_hash_ = hash_;
    }
    std::error_code ec;
    std::set<std::filesystem::path> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::filesystem::path path = entry.path().lexically_normal();
        present.insert(path);
        const EntryState now = look(path);
        const auto it = entries_.find(path);
        if (it != entries_.end() && it->second == now) continue;
        const bool known = it != entries_.end();
        const bool was_link = known && it->second.exists && S_ISLNK(it->second.mode);
        entries_[path] = now;
        if (excused_.erase(path)) continue;
        const std::string name = path.filename().string();
        if (name.starts_with(".")) return fail("plan_temp_file", name + " left in the folder");
        // A save through a link writes the file it points to; the link stays.
        if (was_link && !(now.exists && S_ISLNK(now.mode))) return fail("plan_link_replaced", name + " is no link any more");
        if (!S_ISREG(now.mode)) {
            return fail("plan_file_written", name + (known ? " changed into something other than a file" : " appeared"));
        }
        // A file the page saved: all of its bytes, those of the plan.
        const auto bytes = read_whole_file(path);
        const std::uint64_t hash = bytes ? content_hash(*bytes) : 0;
        const bool saved = bytes && (hash == hash_ || hash == previous_hash_ ||
                                     (page.doc.stamp && page.doc.path == path && hash == page.doc.stamp->hash));
        if (!saved) {
            return fail("plan_file_written", name + (known ? " changed" : " appeared") + " (" +
                                                 std::to_string(bytes ? bytes->size() : 0) +
                                                 " bytes), but not with the plan's bytes");
        }
        ++counts_.saves;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.exists && !present.contains(it->first)) {
            return fail("plan_file_written", it->first.filename().string() + " removed");
        }
        ++it;
    }
    excused_.clear();
    if (page.error && *page.error != error_seen_) ++counts_.refusals;
    error_seen_ = page.error.value_or("");
    return std::nullopt;
}

std::optional<Failure> PlanInvariants::check_autosave(const PlanPage& page, std::optional<std::string>& saved_plan) {
    const PlanAutosave& a = page.autosave;
    if (!a.file || a.revision != page.revision) return std::nullopt;
    const EntryState now = look(*a.file);
    if (now == autosave_seen_) return std::nullopt;
    autosave_seen_ = now;
    if (!now.exists) return fail("plan_autosave", "the autosave of the current plan is not there");
    auto copy = read_recovery(*a.file);
    if (!copy) return fail("plan_autosave", "the autosave is no copy");
    if (copy->content != plan_bytes(page.doc.plan, saved_plan) || copy->original != page.doc.path) {
        return fail("plan_autosave", "the autosave holds another plan than the page's");
    }
    return std::nullopt;
}

std::optional<Failure> PlanInvariants::check_action_end(const CidrovaApp& app) {
    const PlanPage& page = app.plan;
    if (page.doc.plan.rows().size() <= LARGE) return std::nullopt;  // checked after each frame
    if (auto f = check_tree(page)) return f;
    return check_view(page, true);
}

std::optional<Failure> PlanInvariants::check(const CidrovaApp& app) {
    const PlanPage& page = app.plan;
    const bool deep = page.doc.plan.rows().size() <= LARGE;
    if (deep) {
        if (auto f = check_tree(page)) return f;
    }
    if (auto f = check_view(page, deep)) return f;
    // The plan's bytes, for the three checks of files; freed with the check.
    std::optional<std::string> saved_plan;
    if (auto f = check_read_back(page, saved_plan)) return f;
    if (auto f = check_files(page, saved_plan)) return f;
    return check_autosave(page, saved_plan);
}

}  // namespace cidrova::monkey
