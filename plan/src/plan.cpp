// The plan: reading a file's rows, the tree by containment, the figures of
// a block, and the operations with their undo history.
//
// [SECTION] Cells: statuses and VLAN IDs
// [SECTION] Loading
// [SECTION] Rows
// [SECTION] The tree
// [SECTION] Figures
// [SECTION] Operations
// [SECTION] Undo
// [SECTION] Views
#include "plan/plan.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"

namespace cidrova {

// [SECTION] Cells: statuses and VLAN IDs

std::string_view block_status_name(BlockStatus status) noexcept {
    // Each name is also a word that parse_block_status accepts, so a status written by its name
    // reads back as itself.
    switch (status) {
        case BlockStatus::Container: return "container";
        case BlockStatus::Active: return "active";
        case BlockStatus::Reserved: return "reserved";
        case BlockStatus::Deprecated: return "deprecated";
    }
    return "";
}

// Case does not matter. An empty text and an unlisted word both give nothing, so status_cell tests
// for the empty cell before it calls this.
std::optional<BlockStatus> parse_block_status(std::string_view text) {
    // Nearly every cell is a short ASCII word: lowered on the stack, no
    // allocation for each of a million rows.
    text = trim_white_space(text);
    char buf[16];
    std::string word;
    std::string_view key;
    if (text.size() <= sizeof buf &&
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); })) {
        // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves small letters alone. It
        // would alter other characters too, which is why the text is first tested to be ASCII
        // letters only.
        for (std::size_t i = 0; i < text.size(); ++i) buf[i] = static_cast<char>(text[i] | 0x20);
        key = std::string_view(buf, text.size());
    } else {
        word = normalise_header(text);
        key = word;
    }
    struct Word {
        std::string_view word;
        BlockStatus status;
    };
    static constexpr Word WORDS[] = {
        {"container", BlockStatus::Container}, {"supernet", BlockStatus::Container},
        {"aggregate", BlockStatus::Container}, {"active", BlockStatus::Active},
        {"inuse", BlockStatus::Active},        {"used", BlockStatus::Active},
        {"assigned", BlockStatus::Active},     {"allocated", BlockStatus::Active},
        {"reserved", BlockStatus::Reserved},   {"planned", BlockStatus::Reserved},
        {"deprecated", BlockStatus::Deprecated}, {"retired", BlockStatus::Deprecated},
        {"obsolete", BlockStatus::Deprecated},
    };
    for (const Word& w : WORDS) {
        if (key == w.word) return w.status;
    }
    return std::nullopt;
}

// Accepts 1 to 4094, bare, after "vlan" in any case, or in the brackets that end the text. "Office
// (120)" gives 120 and "VLAN-20" gives 20; "vlan 0" and "12a" give nothing.
std::optional<std::uint16_t> parse_vlan_id(std::string_view text) {
    text = trim_white_space(text);
    // NetBox writes a VLAN as "name (vid)".
    if (text.ends_with(')')) {
        const std::size_t open = text.rfind('(');
        if (open == std::string_view::npos) return std::nullopt;
        // The last opening bracket counts, so a name with brackets of its own still works: "Lab
        // (east) (30)" gives 30. The length leaves out both brackets.
        text = trim_white_space(text.substr(open + 1, text.size() - open - 2));
    }
    if (text.size() >= 4 && (text[0] == 'v' || text[0] == 'V') && (text[1] == 'l' || text[1] == 'L') &&
        (text[2] == 'a' || text[2] == 'A') && (text[3] == 'n' || text[3] == 'N')) {
        text.remove_prefix(4);
        if (!text.empty() && (text.front() == ' ' || text.front() == '-' || text.front() == '_')) text.remove_prefix(1);
    }
    // Six digits at most keep the value below a million, so the sum cannot overflow before the
    // range is tested.
    if (text.empty() || text.size() > 6) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 4094) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

namespace {

// Marks a row whose record a step has set or inserted, in the field that otherwise holds the row's
// node. rebuild_after looks for it to know which rows to derive again, so it must differ from NONE
// and from every real node number.
constexpr std::uint32_t STALE = UINT32_MAX - 1;

// Empty and Unknown are kept apart here, though Plan::status treats them alike and judges both by
// the tree.
PlanRow::Status status_cell(std::string_view text) {
    if (trim_white_space(text).empty()) return PlanRow::Status::Empty;
    const auto s = parse_block_status(text);
    if (!s) return PlanRow::Status::Unknown;
    switch (*s) {
        case BlockStatus::Container: return PlanRow::Status::Container;
        case BlockStatus::Active: return PlanRow::Status::Active;
        case BlockStatus::Reserved: return PlanRow::Status::Reserved;
        case BlockStatus::Deprecated: return PlanRow::Status::Deprecated;
    }
    return PlanRow::Status::Unknown;
}

// The text of a network whose address and mask may stand in two cells.
std::string_view joined_network(std::string_view network, std::string_view mask, std::string& scratch) {
    if (mask.empty() || network.find('/') != std::string_view::npos) return network;
    if (mask.starts_with('/')) mask.remove_prefix(1);
    scratch.assign(network);
    scratch += '/';
    scratch += mask;
    return scratch;
}

// The address part of a network text: before its "/" or blank.
std::string_view address_part(std::string_view text) {
    // With no slash or blank, stop is npos and substr takes the whole text.
    const std::size_t stop = text.find_first_of("/ \t");
    return trim_white_space(text.substr(0, stop));
}

}  // namespace

// [SECTION] Loading

Plan::Plan() : table_(',') {
    // A new plan is a table of one record, the header, made by the same calls an edit uses but
    // outside the history, so it is not a step that can be undone.
    std::vector<std::string> names;
    for (const PlanColumn c : NEW_PLAN_COLUMNS) names.emplace_back(plan_column_name(c));
    table_.insert(0, table_.make_record(table_.record_text(names), LineEnd::Lf));
    header_ = 0;
    read_header();
    // The names were written in the order of this array, so a column's place in it is also its
    // index in the record.
    for (std::size_t i = 0; i < std::size(NEW_PLAN_COLUMNS); ++i) layout_.set(NEW_PLAN_COLUMNS[i], i);
    // Name 0 is the empty name in both lists; intern relies on that when it returns 0 without a
    // search.
    vrf_names_.emplace_back();
    site_names_.emplace_back();
    // derive_rows walks rows_ and not the table, so rows_ must have its full length first.
    rows_.resize(table_.size());
    derive_rows(0);
    build_tree();
}

