// The desktop program: Cidrova's entry point and GLFW window shell. Decodes
// the window icon, opens the GLFW window with OpenGL 3, runs ImGui's frame
// loop around CidrovaApp and writes the settings when the window closes.
#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app.hpp"
#include "fonts.hpp"
#include "shells/key_deferral.hpp"
#include "platform/keys.hpp"
#include "platform/platform.hpp"
#include "widgets/common.hpp"

// The application tests keys by these codes; they are GLFW's.
static_assert(cidrova::keys::DIGIT_0 == GLFW_KEY_0 && cidrova::keys::DIGIT_0 + 9 == GLFW_KEY_9);
static_assert(cidrova::keys::KEYPAD_0 == GLFW_KEY_KP_0 && cidrova::keys::KEYPAD_0 + 9 == GLFW_KEY_KP_9);
static_assert(cidrova::keys::Y == GLFW_KEY_Y && cidrova::keys::Z == GLFW_KEY_Z);
static_assert(cidrova::keys::N == GLFW_KEY_N && cidrova::keys::O == GLFW_KEY_O && cidrova::keys::S == GLFW_KEY_S);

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

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer counts a block as leaked when nothing in the memory still
// mapped at exit points to it. The OpenGL driver (Mesa's dri/*.so) is
// unloaded before that check, taking with it its pointers to what it keeps
// for the life of the process, so those blocks would read as leaks, without
// a library name to suppress them by. In the sanitizer build the driver
// stays loaded to the end.
void keep_gl_driver_loaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/dri/") != nullptr) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &drivers);
    // Outside the iteration, which holds the loader's lock.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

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

#ifndef CIDROVA_VERSION
#define CIDROVA_VERSION "unknown"
#endif

constexpr std::string_view HELP =
    "Usage: cidrova [FILE.csv | --help | --version]\n"
    "\n"
    "Opens Cidrova, the subnet calculator for IPv4 and IPv6 networks, in a window;\n"
    "with FILE.csv, an address plan, on the Plan page.\n"
    "\n"
    "Options:\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "The keyboard shortcuts, the settings file and the interface languages are\n"
    "described in cidrova(1); cidrova-cli(1) does the same calculations for\n"
    "scripts and pipes.\n";

// --help and --version answer without opening a window, so they work on a
// machine without a display; one argument that is no option is a plan to
// open (`file`), after `--` whatever it starts with; anything else is a
// usage error (status 2). Returns the exit status when the program should
// stop here.
std::optional<int> answer_command_line(int argc, char** argv, std::optional<std::filesystem::path>& file) {
    if (argc < 2) return std::nullopt;
    const std::string_view arg = argv[1];
    if (argc == 2 && !arg.empty() && arg[0] != '-') {
        file = std::filesystem::path(argv[1]);
        return std::nullopt;
    }
    if (argc == 3 && arg == "--") {
        file = std::filesystem::path(argv[2]);
        return std::nullopt;
    }
    std::string text;
    int status = 0;
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
        text = HELP;
    } else if (argc == 2 && arg == "--version") {
        text = "cidrova " CIDROVA_VERSION "\n";
    } else {
        const std::string_view bad = (arg == "--help" || arg == "-h" || arg == "--version") ? argv[2] : arg;
        text = "cidrova: unexpected argument '" + std::string(bad) + "'\nTry 'cidrova --help'.\n";
        status = 2;
    }
    std::FILE* out = status == 0 ? stdout : stderr;
    if ((std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) && status == 0) {
        std::fprintf(stderr, "cidrova: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

// Premultiplied blending for the palette's translucent fills.
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

void glfw_error(int code, const char* description) { std::fprintf(stderr, "cidrova: GLFW error %d: %s\n", code, description); }

// Key and character events reach ImGui through the deferral, so quick
// keystrokes and chords last at least one frame (see key_deferral.hpp).
KeyDeferral key_deferral;

// Every event the window receives is counted, so that the frame loop can
// tell a wait that ended for input from one that ended for the caret's timer.
// ImGui's callbacks are called on from ours.
unsigned long window_events = 0;
GLFWmousebuttonfun imgui_mouse_button = nullptr;
GLFWscrollfun imgui_scroll = nullptr;
GLFWcursorenterfun imgui_cursor_enter = nullptr;
GLFWwindowfocusfun imgui_window_focus = nullptr;
GLFWcursorposfun imgui_cursor_pos = nullptr;

void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    ++window_events;
    key_deferral.key(window, key, scancode, action, mods);
}

void char_callback(GLFWwindow* window, unsigned int codepoint) {
    ++window_events;
    key_deferral.character(window, codepoint);
}

void mouse_button_callback(GLFWwindow* window, int button, int action, int mods) {
    ++window_events;
    if (imgui_mouse_button) imgui_mouse_button(window, button, action, mods);
}

void scroll_callback(GLFWwindow* window, double x, double y) {
    ++window_events;
    if (imgui_scroll) imgui_scroll(window, x, y);
}

void cursor_enter_callback(GLFWwindow* window, int entered) {
    ++window_events;
    if (imgui_cursor_enter) imgui_cursor_enter(window, entered);
}

void window_focus_callback(GLFWwindow* window, int focused) {
    ++window_events;
    if (imgui_window_focus) imgui_window_focus(window, focused);
}

void cursor_pos_callback(GLFWwindow* window, double x, double y) {
    ++window_events;
    if (imgui_cursor_pos) imgui_cursor_pos(window, x, y);
}

// Files dropped on the window, for the frame loop to hand on.
std::vector<std::filesystem::path> dropped;
void drop_callback(GLFWwindow*, int count, const char** paths) {
    ++window_events;
    for (int i = 0; i < count; ++i) dropped.emplace_back(paths[i]);
}

// Exposed, resized, rescaled, minimised or restored: the screen must be drawn again.
void window_refresh_callback(GLFWwindow*) { ++window_events; }
void framebuffer_size_callback(GLFWwindow*, int, int) { ++window_events; }
void content_scale_callback(GLFWwindow*, float, float) { ++window_events; }
void iconify_callback(GLFWwindow*, int) { ++window_events; }

// Whether a key is held: ImGui repeats it (Backspace, the arrows) from
// frame to frame, whether or not the system sends repeat events.
bool any_key_down(const ImGuiIO& io) {
    return std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool down) { return down; });
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> file;
    if (const auto status = answer_command_line(argc, argv, file)) return *status;
    // The system's fonts are searched while the window opens.
    fonts_start_finding_faces();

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
#if defined(__SANITIZE_ADDRESS__)
    keep_gl_driver_loaded();
