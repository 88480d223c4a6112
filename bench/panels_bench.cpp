// Frames of the VLSM, supernet and overlap pages: the real CidrovaApp drawn
// headless (an ImGui context with the real fonts, no window, no renderer),
// so a measured frame is all the CPU work of the program's frame except the
// GPU upload. Inputs come from the seeded generators in route_gen.hpp.
//
//   panels_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_window.hpp"
#include "platform/platform.hpp"
#include "route_gen.hpp"

namespace {

using namespace cidrova;
using bench::HeadlessWindow;

std::string as_text(const std::vector<Subnet>& networks) {
    std::string text;
    text.reserve(networks.size() * 20);
    char buf[64];
    for (const Subnet& n : networks) {
        text.append(buf, n.write_cidr(buf));
        text += '\n';
    }
    return text;
}

void unchanged_frames(benchmark::State& state, HeadlessWindow& w) {
    for (auto _ : state) w.frame();
}

// [SECTION] Overlap page

// 2,000 routing-table prefixes: 1,999,000 listed pairs and 2,000 bars.
// Scroll positions: 0 the top (the field and the first relationships), 0.5
// the middle of the relationship list, 1 the bars at the bottom.
void BM_OverlapPageUnchangedFrame(benchmark::State& state) {
    HeadlessWindow w(CalcMode::Overlap);
    w.app().overlap_input = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.frame();
    w.scroll_to("central", static_cast<float>(state.range(1)) / 2.0f);
    unchanged_frames(state, w);
    state.counters["pairs"] = static_cast<double>(w.app().overlap_results.size());
}
BENCHMARK(BM_OverlapPageUnchangedFrame)
    ->ArgNames({"networks", "scroll"})
    ->Args({2'000, 0})
    ->Args({2'000, 1})
    ->Args({2'000, 2})
    ->Unit(benchmark::kMillisecond);

// Recalculation after an edit of the same list (the relationship list's
// memory is kept and refilled).
void BM_OverlapRecalculation(benchmark::State& state) {
    HeadlessWindow w(CalcMode::Overlap);
    std::string text = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.app().overlap_input = text;
    w.frame();
    for (auto _ : state) {
        w.app().overlap_key.clear();
        w.frame();
    }
}
BENCHMARK(BM_OverlapRecalculation)->Arg(2'000)->Unit(benchmark::kMillisecond);

// [SECTION] Supernet page

// 100,000 prefixes (1.6 MB, shown by the read-only view) and 60,000 (under
// 1 MiB, in ImGui's editor), at the top of the page and in the middle of
// the route table.
void BM_SupernetPageUnchangedFrame(benchmark::State& state) {
    HeadlessWindow w(CalcMode::Supernet);
    w.app().supernet_input = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.frame();
    w.scroll_to("central", static_cast<float>(state.range(1)) / 2.0f);
    unchanged_frames(state, w);
    state.counters["routes"] = static_cast<double>(w.app().supernet_result ? w.app().supernet_result->size() : 0);
    state.counters["bytes"] = static_cast<double>(w.app().supernet_input.size());
}
BENCHMARK(BM_SupernetPageUnchangedFrame)
    ->ArgNames({"networks", "scroll"})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({60'000, 0})
    ->Unit(benchmark::kMillisecond);

// [SECTION] Loading a file

// Clicking Load File with a file of `lines` routing-table prefixes. The
// measured time is the longest frame from the click until the result is
// drawn: how long the window does not answer. "done_ms" is the time until
// the result is on screen (lists above 8 MiB are read over several frames).
void load_file(benchmark::State& state, CalcMode mode, const char* button) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / ("cidrova-bench-" + std::to_string(lines) + ".txt");
    const std::string text = as_text(bench::routing_table_v4(lines, 7));
    std::ofstream(path, std::ios::binary) << text;
    platform::set_dialog_hook([&](platform::DialogKind, std::span<const platform::FileFilter>, const std::string&) {
        return std::optional<std::filesystem::path>(path);
    });

    HeadlessWindow w(mode);
    w.frame();
    const ImVec2 at = w.centre_of(button);
    std::string& input = mode == CalcMode::Supernet ? w.app().supernet_input : w.app().overlap_input;
    double done = 0;
    for (auto _ : state) {
        input.clear();
        w.frame();
        const auto t = w.timed_click(at);
        state.SetIterationTime(t.longest_frame);
        done = std::max(done, t.until_done);
        if (input.size() != text.size()) state.SkipWithError("the file was not loaded");
    }
    state.counters["done_ms"] = done * 1000;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    platform::set_dialog_hook(nullptr);
    std::filesystem::remove(path);
}

void BM_SupernetLoadFile(benchmark::State& state) { load_file(state, CalcMode::Supernet, "supernet/load"); }
BENCHMARK(BM_SupernetLoadFile)
    ->ArgName("lines")
    ->Arg(1'000'000)
    ->Arg(3'400'000)  // 53 MB
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_OverlapLoadFile(benchmark::State& state) { load_file(state, CalcMode::Overlap, "overlap/load"); }
BENCHMARK(BM_OverlapLoadFile)
    ->ArgName("lines")
    ->Arg(1'000'000)
    ->Arg(3'400'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
