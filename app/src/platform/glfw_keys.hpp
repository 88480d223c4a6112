// Keys between GLFW and ImGui's GLFW backend, shared by the desktop and the
// browser loops.
//
// ImGui 1.86 sees keys as a state per frame (io.KeysDown): a key pressed and
// released between two frames (a quick Return or Backspace while a frame is
// slow, or typed by a tool) would never be seen pressed. Releases of keys
// pressed since the last frame are therefore held back until that frame has
// run, so every press lasts at least one frame.
#pragma once

struct GLFWwindow;

namespace cidrova {

// Puts the deferral in front of the key callback ImGui's backend installed;
// call after ImGui_ImplGlfw_InitForOpenGL.
void install_key_deferral(GLFWwindow* window);

// Called after each frame: the held releases reach ImGui for the next one.
// Returns true when there were any (the loop should run another frame).
bool release_held_keys(GLFWwindow* window);

}  // namespace cidrova
