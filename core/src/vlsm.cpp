// VLSM planning: block sizes from host counts, largest-first placement and
// the free space left in the parent.
#include "cidrova/vlsm.hpp"

#include <algorithm>
#include <bit>

namespace cidrova {

namespace {

constexpr std::uint64_t V4_SPACE = std::uint64_t{1} << 32;

constexpr std::uint64_t block_size_v4(unsigned prefix) noexcept { return std::uint64_t{1} << (32u - prefix); }

}  // namespace

std::expected<VlsmResult, VlsmError> calculate_vlsm(const Subnet& parent,
                                                    std::span<const VlsmRequirement> requirements,
                                                    CloudProvider cloud) {
    // Checked before anything else, so an IPv6 parent fails even with no requirements.
    if (!parent.is_v4()) return std::unexpected(VlsmError{VlsmError::Kind::Ipv4Only, {}});
    if (requirements.empty()) return VlsmResult{{}, {parent}};

    // Sorting (hosts, position) pairs keeps the sort on contiguous memory
    // instead of chasing the requirements (and their names) through indices.
    struct Order {
        std::uint32_t hosts;
        std::size_t position;
    };
    std::vector<Order> order;
    order.reserve(requirements.size());
    for (std::size_t i = 0; i < requirements.size(); ++i) order.push_back({requirements[i].hosts, i});
    std::stable_sort(order.begin(), order.end(), [](const Order& a, const Order& b) { return a.hosts > b.hosts; });

    const std::uint64_t parent_base = static_cast<std::uint64_t>(parent.address());
    const std::uint64_t parent_size = block_size_v4(parent.prefix());
    std::uint64_t offset = 0;

    // Each allocation is written straight into its requirement's slot, which
    // puts the plan back into input order without a second sort.
    std::vector<VlsmAllocation> allocations(requirements.size());
    for (const Order& o : order) {
        const VlsmRequirement& req = requirements[o.position];
        const std::optional<std::uint8_t> prefix = cloud_prefix_for_hosts_v4(req.hosts, cloud);
        if (!prefix && cloud != CloudProvider::None) {
            return std::unexpected(VlsmError{VlsmError::Kind::CloudSize, req.name, cloud});
        }
        if (!prefix || *prefix < parent.prefix()) {
            return std::unexpected(VlsmError{VlsmError::Kind::CannotFit, req.name});
        }
        const std::uint64_t size = block_size_v4(*prefix);
        // Offsets are aligned from 0; the parent's address is aligned on the
        // parent's size, which is at least this block's, so the sum stays aligned.
        const std::uint64_t block_offset = (offset + size - 1) & ~(size - 1);
        offset = block_offset + size;
        if (offset > parent_size) return std::unexpected(VlsmError{VlsmError::Kind::ExceedsCapacity, {}});

        VlsmAllocation& a = allocations[o.position];
        a.name = req.name;
        a.hosts_required = req.hosts;
        a.subnet = Subnet::of(Family::V4, parent_base + block_offset, *prefix);
        // IPv4 blocks: the count fits.
        const u128 usable = cloud_usable_hosts(a.subnet, cloud).saturated();
        a.usable_hosts = usable;
        a.waste = usable > req.hosts ? usable - req.hosts : 0;
    }

    VlsmResult result;
    result.free_blocks = compute_free_blocks(parent, allocations);
    result.allocations = std::move(allocations);
    return result;
}

std::vector<Subnet> compute_free_blocks(const Subnet& parent, std::span<const VlsmAllocation> allocations) {
    std::vector<Subnet> blocks;
    if (!parent.is_v4()) return blocks;

    // 64-bit ends: a block reaching 255.255.255.255 ends at 2^32.
    struct Range {
        std::uint64_t start, end;
    };
    std::vector<Range> ranges;
    ranges.reserve(allocations.size());
    for (const VlsmAllocation& a : allocations) {
        const auto start = static_cast<std::uint64_t>(a.subnet.address());
        ranges.push_back({start, start + block_size_v4(a.subnet.prefix())});
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });

    std::uint64_t cursor = static_cast<std::uint64_t>(parent.address());
    const std::uint64_t parent_end = cursor + block_size_v4(parent.prefix());
    for (const Range& r : ranges) {
        if (r.start > cursor) add_free_subnets(blocks, static_cast<std::uint32_t>(cursor), r.start - cursor);
        // Never backwards: a range nested in an earlier one must not reopen
        // space that is already covered.
        cursor = std::max(cursor, r.end);
    }
    if (cursor < parent_end) add_free_subnets(blocks, static_cast<std::uint32_t>(cursor), parent_end - cursor);
    return blocks;
}

void add_free_subnets(std::vector<Subnet>& blocks, std::uint32_t start, std::uint64_t size) {
    std::uint64_t at = start;
    size = std::min(size, V4_SPACE - at);
    while (size != 0) {
        // The largest block that is aligned at `at` and no longer than what is left.
        const unsigned aligned = at == 0 ? 32u : static_cast<unsigned>(std::countr_zero(at));
        const unsigned fits = static_cast<unsigned>(std::bit_width(size)) - 1u;
        const unsigned k = std::min(aligned, fits);
        blocks.push_back(Subnet::of(Family::V4, at, static_cast<std::uint8_t>(32u - k)));
        at += std::uint64_t{1} << k;
        size -= std::uint64_t{1} << k;
    }
}

}  // namespace cidrova
