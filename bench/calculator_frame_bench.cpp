// Frames of the calculator page: the real CidrovaApp drawn headless by the
// tests' harness (an ImGui context with the real fonts, no window, no
// renderer), so a measured frame is all the CPU work of the program's frame
// except the GPU upload.
//
// The subnet table builds only the rows on screen, so a frame with 10.0.0.0/8
// split into /24 (65,536 rows) must cost about what a frame with four rows
// costs. Compare the medians of:
//
//   gui_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "harness.hpp"

namespace {

using namespace cidrova;

// One calculator frame with the page scrolled so that the whole table is on
// screen, and the table itself scrolled to `table_at` of its rows.
void calculator_frame(benchmark::State& state, const char* address, const char* prefix, const char* split,
                      float table_at) {
    // 800 × 900 points, the tallest the window fits itself to.
    testing::Harness window(StartupEnvironment{}, ImVec2(800, 900));
    window.bare_frames();
    CidrovaApp& app = window.app();
    app.calculator.address_input = address;
    app.calculator.prefix_input = prefix;
    app.calculator.split_prefix_input = split;
    window.frame();
    window.frame();
    window.scroll_all_to("central", 1.0f);
    window.scroll_all_to("central/", table_at);  // the table's child area
    // How many rows a frame builds (the probes record them while on).
    probe::enabled = true;
    window.frame();
    int built = 0;
    for (const auto& item : probe::items()) built += item.first.rfind("table/row/", 0) == 0;
    probe::enabled = false;

    for (auto _ : state) window.frame();
    state.counters["rows"] = static_cast<double>(app.calculator.map_subnets.size());
    state.counters["built_rows"] = built;
}

void BM_CalculatorFrame_4Rows(benchmark::State& state) { calculator_frame(state, "192.168.1.0", "24", "26", 0); }
void BM_CalculatorFrame_65536Rows(benchmark::State& state) { calculator_frame(state, "10.0.0.0", "8", "24", 0); }
void BM_CalculatorFrame_65536RowsScrolledToMiddle(benchmark::State& state) {
    calculator_frame(state, "10.0.0.0", "8", "24", 0.5f);
}
void BM_CalculatorFrame_1000RowsFallback(benchmark::State& state) { calculator_frame(state, "10.0.0.0", "8", "30", 0); }

BENCHMARK(BM_CalculatorFrame_4Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculatorFrame_65536Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculatorFrame_65536RowsScrolledToMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculatorFrame_1000RowsFallback)->Unit(benchmark::kMicrosecond);

}  // namespace
