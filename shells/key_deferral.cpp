// Key events held back across frames; see key_deferral.hpp.
#include "shells/key_deferral.hpp"

// Only the key and action codes: nothing here calls GLFW.
#include <GLFW/glfw3.h>

#include <utility>

namespace cidrova {

bool KeyDeferral::must_wait(const Event& e) const { return !e.is_char && e.action == GLFW_RELEASE && pressed_; }

void KeyDeferral::deliver(GLFWwindow* window, const Event& e) {
    if (e.is_char) {
        if (chars_) chars_(window, e.codepoint);
        return;
    }
    if (e.action == GLFW_PRESS) pressed_ = true;
    if (keys_) keys_(window, e.key, e.scancode, e.action, e.mods);
}

// Once one event waits, everything after it waits too, so the order holds.
void KeyDeferral::take(GLFWwindow* window, const Event& e) {
    if (!held_.empty() || must_wait(e)) {
        held_.push_back(e);
    } else {
        deliver(window, e);
    }
}

void KeyDeferral::key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    take(window, Event{false, key, scancode, action, mods, 0});
}

void KeyDeferral::character(GLFWwindow* window, unsigned int codepoint) {
    take(window, Event{true, 0, 0, 0, 0, codepoint});
}

bool KeyDeferral::frame_done(GLFWwindow* window) {
    pressed_ = false;
    if (held_.empty()) return false;
    const std::vector<Event> queue = std::exchange(held_, {});
    std::size_t i = 0;
    while (i < queue.size() && !must_wait(queue[i])) deliver(window, queue[i++]);
    held_.assign(queue.begin() + static_cast<std::ptrdiff_t>(i), queue.end());
    return true;
}

}  // namespace cidrova