std::expected<Plan, PlanLoadError> Plan::load(std::string bytes) { return read(std::move(bytes), Depth::Tree); }

// Parses the table, finds the header, chooses the columns, learns how the file writes masks and
// quotes, then derives the rows and builds the tree. Depth::Columns stops before the rows, so
// rows_ does not match the table yet; save_checked fills it in itself if it has to compare rows.
std::expected<Plan, PlanLoadError> Plan::read(std::string bytes, Depth depth) {
    // Records keep their offsets and sizes in 32 bits, which could not address a larger file.
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(PlanLoadError{PlanLoadError::Kind::TooLarge, {}});
    }
    // Detection must run before the bytes are moved into the table. Its failure is reported only
    // after parsing, so that a damaged file gives its CSV error and not a missing column.
    const auto layout = detect_csv_layout(bytes);
    auto table = CsvTable::parse(std::move(bytes), layout ? layout->delimiter : ',');
    if (!table) return std::unexpected(PlanLoadError{PlanLoadError::Kind::Csv, table.error()});
    if (!layout) return std::unexpected(PlanLoadError{PlanLoadError::Kind::NoNetworkColumn, {}});

    Plan plan;
    plan.table_ = std::move(*table);
    // Only the empty name stays, at 0, so the names of this file get their ids from 1 up.
    plan.vrf_names_.assign(1, std::string());
    plan.site_names_.assign(1, std::string());
    plan.vrf_ids_.clear();
    plan.site_ids_.clear();

    // The header is the record that starts on the line the search found
    // (records before it may span lines only in a quoted preamble).
    const CsvTable& t = plan.table_;
    std::size_t header = 0;
    while (header + 1 < t.size() && t.line(header + 1) <= layout->header_line + 1) ++header;
    plan.header_ = header;
    plan.read_header();

    // The columns, judged by the header and the cells of the rows below it.
    std::vector<std::vector<std::string>> samples;
    std::vector<std::string_view> raw;
    // Sixteen rows at most are judged, so this step costs the same for a long file as for a short
    // one.
    for (std::size_t i = header + 1; i < t.size() && samples.size() < 16; ++i) {
        t.raw_fields(i, raw);
        std::vector<std::string> values;
        for (const std::string_view f : raw) values.push_back(csv_value(f));
        samples.push_back(std::move(values));
    }
    plan.layout_ = choose_columns(plan.headers_, samples);
    // Code further down takes the network column for granted; put_network reads its index without
    // asking whether there is one.
    if (!plan.layout_.of(PlanColumn::Network)) {
        return std::unexpected(PlanLoadError{PlanLoadError::Kind::NoNetworkColumn, {}});
    }
    if (const auto mask = plan.layout_.of(PlanColumn::Mask)) {
        for (const auto& row : samples) {
            if (*mask >= row.size()) continue;
            const std::string_view m = trim_white_space(row[*mask]);
            if (m.empty()) continue;
            plan.dotted_masks_ = m.find('.') != std::string_view::npos;
            plan.slash_masks_ = m.starts_with('/');
            break;
        }
    }

    // Fields written later are quoted as the file quotes: a file whose
    // header and first row quote every field gets every field quoted.
    const auto all_quoted = [&](std::size_t i) {
        t.raw_fields(i, raw);
        return std::all_of(raw.begin(), raw.end(), [](std::string_view f) { return f.starts_with('"'); });
    };
    plan.table_.set_quote_all(all_quoted(header) && (header + 1 >= t.size() || all_quoted(header + 1)));

    if (depth == Depth::Columns) return plan;
    // One row for each record, in the same order. The index of a row, the index of its record and
    // the row field of a node are the same number throughout, and each edit has to keep it so.
    plan.rows_.assign(t.size(), PlanRow{});
    plan.derive_rows(0);
    plan.build_tree();
    plan.history_.clear();
    plan.applied_ = 0;
    plan.base_id_ = plan.saved_id_ = 0;
    return plan;
}

// Reads its own output back before handing it out, and gives nothing if the header's place, the
// number of records, a record's text or its line end comes out different. Line ends need a test of
// their own, because a record's text leaves them out.
std::optional<std::string> Plan::save_checked() const {
    std::string bytes = save();
    auto again = read(bytes, Depth::Columns);
    if (!again) return std::nullopt;
    const CsvTable& a = table_;
    const CsvTable& b = again->table_;
    if (a.size() != b.size() || header_ != again->header_) return std::nullopt;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.text(i) != b.text(i) || a.record(i).end != b.record(i).end) return std::nullopt;
    }
    // The same records read with the same columns are the same rows; with
    // columns chosen otherwise (a plan emptied of the rows that showed a
    // mask column, say), the rows are read and compared.
    if (again->layout_ == layout_) return bytes;
    // The second reading stopped at the columns, so its rows are derived here. No tree is needed,
    // since only kinds are compared, and networks where the row is a block.
    again->rows_.assign(b.size(), PlanRow{});
    again->derive_rows(0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const PlanRow& x = rows_[i];
        const PlanRow& y = again->rows_[i];
        if (x.kind != y.kind || (x.kind == PlanRow::Kind::Block && x.network != y.network)) return std::nullopt;
    }
    return bytes;
}

// Has to run again whenever the header record changes, since headers_ tells column_for where a new
// column goes and add_blocks how many cells a row has. The names are stored decoded, without their
// quotes.
void Plan::read_header() {
    headers_.clear();
    std::vector<std::string_view> raw;
    if (header_ < table_.size()) table_.raw_fields(header_, raw);
    for (const std::string_view f : raw) headers_.push_back(csv_value(f));
    repeated_ = cidrova::repeated_columns(headers_);
}

