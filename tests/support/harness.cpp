// The headless harness.
#include "harness.hpp"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>  // windows by name, to scroll them
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "fonts.hpp"

namespace cidrova::testing {

namespace {

// What ImGui 1.86's GLFW backend does with a key event (its key callback
// needs a real window): the key's state, and the modifiers worked out from
// the states of their keys.
void backend_key(GLFWwindow*, int key, int, int action, int) {
    ImGuiIO& io = ImGui::GetIO();
    if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) return;
    if (action == GLFW_PRESS) io.KeysDown[key] = true;
    if (action == GLFW_RELEASE) io.KeysDown[key] = false;
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
}

void backend_char(GLFWwindow*, unsigned int c) { ImGui::GetIO().AddInputCharacter(c); }

}  // namespace

InputEvent press(int key) { return {key, GLFW_PRESS, 0}; }
InputEvent release(int key) { return {key, GLFW_RELEASE, 0}; }
InputEvent typed(unsigned int character) { return {0, 0, character}; }

Harness::Harness(StartupEnvironment env, ImVec2 size) : size_(size) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = size;
    io.DeltaTime = 1.0f / 60.0f;
    // ImGui 1.86 maps its named keys through io.KeyMap to the backend's
    // codes; the real program uses GLFW's, so the harness does too.
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
    probe::enabled = true;

    platform::set_dialog_hook([this](platform::DialogKind kind, std::span<const platform::FileFilter> filters,
                                     const std::string& proposed) -> std::optional<std::filesystem::path> {
        dialogs_opened.push_back(kind);
        dialog_filters.emplace_back(filters.begin(), filters.end());
        dialog_proposed_names.push_back(proposed);
        if (dialog_answers.empty()) return std::nullopt;
        auto answer = dialog_answers.front();
        dialog_answers.erase(dialog_answers.begin());
        return answer;
    });

    deferral_.set_sinks(backend_key, backend_char);

    app_ = std::make_unique<CidrovaApp>(env, &shell_);
    configure_fonts(io, app_->lang, 1.0f);
    configure_text_styles(io);
}

Harness::~Harness() {
    app_.reset();
    platform::set_dialog_hook(nullptr);
    ImGui::DestroyContext(context_);
}

namespace {

double thread_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

void Harness::frame() {
    const double start = timed_frames_ ? thread_seconds() : 0;
    ImGuiIO& io = ImGui::GetIO();
    fonts_rebuild_if_needed(io);
    io.DisplaySize = size_;
    ImGui::NewFrame();
    app_->ui();
    ImGui::Render();
    if (timed_frames_) last_frame_seconds_ = thread_seconds() - start;
    if (after_frame) after_frame();
}

void Harness::bare_frames() {
    probe::enabled = false;
    timed_frames_ = false;
    last_frame_seconds_ = 0;
}

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void Harness::resize(ImVec2 size) {
    size_ = size;
    frame();
}

bool Harness::has(const std::string& name) const { return probe::items().count(name) > 0; }

probe::ItemRect Harness::rect(const std::string& name) const {
    const auto it = probe::items().find(name);
    if (it == probe::items().end()) throw std::runtime_error("no item named '" + name + "' in the last frame");
    return it->second;
}

ImVec2 Harness::centre_of(const std::string& name) {
    const bool probing = probe::enabled;
    probe::enabled = true;
    frame();
    probe::enabled = probing;
    return rect(name).centre();
}

void Harness::move_mouse(ImVec2 pos) {
    ImGui::GetIO().MousePos = pos;
    frame();
}

void Harness::click(ImVec2 pos, int button) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pos;
    frame();
    io.MouseDown[button] = true;
    frame();
    io.MouseDown[button] = false;
    frame();
    frame();
}

void Harness::double_click(ImVec2 pos) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pos;
    frame();
    for (int i = 0; i < 2; ++i) {
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    frame();
}

void Harness::type(const std::string& text) {
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    frame();
    frame();
}

void Harness::key(int glfw_key, bool ctrl) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[glfw_key] = true;
    frame();
    io.KeysDown[glfw_key] = false;
    io.KeyCtrl = false;
    frame();
}

void Harness::events(const std::vector<InputEvent>& batch) {
    for (const InputEvent& e : batch) {
        if (e.character != 0) {
            deferral_.character(nullptr, e.character);
        } else {
            deferral_.key(nullptr, e.key, 0, e.action, 0);
        }
    }
    frame();
    while (deferral_.frame_done(nullptr)) frame();
}

void Harness::type_into(const std::string& name, const std::string& text) {
    click(name);
    key(GLFW_KEY_A, true);  // select all
    key(GLFW_KEY_DELETE);
    if (!text.empty()) type(text);
}

void Harness::scroll(float wheel_y) {
    ImGui::GetIO().MouseWheel = wheel_y;
    frame();
    frame();
}

void Harness::scroll_to(const std::string& name, float fraction) {
    for (int i = 0; i < 3; ++i) {
        if (ImGuiWindow* w = ImGui::FindWindowByName(name.c_str())) ImGui::SetScrollY(w, fraction * w->ScrollMax.y);
        frame();
    }
}

void Harness::scroll_all_to(const std::string& prefix, float fraction) {
    for (int i = 0; i < 3; ++i) {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (std::string_view(w->Name).starts_with(prefix)) ImGui::SetScrollY(w, fraction * w->ScrollMax.y);
        }
        frame();
    }
}

Harness::Timing Harness::timed_click(ImVec2 pos) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pos;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    Timing t;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    do {
        frame();
        const auto now = Clock::now();
        t.longest_frame = std::max(t.longest_frame, std::chrono::duration<double>(now - last).count());
        last = now;
    } while (app_->wants_next_frame);
    frame();
    const auto end = Clock::now();
    t.longest_frame = std::max(t.longest_frame, std::chrono::duration<double>(end - last).count());
    t.until_done = std::chrono::duration<double>(end - start).count();
    return t;
}

std::string Harness::clipboard() const {
    const char* text = ImGui::GetClipboardText();
    return text ? text : "";
}

std::string Harness::drawn_text() const {
    // ImGui keeps no text after drawing; the views' text helpers record
    // each text they draw while probing is on.
    std::string out;
    for (const auto& [name, rect] : probe::items()) {
        if (name.rfind("text:", 0) == 0) out += name.substr(5) + "\n";
    }
    return out;
}

}  // namespace cidrova::testing
