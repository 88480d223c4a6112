// The collapsed axis of the Sets page's picture.
#include "model/set_axis.hpp"

#include <algorithm>
#include <numeric>

namespace cidrova::set_axis {

namespace {

// How many addresses from first to last: 2^128 does not fit a u128, and a
// long double holds every size to far better than a point.
long double size_of(u128 first, u128 last) noexcept { return static_cast<long double>(last - first) + 1.0L; }

// The ranges of one family in a set, by index: IPv4 ranges come first.
std::pair<std::size_t, std::size_t> family_ranges(const AddressSet& set, Family family) noexcept {
    const std::size_t v4 = set.range_count(Family::V4);
    return family == Family::V4 ? std::pair{std::size_t{0}, v4} : std::pair{v4, set.range_count()};
}

const Segment* segment_of(const std::vector<Segment>& segments, u128 address) noexcept {
    // The last segment starting at or before the address.
    const auto it = std::upper_bound(segments.begin(), segments.end(), address,
                                     [](u128 a, const Segment& s) { return a < s.first; });
    return it == segments.begin() ? nullptr : &*std::prev(it);
}

}  // namespace

double Axis::x_of(u128 address) const noexcept {
    if (segments.empty()) return 0;
    const Segment* s = segment_of(segments, address);
    if (s == nullptr) return static_cast<double>(segments.front().x0);
    if (address > s->last) return static_cast<double>(s->x1);
    const long double share = static_cast<long double>(address - s->first) / size_of(s->first, s->last);
    return static_cast<double>(static_cast<long double>(s->x0) + share * static_cast<long double>(s->x1 - s->x0));
}

double Axis::x_after(u128 address) const noexcept {
    if (segments.empty()) return 0;
    const Segment* s = segment_of(segments, address);
    if (s == nullptr) return static_cast<double>(segments.front().x0);
    if (address >= s->last) return static_cast<double>(s->x1);
    const long double share = (static_cast<long double>(address - s->first) + 1.0L) / size_of(s->first, s->last);
    return static_cast<double>(static_cast<long double>(s->x0) + share * static_cast<long double>(s->x1 - s->x0));
}

Axis make_axis(Family family, const AddressSet& a, const AddressSet& b, float width, const Style& style) {
    Axis axis;
    axis.family = family;
    // The runs: the ranges of A or B, apart from one another.
    const AddressSet both = set_union(a, b);
    const auto [begin, end] = family_ranges(both, family);
    if (begin == end || width <= 0) return axis;

    std::vector<Segment> segments;
    segments.reserve(2 * (end - begin) - 1);
    long double runs_total = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const AddressRange r = both.range(i);
        if (!segments.empty()) segments.push_back({segments.back().last + 1, r.first - 1, 0, 0, false});
        segments.push_back({r.first, r.last, 0, 0, false});
        runs_total += size_of(r.first, r.last);
    }

    // Gaps longer than all the runs together (drawn to scale they would take
    // more than half the axis) become breaks, the longest first.
    std::vector<std::size_t> long_gaps;
    for (std::size_t i = 1; i < segments.size(); i += 2) {
        if (size_of(segments[i].first, segments[i].last) > runs_total) long_gaps.push_back(i);
    }
    if (long_gaps.size() > style.max_breaks) {
        std::nth_element(long_gaps.begin(), long_gaps.begin() + static_cast<std::ptrdiff_t>(style.max_breaks),
                         long_gaps.end(), [&](std::size_t x, std::size_t y) {
                             return size_of(segments[x].first, segments[x].last) >
                                    size_of(segments[y].first, segments[y].last);
                         });
        long_gaps.resize(style.max_breaks);
    }
    for (const std::size_t i : long_gaps) segments[i].is_break = true;

    // Breaks take their fixed width (at most half the axis together); the
    // rest goes to the runs and the short gaps by their sizes, every run
    // getting at least `floor` (at most half of that rest together).
    const auto breaks = static_cast<float>(long_gaps.size());
    const float break_width = breaks > 0 ? std::min(style.break_width, width / (2 * breaks)) : 0;
    const long double rest = static_cast<long double>(width) - static_cast<long double>(breaks * break_width);
    const std::size_t runs = (segments.size() + 1) / 2;
    const long double floor =
        std::min(static_cast<long double>(style.min_run), rest / (2.0L * static_cast<long double>(runs)));

    long double scaled_total = 0;  // the sizes drawn to scale: runs and short gaps
    std::vector<long double> run_sizes;
    run_sizes.reserve(runs);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].is_break) continue;
        const long double size = size_of(segments[i].first, segments[i].last);
        scaled_total += size;
        if (i % 2 == 0) run_sizes.push_back(size);
    }
    // The smallest runs take the floor, as long as the scale would give them
    // less: each one taken raises no other run above it.
    std::sort(run_sizes.begin(), run_sizes.end());
    std::size_t floored = 0;
    long double scale = rest / scaled_total;
    while (floored < run_sizes.size() && run_sizes[floored] * scale < floor) {
        scaled_total -= run_sizes[floored];
        ++floored;
        scale = scaled_total > 0 ? (rest - static_cast<long double>(floored) * floor) / scaled_total : 0;
    }

    long double x = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Segment& s = segments[i];
        long double w = static_cast<long double>(break_width);
        if (!s.is_break) {
            w = size_of(s.first, s.last) * scale;
            if (i % 2 == 0) w = std::max(w, floor);
        }
        s.x0 = static_cast<float>(x);
        x += w;
        s.x1 = static_cast<float>(x);
    }
    segments.back().x1 = width;
    axis.segments = std::move(segments);
    return axis;
}

std::vector<Bar> bars(const Axis& axis, const AddressSet& set, float min_bar) {
    std::vector<Bar> out;
    if (axis.segments.empty()) return out;
    const float width = axis.segments.back().x1;
    const auto [begin, end] = family_ranges(set, axis.family);
    for (std::size_t i = begin; i < end; ++i) {
        const AddressRange r = set.range(i);
        auto x0 = static_cast<float>(axis.x_of(r.first));
        auto x1 = static_cast<float>(axis.x_after(r.last));
        if (x1 - x0 < min_bar) {
            x1 = std::min(x0 + min_bar, width);
            x0 = std::max(0.0f, x1 - min_bar);
        }
        if (!out.empty() && x0 - out.back().x1 < min_bar) {
            out.back().x1 = std::max(out.back().x1, x1);
        } else {
            out.push_back({x0, x1});
        }
    }
    return out;
}

std::vector<FamilyRows> picture(const AddressSet& a, const AddressSet& b, const AddressSet& result, float width,
                                const Style& style, float min_bar) {
    std::vector<FamilyRows> out;
    for (const Family family : {Family::V4, Family::V6}) {
        Axis axis = make_axis(family, a, b, width, style);
        if (axis.segments.empty()) continue;
        FamilyRows f{std::move(axis), {}};
        const AddressSet* sets[3] = {&a, &b, &result};
        for (std::size_t row = 0; row < 3; ++row) f.rows[row] = bars(f.axis, *sets[row], min_bar);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace cidrova::set_axis