std::string Plan::cell(std::size_t record, PlanColumn column) const {
    // A column the file lacks reads as empty, the same as a record too short to reach the column.
    const auto index = layout_.of(column);
    if (!index) return {};
    return table_.value(record, *index);
}

std::string Plan::network_text(std::size_t record) const {
    // The trimmed view points into the temporary string that cell returns, so it is copied before
    // the statement ends.
    const std::string network(trim_white_space(cell(record, PlanColumn::Network)));
    const std::string mask(trim_white_space(cell(record, PlanColumn::Mask)));
    std::string scratch;
    return std::string(joined_network(network, mask, scratch));
}

bool Plan::has_vrfs() const noexcept {
    // More than one, because the empty name is always in the list.
    return layout_.of(PlanColumn::Vrf).has_value() && vrf_names_.size() > 1;
}

// [SECTION] Rows

std::uint32_t Plan::intern(Ids& ids, std::vector<std::string>& names, std::string_view name) {
    // Equal names get the same number, so rows can compare VRFs and sites without comparing text.
    // A new id is the index the name is about to get, so it is taken before the append. No edit
    // removes a name, which keeps the ids held by rows good.
    if (name.empty()) return 0;
    if (const auto it = ids.find(name); it != ids.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(names.size());
    ids.emplace(std::string(name), id);
    names.emplace_back(name);
    return id;
}

void Plan::derive_rows(std::size_t from) {
    for (std::size_t i = from; i < rows_.size(); ++i) derive_row(i);
}

// Works from record i, the layout and the header's place, not from other rows. The whole row is
// reset, including a STALE mark, so build_tree must run afterwards to give blocks their nodes.
void Plan::derive_row(std::size_t i) {
    PlanRow& row = rows_[i];
    row = PlanRow{};
    if (i < header_) {
        row.kind = PlanRow::Kind::Preamble;
        return;
    }
    if (i == header_) {
        row.kind = PlanRow::Kind::Header;
        return;
    }
    // Scratch room kept across rows: a million rows cost no allocations.
    static thread_local std::vector<std::string_view> fields;
    // The network and the mask are needed at the same time and their joined text may stand in
    // s_joined, so each has a string of its own. The cells read into s_other are used up before
    // the next one is read.
    static thread_local std::string s_network, s_mask, s_joined, s_other;
    table_.raw_fields(i, fields);
    const auto value = [&](PlanColumn c, std::string& scratch) -> std::string_view {
        const auto index = layout_.of(c);
        if (!index || *index >= fields.size()) return {};
        return trim_white_space(csv_value(fields[*index], scratch));
    };

    const std::string_view network = value(PlanColumn::Network, s_network);
    if (network.empty()) {
        // A row without a network is Blank only if its other cells are empty too; text in any of
        // them makes it NoNetwork. Neither kind has its status, VLAN, VRF or site read.
        const bool blank = std::all_of(fields.begin(), fields.end(), [](std::string_view f) {
            return trim_white_space(csv_value(f, s_other)).empty();
        });
        row.kind = blank ? PlanRow::Kind::Blank : PlanRow::Kind::NoNetwork;
        return;
    }
    const std::string_view text = joined_network(network, value(PlanColumn::Mask, s_mask), s_joined);
    const auto parsed = parse_network_notation(text);
    if (!parsed) {
        row.kind = PlanRow::Kind::Invalid;
    } else {
        row.kind = PlanRow::Kind::Block;
        row.network = *parsed;
        if (const auto host = parse_cidr(address_part(text)); host && host->address() != parsed->address()) {
            row.host_bits = true;
        }
    }
    // These cells are read for a row whose network did not parse as well, so an Invalid row still
    // carries its status, VLAN, VRF and site.
    row.status = status_cell(value(PlanColumn::Status, s_other));
    if (const std::string_view vlan = value(PlanColumn::Vlan, s_other); !vlan.empty()) {
        const auto id = parse_vlan_id(vlan);
        // 0 means no VLAN, which no valid cell can give since the range starts at 1. vlan_invalid
        // tells a faulty cell from an empty one.
        row.vlan = id.value_or(0);
        row.vlan_invalid = !id;
    }
    row.vrf = intern(vrf_ids_, vrf_names_, value(PlanColumn::Vrf, s_other));
    row.site = intern(site_ids_, site_names_, value(PlanColumn::Site, s_other));
}

// [SECTION] The tree

namespace {

// A block's place in network order.
struct Key {
    u128 address;
    std::uint32_t rank;  // its VRF's place
    std::uint32_t row;
    Family family;
    std::uint8_t prefix;

    friend bool operator<(const Key& a, const Key& b) noexcept {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.family != b.family) return a.family < b.family;
        if (a.address != b.address) return a.address < b.address;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return a.row < b.row;
    }
};

}  // namespace

