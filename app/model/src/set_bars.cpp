// The bars of the Sets page's picture.
#include "model/set_bars.hpp"

#include <algorithm>

namespace cidrova::set_bars {

namespace {

// The indices of a family's ranges in a set: IPv4 ranges come first.
struct FamilyRanges {
    std::size_t begin;
    std::size_t end;
};

FamilyRanges family_ranges(const AddressSet& set, Family family) {
    const std::size_t v4 = set.range_count(Family::V4);
    return family == Family::V4 ? FamilyRanges{0, v4} : FamilyRanges{v4, set.range_count()};
}

// The span of the axis in addresses; 2^128 for all of IPv6.
long double span(const FamilyBars& f) noexcept { return static_cast<long double>(f.last - f.first) + 1.0L; }

}  // namespace

std::vector<FamilyBars> axes(const AddressSet& a, const AddressSet& b) {
    std::vector<FamilyBars> out;
    for (const Family family : {Family::V4, Family::V6}) {
        bool any = false;
        FamilyBars f;
        f.family = family;
        for (const AddressSet* set : {&a, &b}) {
            const FamilyRanges r = family_ranges(*set, family);
            if (r.begin == r.end) continue;
            const u128 first = set->range(r.begin).first;
            const u128 last = set->range(r.end - 1).last;
            f.first = any ? std::min(f.first, first) : first;
            f.last = any ? std::max(f.last, last) : last;
            any = true;
        }
        if (any) out.push_back(std::move(f));
    }
    return out;
}

double position(const FamilyBars& f, u128 address, float width) noexcept {
    return static_cast<double>(static_cast<long double>(address - f.first) / span(f) * static_cast<long double>(width));
}

void layout(FamilyBars& f, const AddressSet& a, const AddressSet& b, const AddressSet& result, float width,
            float min_bar) {
    const AddressSet* sets[3] = {&a, &b, &result};
    const long double scale = static_cast<long double>(width) / span(f);
    for (std::size_t row = 0; row < 3; ++row) {
        std::vector<Bar>& bars = f.rows[row];
        bars.clear();
        const AddressSet& set = *sets[row];
        const FamilyRanges r = family_ranges(set, f.family);
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const AddressRange range = set.range(i);
            // The address after the last one: +1 outside u128, so that the
            // last address of the family cannot wrap round.
            auto x0 = static_cast<float>(static_cast<long double>(range.first - f.first) * scale);
            auto x1 = static_cast<float>((static_cast<long double>(range.last - f.first) + 1.0L) * scale);
            if (x1 - x0 < min_bar) {
                x1 = std::min(x0 + min_bar, width);
                x0 = std::max(0.0f, x1 - min_bar);
            }
            if (!bars.empty() && x0 - bars.back().x1 < min_bar) {
                bars.back().x1 = std::max(bars.back().x1, x1);
            } else {
                bars.push_back({x0, x1});
            }
        }
    }
}

}  // namespace cidrova::set_bars
