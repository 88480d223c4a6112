// Overlap detection: the all-pairs listing, and the nesting of a list (one
// sort, one sweep) with the overlapping pairs read off it.
#include "cidrova/overlap.hpp"

#include <algorithm>
#include <stdexcept>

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

static_assert(sizeof(NestEntry) == sizeof(Subnet));

Nesting nest(std::span<const Subnet> networks) {
    if (networks.size() >= NO_PARENT) throw std::length_error("a list of networks too long to nest");
    Nesting nesting;
    nesting.order.resize(networks.size());
    for (std::size_t i = 0; i < networks.size(); ++i) nesting.order[i] = {networks[i], static_cast<std::uint32_t>(i)};
    order_nesting(nesting);
    link_nesting(nesting);
    return nesting;
}

void order_nesting(Nesting& nesting) {
    std::sort(nesting.order.begin(), nesting.order.end(), [](const NestEntry& a, const NestEntry& b) {
        if (const auto c = a.network <=> b.network; c != 0) return c < 0;
        return a.index < b.index;
    });
}

void link_nesting(Nesting& nesting) {
    const auto n = static_cast<std::uint32_t>(nesting.order.size());
    nesting.parent.resize(n);
    nesting.end.resize(n);
    nesting.position.resize(n);
    nesting.overlapping = 0;

    // The open stack holds a chain of networks, each containing the ones
    // above it. A network that does not contain the current one ends before
    // it, so it cannot contain anything later either: its subtree ends here.
    // Whatever remains contains the current network, the top most closely.
    struct Open {
        u128 last;  // the last address: the end overflows at the top of IPv6
        std::uint32_t position;
        Family family;
    };
    std::vector<Open> open;
    for (std::uint32_t p = 0; p < n; ++p) {
        const NestEntry& e = nesting.order[p];
        while (!open.empty() && (open.back().family != e.network.family() || open.back().last < e.network.address())) {
            nesting.end[open.back().position] = p;
            open.pop_back();
        }
        nesting.parent[p] = open.empty() ? NO_PARENT : open.back().position;
        nesting.overlapping += open.size();
        nesting.position[e.index] = p;
        open.push_back({e.network.last_address(), p, e.network.family()});
    }
    for (const Open& o : open) nesting.end[o.position] = n;
}

void list_overlapping(const Nesting& nesting, std::vector<OverlapResult>& out, std::size_t limit) {
    out.clear();
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(nesting.overlapping, limit));
    if (out.capacity() < wanted) out.reserve(wanted);
    const auto n = static_cast<std::uint32_t>(nesting.order.size());
    std::vector<std::uint32_t> partners;
    for (std::uint32_t i = 0; i < n && out.size() < limit; ++i) {
        const std::uint32_t p = nesting.position[i];
        partners.clear();
        for (std::uint32_t a = nesting.parent[p]; a != NO_PARENT; a = nesting.parent[a]) {
            if (const std::uint32_t j = nesting.order[a].index; j > i) partners.push_back(j);
        }
        for (std::uint32_t q = p + 1; q < nesting.end[p]; ++q) {
            if (const std::uint32_t j = nesting.order[q].index; j > i) partners.push_back(j);
        }
        std::sort(partners.begin(), partners.end());
        const Subnet& a = nesting.order[p].network;
        for (const std::uint32_t j : partners) {
            if (out.size() == limit) break;
            const Subnet& b = nesting.network(j);
            out.push_back({a, b, classify(a, b)});
        }
    }
}

std::vector<OverlapResult> check_overlapping(std::span<const Subnet> networks) {
    std::vector<OverlapResult> out;
    if (networks.size() < 2) return out;
    list_overlapping(nest(networks), out);
    return out;
}

std::uint64_t count_overlapping(std::span<const Subnet> networks) { return nest(networks).overlapping; }

}  // namespace cidrova
