// Address arithmetic: parsing and enumeration.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "cidrova/subnet.hpp"

namespace {

using namespace cidrova;

// Times parsing, compressed output and enumeration, with the inputs made before each timed loop.
// Fixed seeds give every run the same texts, so results can be compared. Each loop passes its
// result to DoNotOptimize so that the work is not removed, and reports a rate of items.
std::vector<std::string> ipv4_texts(std::size_t n) {
    std::mt19937 rng(1);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(Ipv4Address(static_cast<std::uint32_t>(rng())).to_string());
    return out;
}

// With 1a2b and 3c4d5e as the random parts, the text is 2001:db8:0:1a2b::3c:4d5e.
std::vector<std::string> ipv6_texts(std::size_t n) {
    std::mt19937_64 rng(2);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) {
        // Documentation-style addresses with a zero run, as people type them.
        const u128 v = (static_cast<u128>(0x20010db8u) << 96) | (static_cast<u128>(rng() & 0xFFFF) << 64) | (rng() & 0xFFFFFF);
        out.push_back(Ipv6Address(v).to_compressed());
    }
    return out;
}

void BM_Ipv4Parse(benchmark::State& state) {
    const auto texts = ipv4_texts(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index, 4096 back to 0, and works only while the list holds exactly
        // 4096 texts.
        benchmark::DoNotOptimize(Ipv4Address::parse(texts[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ipv4Parse);

void BM_Ipv6Parse(benchmark::State& state) {
    const auto texts = ipv6_texts(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ipv6Address::parse(texts[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ipv6Parse);

void BM_SubnetParse(benchmark::State& state) {
    // Two halves of 2048 make the 4096 entries the mask needs, all IPv4 first and then all IPv6.
    auto texts = ipv4_texts(2048);
    for (auto& t : texts) t += "/24";
    for (auto& t : ipv6_texts(2048)) texts.push_back(t + "/64");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Subnet::parse(texts[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubnetParse);

void BM_Ipv6Compress(benchmark::State& state) {
    std::vector<Ipv6Address> addrs;
    // Parsed ahead of the loop, so that only the writing is timed.
    for (const auto& t : ipv6_texts(4096)) addrs.push_back(*Ipv6Address::parse(t));
    std::size_t i = 0;
    char buf[48];
    for (auto _ : state) {
        benchmark::DoNotOptimize(addrs[i++ & 4095].write_compressed(buf));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ipv6Compress);

// 10.0.0.0/8 split into /24: the largest split enumerate allows.
void BM_Enumerate65536(benchmark::State& state) {
    const Subnet s = *Subnet::parse("10.0.0.0/8");
    for (auto _ : state) {
        // The list is made and freed in every iteration, so its memory allocation is part of the
        // time.
        auto list = s.enumerate(24);
        benchmark::DoNotOptimize(list->data());
    }
    // Counts subnets, not calls: 24 - 8 = 16 bits give 65,536 per iteration.
    state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_Enumerate65536)->Unit(benchmark::kMicrosecond);

}  // namespace
