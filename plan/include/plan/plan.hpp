// An address plan: a CSV file, one row per block, read as a tree. Two CIDR
// blocks are nested or disjoint, so the hierarchy is derived from
// containment and never stored: a block's parent is the smallest block of
// its VRF that holds it (one tree per VRF where the file has a vrf column;
// without one, the whole file is one space). The plan knows the columns of
// columns.hpp and keeps every other column as it is; it is edited through
// operations that change only the rows they touch, each one undoable, and
// written back as the file it was read from with those rows changed.
//
// What the window and cidrova-cli use:
//   - Plan::load(bytes), save(): a file's bytes in and out (no I/O here);
//   - nodes(): the tree, flattened in display order (each node's subtree
//     follows it, ends at `end`), with depth and parent, for a clipped table;
//   - per node: status(), used(), utilisation(), free_blocks(), next_free();
//   - add_block(), add_free_block(), split(), remove(), set_field(): the
//     operations; undo(), redo(), dirty(), mark_saved().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cidrova/sets.hpp"
#include "cidrova/subnet.hpp"
#include "plan/columns.hpp"
#include "plan/csv.hpp"

namespace cidrova {

// A block's status, in NetBox's words.
enum class BlockStatus : std::uint8_t { Container, Active, Reserved, Deprecated };
// "container", "active", "reserved", "deprecated".
std::string_view block_status_name(BlockStatus status) noexcept;
// NetBox's words and a few that spreadsheets use for them ("in use",
// "planned", "retired"), without case; nothing for any other text.
std::optional<BlockStatus> parse_block_status(std::string_view text);

// A VLAN ID from 1 to 4094 as plans write it: "10", "VLAN 10", "vlan10",
// or NetBox's "Servers (10)". Nothing for any other text.
std::optional<std::uint16_t> parse_vlan_id(std::string_view text);

// What one record of the file is.
struct PlanRow {
    enum class Kind : std::uint8_t {
        Preamble,   // above the header (a title a spreadsheet put there)
        Header,
        Block,      // a row with a network
        Invalid,    // a row whose network cell is no network
        NoNetwork,  // a row with cells but an empty network cell
        Blank,      // nothing but empty cells
    };
    // What the status cell says.
    enum class Status : std::uint8_t { Empty, Container, Active, Reserved, Deprecated, Unknown };

    Subnet network;              // Block only
    std::uint32_t vrf = 0;       // see Plan::vrf_name
    std::uint32_t site = 0;      // see Plan::site_name; 0 is no site
    std::uint32_t node = UINT32_MAX;  // its node, for a Block
    std::uint16_t vlan = 0;      // 0: none (or invalid, see vlan_invalid)
    Kind kind = Kind::Blank;
    Status status = Status::Empty;
    bool host_bits = false;      // the cell's address had bits set below its prefix
    bool vlan_invalid = false;   // a VLAN cell that is no VLAN ID
};

// One block in the tree.
struct PlanNode {
    Count used;                          // addresses of its children (repeats once)
    std::uint32_t row = 0;               // its record
    std::uint32_t parent = UINT32_MAX;   // the node holding it; none for a root
    std::uint32_t end = 0;               // one past its last descendant
    std::uint16_t depth = 0;
    bool repeat = false;                 // the network of an earlier sibling again
};

// Why a plan could not be read.
struct PlanLoadError {
    enum class Kind : std::uint8_t {
        Csv,              // the bytes are no CSV text: `csv` says why and where
        NoNetworkColumn,  // no early line names a column of networks
        TooLarge,         // over 4 GiB: record offsets are 32 bits
    };
    Kind kind = Kind::Csv;
    CsvError csv;
};

// Why an operation was refused; nothing was changed.
struct PlanEditError {
    enum class Kind : std::uint8_t {
        OutsideParent,     // the network is not inside the parent (or is the parent)
        Exists,            // the network is in the plan already, on `line`
        InsideChild,       // it lies inside the block on `line`: add it there
        NoFreeBlock,       // no free block of that size in the parent
        PrefixOutOfRange,  // a prefix shorter than the block's or past the family's width
        TooManyBlocks,     // a split into more than SPLIT_MAX_BLOCKS
        HasChildren,       // a split of a block that holds blocks
        NotABlock,         // the row is no block
    };
    Kind kind = Kind::OutsideParent;
    std::uint32_t line = 0;
};

// Values for the known columns of a new or edited row; an empty optional
// leaves a cell alone.
using PlanFields = std::array<std::optional<std::string>, PLAN_COLUMN_COUNT>;

class Plan {
public:
    static constexpr std::uint32_t NONE = UINT32_MAX;
    static constexpr std::size_t SPLIT_MAX_BLOCKS = 65536;
    static constexpr std::size_t UNDO_LIMIT = 1000;

    // A new plan: the header prefix,name,status,vlan,site,role,description,tags.
    Plan();
    // The plan of a file's bytes. Rows that are no network are kept and
    // reported (rows(), the findings), never refused.
    static std::expected<Plan, PlanLoadError> load(std::string bytes);

