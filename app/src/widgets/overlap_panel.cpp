// [SECTION] Visualisation model
// [SECTION] Results
// [SECTION] Recalculation
// [SECTION] Drawing the results
// [SECTION] Drawing the bars
// [SECTION] Page
#include "widgets/overlap_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "probe.hpp"
#include "widgets/common.hpp"
#include "widgets/export.hpp"

namespace cidrova::overlap_panel {

// [SECTION] Visualisation model

namespace {

// Address order: containers before what they contain, equal networks in
// input order. The one comparison sort; everything after it is linear.
void fill_address_order(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());
    g.by_address.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) g.by_address[i] = {g.networks[i].address(), i, g.networks[i].prefix()};
}

void sort_orders(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());
    std::sort(g.by_address.begin(), g.by_address.end(), [](const AddressEntry& a, const AddressEntry& b) {
        if (a.address != b.address) return a.address < b.address;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return a.index < b.index;
    });

    // Sorted order. Within a family more addresses means a shorter prefix
    // (the IPv6 /0 counts 2^128 - 1, still more than a /1), so the stable
    // sort by size descending, then address, is the address order bucketed
    // by prefix: a counting sort.
    std::array<std::uint32_t, 130> bucket{};
    for (const AddressEntry& e : g.by_address) ++bucket[e.prefix + 1u];
    for (std::size_t p = 1; p < bucket.size(); ++p) bucket[p] += bucket[p - 1];
    g.sorted.resize(n);
    g.position.resize(n);
    for (const AddressEntry& e : g.by_address) {
        const std::uint32_t pos = bucket[e.prefix]++;
        g.sorted[pos] = e.index;
        g.position[e.index] = pos;
    }
}

void find_parents(BarGroup& g) {
    const auto n = static_cast<std::uint32_t>(g.networks.size());
    const unsigned width = g.family == Family::V4 ? 32 : 128;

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
        while (!open.empty() && open.back().last < e.address) open.pop_back();
        const std::uint32_t pos = g.position[e.index];
        if (!open.empty()) g.parent[pos] = open.back().pos;
        open.push_back({e.address | host_mask(e.prefix, width), pos});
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

BarGroup build_bar_group(Family family, std::vector<Subnet> networks, std::vector<std::size_t> input_index) {
    BarGroup g;
    g.family = family;
    g.networks = std::move(networks);
    g.input_index = std::move(input_index);
    while (!build_step(g)) {
    }
    return g;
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

namespace {

// Room for `needed` results. A list that must grow gets a quarter more, so
// adding lines one by one does not fault in a fresh list every time; one far
// larger than needed is given back.
void make_room(std::vector<OverlapResult>& out, std::size_t needed, std::size_t limit) {
    const std::size_t roomy = std::max(needed, std::min(needed + needed / 4, limit));
    if (out.capacity() >= needed && out.capacity() <= 4 * roomy + 4096) return;
    std::vector<OverlapResult> fresh;
    fresh.reserve(roomy);
    out.swap(fresh);
}

}  // namespace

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
        for (std::size_t i = 0; i + 1 < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                out.push_back({networks[i], networks[j], classify(networks[i], networks[j])});
            }
        }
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

// [SECTION] Recalculation

namespace {

// What a recalculation leaves once the text is read and its groups are
// built: the bars of every network that parses, and the error of the first
// line that does not, or the pairs.
void settle(const panel_parts::ListParse& parse, std::vector<OverlapResult>& results,
            std::optional<std::string>& error, OverlapCache& cache, const Strings& s) {
    cache.network_count = 0;
    for (const BarGroup& g : cache.groups) cache.network_count += g.networks.size();
    if (parse.lines >= 2 && parse.invalid) {
        error = fill(s.err_invalid_network, parse.invalid->first, s.subnet_error_detail(parse.invalid->second));
    }
    if (parse.lines < 2 || parse.invalid) {
        make_room(results, 0, MAX_ALL_PAIRS);
        return;
    }
    list_pairs(cache.groups, results);
}

// The text changed: nothing of the old one stays on the page.
void restart(const std::string& input, std::vector<OverlapResult>& results, std::optional<std::string>& error,
             std::string& key, OverlapCache& cache) {
    key = input;
    results.clear();
    error.reset();
    cache.field.indexed_data = nullptr;
    cache.job.reset();
    cache.groups.clear();
    cache.network_count = 0;
}

}  // namespace

void recalculate(const std::string& input, std::vector<OverlapResult>& results, std::optional<std::string>& error,
                 std::string& key, OverlapCache& cache, const Strings& s) {
    restart(input, results, error, key, cache);
    // Every line is read, valid or not: the bars show the ones that parse.
    panel_parts::ListParse parse;
    panel_parts::parse_slice(input, parse, SIZE_MAX, false);
    cache.groups = build_bar_groups(std::move(parse.networks));
    settle(parse, results, error, cache, s);
}

namespace {

// One step of a long list's analysis, one frame's worth of work.
void step(const std::string& input, std::vector<OverlapResult>& results, std::optional<std::string>& error,
          OverlapCache& cache, const Strings& s) {
    using Step = OverlapCache::Job::Step;
    OverlapCache::Job& job = *cache.job;
    switch (job.step) {
        case Step::Read:
            panel_parts::parse_slice(input, job.parse, panel_parts::LIST_SLICE_BYTES, false);
            if (job.parse.done) {
                cache.groups = build_bar_groups(std::move(job.parse.networks), false);
                job.step = Step::Build;
            }
            break;
        case Step::Build: {
            bool built = true;
            for (BarGroup& g : cache.groups) built = build_step(g) && built;
            if (built) job.step = Step::Pair;
            break;
        }
        case Step::Pair:
            settle(job.parse, results, error, cache, s);
            cache.job.reset();
            break;
    }
}

}  // namespace

// [SECTION] Drawing the results

namespace {

void show_results(const Palette& p, const std::vector<OverlapResult>& results, const Strings& s) {
    const GroupFrame frame(p);
    const auto heading =
        panel_parts::begin_heading_row(s.heading_relationships, 13, p.heading_text, s.button_export);
    export_button("overlap_export", p, s, [&](ExportFormat f) { return export_overlap_results(results, s, f); });
    probe::item("overlap/export");
    panel_parts::end_heading_row(heading);
    space(4);

    // Sentences are built for the visible rows only, every frame, so they
    // follow the interface language at once.
    std::string sentence;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(std::min<std::size_t>(results.size(), INT_MAX)));
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            const OverlapResult& r = results[static_cast<std::size_t>(k)];
            const bool apart = r.relationship == Relationship::NoOverlap;
            sentence = apart ? "\xE2\x9C\x85 " : "\xE2\x9A\xA0 ";
            sentence += s.overlap_description(r);
            label(sentence, 12, apart ? p.success : p.error);
        }
    }
    clipper.End();
}

