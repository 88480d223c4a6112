// Cidrova's entry point: decodes the window icon, opens the GLFW window with
// OpenGL 3, runs ImGui's frame loop around CidrovaApp and writes the
// settings when the window closes.
#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app.hpp"
#include "fonts.hpp"
#include "platform/glfw_keys.hpp"
#include "platform/platform.hpp"
#include "widgets/common.hpp"

namespace cidrova {
extern const unsigned char ICON_PNG[];
extern const std::size_t ICON_PNG_SIZE;
}  // namespace cidrova

namespace {

using namespace cidrova;

constexpr int INNER_WIDTH = 800;
constexpr int INNER_HEIGHT = 600;
constexpr int MIN_WIDTH = 720;
constexpr int MIN_HEIGHT = 400;

// Window coordinates are points on macOS and pixels on X11 and Wayland; the
// interface works in points everywhere, so on the latter the window's content
// scale converts between the two.
float points_to_window(GLFWwindow* window) {
    float sx = 1, sy = 1;
    glfwGetWindowContentScale(window, &sx, &sy);
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &fw, &fh);
    const float framebuffer_ratio = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
    const float s = sx / framebuffer_ratio;
    return s > 0.25f ? s : 1.0f;
}

class GlfwShell final : public WindowShell {
public:
    explicit GlfwShell(GLFWwindow* window) : window_(window) {}
    void request_inner_size(float width, float height) override {
        const float s = points_to_window(window_);
        glfwSetWindowSize(window_, static_cast<int>(std::lround(width * s)), static_cast<int>(std::lround(height * s)));
    }

private:
    GLFWwindow* window_;
};

// Premultiplied blending for the palette's translucent fills.
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

void glfw_error(int code, const char* description) { std::fprintf(stderr, "cidrova: GLFW error %d: %s\n", code, description); }

}  // namespace

int main() {
    int icon_w = 0, icon_h = 0, icon_channels = 0;
    stbi_uc* icon = stbi_load_from_memory(ICON_PNG, static_cast<int>(ICON_PNG_SIZE), &icon_w, &icon_h,
                                          &icon_channels, 4);
    if (!icon) {
        std::fprintf(stderr, "failed to load icon\n");
        return 1;
    }

    glfwSetErrorCallback(glfw_error);
    if (!glfwInit()) {
        stbi_image_free(icon);
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "brenmoor-cidrova");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "brenmoor-cidrova");
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(INNER_WIDTH, INNER_HEIGHT, "Cidrova", nullptr, nullptr);
    if (!window) {
        stbi_image_free(icon);
        glfwTerminate();
        return 1;
    }
    const GLFWimage image{icon_w, icon_h, icon};
    glfwSetWindowIcon(window, 1, &image);
    stbi_image_free(icon);

    float scale = points_to_window(window);
    glfwSetWindowSizeLimits(window, static_cast<int>(MIN_WIDTH * scale), static_cast<int>(MIN_HEIGHT * scale),
                            GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is persisted through ImGui's own storage
    io.LogFilename = nullptr;
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    install_key_deferral(window);
    ImGui_ImplOpenGL3_Init("#version 130");
    premultiplied_blend_callback = premultiplied_blend;

    GlfwShell shell(window);
    const StartupEnvironment env{platform::preferred_locale(), platform::settings_path()};
    auto app = std::make_unique<CidrovaApp>(env, &shell);
    float content_scale = 1, unused = 1;
    glfwGetWindowContentScale(window, &content_scale, &unused);
    configure_fonts(io, app->lang, content_scale);
    configure_text_styles(io);

    const bool exit_after_first_frame = std::getenv("CIDROVA_BENCH_EXIT_AFTER_FIRST_FRAME") != nullptr;
    // Immediate-mode frames run for a few frames after each event (hover and
    // layout settle), while a mouse button is held and while the application
    // asks for another frame; otherwise the loop sleeps until the next event,
    // waking often enough for the text caret to blink (0.8 s on, 0.4 s off).
    int busy_frames = 3;
    while (!glfwWindowShouldClose(window)) {
        if (busy_frames > 0) {
            glfwPollEvents();
            --busy_frames;
        } else {
            glfwWaitEventsTimeout(0.4);
            busy_frames = 2;
        }

        if (fonts_rebuild_if_needed(io)) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        // Work in points: ImGui's display size and mouse position are divided
        // by the scale, and the framebuffer scale carries the rest.
        scale = points_to_window(window);
        if (scale != 1.0f) {
            int fw = 0, fh = 0;
            glfwGetFramebufferSize(window, &fw, &fh);
            io.DisplaySize = ImVec2(io.DisplaySize.x / scale, io.DisplaySize.y / scale);
            if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0)
                io.DisplayFramebufferScale = ImVec2(static_cast<float>(fw) / io.DisplaySize.x,
                                                    static_cast<float>(fh) / io.DisplaySize.y);
            if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x / scale, io.MousePos.y / scale);
        }
        ImGui::NewFrame();
        app->ui();
        ImGui::Render();
        if (ImGui::IsAnyMouseDown() || app->wants_next_frame) busy_frames = std::max(busy_frames, 2);
        if (release_held_keys(window)) busy_frames = std::max(busy_frames, 2);

        int fw = 0, fh = 0;
        glfwGetFramebufferSize(window, &fw, &fh);
        glViewport(0, 0, fw, fh);
        glClearColor(0.12f, 0.12f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
        if (exit_after_first_frame) break;
    }

    app->on_exit();
    app.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
