// Address plans in the library: reading a plan with its tree (what opening a
// file in the window costs), checking it, the view of its lines with the
// free blocks, one edit with its undo, and the whole of `plan add` (read,
// take the first free /24, write back and read the bytes back again).
#include <benchmark/benchmark.h>

#include "plan/check.hpp"
#include "plan/plan.hpp"
#include "plan_gen.hpp"

namespace {

using cidrova::Plan;

const std::string& plan_text(std::size_t rows) {
    static std::string small = cidrova::bench::address_plan(100000);
    static std::string large = cidrova::bench::address_plan(1000000);
    return rows <= 100000 ? small : large;
}

void BM_LoadPlan(benchmark::State& state) {
    const std::string& text = plan_text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto plan = Plan::load(text);
        benchmark::DoNotOptimize(plan->nodes().size());
    }
}
BENCHMARK(BM_LoadPlan)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CheckPlan(benchmark::State& state) {
    const auto plan = Plan::load(plan_text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(cidrova::check_plan(*plan).size());
}
BENCHMARK(BM_CheckPlan)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PlanLines(benchmark::State& state) {
    const auto plan = Plan::load(plan_text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(cidrova::plan_lines(*plan).size());
}
BENCHMARK(BM_PlanLines)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EditAndUndo(benchmark::State& state) {
    auto plan = Plan::load(plan_text(static_cast<std::size_t>(state.range(0))));
    const std::size_t record = plan->table().size() / 2;
    for (auto _ : state) {
        plan->set_field(record, cidrova::PlanColumn::Name, "Renamed");
        plan->undo();
    }
}
BENCHMARK(BM_EditAndUndo)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddFreeBlock(benchmark::State& state) {
    const std::string& text = plan_text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto plan = Plan::load(text);
        const auto region = plan->find_named("Site 300");
        auto added = plan->add_free_block(region.front(), 24);
        auto bytes = plan->save_checked();
        benchmark::DoNotOptimize(bytes->size() + *added);
    }
}
BENCHMARK(BM_AddFreeBlock)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
