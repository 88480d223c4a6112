// Network planning: summarisation, overlap search and VLSM on inputs of the
// sizes the panels and imported route lists reach. Inputs come from the
// seeded generators in route_gen.hpp, so every run measures the same lists.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "cidrova/overlap.hpp"
#include "cidrova/supernet.hpp"
#include "cidrova/vlsm.hpp"
#include "route_gen.hpp"

namespace {

using namespace cidrova;

template <class F>
void run_list(benchmark::State& state, const std::vector<Subnet>& in, F f) {
    std::size_t out_size = 0;
    for (auto _ : state) {
        auto out = f(in);
        out_size = out.size();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
    state.counters["in"] = static_cast<double>(in.size());
    state.counters["out"] = static_cast<double>(out_size);
}

// A full IPv4 table, unsorted, with duplicates and nested more-specifics.
void BM_SummariseRoutingTableV4(benchmark::State& state) {
    const auto in = bench::routing_table_v4(static_cast<std::size_t>(state.range(0)));
    run_list(state, in, [](const std::vector<Subnet>& v) { return summarise(v); });
}
BENCHMARK(BM_SummariseRoutingTableV4)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same table as a router dumps it: already in address order.
void BM_SummariseRoutingTableV4Sorted(benchmark::State& state) {
    auto in = bench::routing_table_v4(static_cast<std::size_t>(state.range(0)));
    std::sort(in.begin(), in.end());
    run_list(state, in, [](const std::vector<Subnet>& v) { return summarise(v); });
}
BENCHMARK(BM_SummariseRoutingTableV4Sorted)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// /8 then 50,000 /24 inside it: ~50,000 passes for the merge-pass method.
void BM_SummariseContainerFirst(benchmark::State& state) {
    const auto in = bench::container_then_inside(static_cast<std::size_t>(state.range(0)));
    run_list(state, in, [](const std::vector<Subnet>& v) { return summarise(v); });
}
BENCHMARK(BM_SummariseContainerFirst)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_SummariseRoutingTableV6(benchmark::State& state) {
    const auto in = bench::routing_table_v6(static_cast<std::size_t>(state.range(0)));
    run_list(state, in, [](const std::vector<Subnet>& v) { return summarise(v); });
}
BENCHMARK(BM_SummariseRoutingTableV6)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Only the overlapping pairs; "out" is how many there are.
void BM_CheckOverlapping(benchmark::State& state) {
    const auto in = bench::routing_table_v4(static_cast<std::size_t>(state.range(0)));
    run_list(state, in, [](const std::vector<Subnet>& v) { return check_overlapping(v); });
}
BENCHMARK(BM_CheckOverlapping)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Every pair: n(n-1)/2 results, about 2 million for 2,000 networks.
void BM_CheckAll(benchmark::State& state) {
    const auto in = bench::routing_table_v4(static_cast<std::size_t>(state.range(0)));
    run_list(state, in, [](const std::vector<Subnet>& v) { return check_all(v); });
}
BENCHMARK(BM_CheckAll)->Arg(2'000)->Unit(benchmark::kMillisecond);

void BM_CalculateVlsm(benchmark::State& state) {
    const auto reqs = bench::vlsm_requirements(static_cast<std::size_t>(state.range(0)));
    const Subnet parent = Subnet::of(Family::V4, 0x0A000000u, 8);
    std::size_t free_blocks = 0;
    for (auto _ : state) {
        auto plan = calculate_vlsm(parent, reqs);
        if (!plan) {
            state.SkipWithError("the requirements do not fit the parent");
            break;
        }
        free_blocks = plan->free_blocks.size();
        benchmark::DoNotOptimize(plan->allocations.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["free"] = static_cast<double>(free_blocks);
}
BENCHMARK(BM_CalculateVlsm)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
