// [SECTION] Forest and layout
// [SECTION] Results
#include "model/overlap_bars.hpp"

#include <algorithm>
#include <array>

namespace cidrova::overlap_bars {

// [SECTION] Forest and layout

namespace {

// Address order: containers before what they contain, equal networks in
// input order. The one comparison sort; everything after it is linear.
void fill_address_order(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());
    g.by_address.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) g.by_address[i] = {g.networks[i], i};
}

void sort_orders(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());
    std::sort(g.by_address.begin(), g.by_address.end(), [](const AddressEntry& a, const AddressEntry& b) {
        if (const auto c = a.network <=> b.network; c != 0) return c < 0;
        return a.index < b.index;
    });

    // Sorted order. Within a family more addresses means a shorter prefix
    // (the IPv6 /0 counts 2^128 - 1, still more than a /1), so the stable
    // sort by size descending, then address, is the address order bucketed
    // by prefix: a counting sort.
    std::array<std::uint32_t, 130> bucket{};
    for (const AddressEntry& e : g.by_address) ++bucket[e.network.prefix() + 1u];
    for (std::size_t p = 1; p < bucket.size(); ++p) bucket[p] += bucket[p - 1];
    g.sorted.resize(n);
    g.position.resize(n);
    for (const AddressEntry& e : g.by_address) {
        const std::uint32_t pos = bucket[e.network.prefix()]++;
        g.sorted[pos] = e.index;
        g.position[e.index] = pos;
    }
}

void find_parents(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());

    // Parents. The networks before a position that contain it form a chain
    // whose depth grows along the sorted order, so the deepest of them is
    // the last one: its nearest container, or an earlier twin. In address
    // order that is the top of a stack of open blocks. A block starting
    // inside the top lies inside it (blocks nest or are apart, and one with
    // the same start and a shorter prefix would have come first); a top that
    // ends before the block ends before everything after it and is dropped.
    struct Open {
        u128 last;  // the last address: the end overflows at the top of IPv6
        std::uint32_t pos;
    };
    g.parent.assign(n, NO_PARENT);
    std::vector<Open> open;
    for (const AddressEntry& e : g.by_address) {
        while (!open.empty() && open.back().last < e.network.address()) open.pop_back();
        const std::uint32_t pos = g.position[e.index];
        if (!open.empty()) g.parent[pos] = open.back().pos;
        open.push_back({e.network.last_address(), pos});
    }
    g.by_address = {};

    // A parent always has the lower sorted position.
    g.depth.assign(n, 0);
    for (std::uint32_t pos = 0; pos < n; ++pos) {
        if (g.parent[pos] != NO_PARENT) g.depth[pos] = g.depth[g.parent[pos]] + 1;
    }
}

void order_rows(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());
    std::vector<std::uint32_t> child_start(n + 1, 0);
    for (std::uint32_t pos = 0; pos < n; ++pos) {
        if (g.parent[pos] != NO_PARENT) ++child_start[g.parent[pos] + 1];
    }
    for (std::uint32_t pos = 0; pos < n; ++pos) child_start[pos + 1] += child_start[pos];
    std::vector<std::uint32_t> children(child_start[n]);
    {
        std::vector<std::uint32_t> fill_at(child_start.begin(), child_start.end() - 1);
        for (std::uint32_t pos = 0; pos < n; ++pos) {
            if (g.parent[pos] != NO_PARENT) children[fill_at[g.parent[pos]]++] = pos;
        }
    }

    // Rows: the forest depth first, roots and children in sorted order. A
    // list of one network repeated is one long chain, so no recursion.
    g.rows.clear();
    g.rows.reserve(n);
    g.row_of.assign(n, 0);
    std::vector<std::uint32_t> stack;
    for (std::uint32_t root = 0; root < n; ++root) {
        if (g.parent[root] != NO_PARENT) continue;
        stack.push_back(root);
        while (!stack.empty()) {
            const std::uint32_t v = stack.back();
            stack.pop_back();
            g.row_of[v] = static_cast<std::uint32_t>(g.rows.size());
            g.rows.push_back(v);
            for (std::uint32_t c = child_start[v + 1]; c > child_start[v]; --c) stack.push_back(children[c - 1]);
        }
    }
    g.subtree_rows.assign(n, 1);
    for (std::uint32_t pos = n; pos-- > 0;) {
        if (g.parent[pos] != NO_PARENT) g.subtree_rows[g.parent[pos]] += g.subtree_rows[pos];
    }
    g.layout.clear();
    g.layout_width = -1;
}

}  // namespace

bool build_step(BarGroup& g) {
    switch (g.steps_done) {
        case 0: fill_address_order(g); break;
        case 1: sort_orders(g); break;
        case 2: find_parents(g); break;
        case 3: order_rows(g); break;
        default: return true;
    }
    return ++g.steps_done == BarGroup::BUILD_STEPS;
}

namespace {

// 2^-k for k = 0 … 128, exact in double precision.
constexpr std::array<double, 129> NEGATIVE_POWERS_OF_TWO = [] {
    std::array<double, 129> out{};
    double v = 1;
    for (double& o : out) {
        o = v;
        v *= 0.5;
    }
    return out;
}();

}  // namespace

