// VLSM planning: packs named host requirements into one IPv4 parent network,
// largest block first, and reports what is left of the parent as aligned
// blocks. Cost depends on the number of requirements only, never on the size
// of the parent.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "cidrova/cloud.hpp"
#include "cidrova/subnet.hpp"
#include "cidrova/u128.hpp"

namespace cidrova {

struct VlsmRequirement {
    std::string name;  // any text; neither trimmed nor checked for duplicates
    std::uint32_t hosts = 0;
};

struct VlsmAllocation {
    std::string name;
    std::uint32_t hosts_required = 0;
    Subnet subnet;          // IPv4, inside the parent
    u128 usable_hosts = 0;  // 1 for a /32, otherwise the block size minus 2
    u128 waste = 0;         // usable_hosts - hosts_required, never negative

    friend bool operator==(const VlsmAllocation&, const VlsmAllocation&) = default;
};

struct VlsmResult {
    std::vector<VlsmAllocation> allocations;  // in the order of the requirements
    std::vector<Subnet> free_blocks;          // the unallocated rest, ascending
};

// The numbers of the kinds matter: the interface maps kind n to its n-th text.
struct VlsmError {
    enum class Kind : std::uint8_t {
        ExceedsCapacity,  // the blocks together do not fit the parent
        CannotFit,        // one requirement needs more than the parent (or than any block)
        Ipv4Only,         // the parent is an IPv6 network
        CloudSize,        // one requirement needs more than the cloud's largest subnet
    };

    Kind kind = Kind::ExceedsCapacity;
    std::string name;  // the failing requirement's name; CannotFit and CloudSize only
    CloudProvider cloud = CloudProvider::None;  // CloudSize only: whose limit it is

    friend bool operator==(const VlsmError&, const VlsmError&) = default;
};

// Gives every requirement the smallest block holding its hosts, placed
// largest first (ties in input order) from the parent's first address. The
// first requirement in placement order that fails decides the error; no
// partial plan is returned. In a cloud, a block holds its hosts after the
// provider's reservations and is one of the subnet sizes the provider
// allows: a few hosts get its smallest subnet, and more hosts than its
// largest subnet holds are refused with CloudSize; usable_hosts and waste
// count what is left after the reservations.
std::expected<VlsmResult, VlsmError> calculate_vlsm(const Subnet& parent,
                                                    std::span<const VlsmRequirement> requirements,
                                                    CloudProvider cloud = CloudProvider::None);

// The parts of an IPv4 parent that no allocation covers, as the fewest
// aligned blocks, ascending. Allocations must lie inside the parent and must
// not overlap one another.
std::vector<Subnet> compute_free_blocks(const Subnet& parent, std::span<const VlsmAllocation> allocations);

// Appends the fewest aligned IPv4 blocks that exactly cover the `size`
// addresses from `start`, ascending. `size` is 64 bits wide so that the whole
// IPv4 space (2^32 addresses) can be expressed; start + size must not exceed
// 2^32.
void add_free_subnets(std::vector<Subnet>& blocks, std::uint32_t start, std::uint64_t size);

}  // namespace cidrova
