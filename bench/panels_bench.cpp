// Frames of the VLSM, supernet, overlap and sets pages: the real CidrovaApp drawn
// headless by the tests' harness (an ImGui context with the real fonts, no
// window, no renderer), so a measured frame is all the CPU work of the
// program's frame except the GPU upload. Inputs come from the seeded
// generators in route_gen.hpp.
//
//   panels_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "harness.hpp"
#include "route_gen.hpp"
#include "temp_dir.hpp"

namespace {

using namespace cidrova;

// The application on one page, 800 × 900 points (the tallest the window
// fits itself to), its frames bare.
struct HeadlessWindow : testing::Harness {
    explicit HeadlessWindow(CalcMode mode) : Harness(StartupEnvironment{}, ImVec2(800, 900)) {
        bare_frames();
        app().calc_mode = mode;
    }
};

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
    w.app().overlap.input = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.frame();
    w.scroll_to("central", static_cast<float>(state.range(1)) / 2.0f);
    unchanged_frames(state, w);
    state.counters["pairs"] = static_cast<double>(w.app().overlap.results.size());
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
    w.app().overlap.input = text;
    w.frame();
    for (auto _ : state) {
        w.app().overlap.key.clear();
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
    w.app().supernet.input = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.frame();
    w.scroll_to("central", static_cast<float>(state.range(1)) / 2.0f);
    unchanged_frames(state, w);
    state.counters["routes"] = static_cast<double>(w.app().supernet.result ? w.app().supernet.result->size() : 0);
    state.counters["bytes"] = static_cast<double>(w.app().supernet.input.size());
}
BENCHMARK(BM_SupernetPageUnchangedFrame)
    ->ArgNames({"networks", "scroll"})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({60'000, 0})
    ->Unit(benchmark::kMillisecond);

// [SECTION] Sets page

// The frame that answers a change of two 10,000-line lists, A routing-table
// prefixes and B geo-IP blocks: an edit of A (its last line taken away and
// put back in turn: A read again, the result made again), or another
// operation (only the result made again). "rows" is what the page lists.
void BM_SetsPageAnswer(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const bool edit = state.range(1) == 0;
    HeadlessWindow w(CalcMode::Sets);
    const std::string a = as_text(bench::routing_table_v4(lines));
    const std::string shorter = a.substr(0, a.rfind('\n', a.size() - 2) + 1);
    w.app().sets.input_a = a;
    w.app().sets.input_b = as_text(bench::geo_ip_v4(lines, 5));
    w.app().sets.operation = SetOperation::Difference;
    w.frame();
    const SetOperation ops[] = {SetOperation::Union, SetOperation::Intersection, SetOperation::Difference};
    std::size_t n = 0;
    for (auto _ : state) {
        if (edit) {
            w.app().sets.input_a = n % 2 ? a : shorter;
        } else {
            w.app().sets.operation = ops[n % 3];
        }
        ++n;
        w.frame();
        if (!w.app().sets.result || w.app().wants_next_frame) state.SkipWithError("no result in the same frame");
    }
    state.counters["rows"] = w.app().sets.result ? w.app().sets.result->rows.to_double() : 0.0;
}
BENCHMARK(BM_SetsPageAnswer)
    ->ArgNames({"lines", "operation"})
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMillisecond);

// An unchanged frame of the same page, the result listed.
void BM_SetsPageUnchangedFrame(benchmark::State& state) {
    HeadlessWindow w(CalcMode::Sets);
    w.app().sets.input_a = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.app().sets.input_b = as_text(bench::geo_ip_v4(static_cast<std::size_t>(state.range(0)), 5));
    w.frame();
    unchanged_frames(state, w);
}
BENCHMARK(BM_SetsPageUnchangedFrame)->ArgName("lines")->Arg(10'000)->Unit(benchmark::kMillisecond);

// [SECTION] Loading a file

// Clicking Load File with a file of `lines` routing-table prefixes. The
// measured time is the longest frame from the click until the result is
// drawn: how long the window does not answer. "done_ms" is the time until
// the result is on screen (lists above 8 MiB are read over several frames).
void load_file(benchmark::State& state, CalcMode mode, const char* button, std::string& (*field)(CidrovaApp&),
               const std::string& other_list = {}) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const testing::TempDir dir("bench");
    const std::string text = as_text(bench::routing_table_v4(lines, 7));
    const auto path = dir.write("list.txt", text);

    HeadlessWindow w(mode);
    w.app().sets.input_b = other_list;
    w.frame();
    while (w.app().wants_next_frame) w.frame();
    const ImVec2 at = w.centre_of(button);
    std::string& input = field(w.app());
    double done = 0;
    for (auto _ : state) {
        input.clear();
        w.frame();
        w.dialog_answers.push_back(path);
        const auto t = w.timed_click(at);
        state.SetIterationTime(t.longest_frame);
        done = std::max(done, t.until_done);
        if (input.size() != text.size()) state.SkipWithError("the file was not loaded");
    }
    state.counters["done_ms"] = done * 1000;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_SupernetLoadFile(benchmark::State& state) {
    load_file(state, CalcMode::Supernet, "supernet/load", [](CidrovaApp& a) -> std::string& { return a.supernet.input; });
}
BENCHMARK(BM_SupernetLoadFile)
    ->ArgName("lines")
    ->Arg(1'000'000)
    ->Arg(3'400'000)  // 53 MB
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_OverlapLoadFile(benchmark::State& state) {
    load_file(state, CalcMode::Overlap, "overlap/load", [](CidrovaApp& a) -> std::string& { return a.overlap.input; });
}
BENCHMARK(BM_OverlapLoadFile)
    ->ArgName("lines")
    ->Arg(1'000'000)
    ->Arg(3'400'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Loading 1,000,000 lines into list A while list B holds 560,000 geo-IP
// blocks: A is read a slice per frame, then the difference made.
void BM_SetsLoadFile(benchmark::State& state) {
    load_file(state, CalcMode::Sets, "sets/load_a", [](CidrovaApp& a) -> std::string& { return a.sets.input_a; }, as_text(bench::geo_ip_v4(560'000, 5)));
}
BENCHMARK(BM_SetsLoadFile)
    ->ArgName("lines")
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
