// The key codes the application tests for its shortcuts. Debian's ImGui 1.86
// reports keys by the window shell's own codes (the old io.KeysDown[] API),
// and the desktop shell is GLFW's: these are GLFW's values, written out so
// that the application needs no window-library header. The shells
// (shells/desktop.cpp, shells/browser.cpp) check them against GLFW's.
#pragma once

namespace cidrova::keys {

inline constexpr int DIGIT_0 = 48;   // the digits of the main row follow in order
inline constexpr int KEYPAD_0 = 320; // the keypad's digits follow in order
inline constexpr int N = 78;
inline constexpr int O = 79;
inline constexpr int S = 83;
inline constexpr int Y = 89;
inline constexpr int Z = 90;

}  // namespace cidrova::keys
