// [SECTION] Forest and layout
// [SECTION] Results
#include "model/overlap_bars.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

namespace cidrova::overlap_bars {

// [SECTION] Forest and layout

namespace {

// The nesting's order, made from the groups: each network with its line.
void fill_order(const std::vector<BarGroup>& groups, BarBuild& b) {
    std::size_t n = 0;
    for (const BarGroup& g : groups) n += g.networks.size();
    if (n >= NO_PARENT) throw std::length_error("a list of networks too long to nest");
    b.nesting.order.resize(n);
    if (groups.size() > 1) b.family_index.resize(n);
    for (const BarGroup& g : groups) {
        for (std::uint32_t i = 0; i < g.networks.size(); ++i) {
            const auto line = static_cast<std::uint32_t>(g.input_index[i]);
            b.nesting.order[line] = {g.networks[i], line};
            if (groups.size() > 1) b.family_index[line] = i;
        }
    }
}

// A group's sorted order and parents from its run of the nesting (IPv4
// sorts before IPv6, so the groups' runs follow one another).
void nest_group(BarGroup& g, const Nesting& nesting, std::uint32_t run, std::span<const std::uint32_t> family_index) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());

    // Sorted order. Within a family more addresses means a shorter prefix
    // (the IPv6 /0 counts 2^128 - 1, still more than a /1), so the stable
    // sort by size descending, then address, is the nesting order bucketed
    // by prefix: a counting sort.
    std::array<std::uint32_t, 130> bucket{};
    for (std::uint32_t k = 0; k < n; ++k) ++bucket[nesting.order[run + k].network.prefix() + 1u];
    for (std::size_t p = 1; p < bucket.size(); ++p) bucket[p] += bucket[p - 1];
    g.sorted.resize(n);
    g.parent.resize(n);
    // A parent comes earlier in the nesting's order, so its sorted position
    // is known when its children are met.
    std::vector<std::uint32_t> sorted_at(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const NestEntry& e = nesting.order[run + k];
        const std::uint32_t index = family_index.empty() ? e.index : family_index[e.index];
        const std::uint32_t pos = bucket[e.network.prefix()]++;
        g.sorted[pos] = index;
        sorted_at[k] = pos;
        const std::uint32_t parent = nesting.parent[run + k];
        g.parent[pos] = parent == NO_PARENT ? NO_PARENT : sorted_at[parent - run];
    }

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
    std::vector<std::uint32_t> stack;
    for (std::uint32_t root = 0; root < n; ++root) {
        if (g.parent[root] != NO_PARENT) continue;
        stack.push_back(root);
        while (!stack.empty()) {
            const std::uint32_t v = stack.back();
            stack.pop_back();
            g.rows.push_back(v);
            for (std::uint32_t c = child_start[v + 1]; c > child_start[v]; --c) stack.push_back(children[c - 1]);
        }
    }
    g.subtree_rows.assign(n, 1);
    for (std::uint32_t pos = n; pos-- > 0;) {
        if (g.parent[pos] != NO_PARENT) g.subtree_rows[g.parent[pos]] += g.subtree_rows[pos];
    }
}

}  // namespace

bool build_step(std::vector<BarGroup>& groups, BarBuild& b) {
    switch (b.steps_done) {
        case 0: fill_order(groups, b); break;
        case 1: order_nesting(b.nesting); break;
        case 2: link_nesting(b.nesting); break;
        case 3: {
            std::uint32_t run = 0;
            for (BarGroup& g : groups) {
                nest_group(g, b.nesting, run, b.family_index);
                run += static_cast<std::uint32_t>(g.networks.size());
            }
            b.family_index = {};
            break;
        }
        case 4:
            for (BarGroup& g : groups) order_rows(g);
            break;
        default: return true;
    }
    return ++b.steps_done == BarBuild::BUILD_STEPS;
}

void build_bars(std::vector<BarGroup>& groups, BarBuild& b) {
    while (!build_step(groups, b)) {
    }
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

std::vector<BarLayout> layout_bar_group(const BarGroup& g, float width) {
    const std::size_t n = g.sorted.size();
    const unsigned bits = g.family == Family::V4 ? 32 : 128;
    std::vector<BarLayout> layout(n);
    for (std::size_t pos = 0; pos < n; ++pos) {
        if (g.parent[pos] == NO_PARENT) {
            layout[pos] = {0, width};
            continue;
        }
        const BarLayout& outer = layout[g.parent[pos]];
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
        layout[pos] = {outer.x + x_ratio * outer.width, std::max(outer.width * width_ratio, 4.0f)};
    }
    return layout;
}

std::vector<BarGroup> split_groups(std::vector<Subnet> networks) {
    std::vector<BarGroup> groups;
    std::size_t v4 = 0;
    for (const Subnet& s : networks) v4 += s.is_v4() ? 1u : 0u;
    if (v4 == networks.size() || v4 == 0) {
        // A list of one family, the usual case, is moved rather than copied.
        if (networks.empty()) return groups;
        BarGroup& g = groups.emplace_back();
        g.family = v4 == 0 ? Family::V6 : Family::V4;
        g.input_index.assign(networks.size(), 0);
        std::iota(g.input_index.begin(), g.input_index.end(), std::size_t{0});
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

void list_pairs(const Nesting& nesting, std::vector<OverlapResult>& out, std::size_t all_limit,
                std::size_t overlapping_limit) {
    out.clear();
    const std::size_t n = nesting.order.size();
    const std::size_t all = n < 2 ? 0 : n * (n - 1) / 2;
    if (all <= all_limit) {
        // Exactly check_all, written into the kept list.
        make_room(out, all, all_limit);
        std::vector<Subnet> networks(n);
        for (std::size_t i = 0; i < n; ++i) networks[i] = nesting.network(i);
        check_all(networks, out);
        return;
    }
    const auto overlapping = static_cast<std::size_t>(std::min<std::uint64_t>(nesting.overlapping, overlapping_limit));
    make_room(out, overlapping, overlapping_limit);
    list_overlapping(nesting, out, overlapping_limit);
}

}  // namespace cidrova::overlap_bars