// [SECTION] Drawing the bars

constexpr float ROW_PITCH = 24;
constexpr float BAR_HEIGHT = 20;

void draw_bar_group(const Palette& p, BarGroup& g, bool outlines) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 200.0f);
    if (g.layout_width != width) layout_bar_group(g, width);

    const ImVec2 area_min = ImGui::GetCursorScreenPos();
    const auto row_count = static_cast<std::uint32_t>(g.rows.size());
    const ImVec2 area_max(area_min.x + width, area_min.y + ROW_PITCH * static_cast<float>(row_count));
    ImGui::Dummy(ImVec2(width, area_max.y - area_min.y));
    if (!ImGui::IsItemVisible()) return;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(area_min, area_max, true);
    // Only the rows inside the visible part of the area are drawn.
    const ImVec2 clip_min = dl->GetClipRectMin();
    const ImVec2 clip_max = dl->GetClipRectMax();
    const auto first = static_cast<std::uint32_t>(std::max(0.0f, std::floor((clip_min.y - area_min.y) / ROW_PITCH)));
    const auto last = static_cast<std::uint32_t>(
        std::clamp(std::ceil((clip_max.y - area_min.y) / ROW_PITCH), 0.0f, static_cast<float>(row_count)));

    ImFont* f = mono(10);
    const float text_h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    const char* family = g.family == Family::V4 ? "v4/" : "v6/";
    std::array<char, 64> cidr{};
    for (std::uint32_t r = first; r < last; ++r) {
        const std::uint32_t pos = g.rows[r];
        const std::uint32_t index = g.sorted[pos];
        const BarLayout& l = g.layout[pos];
        const float top = area_min.y + ROW_PITCH * static_cast<float>(r);
        const ImVec2 a(std::max(area_min.x, area_min.x + l.x), top);
        const ImVec2 b(std::min(area_max.x, area_min.x + l.x + l.width), top + BAR_HEIGHT);
        const ImU32 fill = col(CATEGORY_COLOURS[index % 10]);
        const bool outlined = outlines && g.overlaps_another(pos);
        if (!outlined) {
            dl->AddRectFilled(a, b, fill, 2);
        } else {
            // The fill stops where the outline starts: under the outline's
            // anti-aliased corners it would show as a fringe of bar colour.
            // AddRect strokes half a pixel inside the rectangle it is given,
            // so this path runs 1 point inside the bar: the 2-point line
            // covers exactly the bar's outer 2 points, and its corners
            // (radius 1 on the path) round like the bar's.
            if (b.x - a.x > 4 && b.y - a.y > 4) {
                dl->AddRectFilled(ImVec2(a.x + 2, a.y + 2), ImVec2(b.x - 2, b.y - 2), fill);
            }
            dl->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - 0.5f, b.y - 0.5f), col(p.error), 1, 0, 2);
        }

        const std::string_view text(cidr.data(), g.networks[index].write_cidr(cidr.data()));
        const float text_w = f->CalcTextSizeA(text_h, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
        ImVec2 at;
        if (b.x - a.x > text_w + 4) {
            at = ImVec2(a.x + (b.x - a.x - text_w) * 0.5f, a.y + (BAR_HEIGHT - text_h) * 0.5f);
            dl->AddText(f, text_h, at, col(WHITE), text.data(), text.data() + text.size());
        } else {
            at = ImVec2(b.x + 4, a.y + (BAR_HEIGHT - text_h) * 0.5f);
            // A narrow bar at the right end of the area would have its label
            // clipped away entirely; that label goes left of the bar instead.
            if (at.x + text_w > area_max.x && a.x - 4 - text_w >= area_min.x) at.x = a.x - 4 - text_w;
            dl->AddText(f, text_h, at, col(p.strong_text), text.data(), text.data() + text.size());
        }
        if (probe::enabled) {
            const std::string id = std::string(family) + std::to_string(index);
            probe::rect("overlap/bar/" + id, a, b);
            probe::rect("overlap/label/" + id, at, ImVec2(at.x + text_w, at.y + text_h));
            probe::rect(std::string("text:").append(text), at, ImVec2(at.x + text_w, at.y + text_h));
            if (outlined) probe::rect("overlap/outline/" + id, a, b);
        }
    }
    dl->PopClipRect();
}

