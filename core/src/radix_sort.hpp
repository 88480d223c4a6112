// Sorting of packed 64-bit keys, shared by the summariser and the address
// sets: an LSD radix sort on the bits that carry the order, 11 bits a pass,
// so 2,048 counters per pass stay in the first-level cache. All histograms
// are counted in one read, and a pass whose digit is the same for every key
// (the high bits of a list inside one /8, say) is skipped.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace cidrova::detail {

// Sorts keys stably by bits [low_bit, low_bit + bits) (bit 0 being the least
// significant). Bits above that field must be the same in every key, or
// belong to it: the last pass may read a few of them.
inline void radix_sort_u64(std::uint64_t* keys, std::size_t n, unsigned low_bit, unsigned bits) {
    constexpr unsigned DIGIT = 11;
    constexpr std::size_t BUCKETS = std::size_t{1} << DIGIT;
    const unsigned passes = (bits + DIGIT - 1) / DIGIT;
    if (n < 2 || passes == 0) return;
    std::vector<std::array<std::size_t, BUCKETS>> counts(passes);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = keys[i] >> low_bit;
        for (unsigned p = 0; p < passes; ++p) ++counts[p][(k >> (p * DIGIT)) & (BUCKETS - 1)];
    }
    const auto scratch = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    std::uint64_t* src = keys;
    std::uint64_t* dst = scratch.get();
    for (unsigned p = 0; p < passes; ++p) {
        auto& count = counts[p];
        const unsigned shift = low_bit + p * DIGIT;
        if (count[(src[0] >> shift) & (BUCKETS - 1)] == n) continue;
        std::size_t sum = 0;
        for (std::size_t& c : count) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t k = src[i];
            dst[count[(k >> shift) & (BUCKETS - 1)]++] = k;
        }
        std::swap(src, dst);
    }
    if (src != keys) std::copy(src, src + n, keys);
}

// Sorts keys so that the field [low_bit, low_bit + bits) ascends. Lists
// already in order (route dumps usually are) cost one read; below a few
// thousand keys the histograms cost more than they save, and a full sort
// orders the field as well.
inline void sort_keys_u64(std::vector<std::uint64_t>& keys, unsigned low_bit, unsigned bits) {
    if (std::is_sorted(keys.begin(), keys.end())) return;
    if (keys.size() < 4096) {
        std::sort(keys.begin(), keys.end());
    } else {
        radix_sort_u64(keys.data(), keys.size(), low_bit, bits);
    }
}

}  // namespace cidrova::detail
