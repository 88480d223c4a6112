// The Plan page in the window, headless (the tests' harness: the real
// CidrovaApp with its fonts, no window, no renderer, so a frame is all the
// CPU work of the program's frame but the GPU upload), on plans from
// plan_gen.hpp:
//
//   - opening: app.open_file, as a file named on the command line or
//     dropped on the window, then frames until the table is drawn;
//   - scrolling: frames of the page while its table scrolls, a wheel turn
//     or a scroll bar dragged somewhere else each frame, their median and
//     worst frame time against the 16.7 ms of a frame at 60 Hz;
//   - a frame with a row holding a 100 MB cell in view.
//
//   plan_window_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <imgui_internal.h>  // the table's child window, to scroll it

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "harness.hpp"
#include "plan_gen.hpp"
#include "temp_dir.hpp"

namespace {

using namespace cidrova;
using Clock = std::chrono::steady_clock;

// The plans, written once into a scratch folder that lives as long as the
// program.
struct PlanFiles {
    testing::TempDir dir{"plan-window-bench"};
    std::filesystem::path of(std::size_t rows) {
        const auto path = dir / ("plan-" + std::to_string(rows) + ".csv");
        if (!std::filesystem::exists(path)) dir.write(path.filename().string(), bench::address_plan(rows));
        return path;
    }
};

PlanFiles& files() {
    static PlanFiles f;
    return f;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window as a user has it: 1000 × 800 points, on the Plan page.
struct PlanWindow : testing::Harness {
    PlanWindow() : Harness(StartupEnvironment{}, ImVec2(1000, 800)) { app().calc_mode = CalcMode::Plan; }
};

// The child window of the table's rows (named after the page's window).
ImGuiWindow* rows_window() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const std::string_view name = w->Name;
        if (name.starts_with("central/") && name.find("rows") != std::string_view::npos) return w;
    }
    return nullptr;
}

// app.open_file, then frames until the table is drawn (its probe is there):
// what the user waits for. The probes stay on, as the table is found by them.
void BM_OpenPlanInWindow(benchmark::State& state) {
    const auto path = files().of(static_cast<std::size_t>(state.range(0)));
    PlanWindow w;
    w.frame();
    int frames = 0;
    for (auto _ : state) {
        w.app().plan_request({PlanRequest::Kind::New, {}});
        w.frame();
        const auto start = Clock::now();
        w.app().open_file(path);
        frames = 0;
        do {
            w.frame();
            ++frames;
        } while (!w.has("plan/table") && frames < 10);
        state.SetIterationTime(ms_since(start) / 1000);
        if (!w.has("plan/table")) state.SkipWithError("no table drawn");
    }
    state.counters["rows"] = static_cast<double>(w.app().plan.doc.plan.table().size());
    state.counters["lines"] = static_cast<double>(w.app().plan.view.lines.size());
    state.counters["frames"] = frames;
}
BENCHMARK(BM_OpenPlanInWindow)->ArgName("rows")->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frames while the table scrolls: most frames a turn of the wheel over the
// table, every eighth a jump to another place (the scroll bar dragged).
// The benchmark's time is the mean frame; the counters give the median and
// the worst of all frames measured.
void BM_ScrollPlanTable(benchmark::State& state) {
    const auto path = files().of(static_cast<std::size_t>(state.range(0)));
    PlanWindow w;
    w.app().open_file(path);
    w.frames(3);
    const ImVec2 over_table = w.rect("plan/table").centre();
    w.bare_frames();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = over_table;
    std::vector<double> times;
    std::uint64_t step = 0;
    for (auto _ : state) {
        ++step;
        if (step % 8 == 0) {
            if (ImGuiWindow* rows = rows_window()) {
                const auto at = static_cast<float>((step * 7919) % 1000) / 1000.0f;
                ImGui::SetScrollY(rows, at * rows->ScrollMax.y);
            }
        } else {
            io.MouseWheel = step % 64 < 32 ? -3.0f : 3.0f;
        }
        const auto start = Clock::now();
        w.frame();
        const double ms = ms_since(start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["worst_ms"] = times.back();
        state.counters["budget_ms"] = 1000.0 / 60.0;
    }
    const ImGuiWindow* rows = rows_window();
    state.counters["scrolled_px"] = rows ? static_cast<double>(rows->Scroll.y) : 0.0;
    state.counters["lines"] = static_cast<double>(w.app().plan.view.visible.size());
}
BENCHMARK(BM_ScrollPlanTable)
    ->ArgName("rows")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// An unchanged frame with the row of a 100 MB note in view, and selected (its
// fields filled): the cells of a row are read every frame.
void BM_FrameWithA100MBCell(benchmark::State& state) {
    const std::string big(100'000'000, 'x');
    files().dir.write("big-cell.csv", "prefix,name,status,description\n10.0.0.0/16,Campus,container,\n"
                                      "10.0.1.0/24,Servers,active,\"" + big + "\"\n10.0.2.0/24,Clients,active,\n");
    PlanWindow w;
    w.app().open_file(files().dir / "big-cell.csv");
    w.frames(3);
    w.click("plan/row/1");
    w.bare_frames();
    for (auto _ : state) w.frame();
    state.counters["cell_MB"] = 100;
}
BENCHMARK(BM_FrameWithA100MBCell)->Unit(benchmark::kMillisecond);

}  // namespace