// Makes nodes_ and by_network_ anew from rows_: keys in network order, a parent for each key, a
// depth-first numbering, then the sums of used addresses. Node numbers are given afresh each time,
// so one kept from before an edit may name another block afterwards.
void Plan::build_tree() {
    // VRFs in name order, the global table ("") first.
    std::vector<std::uint32_t> order(vrf_names_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return vrf_names_[a] < vrf_names_[b]; });
    // Turns a VRF id, given in the order names were met, into its place by name. Ids for "", "red"
    // and "blue" get the ranks 0, 2 and 1.
    vrf_rank_.assign(vrf_names_.size(), 0);
    for (std::uint32_t i = 0; i < order.size(); ++i) vrf_rank_[order[i]] = i;

    std::vector<Key> keys;
    keys.reserve(rows_.size());
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
        PlanRow& r = rows_[i];
        // Every row loses its old node here, and only rows that are blocks get a new one from
        // emit.
        r.node = Plan::NONE;
        if (r.kind != PlanRow::Kind::Block) continue;
        keys.push_back({r.network.address(), vrf_rank_[r.vrf], i, r.network.family(), r.network.prefix()});
    }
    // Plans are mostly written in order within each VRF and family (an IPv4
    // block and its IPv6 twin often share a site's rows): the keys are
    // grouped by VRF and family keeping the file's order, and only a group
    // that is out of order is sorted.
    {
        // Two groups for each VRF, IPv4 first. The groups are never sorted against each other, so
        // their order must agree with that of Key.
        const std::size_t groups = 2 * vrf_names_.size();
        const auto group_of = [](const Key& k) { return 2 * std::size_t{k.rank} + (k.family == Family::V4 ? 0 : 1); };
        std::vector<std::size_t> start(groups + 1, 0);
        // Counts go in one place higher, so that after the running sum group g spans start[g] to
        // start[g + 1]. Counts of 3, 0 and 2 give 0, 3, 3, 5.
        for (const Key& k : keys) ++start[group_of(k) + 1];
        for (std::size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
        std::vector<Key> grouped(keys.size());
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const Key& k : keys) grouped[fill[group_of(k)]++] = k;
        for (std::size_t g = 0; g < groups; ++g) {
            const auto first = grouped.begin() + static_cast<std::ptrdiff_t>(start[g]);
            const auto last = grouped.begin() + static_cast<std::ptrdiff_t>(start[g + 1]);
            if (!std::is_sorted(first, last)) std::sort(first, last);
        }
        keys = std::move(grouped);
    }

    // Each block's parent is the innermost open block holding it; a block
    // equal to the open one is a repeat, its sibling, and holds nothing.
    const std::size_t n = keys.size();
    std::vector<std::uint32_t> parent(n, NONE);
    std::vector<bool> repeat(n, false);
    std::vector<std::uint32_t> open;
    const auto net = [&](std::uint32_t k) -> const Subnet& { return rows_[keys[k].row].network; };
    for (std::uint32_t k = 0; k < n; ++k) {
        while (!open.empty() &&
               (keys[open.back()].rank != keys[k].rank || !net(open.back()).contains(net(k)))) {
            open.pop_back();
        }
        // The repeat is not pushed, so smaller blocks that come later still find the first of the
        // equal blocks on top and become its children.
        if (!open.empty() && net(open.back()) == net(k)) {
            parent[k] = parent[open.back()];
            repeat[k] = true;
            continue;
        }
        parent[k] = open.empty() ? NONE : open.back();
        open.push_back(k);
    }

    // Children lists in network order, then the display order: a depth-first
    // walk, so a repeat follows the whole subtree of the block it repeats.
    std::vector<std::uint32_t> first(n + 1, 0);
    // The same counts and running sums as for the groups: the children of k stand in one array
    // from first[k] up to first[k + 1]. Filling it with k going upwards keeps each range in
    // network order.
    for (std::uint32_t k = 0; k < n; ++k) {
        if (parent[k] != NONE) ++first[parent[k] + 1];
    }
    for (std::size_t k = 0; k < n; ++k) first[k + 1] += first[k];
    std::vector<std::uint32_t> children(first[n]);
    {
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::uint32_t k = 0; k < n; ++k) {
            if (parent[k] != NONE) children[fill[parent[k]]++] = k;
        }
    }
    nodes_.clear();
    nodes_.reserve(n);
    // Key index and node number are not the same: a repeat stands right after its twin among the
    // keys, but after the twin's whole subtree among the nodes.
    std::vector<std::uint32_t> node_of(n, NONE);
    struct Frame {
        std::uint32_t key;
        std::uint32_t next;
    };
    std::vector<Frame> stack;
    // A node gets its number before its children do, so a parent's number is lower than theirs and
    // node_of already knows it. The height of the stack before the push is the depth, 0 for a
    // root.
    const auto emit = [&](std::uint32_t k) {
        const auto id = static_cast<std::uint32_t>(nodes_.size());
        PlanNode node;
        node.row = keys[k].row;
        node.parent = parent[k] == NONE ? NONE : node_of[parent[k]];
        node.depth = static_cast<std::uint16_t>(stack.size());
        node.repeat = repeat[k];
        nodes_.push_back(node);
        node_of[k] = id;
        rows_[node.row].node = id;
        stack.push_back({k, first[k]});
    };
    for (std::uint32_t k = 0; k < n; ++k) {
        if (parent[k] != NONE) continue;
        emit(k);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < first[top.key + 1]) {
                // top.next moves on before emit runs, because the push inside emit can move the
                // stack's storage and leave top dangling.
                emit(children[top.next++]);
            } else {
                // The whole subtree has its numbers by now, so it is the range from the node up to
                // but not including end. A block without children has end one above its own
                // number, the test used elsewhere for an empty block.
                nodes_[node_of[top.key]].end = static_cast<std::uint32_t>(nodes_.size());
                stack.pop_back();
            }
        }
    }
    // Only direct children are added, since deeper blocks lie within them, and repeats are left
    // out so that no child's addresses count twice.
    for (PlanNode& node : nodes_) {
        if (node.parent != NONE && !node.repeat) {
            PlanNode& p = nodes_[node.parent];
            p.used += rows_[node.row].network.total_addresses();
        }
    }
    // A repeat shows the figures of its twin, which comes first.
    for (std::uint32_t k = 1; k < n; ++k) {
        // Equal blocks are neighbours among the keys, so k - 1 is the twin or an earlier repeat
        // that already has the figure. With three equal blocks this works only going upwards.
        if (repeat[k]) nodes_[node_of[k]].used = nodes_[node_of[k - 1]].used;
    }
    by_network_.resize(n);
    // Node numbers in network order, the list that find searches; nodes_ itself may be out of that
    // order where there are repeats.
    for (std::uint32_t k = 0; k < n; ++k) by_network_[k] = node_of[k];
}

std::optional<std::uint32_t> Plan::find(std::uint32_t vrf, const Subnet& network) const {
    if (vrf >= vrf_rank_.size()) return std::nullopt;
    // Row 0 sorts no later than any real row with the same network, so the search lands on the
    // first of several equal blocks and not on a repeat.
    const Key want{network.address(), vrf_rank_[vrf], 0, network.family(), network.prefix()};
    const auto key_of = [&](std::uint32_t node) {
        const PlanRow& r = rows_[nodes_[node].row];
        return Key{r.network.address(), vrf_rank_[r.vrf], nodes_[node].row, r.network.family(), r.network.prefix()};
    };
    const auto it = std::lower_bound(by_network_.begin(), by_network_.end(), want,
                                     [&](std::uint32_t node, const Key& k) { return key_of(node) < k; });
    if (it == by_network_.end()) return std::nullopt;
    const PlanRow& r = rows_[nodes_[*it].row];
    // The lower bound gives the next block in order when the one wanted is not there, so the hit
    // has to be compared.
    if (r.vrf != vrf || r.network != network) return std::nullopt;
    return *it;
}

