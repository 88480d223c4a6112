// The browser program: Cidrova's entry point and window shell on the page's
// canvas (beside desktop.cpp, the desktop's), WebGL 2 through emscripten's
// GLFW, ImGui's frame loop driven by the browser's animation frames around
// the same CidrovaApp as on the desktop. Its services are web.cpp's; the
// page around it is web/. A plan in the page's address opens as a file
// dropped on the desktop's window does; the tab's title and the question
// before it closes follow the plan.
//
// Sizes: the interface works in points, which here are CSS pixels. The
// canvas fills the browser window (never less than the desktop window's
// minimum of 720 × 400, web/shell.html) and has device pixels behind it, so
// GLFW's window is the canvas in device pixels and ImGui's display is that
// divided by the device pixel ratio; the font atlas is built at the ratio,
// so text stays sharp on high-density screens and after zooming.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8, for the glyph check

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "app.hpp"
#include "fonts.hpp"
#include "io/settings.hpp"
#include "model/plan_link.hpp"
#include "model/plan_page.hpp"
#include "shells/key_deferral.hpp"
#include "platform/keys.hpp"
#include "platform/platform.hpp"
#include "probe.hpp"
#include "platform/web.hpp"
#include "widgets/common.hpp"

// The application tests keys by these codes; emscripten's GLFW has GLFW's.
static_assert(cidrova::keys::DIGIT_0 == GLFW_KEY_0 && cidrova::keys::DIGIT_0 + 9 == GLFW_KEY_9);
static_assert(cidrova::keys::KEYPAD_0 == GLFW_KEY_KP_0 && cidrova::keys::KEYPAD_0 + 9 == GLFW_KEY_KP_9);
static_assert(cidrova::keys::Y == GLFW_KEY_Y && cidrova::keys::Z == GLFW_KEY_Z);
static_assert(cidrova::keys::N == GLFW_KEY_N && cidrova::keys::O == GLFW_KEY_O && cidrova::keys::S == GLFW_KEY_S);

namespace {

using namespace cidrova;
namespace web = cidrova::platform::web;

// The browser window's size is the user's, and a page cannot change it: the
// canvas fills the window, and content taller than it scrolls inside, as in
// a desktop window the user made smaller than its content.
struct PageShell final : WindowShell {
    void request_inner_size(float, float) override {}
};

// Key and character events reach ImGui through the deferral, as on the
// desktop (see key_deferral.hpp).
KeyDeferral key_deferral;

void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    key_deferral.key(window, key, scancode, action, mods);
}

void char_callback(GLFWwindow* window, unsigned int codepoint) { key_deferral.character(window, codepoint); }

// Premultiplied blending for the palette's translucent fills.
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

const char* css_cursor(ImGuiMouseCursor cursor) {
    switch (cursor) {
        case ImGuiMouseCursor_None: return "none";
        case ImGuiMouseCursor_TextInput: return "text";
        case ImGuiMouseCursor_ResizeAll: return "move";
        case ImGuiMouseCursor_ResizeNS: return "ns-resize";
        case ImGuiMouseCursor_ResizeEW: return "ew-resize";
        case ImGuiMouseCursor_ResizeNESW: return "nesw-resize";
        case ImGuiMouseCursor_ResizeNWSE: return "nwse-resize";
        case ImGuiMouseCursor_Hand: return "pointer";
        case ImGuiMouseCursor_NotAllowed: return "not-allowed";
        default: return "default";
    }
}

// Everything the loop keeps between animation frames; lives as long as the
// page.
struct Tab {
    GLFWwindow* window = nullptr;
    PageShell shell;
    std::unique_ptr<CidrovaApp> app;
    int width = 0, height = 0;  // the canvas in device pixels
    float pixel_ratio = 1;      // the font atlas was built for this
    Lang page_lang = Lang::En;  // the language the page and its fonts are set up for
    std::string stored_settings;
    ImGuiMouseCursor cursor = ImGuiMouseCursor_Arrow;
    // Frames run while something happens and for a few frames after it
    // (hover and layout settle), and every 0.4 s otherwise for the text
    // caret, as on the desktop; an idle page costs next to nothing.
    int busy_frames = 3;
    double last_frame_ms = 0;
    bool drawn = false;
};
Tab* page = nullptr;

void set_page_language(Tab& pg) {
    pg.page_lang = pg.app->lang;
    const std::string code(lang_code(pg.page_lang));
    const Strings& s = strings_for(pg.page_lang);
    web::set_page_language(code.c_str(), s.button_export, s.plan_save);
    web::request_language_font(code.c_str());
}

