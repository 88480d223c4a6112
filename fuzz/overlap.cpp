// check_all on lists of crowded networks against a classification made bit
// by bit, and check_overlapping and count_overlapping against the
// overlapping entries of check_all.
#include <vector>

#include "cidrova/overlap.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace cidrova;

// Bit i of an address, bit 0 the most significant of the family's width.
bool bit(const Subnet& s, unsigned i) { return ((s.address() >> (s.width() - 1 - i)) & 1) != 0; }

// Whether `outer` contains `inner`: same family, no longer prefix, and the
// same bits over the length of outer's prefix.
bool slow_contains(const Subnet& outer, const Subnet& inner) {
    if (outer.family() != inner.family() || outer.prefix() > inner.prefix()) return false;
    for (unsigned i = 0; i < outer.prefix(); ++i) {
        if (bit(outer, i) != bit(inner, i)) return false;
    }
    return true;
}

Relationship slow_classify(const Subnet& a, const Subnet& b) {
    if (a.family() != b.family()) return Relationship::NoOverlap;
    bool same = a.prefix() == b.prefix();
    for (unsigned i = 0; same && i < a.width(); ++i) same = bit(a, i) == bit(b, i);
    if (same) return Relationship::Identical;
    if (slow_contains(a, b)) return Relationship::AContainsB;
    if (slow_contains(b, a)) return Relationship::BContainsA;
    return Relationship::NoOverlap;
}

}  // namespace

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
    return 0;
}
