// check_all on lists of crowded networks against a classification made bit
// by bit, the parents of the nesting against the deepest container, and
// check_overlapping, count_overlapping and list_overlapping (cut anywhere)
// against the overlapping entries of check_all.
#include <vector>

#include "cidrova/overlap.hpp"
#include "fuzz_support.hpp"
#include "overlap_reference.hpp"

using namespace cidrova;
using testing::slow_classify;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    std::vector<Subnet> list;
    while (!in.empty() && list.size() < 40) list.push_back(in.network());

    const std::vector<OverlapResult> all = check_all(list);
    const std::size_t n = list.size();
    FUZZ_CHECK(all.size() == (n < 2 ? 0 : n * (n - 1) / 2));

    std::vector<OverlapResult> overlapping;
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j, ++k) {
            const OverlapResult& r = all[k];
            FUZZ_CHECK(r.network_a == list[i] && r.network_b == list[j]);
            FUZZ_CHECK(r.relationship == slow_classify(list[i], list[j]));
            // The same pair the other way round.
            const Relationship back = classify(list[j], list[i]);
            switch (r.relationship) {
                case Relationship::AContainsB: FUZZ_CHECK(back == Relationship::BContainsA); break;
                case Relationship::BContainsA: FUZZ_CHECK(back == Relationship::AContainsB); break;
                default: FUZZ_CHECK(back == r.relationship); break;
            }
            if (r.relationship != Relationship::NoOverlap) overlapping.push_back(r);
        }
    }
    FUZZ_CHECK(check_overlapping(list) == overlapping);
    FUZZ_CHECK(count_overlapping(list) == overlapping.size());

    const Nesting nesting = nest(list);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t parent = nesting.parent[nesting.position[i]];
        const auto want = testing::slow_parent(list, i);
        FUZZ_CHECK(parent == NO_PARENT ? !want : want && nesting.order[parent].index == *want);
    }
    const std::size_t cut = in.empty() ? overlapping.size() : in.byte() % (overlapping.size() + 1);
    std::vector<OverlapResult> first;
    list_overlapping(nesting, first, cut);
    overlapping.resize(cut);
    FUZZ_CHECK(first == overlapping);
    return 0;
}
