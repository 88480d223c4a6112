// The real application in an ImGui context of its own, 800 × 900 points
// (the tallest the window fits itself to), drawn headless: real fonts, no
// window, no renderer, so a measured frame is all the CPU work of the
// program's frame except the GPU upload.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>  // windows by name, to scroll them

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app.hpp"
#include "fonts.hpp"
#include "probe.hpp"

namespace cidrova::bench {

class HeadlessWindow {
public:
    explicit HeadlessWindow(CalcMode mode = CalcMode::Calculator) {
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

    // Scrolls the window called `name` to `fraction` of its height.
    void scroll_to(const char* name, float fraction) {
        for (int i = 0; i < 3; ++i) {
            if (ImGuiWindow* w = ImGui::FindWindowByName(name)) ImGui::SetScrollY(w, fraction * w->ScrollMax.y);
            frame();
        }
    }

    // Scrolls every window whose name starts with `prefix` (child windows
    // are named after their parent) to `fraction` of its height.
    void scroll_all_to(const char* prefix, float fraction) {
        for (int i = 0; i < 3; ++i) {
            for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
                if (std::string(w->Name).rfind(prefix, 0) == 0) ImGui::SetScrollY(w, fraction * w->ScrollMax.y);
            }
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

}  // namespace cidrova::bench