void layout_bar_group(BarGroup& g, float width) {
    const std::size_t n = g.sorted.size();
    const unsigned bits = g.family == Family::V4 ? 32 : 128;
    g.layout.resize(n);
    for (std::size_t pos = 0; pos < n; ++pos) {
        if (g.parent[pos] == NO_PARENT) {
            g.layout[pos] = {0, width};
            continue;
        }
        const BarLayout& outer = g.layout[g.parent[pos]];
        const Subnet& parent = g.networks[g.sorted[g.parent[pos]]];
        const Subnet& child = g.networks[g.sorted[pos]];
        // Block sizes are powers of two, so in double precision the size
        // ratio is exactly 2^(parent prefix - child prefix), and dividing
        // the offset by the parent's size is an exact scaling; the IPv6 /0,
        // 2^128 - 1, becomes 2^128 in double precision either way.
        const u128 offset = child.address() - parent.address();
        const double offset_d = offset <= UINT64_MAX ? static_cast<double>(static_cast<std::uint64_t>(offset))
                                                     : static_cast<double>(offset);
        const auto x_ratio = static_cast<float>(offset_d * NEGATIVE_POWERS_OF_TWO[bits - parent.prefix()]);
        const auto width_ratio = static_cast<float>(NEGATIVE_POWERS_OF_TWO[child.prefix() - parent.prefix()]);
        g.layout[pos] = {outer.x + x_ratio * outer.width, std::max(outer.width * width_ratio, 4.0f)};
    }
    g.layout_width = width;
}

std::vector<BarGroup> build_bar_groups(std::vector<Subnet> networks, bool build) {
    std::vector<BarGroup> groups;
    std::size_t v4 = 0;
    for (const Subnet& s : networks) v4 += s.is_v4() ? 1u : 0u;
    if (v4 == networks.size() || v4 == 0) {
        // A list of one family, the usual case, is moved rather than copied.
        if (networks.empty()) return groups;
        BarGroup& g = groups.emplace_back();
        g.family = v4 == 0 ? Family::V6 : Family::V4;
        g.input_index.resize(networks.size());
        for (std::size_t i = 0; i < networks.size(); ++i) g.input_index[i] = i;
        g.networks = std::move(networks);
    } else {
        for (const Family family : {Family::V4, Family::V6}) {
            BarGroup& g = groups.emplace_back();
            g.family = family;
            for (std::size_t i = 0; i < networks.size(); ++i) {
                if (networks[i].family() != family) continue;
                g.networks.push_back(networks[i]);
                g.input_index.push_back(i);
            }
        }
    }
    if (build) {
        for (BarGroup& g : groups) {
            while (!build_step(g)) {
            }
        }
    }
    return groups;
}

// [SECTION] Results

void make_room(std::vector<OverlapResult>& out, std::size_t needed, std::size_t limit) {
    const std::size_t roomy = std::max(needed, std::min(needed + needed / 4, limit));
    if (out.capacity() >= needed && out.capacity() <= 4 * roomy + 4096) return;
    std::vector<OverlapResult> fresh;
    fresh.reserve(roomy);
    out.swap(fresh);
}

void list_pairs(std::span<const BarGroup> groups, std::vector<OverlapResult>& out, std::size_t all_limit,
                std::size_t overlapping_limit) {
    out.clear();
    std::size_t n = 0;
    for (const BarGroup& g : groups) n += g.networks.size();
    const std::size_t all = n < 2 ? 0 : n * (n - 1) / 2;

    // Where each line's network is: its group and family index.
    struct Place {
        std::uint32_t group;
        std::uint32_t index;
    };
    std::vector<Place> place(n);
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const BarGroup& g = groups[gi];
        for (std::size_t fi = 0; fi < g.networks.size(); ++fi) {
            place[g.input_index[fi]] = {static_cast<std::uint32_t>(gi), static_cast<std::uint32_t>(fi)};
        }
    }
    const auto network = [&](std::size_t i) -> const Subnet& {
        return groups[place[i].group].networks[place[i].index];
    };

    if (all <= all_limit) {
        // Exactly check_all, written into the kept list.
        make_room(out, all, all_limit);
        std::vector<Subnet> networks(n);
        for (std::size_t i = 0; i < n; ++i) networks[i] = network(i);
        check_all(networks, out);
        return;
    }

    // Only the overlapping pairs. The partners of a network are its
    // ancestors and its subtree in its family's forest (one pair per
    // ancestor link, so the pairs number the sum of the depths). Walking the
    // lines in order and sorting each one's later partners gives the pairs
    // in check_all's order; a pair skipped as earlier was listed from its
    // other end, so the work stays within twice the pairs listed.
    std::size_t overlapping = 0;
    for (const BarGroup& g : groups) {
        for (const std::uint32_t d : g.depth) overlapping += d;
    }
    const std::size_t limit = overlapping_limit;
    make_room(out, std::min(overlapping, limit), limit);
    std::vector<std::size_t> partners;
    for (std::size_t i = 0; i < n && out.size() < limit; ++i) {
        const BarGroup& g = groups[place[i].group];
        const std::uint32_t pos = g.position[place[i].index];
        partners.clear();
        for (std::uint32_t a = g.parent[pos]; a != NO_PARENT; a = g.parent[a]) {
            const std::size_t j = g.input_index[g.sorted[a]];
            if (j > i) partners.push_back(j);
        }
        const std::uint32_t first = g.row_of[pos];
        for (std::uint32_t r = first + 1; r < first + g.subtree_rows[pos]; ++r) {
            const std::size_t j = g.input_index[g.sorted[g.rows[r]]];
            if (j > i) partners.push_back(j);
        }
        std::sort(partners.begin(), partners.end());
        const Subnet& a = network(i);
        for (const std::size_t j : partners) {
            if (out.size() == limit) break;
            out.push_back({a, network(j), classify(a, network(j))});
        }
    }
}

}  // namespace cidrova::overlap_bars
