// summarise on lists of crowded networks: the same routes as the literal
// merge-pass summariser, exactly the addresses of the input covered, routes
// ascending, disjoint and never two halves of one block, whatever the input
// order.
#include <algorithm>
#include <vector>

#include "cidrova/supernet.hpp"
#include "fuzz_support.hpp"
#include "supernet_reference.hpp"

namespace {

using namespace cidrova;

// Inclusive address ranges, merged where they touch or overlap.
struct Range {
    u128 first, last;
    friend bool operator==(const Range&, const Range&) = default;
};

std::vector<Range> covered(const std::vector<Subnet>& list, Family f) {
    std::vector<Range> ranges;
    for (const Subnet& s : list) {
        if (s.family() == f) ranges.push_back({s.address(), s.last_address()});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && (merged.back().last == U128_MAX || r.first <= merged.back().last + 1)) {
            merged.back().last = std::max(merged.back().last, r.last);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    std::vector<Subnet> list;
    while (!in.empty() && list.size() < 256) list.push_back(in.network());

    const std::vector<Subnet> got = summarise(list);

    // The reference is quadratic; small lists are where the interesting cases are.
    if (list.size() <= 64) FUZZ_CHECK(got == testing::reference_summarise(list));

    for (const Family f : {Family::V4, Family::V6}) FUZZ_CHECK(covered(got, f) == covered(list, f));

    for (std::size_t i = 0; i < got.size(); ++i) {
        const Subnet& r = got[i];
        FUZZ_CHECK((r.address() & host_mask(r.prefix(), r.width())) == 0);
        if (i == 0) continue;
        const Subnet& prev = got[i - 1];
        FUZZ_CHECK(!are_siblings(prev, r));
        if (prev.family() == r.family()) {
            FUZZ_CHECK(prev.last_address() < r.address());  // ascending and disjoint
        } else {
            FUZZ_CHECK(prev.is_v4() && !r.is_v4());  // IPv4 first
        }
    }

    std::vector<Subnet> reversed(list.rbegin(), list.rend());
    FUZZ_CHECK(summarise(reversed) == got);

    std::vector<Subnet> v4;
    for (const Subnet& s : list) {
        if (s.is_v4()) v4.push_back(s);
    }
    const auto v4_routes = summarise(v4);
    FUZZ_CHECK(std::equal(v4_routes.begin(), v4_routes.end(), got.begin(),
                          got.begin() + static_cast<std::ptrdiff_t>(std::min(v4_routes.size(), got.size()))));
    FUZZ_CHECK(v4_routes.size() == static_cast<std::size_t>(std::count_if(got.begin(), got.end(),
                                                                          [](const Subnet& s) { return s.is_v4(); })));
    return 0;
}