    // [SECTION] The file

    // The file's bytes as they stand: the file that was read, with the rows
    // the operations changed.
    std::string save() const { return table_.bytes(); }
    // The same, only when those bytes read back as this very plan (the same
    // records, header and blocks); nothing otherwise, and the caller must
    // not write them.
    std::optional<std::string> save_checked() const;
    // Whether there are changes since the file was read or last saved.
    bool dirty() const noexcept { return state_id() != saved_id_; }
    void mark_saved() noexcept { saved_id_ = state_id(); }

    const CsvTable& table() const noexcept { return table_; }
    const ColumnLayout& columns() const noexcept { return layout_; }
    std::size_t header_record() const noexcept { return header_; }
    // The header's cells.
    std::span<const std::string> headers() const noexcept { return headers_; }
    // Header cells repeated later in the header (read only the first time).
    std::span<const RepeatedColumn> repeated_columns() const noexcept { return repeated_; }
    // The line (from 1) of a record.
    std::uint32_t line(std::size_t record) const { return table_.line(record); }
    // The value of a known column in a record ("" where the file or the
    // record has no such cell), and of any column.
    std::string cell(std::size_t record, PlanColumn column) const;
    std::string cell(std::size_t record, std::size_t column) const { return table_.value(record, column); }
    // The text of the network in a record as written (the address and mask
    // cells joined where the file splits them).
    std::string network_text(std::size_t record) const;

    // [SECTION] The tree

    std::span<const PlanRow> rows() const noexcept { return rows_; }
    // Display order: each VRF's roots in network order (IPv4 first), each
    // block followed by its subtree; VRFs by name, the global one first.
    std::span<const PlanNode> nodes() const noexcept { return nodes_; }
    const PlanNode& node(std::uint32_t n) const noexcept { return nodes_[n]; }
    const PlanRow& row_of(std::uint32_t n) const noexcept { return rows_[nodes_[n].row]; }
    const Subnet& network(std::uint32_t n) const noexcept { return rows_[nodes_[n].row].network; }
    // The VRF of a row ("" is the global table) and its site ("" for none).
    std::string_view vrf_name(std::uint32_t vrf) const noexcept { return vrf_names_[vrf]; }
    std::string_view site_name(std::uint32_t site) const noexcept { return site_names_[site]; }
    std::size_t site_count() const noexcept { return site_names_.size(); }
    // Whether the file has a vrf column with a VRF in it.
    bool has_vrfs() const noexcept;

    // The direct children of a node, in order.
    template <class Fn>
    void for_each_child(std::uint32_t n, Fn&& fn) const {
        for (std::uint32_t c = n + 1; c < nodes_[n].end; c = nodes_[c].end) fn(c);
    }
    // The roots, in order.
    template <class Fn>
    void for_each_root(Fn&& fn) const {
        for (std::uint32_t c = 0; c < nodes_.size(); c = nodes_[c].end) fn(c);
    }

    // The block of a network in a VRF, or in any VRF (the first in display
    // order, and how many VRFs have it).
    std::optional<std::uint32_t> find(std::uint32_t vrf, const Subnet& network) const;
    std::vector<std::uint32_t> find_all(const Subnet& network) const;
    // The blocks whose name cell is exactly `name`, in display order.
    std::vector<std::uint32_t> find_named(std::string_view name) const;

    // [SECTION] Figures of a block

    // The status cell's word, or for an empty or unknown one: container
    // when the block holds others, else active.
    BlockStatus status(std::uint32_t n) const noexcept;
    // Addresses of its children, and that over its size (0 to 1). A repeat
    // has the figures of its twin (the block it repeats), whose children
    // fill both.
    Count used(std::uint32_t n) const noexcept { return nodes_[n].used; }
    double utilisation(std::uint32_t n) const noexcept;
    // The addresses of the block that no child holds, and those as the
    // fewest CIDR blocks.
    AddressSet free_space(std::uint32_t n) const;
    std::vector<Subnet> free_blocks(std::uint32_t n) const { return free_space(n).cidrs(); }
    // The first free aligned block of that prefix length in the block.
    std::expected<Subnet, PlanEditError> next_free(std::uint32_t n, std::uint8_t prefix) const;

    // [SECTION] Operations, each one step of undo