#endif
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is persisted through ImGui's own storage
    io.LogFilename = nullptr;
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    // ImGui's backend installed its callbacks; they now take the events
    // from the deferral.
    const GLFWkeyfun imgui_keys = glfwSetKeyCallback(window, key_callback);
    const GLFWcharfun imgui_chars = glfwSetCharCallback(window, char_callback);
    key_deferral.set_sinks(imgui_keys, imgui_chars);
    imgui_mouse_button = glfwSetMouseButtonCallback(window, mouse_button_callback);
    imgui_scroll = glfwSetScrollCallback(window, scroll_callback);
    imgui_cursor_enter = glfwSetCursorEnterCallback(window, cursor_enter_callback);
    imgui_window_focus = glfwSetWindowFocusCallback(window, window_focus_callback);
    imgui_cursor_pos = glfwSetCursorPosCallback(window, cursor_pos_callback);
    glfwSetWindowRefreshCallback(window, window_refresh_callback);
    glfwSetFramebufferSizeCallback(window, framebuffer_size_callback);
    glfwSetWindowContentScaleCallback(window, content_scale_callback);
    glfwSetWindowIconifyCallback(window, iconify_callback);
    glfwSetDropCallback(window, drop_callback);
    ImGui_ImplOpenGL3_Init("#version 130");
    premultiplied_blend_callback = premultiplied_blend;

    GlfwShell shell(window);
    const StartupEnvironment env{platform::preferred_locale(), platform::settings_path(), platform::cache_folder(),
                                 file};
    auto app = std::make_unique<CidrovaApp>(env, &shell);
    float content_scale = 1, unused = 1;
    glfwGetWindowContentScale(window, &content_scale, &unused);
    configure_fonts(io, app->lang, content_scale);
    configure_text_styles(io);

    const bool exit_after_first_frame = std::getenv("CIDROVA_BENCH_EXIT_AFTER_FIRST_FRAME") != nullptr;
    // Immediate-mode frames run for a few frames after each event (hover and
    // layout settle), while a mouse button or a key is held and while the
    // application asks for another frame. Otherwise the loop sleeps until
    // the next event; with a text field focused it wakes for one frame when
    // the caret shows or hides, with a plan it wakes for its autosave and
    // the look at its file, and with neither it draws nothing at all.
    int busy_frames = 3;
    std::string window_title = "Cidrova";
    while (!glfwWindowShouldClose(window)) {
        const unsigned long events_before = window_events;
        if (busy_frames > 0) {
            glfwPollEvents();
            --busy_frames;
        } else if (const auto wait = seconds_until_work(*app)) {
            // A little past the change, so that the frame sees the new phase.
            glfwWaitEventsTimeout(*wait + 0.01);
        } else {
            glfwWaitEvents();
        }
        if (window_events != events_before) busy_frames = std::max(busy_frames, 2);
        // A plan with unsaved changes holds the window open until the
        // Plan page's question is answered; a file dropped opens there.
        if (glfwWindowShouldClose(window) && !app->may_close()) glfwSetWindowShouldClose(window, GLFW_FALSE);
        if (!dropped.empty()) {
            app->open_file(dropped.front());
            dropped.clear();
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
        if (ImGui::IsAnyMouseDown() || any_key_down(io) || app->wants_next_frame) busy_frames = std::max(busy_frames, 2);
        if (key_deferral.frame_done(window)) busy_frames = std::max(busy_frames, 2);
        if (app->wants_close) glfwSetWindowShouldClose(window, GLFW_TRUE);
        if (std::string title = app->window_title(); title != window_title) {
            glfwSetWindowTitle(window, title.c_str());
            window_title = std::move(title);
        }

        int fw = 0, fh = 0;
        glfwGetFramebufferSize(window, &fw, &fh);
        glViewport(0, 0, fw, fh);
        glClearColor(0.12f, 0.12f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
        if (exit_after_first_frame) break;
    }

    // A start-up benchmark run must leave the user's settings as they were.
    if (!exit_after_first_frame) app->on_exit();
    app.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
