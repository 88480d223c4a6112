// calculate_vlsm on any parent and requirements: the plan is checked against
// what it must be (each block the smallest that holds its hosts, inside the
// parent, none overlapping, free blocks and allocations tiling the parent
// exactly), and a failure against the reason it must have. compute_free_blocks
// is also given disjoint allocations that the planner would never produce.
#include <algorithm>
#include <vector>

#include "cidrova/vlsm.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace cidrova;

std::uint64_t size_of(const Subnet& s) { return std::uint64_t{1} << (32 - s.prefix()); }

// The blocks, sorted, must run from the parent's first address to its last
// with no gap and no overlap.
void check_tiling(const Subnet& parent, std::vector<Subnet> blocks) {
    std::sort(blocks.begin(), blocks.end());
    auto at = static_cast<std::uint64_t>(parent.address());
    for (const Subnet& b : blocks) {
        FUZZ_CHECK(b.is_v4());
        FUZZ_CHECK(static_cast<std::uint64_t>(b.address()) == at);
        FUZZ_CHECK(parent.contains(b));
        at += size_of(b);
    }
    FUZZ_CHECK(at == static_cast<std::uint64_t>(parent.address()) + size_of(parent));
}

// Free blocks are ascending, and the fewest possible: no two neighbours are
// the halves of one block.
void check_free_blocks(const std::vector<Subnet>& free) {
    for (std::size_t i = 1; i < free.size(); ++i) {
        FUZZ_CHECK(free[i - 1].address() < free[i].address());
        FUZZ_CHECK(!are_siblings(free[i - 1], free[i]));
    }
}

void check_plan(const Subnet& parent, const std::vector<VlsmRequirement>& reqs) {
    const auto got = calculate_vlsm(parent, reqs);

    // What must happen: an IPv6 parent is refused; otherwise the largest
    // requirement (the first of the largest) decides whether any block is too
    // big, and then the sum of the block sizes whether they all fit.
    if (!parent.is_v4()) {
        FUZZ_CHECK(!got && got.error().kind == VlsmError::Kind::Ipv4Only);
        return;
    }
    std::uint64_t total = 0;
    const VlsmRequirement* largest = nullptr;
    for (const VlsmRequirement& r : reqs) {
        if (!largest || r.hosts > largest->hosts) largest = &r;
        if (const auto p = Subnet::prefix_for_hosts_v4(r.hosts)) total += std::uint64_t{1} << (32 - *p);
    }
    if (largest) {
        const auto p = Subnet::prefix_for_hosts_v4(largest->hosts);
        if (!p || *p < parent.prefix()) {
            FUZZ_CHECK(!got && got.error().kind == VlsmError::Kind::CannotFit && got.error().name == largest->name);
            return;
        }
    }
    if (total > size_of(parent)) {
        FUZZ_CHECK(!got && got.error().kind == VlsmError::Kind::ExceedsCapacity && got.error().name.empty());
        return;
    }
    FUZZ_CHECK(got.has_value());

    const std::vector<VlsmAllocation>& allocs = got->allocations;
    FUZZ_CHECK(allocs.size() == reqs.size());
    std::vector<Subnet> blocks;
    for (std::size_t i = 0; i < allocs.size(); ++i) {
        const VlsmAllocation& a = allocs[i];
        FUZZ_CHECK(a.name == reqs[i].name && a.hosts_required == reqs[i].hosts);
        FUZZ_CHECK(a.subnet.prefix() == Subnet::prefix_for_hosts_v4(a.hosts_required));
        FUZZ_CHECK(parent.contains(a.subnet));
        FUZZ_CHECK(a.usable_hosts == a.subnet.usable_hosts());
        FUZZ_CHECK(a.usable_hosts >= a.hosts_required);
        FUZZ_CHECK(a.waste == (a.usable_hosts > a.hosts_required ? a.usable_hosts - a.hosts_required : 0));
        blocks.push_back(a.subnet);
    }
    check_free_blocks(got->free_blocks);
    for (const Subnet& f : got->free_blocks) blocks.push_back(f);
    check_tiling(parent, blocks);  // also rules out any two allocations overlapping
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);

    // The parent: IPv4 with any prefix, now and then IPv6.
    const std::uint8_t head = in.byte();
    const auto prefix = static_cast<std::uint8_t>(head % 33);
    const Subnet parent = (head & 0x80) && (head & 0x40)
                              ? Subnet::of(Family::V6, in.u128_bits(), static_cast<std::uint8_t>(in.byte() % 129))
                              : Subnet::of(Family::V4, in.u32(), prefix);

    std::vector<VlsmRequirement> reqs;
    while (!in.empty() && reqs.size() < 64) {
        VlsmRequirement r;
        r.name = std::string(1, static_cast<char>('A' + reqs.size() % 26));
        r.hosts = in.hosts();
        reqs.push_back(std::move(r));
    }
    check_plan(parent, reqs);

    // compute_free_blocks with allocations cut from the parent anywhere:
    // the same requirement bytes read as block sizes and gaps.
    if (parent.is_v4()) {
        fuzz::Reader cuts(data, size);
        cuts.byte();
        std::vector<VlsmAllocation> allocs;
        std::uint64_t at = static_cast<std::uint64_t>(parent.address());
        const std::uint64_t end = at + size_of(parent);
        while (!cuts.empty() && at < end && allocs.size() < 64) {
            const std::uint8_t b = cuts.byte();
            const unsigned bits = b % 33;
            const std::uint64_t block = std::uint64_t{1} << bits;
            const std::uint64_t start = (at + block - 1) & ~(block - 1);
            if (start + block > end) break;
            if (b & 0x80) {  // leave this one free
                at = start + block;
                continue;
            }
            VlsmAllocation a;
            a.subnet = Subnet::of(Family::V4, start, static_cast<std::uint8_t>(32 - bits));
            allocs.push_back(a);
            at = start + block;
        }
        std::reverse(allocs.begin(), allocs.end());  // any order is allowed
        const std::vector<Subnet> free = compute_free_blocks(parent, allocs);
        check_free_blocks(free);
        std::vector<Subnet> blocks = free;
        for (const VlsmAllocation& a : allocs) blocks.push_back(a.subnet);
        check_tiling(parent, blocks);
    }
    return 0;
}
