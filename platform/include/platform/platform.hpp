// The small layer between the application and the operating system: file
// dialogs, the preferred locale, the settings location and system fonts.
// One source file per platform (linux.cpp, web.cpp for the browser; a macOS
// build adds macos.mm).
// Nothing here draws with ImGui.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What the file a dialog chooses is for. On the desktop the program reads
// and writes the user's file itself, and this changes nothing. In a browser
// the program works on a copy in its own file system: a file read once (a
// list) or written once (an export) is gone after that frame, while a
// document (a plan) stays as long as the program works on it, and each time
// the program writes it the page hands the bytes to the user's file (or,
// where the browser cannot write files, offers them as a download).
enum class FileUse : std::uint8_t { Once, Document };

// Native, modal dialogs; nothing when cancelled. The open dialog sets no
// title, folder or name; the save dialog proposes `proposed_name`.
// `requester` names the control that asked, for take_late_answer.
std::optional<std::filesystem::path> open_file_dialog(std::span<const FileFilter> filters,
                                                      std::string_view requester = {},
                                                      FileUse use = FileUse::Once);
std::optional<std::filesystem::path> save_file_dialog(std::span<const FileFilter> filters,
                                                      const std::string& proposed_name,
                                                      std::string_view requester = {},
                                                      FileUse use = FileUse::Once);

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

// The late answer that a document the program wrote did not reach the
// user's file after all (the browser refused to write it, or the user chose
// no file to write it to); the path is the document's. The program's copy
// is all there is of those bytes then. Never answered on the desktop.
inline constexpr std::string_view DOCUMENT_NOT_WRITTEN = "document/not-written";

// Links that carry a document: the address of the page the program runs
// in, with the document itself, compressed, in the address's fragment
// (after "#", which browsers never send to a server). Only a program that
// runs in a page has an address to give; elsewhere there are none.
bool makes_links();
// Starts making the link of `content`, to be opened as `name`; the path of
// a file holding the link answers late for `requester`.
void make_link(std::string_view content, std::string_view name, std::string_view requester);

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
