// Frames of the VLSM, supernet and overlap pages: the real CidrovaApp drawn
// headless (an ImGui context with the real fonts, no window, no renderer),
// so a measured frame is all the CPU work of the program's frame except the
// GPU upload. Inputs come from the seeded generators in route_gen.hpp.
//
//   panels_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>  // the central window, to scroll it to a given point

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app.hpp"
#include "fonts.hpp"
#include "platform/platform.hpp"
#include "probe.hpp"
#include "route_gen.hpp"

namespace {

using namespace cidrova;

// The real application in an ImGui context of its own, 800 × 900 points
// (the tallest the window fits itself to).
class HeadlessWindow {
public:
    explicit HeadlessWindow(CalcMode mode) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 900);
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(-1, -1);
        app_ = std::make_unique<CidrovaApp>(StartupEnvironment{}, nullptr);
        configure_fonts(io, app_->lang, 1.0f);
        configure_text_styles(io);
        app_->calc_mode = mode;
    }
    ~HeadlessWindow() {
        app_.reset();
        ImGui::DestroyContext(context_);
    }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    CidrovaApp& app() { return *app_; }

    void frame() {
        ImGuiIO& io = ImGui::GetIO();
        if (fonts_rebuild_if_needed(io)) {
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        }
        ImGui::NewFrame();
        app_->ui();
        ImGui::Render();
    }

    // Scrolls the central page to `fraction` of its height.
    void scroll_to(float fraction) {
        for (int i = 0; i < 3; ++i) {
            if (ImGuiWindow* w = ImGui::FindWindowByName("central")) ImGui::SetScrollY(w, fraction * w->ScrollMax.y);
            frame();
        }
    }

    // Where a named item was drawn, from a frame with probes on.
    ImVec2 centre_of(const char* name) {
        probe::enabled = true;
        frame();
        const ImVec2 c = probe::items().at(name).centre();
        probe::enabled = false;
        return c;
    }

    // A primary click at `at`, then frames until the page has no work
    // left. Returns the longest frame from the release on (the longest the
    // window does not answer) and the time until the result is on screen.
    struct Timing {
        double longest_frame = 0;
        double until_done = 0;
    };
    Timing timed_click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        Timing t;
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        do {
            frame();
            const auto now = std::chrono::steady_clock::now();
            t.longest_frame = std::max(t.longest_frame, std::chrono::duration<double>(now - last).count());
            last = now;
        } while (app_->wants_next_frame);
        frame();  // the first frame that draws the finished page
        const auto end = std::chrono::steady_clock::now();
        t.longest_frame = std::max(t.longest_frame, std::chrono::duration<double>(end - last).count());
        t.until_done = std::chrono::duration<double>(end - start).count();
        return t;
    }

private:
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<CidrovaApp> app_;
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
    w.app().overlap_input = as_text(bench::routing_table_v4(static_cast<std::size_t>(state.range(0))));
    w.frame();
    w.scroll_to(static_cast<float>(state.range(1)) / 2.0f);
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
    w.scroll_to(static_cast<float>(state.range(1)) / 2.0f);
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
