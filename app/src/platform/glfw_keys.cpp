// The key deferral of glfw_keys.hpp.
#include "platform/glfw_keys.hpp"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace cidrova {

namespace {

// Sits between GLFW and the key callback that was installed before it, passing events on at once
// except a release whose press arrived in the same frame. Such releases wait in the one shared
// key_deferral until release_held_keys replays them after the frame.
struct KeyDeferral {
    GLFWkeyfun imgui_callback = nullptr;
    std::vector<int> pressed_this_frame;
    std::vector<std::pair<int, int>> held_releases;  // key, scancode
    int mods = 0;
};
KeyDeferral key_deferral;

void key_callback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    KeyDeferral& d = key_deferral;
    if (action == GLFW_PRESS) d.pressed_this_frame.push_back(key);
    if (action == GLFW_RELEASE &&
        std::find(d.pressed_this_frame.begin(), d.pressed_this_frame.end(), key) != d.pressed_this_frame.end()) {
        d.held_releases.emplace_back(key, scancode);
        d.mods = mods;
        return;
    }
    if (d.imgui_callback) d.imgui_callback(window, key, scancode, action, mods);
}

}  // namespace

// Install once: a second call would store key_callback as its own successor, and it would call
// itself without end.
void install_key_deferral(GLFWwindow* window) { key_deferral.imgui_callback = glfwSetKeyCallback(window, key_callback); }

bool release_held_keys(GLFWwindow* window) {
    KeyDeferral& d = key_deferral;
    // Cleared even when nothing is held, or a later frame's release would still count as a quick
    // one.
    d.pressed_this_frame.clear();
    if (d.held_releases.empty()) return false;
    const auto releases = std::move(d.held_releases);
    d.held_releases.clear();
    for (const auto& [key, scancode] : releases) {
        if (d.imgui_callback) d.imgui_callback(window, key, scancode, GLFW_RELEASE, d.mods);
    }
    return true;
}

}  // namespace cidrova
