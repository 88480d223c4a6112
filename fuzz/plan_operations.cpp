// Plan operations against a slow reference: a plan of blocks in one IPv4 /20
// (two VRFs) goes through a run of adds, free-block adds, splits, removals,
// network edits, undos and redos, and after each step its tree and figures
// are those found by looking at every block and every address: a block's
// parent is the smallest block of its VRF holding it (the first in the file
// among twins), a twin is a repeat, its used and free addresses and its
// first free /N are counted address by address. Undoing every step gives
// back the first file, redoing them all the last.
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "plan/plan.hpp"
#include "set_reference.hpp"

namespace {

using namespace cidrova;

constexpr u128 BASE = 0x0A000000;  // 10.0.0.0/20

Subnet block(fuzz::Reader& in) {
    const auto prefix = static_cast<std::uint8_t>(20 + in.byte() % 13);
    const u128 offset = (u128{in.byte()} << 4 | (in.byte() & 15)) % 4096;
    return Subnet::of(Family::V4, BASE + offset, prefix);
}

void check_against_reference(const Plan& plan) {
    struct Row {
        Subnet network;
        std::uint32_t vrf;
        std::uint32_t record;
    };
    std::vector<Row> blocks;
    for (std::uint32_t i = 0; i < plan.rows().size(); ++i) {
        if (plan.rows()[i].kind == PlanRow::Kind::Block) blocks.push_back({plan.rows()[i].network, plan.rows()[i].vrf, i});
    }
    FUZZ_CHECK(plan.nodes().size() == blocks.size());
    for (std::uint32_t n = 0; n < plan.nodes().size(); ++n) {
        const PlanNode& node = plan.node(n);
        FUZZ_CHECK(plan.rows()[node.row].node == n);
        FUZZ_CHECK(node.end > n && node.end <= plan.nodes().size());
        const Row self{plan.network(n), plan.row_of(n).vrf, node.row};
        std::optional<Row> parent;
        bool repeat = false;
        testing::BitUniverse all(Family::V4, BASE), used(Family::V4, BASE);
        all.add(self.network);
        for (const Row& r : blocks) {
            if (r.vrf != self.vrf) continue;
            if (r.network == self.network) {
                repeat = repeat || r.record < self.record;
                continue;
            }
            if (!r.network.contains(self.network)) {
                if (self.network.contains(r.network)) used.add(r.network);
                continue;
            }
            if (!parent || parent->network.contains(r.network)) {
                if (!parent || parent->network != r.network || r.record < parent->record) parent = r;
            }
        }
        FUZZ_CHECK(node.repeat == repeat);
        if (parent) {
            FUZZ_CHECK(node.parent != Plan::NONE);
            FUZZ_CHECK(plan.network(node.parent) == parent->network);
            FUZZ_CHECK(node.parent < n && plan.node(node.parent).end >= node.end);
        } else {
            FUZZ_CHECK(node.parent == Plan::NONE);
        }
        if (repeat) continue;
        FUZZ_CHECK(plan.used(n) == used.count());
        const testing::BitUniverse free = all.without(used);
        FUZZ_CHECK(plan.free_blocks(n) == ranges_to_cidrs(free.ranges()));
        const auto p = static_cast<std::uint8_t>(std::min<unsigned>(32, self.network.prefix() + 2));
        std::optional<Subnet> first;
        for (u128 a = self.network.address(); a <= self.network.last_address() && !first; a += u128{1} << (32 - p)) {
            const Subnet candidate = Subnet::of(Family::V4, a, p);
            bool whole = true;
            for (u128 x = candidate.address(); x <= candidate.last_address() && whole; ++x) whole = free.has(x);
            if (whole) first = candidate;
        }
        const auto next = plan.next_free(n, p);
        FUZZ_CHECK(next.has_value() == first.has_value());
        if (next && first) FUZZ_CHECK(*next == *first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    std::string text = "prefix,name,vrf\n";
    const std::size_t count = in.byte() % 12;
    for (std::size_t i = 0; i < count; ++i) {
        text += block(in).cidr() + ",b" + std::to_string(i) + "," + ((in.byte() & 3) == 0 ? "red" : "") + "\n";
    }
    auto loaded = Plan::load(text);
    FUZZ_CHECK(loaded.has_value());
    Plan& plan = *loaded;
    check_against_reference(plan);

    std::size_t steps = 0;
    for (int round = 0; round < 24 && !in.empty(); ++round) {
        const std::uint8_t op = in.byte() % 7;
        const std::size_t nodes = plan.nodes().size();
        const auto node = static_cast<std::uint32_t>(nodes == 0 ? 0 : in.byte() % nodes);
        switch (op) {
            case 0: {
                const Subnet n = block(in);
                const std::uint32_t parent = nodes == 0 || (in.byte() & 1) != 0 ? Plan::NONE : node;
                if (plan.add_block(parent, n)) ++steps;
                break;
            }
            case 1:
                if (nodes > 0) {
                    const Subnet p = plan.network(node);
                    if (plan.add_free_block(node, static_cast<std::uint8_t>(p.prefix() + in.byte() % 4))) ++steps;
                }
                break;
            case 2:
                if (nodes > 0) {
                    const auto prefix = static_cast<std::uint8_t>(plan.network(node).prefix() + 1 + in.byte() % 2);
                    if (plan.split(node, prefix)) ++steps;
                }
                break;
            case 3:
                if (nodes > 0) {
                    plan.remove(node, (in.byte() & 1) != 0);
                    ++steps;
                }
                break;
            case 4:
                if (nodes > 0) {
                    const std::string before = plan.save();
                    plan.set_field(plan.node(node).row, PlanColumn::Network, block(in).cidr());
                    if (plan.save() != before) ++steps;
                }
                break;
            case 5:
                if (plan.undo()) --steps;
                break;
            case 6:
                if (plan.redo()) ++steps;
                break;
        }
        check_against_reference(plan);
    }
    const std::string last = plan.save();
    std::size_t undone = 0;
    while (plan.undo()) ++undone;
    FUZZ_CHECK(undone == steps);
    FUZZ_CHECK(plan.save() == text);
    for (std::size_t i = 0; i < undone; ++i) FUZZ_CHECK(plan.redo());
    FUZZ_CHECK(plan.save() == last);
    return 0;
}