void keep_settings(Tab& pg) {
    const CidrovaApp& a = *pg.app;
    std::string text = a.settings_text();
    if (text == pg.stored_settings) return;
    // A page can be closed at any moment without a word: the choices are
    // stored when they change, not when the page goes.
    web::store_settings(text);
    pg.stored_settings = std::move(text);
}

// Returns true when the canvas or the fonts changed, which needs a frame.
bool follow_canvas_and_fonts(Tab& pg) {
    ImGuiIO& io = ImGui::GetIO();
    bool changed = false;
    const web::CanvasMetrics m = web::canvas_metrics();
    const int w = std::max(1, static_cast<int>(std::lround(m.css_width * m.pixel_ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(m.css_height * m.pixel_ratio)));
    if (w != pg.width || h != pg.height) {
        glfwSetWindowSize(pg.window, w, h);
        pg.width = w;
        pg.height = h;
        changed = true;
    }
    bool fonts_changed = false;
    if (static_cast<float>(m.pixel_ratio) != pg.pixel_ratio) {
        pg.pixel_ratio = static_cast<float>(m.pixel_ratio);
        configure_fonts(io, pg.app->lang, pg.pixel_ratio);
        fonts_changed = true;
    }
    if (pg.app->lang != pg.page_lang) set_page_language(pg);
    if (web::font_arrived()) fonts_find_faces_again();
    fonts_changed = fonts_rebuild_if_needed(io) || fonts_changed;
    if (fonts_changed) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    return changed || fonts_changed;
}

// A plan in a link opens as a file dropped on the desktop's window does
// (after the question, when the plan open has unsaved changes).
void open_link(CidrovaApp& app) {
    const auto link = web::take_opened_link();
    if (!link) return;
    if (link->damaged) {
        plan_link::link_unreadable(app.plan, link->file.filename().string(), strings_for(app.lang));
        app.calc_mode = CalcMode::Plan;
        return;
    }
    app.open_file(link->file);
}

void frame() {
    Tab& pg = *page;
    ImGuiIO& io = ImGui::GetIO();
    const bool changed = follow_canvas_and_fonts(pg);
    if (web::had_input() || changed) pg.busy_frames = std::max(pg.busy_frames, 3);
    const double now = emscripten_get_now();
    if (pg.busy_frames == 0 && now - pg.last_frame_ms < 400) return;
    if (pg.busy_frames > 0) --pg.busy_frames;
    pg.last_frame_ms = now;

    web::begin_frame();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    // GLFW works in device pixels, ImGui in points.
    const float s = pg.pixel_ratio;
    io.DisplaySize = ImVec2(static_cast<float>(pg.width) / s, static_cast<float>(pg.height) / s);
    io.DisplayFramebufferScale = ImVec2(s, s);
    if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x / s, io.MousePos.y / s);
    ImGui::NewFrame();
    open_link(*pg.app);
    pg.app->ui();
    ImGui::Render();
    if (ImGui::IsAnyMouseDown() || pg.app->wants_next_frame) pg.busy_frames = std::max(pg.busy_frames, 2);
    if (key_deferral.frame_done(pg.window)) pg.busy_frames = std::max(pg.busy_frames, 2);
    if (const ImGuiMouseCursor cursor = ImGui::GetMouseCursor(); cursor != pg.cursor) {
        pg.cursor = cursor;
        web::set_cursor(css_cursor(cursor));
    }

    glViewport(0, 0, pg.width, pg.height);
    glClearColor(0.12f, 0.12f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    web::end_frame();
    keep_settings(pg);
    // The tab's name is the window's title; the browser asks before a tab
    // with unsaved work closes.
    web::set_title(pg.app->window_title());
    web::set_unsaved(plan_page::unsaved(pg.app->plan));
    if (!pg.drawn) {
        pg.drawn = true;
        web::first_frame_drawn();
    }
}

void set_clipboard(void*, const char* text) { web::set_clipboard_text(text); }
const char* get_clipboard(void*) { return web::clipboard_text(); }

}  // namespace

// For the browser tests: how many characters of the current language's
// interface texts the body font has no glyph for (0 once the language's font
// has arrived).
extern "C" EMSCRIPTEN_KEEPALIVE int cidrova_missing_glyphs() {
    if (!page) return -1;
    const ImFont* f = prop(13);
    const Strings& str = strings_for(page->app->lang);
    int missing = 0;
    for (const StringKey& key : STRING_KEYS) {
        const std::string shown = display_text(str.*key.field);
        for (const char* at = shown.c_str(); *at;) {
            unsigned int c = 0;
            at += ImTextCharFromUtf8(&c, at, nullptr);
            if (c >= 0x20 && !f->FindGlyphNoFallback(static_cast<ImWchar>(c))) ++missing;
        }
    }
    return missing;
}

