// The collapsed axis of the Sets page's picture.
#include "model/set_axis.hpp"

#include <algorithm>

namespace cidrova::set_axis {

namespace {

// How many addresses from first to last: 2^128 does not fit a u128, and a
// double holds every size to far better than a point (its 53 bits give
// shares of a segment to 1e-16; the +1 it may drop on a segment of more
// than 2^53 addresses is far below a point too).
double size_of(u128 first, u128 last) noexcept { return static_cast<double>(last - first) + 1.0; }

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

// Where an address of a segment (first <= address <= last) begins, and
// where it ends.
double begin_in(const Segment& s, u128 address) noexcept {
    const double share = static_cast<double>(address - s.first) / size_of(s.first, s.last);
    return static_cast<double>(s.x0) + share * static_cast<double>(s.x1 - s.x0);
}

double end_in(const Segment& s, u128 address) noexcept {
    if (address == s.last) return static_cast<double>(s.x1);
    const double share = (static_cast<double>(address - s.first) + 1.0) / size_of(s.first, s.last);
    return static_cast<double>(s.x0) + share * static_cast<double>(s.x1 - s.x0);
}

// The axis of one family over the runs of `both`, the union of A and B.
Axis axis_of_runs(Family family, const AddressSet& both, float width, const Style& style) {
    Axis axis;
    axis.family = family;
    const auto [begin, end] = family_ranges(both, family);
    if (begin == end || width <= 0) return axis;

    // The runs and the gaps between them, with their sizes.
    std::vector<Segment> segments;
    std::vector<double> sizes;
    segments.reserve(2 * (end - begin) - 1);
    sizes.reserve(2 * (end - begin) - 1);
    double runs_total = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const AddressRange r = both.range(i);
        if (!segments.empty()) {
            segments.push_back({segments.back().last + 1, r.first - 1, 0, 0, false});
            sizes.push_back(size_of(segments.back().first, segments.back().last));
        }
        segments.push_back({r.first, r.last, 0, 0, false});
        sizes.push_back(size_of(r.first, r.last));
        runs_total += sizes.back();
    }

    // Gaps longer than all the runs together (drawn to scale they would take
    // more than half the axis) become breaks, the longest first.
    std::vector<std::size_t> long_gaps;
    for (std::size_t i = 1; i < segments.size(); i += 2) {
        if (sizes[i] > runs_total) long_gaps.push_back(i);
    }
    if (long_gaps.size() > style.max_breaks) {
        std::nth_element(long_gaps.begin(), long_gaps.begin() + static_cast<std::ptrdiff_t>(style.max_breaks),
                         long_gaps.end(), [&](std::size_t x, std::size_t y) { return sizes[x] > sizes[y]; });
        long_gaps.resize(style.max_breaks);
    }
    for (const std::size_t i : long_gaps) segments[i].is_break = true;

    // Breaks take their fixed width (at most half the axis together); the
    // rest goes to the runs and the short gaps by their sizes, every run
    // getting at least `floor` (at most half of that rest together).
    const auto breaks = static_cast<float>(long_gaps.size());
    const float break_width = breaks > 0 ? std::min(style.break_width, width / (2 * breaks)) : 0;
    const double rest = static_cast<double>(width) - static_cast<double>(breaks * break_width);
    const std::size_t runs = (segments.size() + 1) / 2;
    const double floor =
        std::min(static_cast<double>(style.min_run), rest / (2.0 * static_cast<double>(runs)));

    double scaled_total = 0;  // the sizes drawn to scale: runs and short gaps
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i].is_break) scaled_total += sizes[i];
    }
    // The smallest runs take the floor, as long as the scale would give them
    // less: each one taken raises no other run above it. Only runs below the
    // floor at the least scale the floors can leave, (rest - runs * floor) /
    // scaled_total, can take it; just those are sorted.
    const double least_scale = (rest - static_cast<double>(runs) * floor) / scaled_total;
    std::vector<double> small_runs;
    for (std::size_t i = 0; i < segments.size(); i += 2) {
        if (sizes[i] * least_scale < floor) small_runs.push_back(sizes[i]);
    }
    std::sort(small_runs.begin(), small_runs.end());
    std::size_t floored = 0;
    double scale = rest / scaled_total;
    while (floored < small_runs.size() && small_runs[floored] * scale < floor) {
        scaled_total -= small_runs[floored];
        ++floored;
        scale = scaled_total > 0 ? (rest - static_cast<double>(floored) * floor) / scaled_total : 0;
    }

    double x = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Segment& s = segments[i];
        double w = static_cast<double>(break_width);
        if (!s.is_break) {
            w = sizes[i] * scale;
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

}  // namespace

