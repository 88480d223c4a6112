// What the browser shell (web_shell.cpp) needs from the page beyond the
// platform layer every build has (platform.hpp). The page's side of each
// call is web/page.js.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cidrova::platform::web {

// Dialog answers that arrived since the last frame become available to
// take_late_answer during this one.
void begin_frame();
// Answers nobody took are dropped, files read for them deleted, and files
// written in answer to a save dialog handed to the browser as downloads.
// Documents the program wrote during the frame go back to the user's file
// (or become downloads where the browser cannot write files), and the
// files it wrote or removed in kept_folder() are kept or dropped in the
// browser's storage.
void end_frame();
// The same for files written outside a frame, by `write`: the page is
// going (hidden, closed, reloaded), and what it keeps must be stored now.
void keep_now(const std::function<void()>& write);

// A folder whose files the page keeps in the browser's storage (IndexedDB)
// across reloads, tabs closed and crashes: at start-up it holds what such a
// tab left, and what the program writes or removes there is stored or
// dropped at the end of the frame. Files of another tab still open stay
// that tab's. Nothing where the browser gives the page no storage.
std::optional<std::filesystem::path> kept_folder();

// A plan the page was opened with, in its address (#plan=…), or whose link
// was then opened in the tab: its file, or, when the link holds no plan
// (cut short, damaged), `damaged` and the name the link gave it. Available
// for the frame after it arrived.
struct OpenedLink {
    std::filesystem::path file;
    bool damaged = false;
};
std::optional<OpenedLink> take_opened_link();

// Whether the program holds work that closing the page would lose: the
// browser then asks before the tab closes or reloads.
void set_unsaved(bool unsaved);
// The page's title (the tab's name).
void set_title(const std::string& title);

// Keeps the settings text in the browser's storage, under the name of the
// settings file.
void store_settings(std::string_view text);

// The page's language and the labels of the save dialog's button (for an
// export, for a document).
void set_page_language(const char* code, const char* export_label, const char* save_label);

// The digits the program takes with Control ("1234567"): the page keeps
// them from the browser, which would switch tabs with them.
void claim_shortcut_digits(std::string_view digits);

// Asks for the font of a language's own script (Thai, Japanese, Korean,
// Chinese); nothing for the others, and nothing when it is already there or
// on its way.
void request_language_font(const char* code);
// Whether a requested font arrived since the last call.
bool font_arrived();

// Whether the user did anything (keys, pointer, wheel, resizing, paste)
// since the last call.
bool had_input();

// The canvas's size in CSS pixels and the device pixel ratio.
struct CanvasMetrics {
    double css_width = 0;
    double css_height = 0;
    double pixel_ratio = 1;
};
CanvasMetrics canvas_metrics();

// The clipboard: text put there by the program, or pasted into the page.
void set_clipboard_text(const char* text);
const char* clipboard_text();

// The browser runs on a Mac: text editing takes Command there.
bool mac_keyboard();

// The CSS cursor over the canvas ("default", "text", …).
void set_cursor(const char* css_cursor);

// Memory ran out: stops the program as emscripten does when the heap
// cannot grow, so that the page says so (web/page.js). The program's
// new-handler: an allocation of 2 GiB or more fails in malloc before the
// heap reaches its limit, and would otherwise stop the page without a word.
[[noreturn]] void out_of_memory();

// The first frame is on screen: the loading indicator goes.
void first_frame_drawn();
// Start-up failed: the loading indicator says so.
void show_failure(const char* message);

}  // namespace cidrova::platform::web
