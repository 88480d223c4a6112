// range_to_cidrs on ranges anywhere in both spaces (crowded at the bottom,
// the top and around powers of two): the blocks tile the range from its
// first to its last address, ascending, each aligned, no two the halves of
// one block; inside a small universe they equal the bit-by-bit reference.
// The range's "FIRST-LAST" text reads back as the same range, and the blocks
// of a list of ranges are the summary of the blocks of each.
#include <vector>

#include "cidrova/notation.hpp"
#include "cidrova/sets.hpp"
#include "cidrova/supernet.hpp"
#include "fuzz_support.hpp"
#include "set_reference.hpp"

namespace {

using namespace cidrova;

void check_blocks(const AddressRange& r, const std::vector<Subnet>& blocks) {
    FUZZ_CHECK(!blocks.empty());
    FUZZ_CHECK(blocks.size() <= 2u * r.width());
    FUZZ_CHECK(blocks.front().address() == r.first);
    FUZZ_CHECK(blocks.back().last_address() == r.last);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        FUZZ_CHECK(blocks[i].family() == r.family);
        if (i == 0) continue;
        FUZZ_CHECK(blocks[i].address() == blocks[i - 1].last_address() + 1);
        FUZZ_CHECK(!are_siblings(blocks[i - 1], blocks[i]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    std::vector<AddressRange> ranges;
    std::vector<Subnet> all_blocks;
    while (!in.empty() && ranges.size() < 32) {
        const AddressRange r = in.range();
        FUZZ_CHECK(r.is_valid());
        const std::vector<Subnet> blocks = range_to_cidrs(r);
        check_blocks(r, blocks);

        // Inside the universe of 4,096 addresses that holds the range, if one does.
        const u128 base = r.first & ~static_cast<u128>(testing::BitUniverse::SIZE - 1);
        if (r.last - base < testing::BitUniverse::SIZE) {
            testing::BitUniverse u(r.family, base);
            u.add(r);
            FUZZ_CHECK(blocks == u.cidrs());
        }

        const auto again = parse_set_entry(r.to_string());
        FUZZ_CHECK(again.has_value() && *again == r);

        ranges.push_back(r);
        all_blocks.insert(all_blocks.end(), blocks.begin(), blocks.end());
    }
    FUZZ_CHECK(ranges_to_cidrs(ranges) == summarise(all_blocks));
    return 0;
}