double Axis::x_of(u128 address) const noexcept {
    if (segments.empty()) return 0;
    const Segment* s = segment_of(segments, address);
    if (s == nullptr) return static_cast<double>(segments.front().x0);
    if (address > s->last) return static_cast<double>(s->x1);
    return begin_in(*s, address);
}

double Axis::x_after(u128 address) const noexcept {
    if (segments.empty()) return 0;
    const Segment* s = segment_of(segments, address);
    if (s == nullptr) return static_cast<double>(segments.front().x0);
    if (address >= s->last) return static_cast<double>(s->x1);
    return end_in(*s, address);
}

Axis make_axis(Family family, const AddressSet& a, const AddressSet& b, float width, const Style& style) {
    return axis_of_runs(family, set_union(a, b), width, style);
}

std::vector<Bar> bars(const Axis& axis, const AddressSet& set, float min_bar) {
    std::vector<Bar> out;
    const std::vector<Segment>& segments = axis.segments;
    if (segments.empty()) return out;
    const float width = segments.back().x1;
    const auto [begin, end] = family_ranges(set, axis.family);
    // The ranges come in ascending order: the segment of each address is
    // found by walking on from that of the one before, and its points per
    // address are worked out once.
    std::size_t k = 0;
    double per = static_cast<double>(segments[0].x1 - segments[0].x0) / size_of(segments[0].first, segments[0].last);
    const auto walk_to = [&](u128 address) {
        if (address <= segments[k].last) return;
        while (address > segments[k].last) ++k;
        per = static_cast<double>(segments[k].x1 - segments[k].x0) / size_of(segments[k].first, segments[k].last);
    };
    const u128 axis_first = segments.front().first;
    const u128 axis_last = segments.back().last;
    for (std::size_t i = begin; i < end; ++i) {
        const AddressRange r = set.range(i);
        float x0 = 0;
        float x1 = width;
        // Ranges off the axis are clamped to its ends, as x_of and x_after do.
        if (r.first > axis_last) {
            x0 = width;
        } else if (r.first >= axis_first) {
            walk_to(r.first);
            const Segment& s = segments[k];
            x0 = static_cast<float>(static_cast<double>(s.x0) + static_cast<double>(r.first - s.first) * per);
        }
        if (r.last < axis_first) {
            x1 = 0;
        } else if (r.last <= axis_last) {
            walk_to(r.last);
            const Segment& s = segments[k];
            x1 = r.last == s.last ? s.x1
                                  : static_cast<float>(static_cast<double>(s.x0) +
                                                       (static_cast<double>(r.last - s.first) + 1.0) * per);
        }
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

namespace {

// Joins neighbouring segments (not breaks) while together they are at most
// a point wide: once the bars are laid out, a list of a million ranges
// would otherwise keep two million segments for a picture a thousand
// points wide. The axis keeps its breaks and every segment wider than a
// point, and moves no address by more than a point.
void join_narrow_segments(Axis& axis) {
    std::vector<Segment>& segments = axis.segments;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment s = segments[i];
        if (kept > 0) {
            Segment& last = segments[kept - 1];
            if (!s.is_break && !last.is_break && s.x1 - last.x0 <= 1.0f) {
                last.last = s.last;
                last.x1 = s.x1;
                continue;
            }
        }
        segments[kept++] = s;
    }
    segments.resize(kept);
    segments.shrink_to_fit();
}

}  // namespace

std::vector<FamilyRows> picture(const AddressSet& a, const AddressSet& b, const AddressSet& result, float width,
                                const Style& style, float min_bar) {
    std::vector<FamilyRows> out;
    const AddressSet both = set_union(a, b);
    for (const Family family : {Family::V4, Family::V6}) {
        Axis axis = axis_of_runs(family, both, width, style);
        if (axis.segments.empty()) continue;
        FamilyRows f{std::move(axis), {}};
        const AddressSet* sets[3] = {&a, &b, &result};
        for (std::size_t row = 0; row < 3; ++row) f.rows[row] = bars(f.axis, *sets[row], min_bar);
        join_narrow_segments(f.axis);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace cidrova::set_axis
