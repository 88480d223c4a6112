// Frames of the calculator page: the real CidrovaApp drawn headless (an ImGui
// context with the real fonts, no window, no renderer), so a measured frame is
// all the CPU work of the program's frame except the GPU upload.
//
// The subnet table builds only the rows on screen, so a frame with 10.0.0.0/8
// split into /24 (65,536 rows) must cost about what a frame with four rows
// costs. Compare the medians of:
//
//   gui_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>  // the central window and the table's area, to scroll them

#include <memory>
#include <string>

#include "app.hpp"
#include "fonts.hpp"
#include "probe.hpp"

namespace {

using namespace cidrova;

// The real application in an ImGui context of its own, 800 × 900 points
// (the tallest the window fits itself to).
class HeadlessWindow {
public:
    HeadlessWindow() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 900);
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(-1, -1);
        app_ = std::make_unique<CidrovaApp>(StartupEnvironment{}, nullptr);
        configure_fonts(io, app_->lang, 1.0f);
        configure_text_styles(io);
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

    // Scrolls a window (by name prefix) to `fraction` of its height.
    void scroll_to(const char* name_prefix, float fraction) {
        for (int i = 0; i < 3; ++i) {
            for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
                if (std::string(w->Name).rfind(name_prefix, 0) == 0) ImGui::SetScrollY(w, fraction * w->ScrollMax.y);
            }
            frame();
        }
    }

private:
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<CidrovaApp> app_;
};

// One calculator frame with the page scrolled so that the whole table is on
// screen, and the table itself scrolled to `table_at` of its rows.
void calculator_frame(benchmark::State& state, const char* address, const char* prefix, const char* split,
                      float table_at) {
    HeadlessWindow window;
    CidrovaApp& app = window.app();
    app.address_input = address;
    app.prefix_input = prefix;
    app.split_prefix_input = split;
    window.frame();
    window.frame();
    window.scroll_to("central", 1.0f);
    window.scroll_to("central/", table_at);  // the table's child area
    // How many rows a frame builds (the probes record them while on).
    probe::enabled = true;
    window.frame();
    int built = 0;
    for (const auto& item : probe::items()) built += item.first.rfind("table/row/", 0) == 0;
    probe::enabled = false;

    for (auto _ : state) window.frame();
    state.counters["rows"] = static_cast<double>(app.map_subnets.size());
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
