// The small layer between the application and the operating system: file
// dialogs, the preferred locale, the settings location and system fonts.
// One source file per platform (linux.cpp, web.cpp for the browser; a macOS
// build adds macos.mm).
// Nothing here draws with ImGui.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cidrova::platform {

// A named file-type filter of a file dialog: "Text files" with {"txt", "csv"};
// an empty extension list means every file.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

enum class DialogKind { Open, Save };

// Native, modal dialogs; nothing when cancelled. The open dialog sets no
// title, folder or name; the save dialog proposes `proposed_name`.
// `requester` names the control that asked, for take_late_answer.
std::optional<std::filesystem::path> open_file_dialog(std::span<const FileFilter> filters,
                                                      std::string_view requester = {});
std::optional<std::filesystem::path> save_file_dialog(std::span<const FileFilter> filters,
                                                      const std::string& proposed_name,
                                                      std::string_view requester = {});

// A browser cannot hold the program while the user picks a file: there the
// dialogs above answer nothing at once, and the path of the file chosen
// (opened, or to be written and then handed over as a download) arrives on
// a later frame for the control that asked. It is there for that one frame
// only. Desktop dialogs answer at once, so on the desktop this is always
// empty.
std::optional<std::filesystem::path> take_late_answer(std::string_view requester);
// Whether dialogs answer late here (a dialog that answered nothing at once
// may still answer; one cancelled there says nothing at all).
bool answers_late();

// Tests replace the native dialogs with a function that answers them.
using DialogHook = std::function<std::optional<std::filesystem::path>(
    DialogKind kind, std::span<const FileFilter> filters, const std::string& proposed_name)>;
void set_dialog_hook(DialogHook hook);

// The user's preferred locale, e.g. "de_DE.UTF-8"; nothing when the system
// does not say.
std::optional<std::string> preferred_locale();

// Where cidrova.ini lives; nothing when there is no home folder.
std::optional<std::filesystem::path> settings_path();

// The folder for files the program can always make again (the font atlas);
// nothing when there is none.
std::optional<std::filesystem::path> cache_folder();

// A font face in a file (face index for collections).
struct FontFace {
    std::filesystem::path file;
    int index = 0;
};

// Roles the interface needs a face for.
enum class FontRole {
    Proportional,  // the base face of labels
    Monospace,     // the base face of addresses and input fields
    Thai,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    Korean,
    Symbols,       // ☀ ⚠ ✅ 🌙 📂 and friends
    Fallback,      // a broad face for whatever the others lack
};
std::optional<FontFace> find_font(FontRole role);

// A face that has the character, for text the user typed or loaded. A
// search of every font on the system: ask font_has_char of the faces at hand
// first.
std::optional<FontFace> find_font_for(char32_t character);

// Whether a face has a glyph for the character; the face's character set is
// read once, after that a lookup is cheap.
bool font_has_char(const FontFace& face, char32_t character);

// A read-only view of a whole file that stays valid for the program's life;
// fonts are mapped, not copied, so that large collections cost nothing until
// a glyph is read.
std::optional<std::span<const std::byte>> map_file(const std::filesystem::path& path);

}  // namespace cidrova::platform