// Gives at most one node for each VRF, the first of equal blocks there, with the VRFs in name
// order. Repeats have to be found through their twin.
std::vector<std::uint32_t> Plan::find_all(const Subnet& network) const {
    std::vector<std::uint32_t> out;
    std::vector<std::uint32_t> vrfs(vrf_names_.size());
    for (std::uint32_t v = 0; v < vrfs.size(); ++v) vrfs[v] = v;
    std::sort(vrfs.begin(), vrfs.end(), [&](std::uint32_t a, std::uint32_t b) { return vrf_rank_[a] < vrf_rank_[b]; });
    for (const std::uint32_t v : vrfs) {
        if (const auto n = find(v, network)) out.push_back(*n);
    }
    return out;
}

// The trimmed cell must equal name exactly, case included. There is no index of names, so each
// call reads the record of every block; the results come in display order, repeats among them.
std::vector<std::uint32_t> Plan::find_named(std::string_view name) const {
    std::vector<std::uint32_t> out;
    const auto column = layout_.of(PlanColumn::Name);
    if (!column) return out;
    std::vector<std::string_view> fields;
    std::string scratch;
    for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
        table_.raw_fields(nodes_[n].row, fields);
        if (*column < fields.size() && trim_white_space(csv_value(fields[*column], scratch)) == name) out.push_back(n);
    }
    return out;
}

// [SECTION] Figures

BlockStatus Plan::status(std::uint32_t n) const noexcept {
    switch (rows_[nodes_[n].row].status) {
        case PlanRow::Status::Container: return BlockStatus::Container;
        case PlanRow::Status::Active: return BlockStatus::Active;
        case PlanRow::Status::Reserved: return BlockStatus::Reserved;
        case PlanRow::Status::Deprecated: return BlockStatus::Deprecated;
        case PlanRow::Status::Empty:
        case PlanRow::Status::Unknown: break;
    }
    // With no usable status in the cell the tree decides: a block with nodes below it counts as a
    // container, one without as active.
    return nodes_[n].end > n + 1 ? BlockStatus::Container : BlockStatus::Active;
}

// Counts only what direct children take up: three /26 blocks in a /24 give 192 / 256 = 0.75. Both
// counts become doubles before the division, since IPv6 counts can exceed 64 bits.
double Plan::utilisation(std::uint32_t n) const noexcept {
    return nodes_[n].used.to_double() / network(n).total_addresses().to_double();
}

// find lands on the first of equal blocks, which is the one that has the children. A node that is
// no repeat is its own twin.
std::uint32_t Plan::twin(std::uint32_t n) const {
    if (!nodes_[n].repeat) return n;
    const PlanRow& row = rows_[nodes_[n].row];
    return find(row.vrf, row.network).value_or(n);
}

AddressSet Plan::free_space(std::uint32_t n) const {
    // A repeat holds nothing of its own: its twin's children fill it too.
    n = twin(n);
    std::vector<Subnet> children;
    for_each_child(n, [&](std::uint32_t c) { children.push_back(network(c)); });
    return set_difference(AddressSet::of(network(n)), AddressSet::of(children));
}

// The block's own prefix is allowed here, whereas add_free_block refuses it.
std::expected<Subnet, PlanEditError> Plan::next_free(std::uint32_t n, std::uint8_t prefix) const {
    const Subnet& block = network(n);
    if (prefix < block.prefix() || prefix > block.width()) {
        return std::unexpected(PlanEditError{PlanEditError::Kind::PrefixOutOfRange, 0});
    }
    const auto found = first_aligned_block(free_space(n), prefix);
    if (!found) return std::unexpected(PlanEditError{PlanEditError::Kind::NoFreeBlock, 0});
    return *found;
}

// [SECTION] Operations

// The steps of one operation, applied to the table and the rows as they
// are recorded, and committed as one change.
class Plan::Edit {
public:
    // The layout is copied before column_for can add a column, and undo puts this copy back. Steps
    // change the table and the rows at once, while nodes_ stays as it was until commit, so during
    // an edit the nodes still name rows by their old places.
    explicit Edit(Plan& plan) : plan_(plan), layout_before_(plan.layout_) {}

    void set(std::size_t at, const CsvTable::Record& r) {
        // The record is read before add applies the step, as it is what undo has to put back.
        add(Step{Step::Kind::Set, static_cast<std::uint32_t>(at), plan_.table_.record(at), r});
    }
    void insert(std::size_t at, const CsvTable::Record& r) {
        add(Step{Step::Kind::Insert, static_cast<std::uint32_t>(at), {}, r});
    }
    void erase(std::size_t at) {
        add(Step{Step::Kind::Erase, static_cast<std::uint32_t>(at), plan_.table_.record(at), {}});
    }
    // A record's line end changed, its bytes kept.
    void set_end(std::size_t at, LineEnd end) {
        CsvTable::Record r = plan_.table_.record(at);
        r.end = end;
        set(at, r);
    }

    // Whether there was anything to commit.
    bool commit() {
        // An edit without steps leaves the history alone and rebuilds nothing. With steps, this
        // call must follow the last one, since it is what brings the tree back in line with the
        // rows.
        if (steps_.empty()) return false;
        plan_.commit(Change{std::move(steps_), 0, header, layout_before_, plan_.layout_});
        return true;
    }

    // Set when the header record may have changed; rebuild_after then reads the header again and
    // derives every row, not just the marked ones.
    bool header = false;

private:
    void add(const Step& s) {
        plan_.apply(s, true);
        steps_.push_back(s);
    }

    Plan& plan_;
    ColumnLayout layout_before_;
    std::vector<Step> steps_;
};

