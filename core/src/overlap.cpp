// Overlap detection: the all-pairs listing and the sort-and-sweep search for
// overlapping pairs only.
#include "cidrova/overlap.hpp"

#include <algorithm>

namespace cidrova {

std::vector<OverlapResult> check_all(std::span<const Subnet> networks) {
    std::vector<OverlapResult> out;
    check_all(networks, out);
    return out;
}

void check_all(std::span<const Subnet> networks, std::vector<OverlapResult>& out) {
    out.clear();
    const std::size_t n = networks.size();
    if (n < 2) return;
    out.reserve(n * (n - 1) / 2);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            out.push_back({networks[i], networks[j], classify(networks[i], networks[j])});
        }
    }
}

namespace {

// In network order, a network comes after every network that contains it;
// equal networks keep input order. The network sits in the tail padding of
// its 16-byte alignment beside the position, so an entry takes 32 bytes.
struct Entry {
    [[no_unique_address]] Subnet network;
    std::size_t position;

    friend bool operator<(const Entry& a, const Entry& b) noexcept {
        if (const auto c = a.network <=> b.network; c != 0) return c < 0;
        return a.position < b.position;
    }
};
static_assert(sizeof(Entry) == sizeof(Subnet));

std::vector<Entry> sorted_entries(std::span<const Subnet> networks) {
    std::vector<Entry> entries;
    entries.reserve(networks.size());
    for (std::size_t i = 0; i < networks.size(); ++i) entries.push_back({networks[i], i});
    std::sort(entries.begin(), entries.end());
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
        const Subnet& n = e.network;
        while (!open.empty() && (open.back().family != n.family() || open.back().last < n.address())) open.pop_back();
        on_chain(e, std::span<const Open>(open));
        open.push_back({n.last_address(), e.position, n.family()});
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
