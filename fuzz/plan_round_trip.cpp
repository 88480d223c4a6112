// A plan's file through one edit: read and written unchanged it is the same
// bytes; one edit changes only the records it must (the edited row, the new
// rows, the header when a column is added, the line end of the row before a
// new last row), every other record keeps its bytes and its order, the
// edited value reads back; undo gives back the very bytes, and redo the
// edited ones.
#include <string>
#include <vector>

#include "cidrova/notation.hpp"
#include "fuzz_support.hpp"
#include "plan/plan.hpp"

namespace {

using namespace cidrova;

struct Snapshot {
    std::vector<std::string> records;
    std::vector<LineEnd> ends;
};

Snapshot snapshot(const Plan& plan) {
    Snapshot s;
    for (std::size_t i = 0; i < plan.table().size(); ++i) {
        s.records.emplace_back(plan.table().text(i));
        s.ends.push_back(plan.table().record(i).end);
    }
    return s;
}

// The records of `after` that are not new are those of `before`, in order
// and with their bytes (the header apart, where a column may be added).
void check_kept(const Snapshot& before, const Snapshot& after, const std::vector<bool>& new_in_after,
                std::size_t header, bool header_may_change) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < after.records.size(); ++i) {
        if (new_in_after[i]) continue;
        FUZZ_CHECK(j < before.records.size());
        if (!(i == header && header_may_change)) FUZZ_CHECK(after.records[i] == before.records[j]);
        ++j;
    }
    FUZZ_CHECK(j == before.records.size());
}

const char* const VALUES[] = {"", "x", "a,b", "a;b", "say \"hi\"", "two\nlines", "10.9.0.0/24", "  ", "\t", "é"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    fuzz::Reader pick(data, 6);
    const std::string text(fuzz::as_text(data + 6, size - 6));
    auto loaded = Plan::load(text);
    if (!loaded) return 0;
    Plan& plan = *loaded;
    FUZZ_CHECK(plan.save() == text);
    FUZZ_CHECK(!plan.dirty());
    const Snapshot before = snapshot(plan);
    const std::size_t records = plan.table().size();
    const std::size_t nodes = plan.nodes().size();

    const std::uint8_t op = pick.byte() % 4;
    const std::uint8_t a = pick.byte();
    const std::uint8_t b = pick.byte();
    const std::uint8_t c = pick.byte();
    bool edited = false;
    if (op == 0 && records > plan.header_record() + 1) {
        // One cell of a data row.
        const std::size_t record = plan.header_record() + 1 + a % (records - plan.header_record() - 1);
        const auto column = static_cast<PlanColumn>(b % PLAN_COLUMN_COUNT);
        const std::string value = VALUES[c % std::size(VALUES)];
        const bool had_column = plan.columns().of(column).has_value();
        plan.set_field(record, column, value);
        edited = plan.dirty();
        if (column == PlanColumn::Mask && !had_column) {
            // A mask column added to a file whose networks are CIDRs.
        } else if (column == PlanColumn::Network && plan.columns().of(PlanColumn::Mask)) {
            if (const auto n = parse_network_notation(value); n && edited) {
                FUZZ_CHECK(plan.rows()[record].network == *n);
            }
        } else {
            FUZZ_CHECK(plan.cell(record, column) == value);
        }
        const Snapshot after = snapshot(plan);
        // Only the edited record, and the header when the column was added.
        for (std::size_t i = 0; i < after.records.size(); ++i) {
            if (i == record || (i == plan.header_record() && !had_column)) continue;
            FUZZ_CHECK(after.records[i] == before.records[i]);
            FUZZ_CHECK(after.ends[i] == before.ends[i]);
        }
        FUZZ_CHECK(after.records.size() == before.records.size());
    } else if (op == 1 && nodes > 0) {
        // A free block under a block.
        const std::uint32_t parent = a % nodes;
        const Subnet p = plan.network(parent);
        const auto prefix = static_cast<std::uint8_t>(p.prefix() + b % (p.width() - p.prefix() + 1));
        const auto want = plan.next_free(parent, prefix);
        const auto added = plan.add_free_block(parent, prefix);
        // A block of the parent's own size is no block under it.
        FUZZ_CHECK(added.has_value() == (want.has_value() && prefix > p.prefix()));
        if (added) {
            edited = true;
            FUZZ_CHECK(plan.rows()[*added].network == *want);
            FUZZ_CHECK(plan.table().size() == records + 1);
            std::vector<bool> fresh(records + 1, false);
            fresh[*added] = true;
            check_kept(before, snapshot(plan), fresh, plan.header_record(), false);
        }
    } else if (op == 2 && nodes > 0) {
        // A block's row, with or without its subtree.
        const std::uint32_t n = a % nodes;
        const bool subtree = (b & 1) != 0;
        std::vector<std::uint32_t> gone{plan.node(n).row};
        if (subtree) {
            for (std::uint32_t k = n + 1; k < plan.node(n).end; ++k) gone.push_back(plan.node(k).row);
        }
        plan.remove(n, subtree);
        edited = true;
        FUZZ_CHECK(plan.table().size() == records - gone.size());
        // The records left are the others, in order (the new last one may
        // have lost its line end).
        std::vector<bool> removed(records, false);
        for (const std::uint32_t r : gone) removed[r] = true;
        std::size_t j = 0;
        for (std::size_t i = 0; i < records; ++i) {
            if (removed[i]) continue;
            FUZZ_CHECK(plan.table().text(j) == before.records[i]);
            ++j;
        }
    } else if (op == 3 && nodes > 0) {
        const std::uint32_t n = a % nodes;
        const Subnet s = plan.network(n);
        const std::uint32_t row = plan.node(n).row;
        const auto prefix = static_cast<std::uint8_t>(s.prefix() + 1 + b % 4);
        if (const auto split = plan.split(n, prefix)) {
            edited = true;
            const std::size_t parts = std::size_t{1} << (prefix - s.prefix());
            FUZZ_CHECK(plan.table().size() == records + parts);
            std::vector<bool> fresh(records + parts, false);
            for (std::size_t k = 0; k < parts; ++k) fresh[row + 1 + k] = true;
            check_kept(before, snapshot(plan), fresh, plan.header_record(), false);
        }
    }
    if (!edited) return 0;

    const std::string changed = plan.save();
    FUZZ_CHECK(plan.dirty());
    FUZZ_CHECK(plan.undo());
    FUZZ_CHECK(plan.save() == text);
    FUZZ_CHECK(!plan.dirty());
    FUZZ_CHECK(plan.redo());
    FUZZ_CHECK(plan.save() == changed);
    // Written bytes that read back as the plan are exactly its bytes.
    if (const auto bytes = plan.save_checked()) FUZZ_CHECK(*bytes == changed);
    return 0;
}