// The page is going (hidden, closed, reloaded; web/page.js): unsaved
// changes are autosaved now rather than when the autosave's interval is up,
// and stored with the page's kept files. A hidden page draws no frames, and
// a closed one none ever again.
extern "C" EMSCRIPTEN_KEEPALIVE void cidrova_keep_now() {
    if (!page) return;
    web::keep_now([] {
        plan_page::autosave_now(page->app->plan, ImGui::GetTime());
    });
}

// For the browser tests: the named item rectangles of the views (probe.hpp),
// recorded only after a test turns them on, so tests click what a user
// would click. A rectangle is "x0 y0 x1 y1" in CSS pixels, or empty.
extern "C" EMSCRIPTEN_KEEPALIVE void cidrova_probe(int on) { probe::enabled = on != 0; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* cidrova_probe_rect(const char* name) {
    static std::string out;
    out.clear();
    const auto& items = probe::items();
    if (const auto it = items.find(std::string_view(name)); it != items.end()) {
        const auto& r = it->second;
        for (const float v : {r.min.x, r.min.y, r.max.x, r.max.y}) {
            out += std::to_string(v);
            out += ' ';
        }
    }
    return out.c_str();
}

// For the browser tests: the first recorded name that starts with `prefix`
// ("text:Cannot open"), or empty; for texts whose end a test cannot know.
extern "C" EMSCRIPTEN_KEEPALIVE const char* cidrova_probe_find(const char* prefix) {
    static std::string out;
    out.clear();
    for (const auto& [name, rect] : probe::items()) {
        if (std::string_view(name).starts_with(prefix)) {
            out = name;
            break;
        }
    }
    return out.c_str();
}

int main() {
    // emscripten starts processes with a umask of 0777, so files written
    // atomically (a temporary file, chmod, rename) would end up unreadable;
    // the usual mask of a desktop session instead.
    ::umask(022);
    std::set_new_handler(web::out_of_memory);
    if (!glfwInit()) {
        web::show_failure("Cidrova could not start: its window library (GLFW) did not start.");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    const web::CanvasMetrics m = web::canvas_metrics();
    const int w = std::max(1, static_cast<int>(std::lround(m.css_width * m.pixel_ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(m.css_height * m.pixel_ratio)));
    GLFWwindow* window = glfwCreateWindow(w, h, "Cidrova", nullptr, nullptr);
    if (!window) {
        web::show_failure("Cidrova could not start: this browser offers no WebGL 2, which Cidrova draws with.");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is persisted through ImGui's own storage
    io.LogFilename = nullptr;
    // Command+A, C, V, X, Z and Command with the arrows in text fields, and
    // Option to move by words, as Mac programs have them.
    io.ConfigMacOSXBehaviors = web::mac_keyboard();
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    // ImGui's backend installed its callbacks; they now take the events
    // from the deferral.
    const GLFWkeyfun imgui_keys = glfwSetKeyCallback(window, key_callback);
    const GLFWcharfun imgui_chars = glfwSetCharCallback(window, char_callback);
    key_deferral.set_sinks(imgui_keys, imgui_chars);
    ImGui_ImplOpenGL3_Init("#version 300 es");
    io.SetClipboardTextFn = set_clipboard;
    io.GetClipboardTextFn = get_clipboard;
    io.ClipboardUserData = nullptr;
    premultiplied_blend_callback = premultiplied_blend;

    page = new Tab;  // lives as long as the page; the browser has no exit
    page->window = window;
    page->width = w;
    page->height = h;
    page->pixel_ratio = static_cast<float>(m.pixel_ratio);
    // The autosaves of plans go to the folder the page keeps in the
    // browser's storage, so that a tab closed or crashed with unsaved
    // changes offers them back when the page opens again.
    const StartupEnvironment env{platform::preferred_locale(), platform::settings_path(), web::kept_folder()};
    page->app = std::make_unique<CidrovaApp>(env, &page->shell);
    page->stored_settings = page->app->settings_text();
    configure_fonts(io, page->app->lang, page->pixel_ratio);
    configure_text_styles(io);
    set_page_language(*page);
    web::claim_shortcut_digits(shortcut_digits());

    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