    // Adds a block under the node `parent` (NONE: a root, of the VRF the
    // fields name, or of the global one), in the parent's VRF. The network
    // may hold blocks of the parent (they move under it) but must not be in
    // the plan or inside one of the parent's children. The row goes after
    // the last row of the parent's subtree. A field of a column the file
    // lacks adds that column at the end of the header (other rows keep their
    // cells; a missing cell reads as empty). Returns the new row's record.
    std::expected<std::size_t, PlanEditError> add_block(std::uint32_t parent, const Subnet& network,
                                                        const PlanFields& fields = {});
    // Adds blocks as one operation, with one rebuild of the tree (a hundred
    // blocks cost what one does): each as add_block would add it to the plan
    // as it stands before the call, in the order given where two go after
    // the same row; two of them may not be one network of one VRF (the
    // second is refused as Exists, line 0), and they may hold one another.
    // Nothing is added when any is refused: then every refusal, with the
    // index of its block. Returns the new rows' records, in the blocks' order.
    struct NewBlock {
        std::uint32_t parent = NONE;
        Subnet network;
        PlanFields fields;
    };
    using Refusals = std::vector<std::pair<std::size_t, PlanEditError>>;
    std::expected<std::vector<std::size_t>, Refusals> add_blocks(std::span<const NewBlock> blocks);
    // The same with the first free /prefix of the parent (longer than the
    // parent's own).
    std::expected<std::size_t, PlanEditError> add_free_block(std::uint32_t parent, std::uint8_t prefix,
                                                             const PlanFields& fields = {});
    // Splits a block that holds none into its /prefix blocks, added after
    // it in address order in its VRF.
    std::expected<void, PlanEditError> split(std::uint32_t n, std::uint8_t prefix);
    // Removes a block's row, and with `with_descendants` its subtree's rows;
    // otherwise its children move up to its parent.
    void remove(std::uint32_t n, bool with_descendants);
    // Sets a known field of a record (a header cell added if the file lacks
    // the column). A network written into a file that splits address and
    // mask goes into both cells. Whether anything changed (a step of undo).
    bool set_field(std::size_t record, PlanColumn column, std::string_view value);
    // Sets any cell of a record.
    void set_cell(std::size_t record, std::size_t column, std::string_view value);

    bool can_undo() const noexcept { return applied_ > 0; }
    bool can_redo() const noexcept { return applied_ < history_.size(); }
    bool undo();
    bool redo();

private:
    // One change of the table, undone by its inverse.
    struct Step {
        enum class Kind : std::uint8_t { Set, Insert, Erase };
        Kind kind;
        std::uint32_t at;
        CsvTable::Record before;
        CsvTable::Record after;
    };
    struct Change {
        std::vector<Step> steps;
        std::uint64_t id;
        bool header;  // the header changed: columns read afresh
        ColumnLayout layout_before;
        ColumnLayout layout_after;
    };
    // The steps of an operation, applied as they are recorded.
    class Edit;
    // Names looked up by their text without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Ids = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

    // load(), to its end or only as far as the records and columns (what
    // save_checked compares).
    enum class Depth : std::uint8_t { Columns, Tree };
    static std::expected<Plan, PlanLoadError> read(std::string bytes, Depth depth);
    // The block a repeat repeats; any other block itself.
    std::uint32_t twin(std::uint32_t n) const;
    void read_header();
    void derive_row(std::size_t record);
    void derive_rows(std::size_t from);
    void build_tree();
    std::uint32_t intern(Ids& ids, std::vector<std::string>& names, std::string_view name);
    void apply(const Step& step, bool forward);
    void commit(Change change);
    void rebuild_after(const Change& change);
    std::uint64_t state_id() const noexcept { return applied_ == 0 ? base_id_ : history_[applied_ - 1].id; }

    // Cell texts for a network in this file's style.
    void put_network(std::vector<std::string>& values, const Subnet& network) const;
    std::size_t column_for(Edit& edit, PlanColumn column);
    std::expected<void, PlanEditError> check_new_block(std::uint32_t parent, const Subnet& network,
                                                       std::string_view root_vrf) const;

    CsvTable table_;
    ColumnLayout layout_;
    std::size_t header_ = 0;
    std::vector<std::string> headers_;
    std::vector<RepeatedColumn> repeated_;
    bool dotted_masks_ = false;  // the mask column writes 255.255.255.0, not 24
    bool slash_masks_ = false;   // … or /24

    std::vector<PlanRow> rows_;
    std::vector<PlanNode> nodes_;
    std::vector<std::uint32_t> by_network_;  // nodes sorted by VRF and network
    std::vector<std::uint32_t> vrf_rank_;    // display order of each VRF id
    Ids vrf_ids_;
    std::vector<std::string> vrf_names_;
    Ids site_ids_;
    std::vector<std::string> site_names_;

    std::vector<Change> history_;
    std::size_t applied_ = 0;
    std::uint64_t next_id_ = 1;
    std::uint64_t base_id_ = 0;   // the state before the oldest change kept
    std::uint64_t saved_id_ = 0;
};

// One line of a view of a plan: a block, or a free block among the
// children of a block.
struct PlanLine {
    enum class Kind : std::uint8_t { Block, Free };
    Kind kind = Kind::Block;
    std::uint16_t depth = 0;
    std::uint32_t node = 0;  // the block; for a free line, the block it is free in
    Subnet free;             // a free line's block
};

// The blocks in display order and, with `with_free`, under each block that
// holds others or is marked container, the free blocks among its children
// (the fewest CIDR blocks of each gap), each in its place in address order.
std::vector<PlanLine> plan_lines(const Plan& plan, bool with_free = true);

}  // namespace cidrova