void draw_overlap_bars(const Palette& p, OverlapCache& cache, bool outlines, const Strings& s) {
    const GroupFrame frame(p);
    label(s.heading_network_visualisation, 13, p.heading_text);
    space(4);
    for (std::size_t i = 0; i < cache.groups.size(); ++i) {
        if (i > 0) space(8);
        draw_bar_group(p, cache.groups[i], outlines);
    }
}

}  // namespace

// [SECTION] Page

bool show(const Palette& p, std::string& input, std::vector<OverlapResult>& results,
          std::optional<std::string>& error, std::string& key, IpVersion ip_version, const Strings& s,
          std::unique_ptr<OverlapCache>& cache) {
    if (!cache) cache = std::make_unique<OverlapCache>();
    ImGui::PushID("overlap");

    const char* example = ip_version == IpVersion::V6 ? "2001:db8::/32\n2001:db8:1::/48\nfd00::/8"
                                                       : "10.0.0.0/8\n10.1.0.0/16\n192.168.1.0/24";
    panel_parts::network_list_group(p, s.heading_overlap, example, {"##overlap_input", "overlap/load", "overlap/input"},
                                    input, cache->field, s);
    if (input != key) {
        if (input.size() <= panel_parts::STAGED_LIST_BYTES) {
            recalculate(input, results, error, key, *cache, s);
        } else {
            restart(input, results, error, key, *cache);
            make_room(results, 0, MAX_ALL_PAIRS);
            cache->job.emplace();
        }
    } else if (cache->job) {
        step(input, results, error, *cache, s);
    }

    space(8);
    if (error) {
        label(*error, 13, p.error);
        space(4);
    }
    if (!results.empty()) show_results(p, results, s);
    if (cache->network_count >= 2) {
        space(8);
        draw_overlap_bars(p, *cache, !results.empty(), s);
    }
    ImGui::PopID();
    return cache->job.has_value();
}

}  // namespace cidrova::overlap_panel
