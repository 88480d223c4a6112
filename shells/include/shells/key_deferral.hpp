// The window shell's filter between GLFW's key and character events and
// ImGui's GLFW backend.
//
// ImGui 1.86 sees the keyboard as a state per frame (io.KeysDown, and
// io.KeyCtrl worked out from it): a key pressed and released between two
// frames is never seen pressed, and a key pressed while Control is released
// in the same batch is seen with Control already up. Events arrive in
// batches, one per poll of the event queue: typing tools send a chord's
// events a few milliseconds apart or all at once (and let go of Control
// before or after the key), and a slow frame gathers several keystrokes.
//
// The deferral hands the events on in their order, but once a key has been
// pressed since the last frame it stops before the next release (of that
// key, of Control or of any other key): that release and every event after
// it wait for the next frame, and so on. So every press is seen for a whole
// frame together with every key that was down when it was pressed, and
// typed characters keep their place among the keys.
#pragma once

#include <vector>

struct GLFWwindow;

namespace cidrova {

class KeyDeferral {
public:
    // Where events go on to: ImGui's GLFW backend callbacks in the window
    // program, the same steps on a headless context in the tests.
    using KeySink = void (*)(GLFWwindow*, int key, int scancode, int action, int mods);
    using CharSink = void (*)(GLFWwindow*, unsigned int codepoint);

    void set_sinks(KeySink keys, CharSink chars) {
        keys_ = keys;
        chars_ = chars;
    }

    // GLFW's key and character callbacks.
    void key(GLFWwindow* window, int key, int scancode, int action, int mods);
    void character(GLFWwindow* window, unsigned int codepoint);

    // Called after each frame: hands on what was held back, up to the next
    // stop. True when something was handed on or is still held, so the
    // loop must run another frame rather than wait for an event.
    bool frame_done(GLFWwindow* window);

private:
    struct Event {
        bool is_char;
        int key, scancode, action, mods;
        unsigned int codepoint;
    };
    bool must_wait(const Event& e) const;
    void deliver(GLFWwindow* window, const Event& e);
    void take(GLFWwindow* window, const Event& e);

    KeySink keys_ = nullptr;
    CharSink chars_ = nullptr;
    bool pressed_ = false;  // a key press was handed on since the last frame
    std::vector<Event> held_;
};

}  // namespace cidrova