// Adds the column to the header if the file lacks it, and leaves the rows unpadded, as a short
// record reads as empty there. headers_ and layout_ are updated at once and not at commit, so a
// second missing column in the same edit gets the next index and a repeated call finds the first.
std::size_t Plan::column_for(Edit& edit, PlanColumn column) {
    if (const auto index = layout_.of(column)) return *index;
    const std::size_t index = headers_.size();
    edit.set(header_, table_.make_record(table_.with_field(header_, index, plan_column_name(column)),
                                         table_.record(header_).end));
    headers_.emplace_back(plan_column_name(column));
    layout_.set(column, index);
    edit.header = true;
    return index;
}

void Plan::put_network(std::vector<std::string>& values, const Subnet& network) const {
    const std::size_t net = *layout_.of(PlanColumn::Network);
    if (const auto mask = layout_.of(PlanColumn::Mask)) {
        values[net] = network.network_addr_str();
        // An IPv6 block gets its prefix length even in a file with dotted masks.
        if (dotted_masks_ && network.is_v4()) {
            values[*mask] = *network.mask_str();
        } else {
            values[*mask] = (slash_masks_ ? "/" : "") + std::to_string(network.prefix());
        }
    } else {
        values[net] = network.cidr();
    }
}

// The new block must lie strictly inside its parent, be new to its VRF, and not belong inside a
// child of that parent. One level of children is enough to look at, since a deeper holder lies
// within a child that holds the network too. Existing blocks inside the new one are no obstacle;
// the rebuilt tree puts them under it.
std::expected<void, PlanEditError> Plan::check_new_block(std::uint32_t parent, const Subnet& network,
                                                        std::string_view root_vrf) const {
    std::uint32_t vrf = 0;
    if (parent != NONE) {
        const Subnet& p = this->network(parent);
        if (!p.contains(network) || p == network) {
            return std::unexpected(PlanEditError{PlanEditError::Kind::OutsideParent, 0});
        }
        vrf = rows_[nodes_[parent].row].vrf;
    } else if (!root_vrf.empty()) {
        const auto it = vrf_ids_.find(root_vrf);
        if (it == vrf_ids_.end()) return {};  // a VRF without blocks yet
        vrf = it->second;
    }
    if (const auto there = find(vrf, network)) {
        return std::unexpected(PlanEditError{PlanEditError::Kind::Exists, line(nodes_[*there].row)});
    }
    std::optional<std::uint32_t> holder;
    const auto look = [&](std::uint32_t c) {
        // The VRF matters for roots, which are walked for all VRFs together; children share the
        // VRF of their parent. The first holder found is kept for the error's line.
        if (!holder && rows_[nodes_[c].row].vrf == vrf && this->network(c).contains(network)) holder = c;
    };
    if (parent != NONE) {
        for_each_child(parent, look);
    } else {
        for_each_root(look);
    }
    if (holder) return std::unexpected(PlanEditError{PlanEditError::Kind::InsideChild, line(nodes_[*holder].row)});
    return {};
}

// A span over the one block lets it share the checks and the insertion of add_blocks; the error or
// the record is then the single entry of the answer.
std::expected<std::size_t, PlanEditError> Plan::add_block(std::uint32_t parent, const Subnet& network,
                                                          const PlanFields& fields) {
    const NewBlock block{parent, network, fields};
    auto added = add_blocks(std::span<const NewBlock>(&block, 1));
    if (!added) return std::unexpected(added.error().front().second);
    return added->front();
}

// All or nothing: one refusal leaves the plan as it was, and each refusal carries the index of its
// block. On success the answer gives the record where each block now stands, in the order the
// blocks were passed.
std::expected<std::vector<std::size_t>, Plan::Refusals> Plan::add_blocks(std::span<const NewBlock> blocks) {
    // Every block is judged against the plan as it stands, before any row
    // goes in (the nodes name rows by their records, which inserts shift).
    Refusals refused;
    std::vector<std::size_t> at(blocks.size());
    std::vector<std::string> vrf_cells(blocks.size());
    std::set<std::pair<std::string, Subnet>> seen;
    std::unordered_map<std::uint32_t, std::size_t> after_subtree;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const NewBlock& b = blocks[i];
        // A root goes into the VRF its fields name, as the row will read.
        const auto& vrf_field = b.fields[static_cast<std::size_t>(PlanColumn::Vrf)];
        const std::string_view root_vrf =
            b.parent == NONE && vrf_field ? trim_white_space(*vrf_field) : std::string_view();
        if (auto ok = check_new_block(b.parent, b.network, root_vrf); !ok) {
            refused.emplace_back(i, ok.error());
            continue;
        }
        const std::string_view vrf = b.parent != NONE ? vrf_name(rows_[nodes_[b.parent].row].vrf) : root_vrf;
        // Catches a network asked for twice in the same call, which the plan cannot show yet. The
        // line is 0 because the other block has no row.
        if (!seen.emplace(std::string(vrf), b.network).second) {
            refused.emplace_back(i, PlanEditError{PlanEditError::Kind::Exists, 0});
            continue;
        }
        // After the last row of the parent's subtree; a root at the end.
        at[i] = table_.size();
        if (b.parent != NONE) {
            // Found once for each parent, since many new blocks may share one and its subtree can
            // be long.
            const auto [it, fresh] = after_subtree.try_emplace(b.parent, 0);
            if (fresh) {
                std::uint32_t last = nodes_[b.parent].row;
                // The file need not be in tree order, so the last row is the highest record in the
                // subtree, not that of its last node.
                for (std::uint32_t k = b.parent; k < nodes_[b.parent].end; ++k) last = std::max(last, nodes_[k].row);
                it->second = last + std::size_t{1};
            }
            at[i] = it->second;
            vrf_cells[i] = cell(nodes_[b.parent].row, PlanColumn::Vrf);
        }
    }
    if (!refused.empty()) return std::unexpected(std::move(refused));
    if (blocks.empty()) return std::vector<std::size_t>();

    Edit edit(*this);
    // The header first: a field of a column the file lacks adds it.
    std::vector<std::vector<std::pair<std::size_t, std::string>>> cells(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t c = 0; c < PLAN_COLUMN_COUNT; ++c) {
            const auto column = static_cast<PlanColumn>(c);
            // The network and mask cells come from put_network and a child's VRF from its parent,
            // so fields given for these are passed over. Otherwise a child could land in another
            // VRF than its parent.
            if (!blocks[i].fields[c] || column == PlanColumn::Network || column == PlanColumn::Mask) continue;
            if (column == PlanColumn::Vrf && blocks[i].parent != NONE) continue;
            cells[i].emplace_back(column_for(edit, column), *blocks[i].fields[c]);
        }
    }
    // From the last place back, so that the places found above hold; blocks
    // for one place go in last first, so that they read in their order.
    std::vector<std::size_t> order(blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return at[a] != at[b] ? at[a] > at[b] : a > b; });
    const std::size_t size_before = table_.size();
    bool ends_bare = false;
    // order.front() has the highest place, so this one test shows whether any row goes to the end
    // of the file.
    if (at[order.front()] == size_before && size_before > 0 && table_.record(size_before - 1).end == LineEnd::None) {
        // The file ends without a line break; so does it after the new rows.
        edit.set_end(size_before - 1, table_.line_end());
        ends_bare = true;
    }
    std::vector<std::string> values;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        // Sized only now, after column_for has run for all blocks, so that the columns it added
        // are counted.
        values.assign(headers_.size(), std::string());
        put_network(values, blocks[i].network);
        if (const auto v = layout_.of(PlanColumn::Vrf); v && !vrf_cells[i].empty()) values[*v] = vrf_cells[i];
        for (auto& [index, value] : cells[i]) values[index] = std::move(value);
        // The first inserted at the end is the file's last row.
        const LineEnd end = ends_bare && k == 0 ? LineEnd::None : table_.line_end();
        edit.insert(at[i], table_.make_record(table_.record_text(values), end));
    }
    edit.commit();

    // Where each row is now: after the rows that were before its place, and
    // the new rows that went before it (those before it in `order` read
    // backwards).
    std::vector<std::size_t> records(blocks.size());
    // Places fall as k rises, so order.size() - 1 - k new rows stand ahead of this one. Two blocks
    // for place 5 are inserted in the order 1, 0 and end up at records 6 and 5.
    for (std::size_t k = 0; k < order.size(); ++k) records[order[k]] = at[order[k]] + (order.size() - 1 - k);
    return records;
}

