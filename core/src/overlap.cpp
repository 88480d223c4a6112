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

std::vector<OverlapResult> check_overlapping(std::span<const Subnet> networks) {
    std::vector<OverlapResult> out;
    const std::size_t n = networks.size();
    if (n < 2) return out;

    // Sorted by (family, address, prefix, position), a network comes after
    // every network that contains it, and equal networks keep input order.
    struct Entry {
        u128 address;
        std::size_t position;
        std::uint8_t prefix;
        Family family;
    };
    std::vector<Entry> entries;
    entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Subnet& s = networks[i];
        entries.push_back({s.address(), i, s.prefix(), s.family()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.family != b.family) return a.family < b.family;
        if (a.address != b.address) return a.address < b.address;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return a.position < b.position;
    });

    // The open stack holds a chain of networks, each containing the ones
    // above it. A network that does not contain the current one ends before
    // it, so it cannot contain anything later either and is dropped for good;
    // whatever remains contains the current network, and each of those is
    // one overlapping pair.
    struct Open {
        u128 last;  // last address, not the end, which overflows for IPv6 blocks at the top
        std::size_t position;
        Family family;
    };
    struct Pair {
        std::size_t i, j;
    };
    std::vector<Open> open;
    const auto sweep = [&](auto&& on_pair) {
        open.clear();
        for (const Entry& e : entries) {
            while (!open.empty() && (open.back().family != e.family || open.back().last < e.address)) open.pop_back();
            for (const Open& o : open) on_pair(o.position, e.position);
            const unsigned width = e.family == Family::V4 ? 32 : 128;
            open.push_back({e.address | host_mask(e.prefix, width), e.position, e.family});
        }
    };
    // Counting first costs one cheap sweep and saves growing the list of
    // pairs, whose fresh pages cost more than the sweep.
    std::size_t count = 0;
    sweep([&](std::size_t, std::size_t) { ++count; });
    std::vector<Pair> pairs;
    pairs.reserve(count);
    sweep([&](std::size_t a, std::size_t b) { pairs.push_back({std::min(a, b), std::max(a, b)}); });

    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return a.i < b.i || (a.i == b.i && a.j < b.j); });
    out.reserve(pairs.size());
    for (const Pair& p : pairs) {
        out.push_back({networks[p.i], networks[p.j], classify(networks[p.i], networks[p.j])});
    }
    return out;
}

std::uint64_t count_overlapping(std::span<const Subnet> networks) {
    // The sweep of check_overlapping, counting the open chain at each network
    // instead of walking it.
    struct Entry {
        u128 address;
        std::uint8_t prefix;
        Family family;
    };
    std::vector<Entry> entries;
    entries.reserve(networks.size());
    for (const Subnet& s : networks) entries.push_back({s.address(), s.prefix(), s.family()});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.family != b.family) return a.family < b.family;
        if (a.address != b.address) return a.address < b.address;
        return a.prefix < b.prefix;
    });
    struct Open {
        u128 last;
        Family family;
    };
    std::vector<Open> open;
    std::uint64_t count = 0;
    for (const Entry& e : entries) {
        while (!open.empty() && (open.back().family != e.family || open.back().last < e.address)) open.pop_back();
        count += open.size();
        const unsigned width = e.family == Family::V4 ? 32 : 128;
        open.push_back({e.address | host_mask(e.prefix, width), e.family});
    }
    return count;
}

}  // namespace cidrova
