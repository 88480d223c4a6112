// set_difference on two lists of networks and ranges of both families.
// Inside a small universe of each family (4,096 addresses at the bottom, the
// top or anywhere) it must equal the bit-by-bit reference; anywhere in the
// space it must equal a plain subtraction of every range of B from every
// range of A. Its CIDR blocks ascend, never overlap, are never two halves of
// one block and cover exactly its ranges; the intersection and the union
// agree with it (A = (A - B) + (A and B), disjointly; A or B = (A - B) + B).
#include <algorithm>
#include <vector>

#include "cidrova/sets.hpp"
#include "fuzz_support.hpp"
#include "set_reference.hpp"

namespace {

using namespace cidrova;

// [SECTION] Inside small universes

u128 universe_base(fuzz::Reader& in, unsigned width) {
    const u128 all = host_mask(0, width);
    const u128 aligned = ~static_cast<u128>(testing::BitUniverse::SIZE - 1);
    switch (in.byte() % 3) {
        case 0: return 0;
        case 1: return all & aligned;
        default: return (width == 32 ? u128{in.u32()} : in.u128_bits()) & all & aligned;
    }
}

AddressRange universe_entry(fuzz::Reader& in, const testing::BitSets& u) {
    const std::uint8_t head = in.byte();
    const testing::BitUniverse& space = u.of((head & 1) ? Family::V6 : Family::V4);
    const auto offset = [&] { return static_cast<u128>(((in.byte() << 8) | in.byte()) % testing::BitUniverse::SIZE); };
    const u128 first = space.base() + offset();
    if (head & 2) {
        const unsigned host_bits = in.byte() % (testing::BitUniverse::BITS + 1);
        return AddressRange::of(Subnet::of(space.family(), first, static_cast<std::uint8_t>(space.width() - host_bits)));
    }
    const u128 other = space.base() + offset();
    return {space.family(), std::min(first, other), std::max(first, other)};
}

void check_against_bits(fuzz::Reader& in) {
    testing::BitSets u{testing::BitUniverse(Family::V4, universe_base(in, 32)),
                       testing::BitUniverse(Family::V6, universe_base(in, 128))};
    testing::BitSets a_bits = u;
    testing::BitSets b_bits = u;
    AddressSetBuilder a_build;
    AddressSetBuilder b_build;
    for (int i = 0; i < 96 && !in.empty(); ++i) {
        const bool to_b = (in.byte() & 1) != 0;
        const AddressRange r = universe_entry(in, u);
        (to_b ? b_bits : a_bits).add(r);
        (to_b ? b_build : a_build).add(r);
    }
    const AddressSet difference = set_difference(a_build.build(), b_build.build());
    const testing::BitSets want = a_bits.without(b_bits);
    FUZZ_CHECK(difference.ranges() == want.ranges());
    FUZZ_CHECK(difference.cidrs() == want.cidrs());
}

// [SECTION] Anywhere

// Every range of A with every range of B cut out of it, one by one.
std::vector<AddressRange> slow_difference(const std::vector<AddressRange>& a, const std::vector<AddressRange>& b) {
    std::vector<AddressRange> pieces = a;
    for (const AddressRange& cut : b) {
        std::vector<AddressRange> next;
        for (const AddressRange& p : pieces) {
            if (p.family != cut.family || cut.last < p.first || cut.first > p.last) {
                next.push_back(p);
                continue;
            }
            if (cut.first > p.first) next.push_back({p.family, p.first, cut.first - 1});
            if (cut.last < p.last) next.push_back({p.family, cut.last + 1, p.last});
        }
        pieces = std::move(next);
    }
    return pieces;
}

// The same addresses as maximal ranges: IPv4 first, ascending, touching ones
// joined.
std::vector<AddressRange> normalised(std::vector<AddressRange> list) {
    std::sort(list.begin(), list.end(), [](const AddressRange& x, const AddressRange& y) {
        return x.family != y.family ? x.family == Family::V4 : x.first < y.first;
    });
    std::vector<AddressRange> out;
    for (const AddressRange& r : list) {
        if (!out.empty() && out.back().family == r.family &&
            (out.back().last == U128_MAX || r.first <= out.back().last + 1)) {
            out.back().last = std::max(out.back().last, r.last);
        } else {
            out.push_back(r);
        }
    }
    return out;
}

// The blocks ascend within a family, IPv4 first, never overlap or form two
// halves of one block, and together are exactly the ranges.
void check_blocks(const AddressSet& set) {
    const std::vector<Subnet> blocks = set.cidrs();
    std::vector<AddressRange> covered;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        covered.push_back(AddressRange::of(blocks[i]));
        if (i == 0) continue;
        const Subnet& prev = blocks[i - 1];
        const Subnet& s = blocks[i];
        FUZZ_CHECK(!are_siblings(prev, s));
        if (prev.family() == s.family()) {
            FUZZ_CHECK(prev.last_address() < s.address());
        } else {
            FUZZ_CHECK(prev.is_v4() && !s.is_v4());
        }
    }
    FUZZ_CHECK(normalised(covered) == set.ranges());
    FUZZ_CHECK(blocks.size() == set.cidr_count());
}

void check_anywhere(fuzz::Reader& in) {
    std::vector<AddressRange> a;
    std::vector<AddressRange> b;
    while (!in.empty() && a.size() + b.size() < 48) ((in.byte() & 1) ? b : a).push_back(in.range());

    const AddressSet sa = AddressSet::of(a);
    const AddressSet sb = AddressSet::of(b);
    const AddressSet difference = set_difference(sa, sb);
    FUZZ_CHECK(difference.ranges() == normalised(slow_difference(a, b)));
    FUZZ_CHECK(sa.ranges() == normalised(a));
    check_blocks(difference);

    const AddressSet common = set_intersection(sa, sb);
    check_blocks(common);
    FUZZ_CHECK(set_intersection(difference, sb).empty());
    FUZZ_CHECK(set_intersection(difference, common).empty());
    FUZZ_CHECK(set_union(difference, common) == sa);
    FUZZ_CHECK(set_union(difference, sb) == set_union(sa, sb));
    FUZZ_CHECK(set_difference(sa, difference) == common);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    if (in.byte() & 1) {
        check_anywhere(in);
    } else {
        check_against_bits(in);
    }
    return 0;
}