std::expected<std::size_t, PlanEditError> Plan::add_free_block(std::uint32_t parent, std::uint8_t prefix,
                                                               const PlanFields& fields) {
    // Free space is looked for inside a block, so a parent is required here, unlike in add_block.
    if (parent == NONE) return std::unexpected(PlanEditError{PlanEditError::Kind::OutsideParent, 0});
    // A block of the parent's own size would be the parent again.
    if (prefix <= network(parent).prefix()) {
        return std::unexpected(PlanEditError{PlanEditError::Kind::PrefixOutOfRange, 0});
    }
    const auto block = next_free(parent, prefix);
    if (!block) return std::unexpected(block.error());
    return add_block(parent, *block, fields);
}

// The block's own row stays, and its parts go below it as new rows that carry only the network and
// the VRF. Splitting a /24 into /26 adds four rows. A block that already has blocks inside is
// refused.
std::expected<void, PlanEditError> Plan::split(std::uint32_t n, std::uint8_t prefix) {
    const Subnet block = network(n);
    if (nodes_[n].end > n + 1) return std::unexpected(PlanEditError{PlanEditError::Kind::HasChildren, 0});
    if (prefix <= block.prefix() || prefix > block.width()) {
        return std::unexpected(PlanEditError{PlanEditError::Kind::PrefixOutOfRange, 0});
    }
    const auto parts = block.enumerate(prefix);
    // Each further bit of prefix doubles the number of rows, a /16 into /24 already being 256,
    // hence the limit.
    if (!parts || parts->size() > SPLIT_MAX_BLOCKS) {
        return std::unexpected(PlanEditError{PlanEditError::Kind::TooManyBlocks, 0});
    }
    const std::size_t row = nodes_[n].row;
    const std::string vrf = cell(row, PlanColumn::Vrf);
    Edit edit(*this);
    LineEnd last_end = table_.line_end();
    // If the block is the file's last record and has no line break, it gets one so that the parts
    // start on a new line, and the last part ends without one in its place.
    if (row + 1 == table_.size() && table_.record(row).end == LineEnd::None) {
        edit.set_end(row, table_.line_end());
        last_end = LineEnd::None;
    }
    std::vector<std::string> values(headers_.size());
    for (std::size_t i = 0; i < parts->size(); ++i) {
        std::fill(values.begin(), values.end(), std::string());
        put_network(values, (*parts)[i]);
        if (const auto v = layout_.of(PlanColumn::Vrf); v && !vrf.empty()) values[*v] = vrf;
        const LineEnd end = i + 1 == parts->size() ? last_end : table_.line_end();
        edit.insert(row + 1 + i, table_.make_record(table_.record_text(values), end));
    }
    edit.commit();
    return {};
}

// Without descendants only the block's row goes; the rows of the blocks inside it stay and get a
// new parent when the tree is rebuilt.
void Plan::remove(std::uint32_t n, bool with_descendants) {
    std::vector<std::uint32_t> records{nodes_[n].row};
    if (with_descendants) {
        for (std::uint32_t k = n + 1; k < nodes_[n].end; ++k) records.push_back(nodes_[k].row);
    }
    // From the highest record down, because each erase shifts the records after it.
    std::sort(records.begin(), records.end(), std::greater<>());
    // Asked before the erases, which may take away the very record that ends the file.
    const bool ends_bare = table_.record(table_.size() - 1).end == LineEnd::None;
    Edit edit(*this);
    for (const std::uint32_t r : records) edit.erase(r);
    // A file that ended without a line break still does.
    if (ends_bare && table_.size() > 0 && table_.record(table_.size() - 1).end != LineEnd::None) {
        edit.set_end(table_.size() - 1, LineEnd::None);
    }
    edit.commit();
}

