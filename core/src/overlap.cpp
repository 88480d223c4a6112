// Overlap detection: the all-pairs listing and the sort-and-sweep search for
// overlapping pairs only.
#include "cidrova/overlap.hpp"

#include <algorithm>

namespace cidrova {

std::vector<OverlapResult> check_all(std::span<const Subnet> networks) {
    std::vector<OverlapResult> out;
    const std::size_t n = networks.size();
    if (n < 2) return out;
    out.reserve(n * (n - 1) / 2);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            out.push_back({networks[i], networks[j], classify(networks[i], networks[j])});
        }
    }
    return out;
}

namespace {

// Sorted by (family, address, prefix, position), a network comes after every
// network that contains it, and equal networks keep input order.
struct Entry {
    u128 address;
    std::size_t position;
    std::uint8_t prefix;
    Family family;
};

std::vector<Entry> sorted_entries(std::span<const Subnet> networks) {
    std::vector<Entry> entries;
    entries.reserve(networks.size());
    for (std::size_t i = 0; i < networks.size(); ++i) {
        const Subnet& s = networks[i];
        entries.push_back({s.address(), i, s.prefix(), s.family()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.family != b.family) return a.family < b.family;
        if (a.address != b.address) return a.address < b.address;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return a.position < b.position;
    });
    return entries;
}

struct Open {
    u128 last;  // last address, not the end, which overflows for IPv6 blocks at the top
    std::size_t position;
    Family family;
};

// The open stack holds a chain of networks, each containing the ones above
// it. A network that does not contain the current one ends before it, so it
// cannot contain anything later either and is dropped for good; whatever
// remains contains the current network, and each of those is one overlapping
// pair. `on_chain` gets each entry with the chain that contains it.
template <class OnChain>
void sweep(const std::vector<Entry>& entries, OnChain&& on_chain) {
    std::vector<Open> open;
    for (const Entry& e : entries) {
        while (!open.empty() && (open.back().family != e.family || open.back().last < e.address)) open.pop_back();
        on_chain(e, std::span<const Open>(open));
        const unsigned width = e.family == Family::V4 ? 32 : 128;
        open.push_back({e.address | host_mask(e.prefix, width), e.position, e.family});
    }
}

}  // namespace

std::vector<OverlapResult> check_overlapping(std::span<const Subnet> networks) {
    std::vector<OverlapResult> out;
    if (networks.size() < 2) return out;
    const std::vector<Entry> entries = sorted_entries(networks);

    // Counting first costs one cheap sweep and saves growing the list of
    // pairs, whose fresh pages cost more than the sweep.
    std::size_t count = 0;
    sweep(entries, [&](const Entry&, std::span<const Open> chain) { count += chain.size(); });
    struct Pair {
        std::size_t i, j;
    };
    std::vector<Pair> pairs;
    pairs.reserve(count);
    sweep(entries, [&](const Entry& e, std::span<const Open> chain) {
        for (const Open& o : chain) pairs.push_back({std::min(o.position, e.position), std::max(o.position, e.position)});
    });

    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return a.i < b.i || (a.i == b.i && a.j < b.j); });
    out.reserve(pairs.size());
    for (const Pair& p : pairs) {
        out.push_back({networks[p.i], networks[p.j], classify(networks[p.i], networks[p.j])});
    }
    return out;
}

std::uint64_t count_overlapping(std::span<const Subnet> networks) {
    std::uint64_t count = 0;
    sweep(sorted_entries(networks), [&](const Entry&, std::span<const Open> chain) { count += chain.size(); });
    return count;
}

}  // namespace cidrova
