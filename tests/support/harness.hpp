// A headless harness around the real CidrovaApp: an ImGui context with the
// real fonts and no window, driven through ImGuiIO like a user would drive
// it (mouse, keys, typed characters), several frames per action. The tests
// read what it drew through the probes; the benchmarks time its frames,
// which are all the CPU work of the program's frame but the GPU upload.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "shells/key_deferral.hpp"
#include "platform/platform.hpp"
#include "probe.hpp"

namespace cidrova::testing {

// One event of a batch GLFW delivers between two frames: a key (a GLFW key
// code) pressed or released, or a typed character.
struct InputEvent {
    int key = 0;
    int action = 0;  // GLFW_PRESS or GLFW_RELEASE
    unsigned int character = 0;
};
InputEvent press(int key);
InputEvent release(int key);
InputEvent typed(unsigned int character);

struct RecordingShell : WindowShell {
    std::vector<ImVec2> requests;
    void request_inner_size(float w, float h) override { requests.push_back(ImVec2(w, h)); }
};

class Harness {
public:
    explicit Harness(StartupEnvironment env = {}, ImVec2 size = ImVec2(800, 600));
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    CidrovaApp& app() { return *app_; }
    const CidrovaApp& app() const { return *app_; }
    RecordingShell& shell() { return shell_; }

    // One frame: NewFrame, the application's frame, Render.
    void frame();
    void frames(int n);
    // The window's inner size in points (what a resize would change).
    void resize(ImVec2 size);
    // The same without a frame: the next frame has the new size.
    void set_size(ImVec2 size) { size_ = size; }
    ImVec2 size() const { return size_; }

    // Called after every frame (the monkey test checks its invariants there).
    std::function<void()> after_frame;
    // The processor time the last frame took, font rebuild included, in
    // seconds of this thread's time (so other processes on the machine do
    // not count).
    double last_frame_seconds() const { return last_frame_seconds_; }

    // Frames as a benchmark measures them from now on: without the probes'
    // rectangles and without reading the processor clock around each frame
    // (a system call of about a microsecond here), so that a frame costs
    // what the program's frame costs; last_frame_seconds stays 0.
    void bare_frames();

    // Rectangles recorded by name in the last frame.
    bool has(const std::string& name) const;
    probe::ItemRect rect(const std::string& name) const;
    // The centre of a named item, from a frame of its own with the probes
    // on (bare frames included).
    ImVec2 centre_of(const std::string& name);

    void move_mouse(ImVec2 pos);
    // Press and release a mouse button at `pos` (0 primary, 1 secondary).
    void click(ImVec2 pos, int button = 0);
    void click(const std::string& name, int button = 0) { click(rect(name).centre(), button); }
    void double_click(ImVec2 pos);
    void right_click(const std::string& name) { click(rect(name).centre(), 1); }
    // Clicks into a text field, selects all, and types `text` (replacing it).
    void type_into(const std::string& name, const std::string& text);
    void type(const std::string& text);
    // A key (a GLFW key code) pressed and released, with Control if asked.
    void key(int glfw_key, bool ctrl = false);
    // One batch of events as the window's event poll delivers it, passed
    // through the window's KeyDeferral; then frames run as the window's
    // loop runs them, until nothing is held back.
    void events(const std::vector<InputEvent>& batch);
    // Scrolls the window under the pointer.
    void scroll(float wheel_y);
    // Scrolls the window called `name` to `fraction` of its height, or
    // every window whose name starts with `prefix` (child windows are named
    // after their parent), over three frames.
    void scroll_to(const std::string& name, float fraction);
    void scroll_all_to(const std::string& prefix, float fraction);

    // A primary click at `pos`, then frames until the page has no work left
    // (wants_next_frame), then the frame that draws the finished page: the
    // longest frame from the release on (the longest the window does not
    // answer) and the time until the result is on screen, in seconds.
    struct Timing {
        double longest_frame = 0;
        double until_done = 0;
    };
    Timing timed_click(ImVec2 pos);

    // The text ImGui put on the clipboard.
    std::string clipboard() const;
    // Every text drawn in the last frame, joined by "\n", to check what
    // the user sees.
    std::string drawn_text() const;
    bool shows(const std::string& text) const { return drawn_text().find(text) != std::string::npos; }

    // Answers to the next file dialogs (nothing: cancel).
    std::vector<std::optional<std::filesystem::path>> dialog_answers;
    std::vector<platform::DialogKind> dialogs_opened;
    std::vector<std::vector<platform::FileFilter>> dialog_filters;
    std::vector<std::string> dialog_proposed_names;

private:
    RecordingShell shell_;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<CidrovaApp> app_;
    ImVec2 size_;
    KeyDeferral deferral_;
    bool timed_frames_ = true;
    double last_frame_seconds_ = 0;
};

}  // namespace cidrova::testing