// Returns whether anything changed. Where the file has a mask column, a network that parses is
// spread over both cells; one that does not goes in as typed, and its row is derived from that.
// The header is refused, as only set_cell writes to it.
bool Plan::set_field(std::size_t record, PlanColumn column, std::string_view value) {
    if (record == header_ || record >= table_.size()) return false;
    Edit edit(*this);
    const std::size_t index = column_for(edit, column);
    std::string text;
    const auto mask = layout_.of(PlanColumn::Mask);
    std::optional<Subnet> network;
    if (column == PlanColumn::Network && mask) {
        if (const auto parsed = parse_network_notation(value)) network = *parsed;
    }
    if (network) {
        // A scratch row for put_network, long enough for both columns; only those two cells are
        // taken from it.
        std::vector<std::string> values(std::max({headers_.size(), index + 1, *mask + 1}));
        put_network(values, *network);
        text = table_.with_fields(record, {{index, values[index]}, {*mask, values[*mask]}});
    } else {
        text = table_.with_field(record, index, value);
    }
    // Text that comes out the same makes no step and so no entry in the history. The record keeps
    // its own line end.
    if (text != table_.text(record)) edit.set(record, table_.make_record(text, table_.record(record).end));
    return edit.commit();
}

// Takes an index into the record and not a PlanColumn, so it reaches columns the plan gives no
// role, the preamble and the header. A changed header does not cause the columns to be chosen
// again: layout_ stays as it is.
void Plan::set_cell(std::size_t record, std::size_t column, std::string_view value) {
    if (record >= table_.size()) return;
    Edit edit(*this);
    const std::string text = table_.with_field(record, column, value);
    if (text != table_.text(record)) edit.set(record, table_.make_record(text, table_.record(record).end));
    if (record == header_) edit.header = true;
    edit.commit();
}

// [SECTION] Undo

void Plan::apply(const Step& step, bool forward) {
    const auto at = static_cast<std::ptrdiff_t>(step.at);
    // Undoing an erase is an insert and the other way round, so one test serves both directions.
    // It is also true for a Set going backward, which is why Set is dealt with first.
    const bool insert = (step.kind == Step::Kind::Insert) == forward;
    if (step.kind == Step::Kind::Set) {
        table_.set(step.at, forward ? step.after : step.before);
        rows_[step.at].node = STALE;
    } else if (insert) {
        table_.insert(step.at, step.kind == Step::Kind::Insert ? step.after : step.before);
        // rows_ moves together with the table, so that row and record keep the same index for the
        // steps that follow.
        rows_.insert(rows_.begin() + at, PlanRow{});
        rows_[step.at].node = STALE;
    } else {
        table_.erase(step.at);
        rows_.erase(rows_.begin() + at);
    }
}

void Plan::commit(Change change) {
    change.id = next_id_++;
    // Drops the changes that were undone, since their places were counted in a table that this
    // change has altered. The steps of the new change are already applied by now.
    history_.resize(applied_);
    history_.push_back(std::move(change));
    ++applied_;
    if (history_.size() > UNDO_LIMIT) {
        // Undoing everything now leads back to the state after the dropped change, so its id
        // becomes the base.
        base_id_ = history_.front().id;
        history_.erase(history_.begin());
        --applied_;
    }
    rebuild_after(history_[applied_ - 1]);
}

// Runs after the steps of a change were applied in either direction, with layout_ already set.
// Without a header change only the marked rows are read again, but the tree is built whole, since
// one block can change the parent of many others.
void Plan::rebuild_after(const Change& change) {
    if (change.header) {
        read_header();
        derive_rows(0);
    } else {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].node == STALE) derive_row(i);
        }
    }
    build_tree();
}

bool Plan::undo() {
    if (!can_undo()) return false;
    const Change& change = history_[applied_ - 1];
    // Last step first, as each step's place was counted in the table that the steps before it had
    // left.
    for (auto it = change.steps.rbegin(); it != change.steps.rend(); ++it) apply(*it, false);
    // Has to come before rebuild_after, which derives the rows by this layout.
    layout_ = change.layout_before;
    --applied_;
    rebuild_after(change);
    return true;
}

bool Plan::redo() {
    if (!can_redo()) return false;
    // The first change not applied; it is still there because only a new commit cuts it off. Its
    // steps run in the order they were recorded and lead to the layout the change ended with.
    const Change& change = history_[applied_];
    for (const Step& s : change.steps) apply(s, true);
    layout_ = change.layout_after;
    ++applied_;
    rebuild_after(change);
    return true;
}

// [SECTION] Views

namespace {

void add_lines(const Plan& plan, std::uint32_t n, std::uint16_t depth, bool with_free, std::vector<PlanLine>& out) {
    out.push_back({PlanLine::Kind::Block, depth, n, {}});
    const bool holds = plan.node(n).end > n + 1;
    std::vector<Subnet> free;
    // The status here is what the cell says, not what Plan::status concludes. The test of holds
    // adds the blocks that count as containers only because of what is in them; an empty block
    // that is no container gets no free lines.
    if (with_free && (holds || plan.row_of(n).status == PlanRow::Status::Container)) free = plan.free_blocks(n);
    std::size_t next = 0;
    const auto depth_below = static_cast<std::uint16_t>(depth + 1);
    plan.for_each_child(n, [&](std::uint32_t c) {
        const u128 at = plan.network(c).address();
        // A merge by address of two lists, which needs both in ascending order. next is shared by
        // all the children, so each free block is put out once; those after the last child follow
        // below.
        while (next < free.size() && free[next].address() < at) {
            out.push_back({PlanLine::Kind::Free, depth_below, n, free[next++]});
        }
        add_lines(plan, c, depth_below, with_free, out);
    });
    while (next < free.size()) out.push_back({PlanLine::Kind::Free, depth_below, n, free[next++]});
}

}  // namespace

std::vector<PlanLine> plan_lines(const Plan& plan, bool with_free) {
    std::vector<PlanLine> out;
    // Room for one line a block; with free blocks the list may still grow.
    out.reserve(plan.nodes().size());
    plan.for_each_root([&](std::uint32_t r) { add_lines(plan, r, 0, with_free, out); });
    return out;
}

}  // namespace cidrova
