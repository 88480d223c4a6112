// The browser: the page's file chooser, the File System Access pickers and
// downloads instead of the native dialogs, the browser's preferred languages
// instead of the locale, the browser's storage instead of a settings and a
// cache folder, and fonts from the page's font data instead of the system's.
// Files live in emscripten's in-memory file system: lists chosen once under
// /chosen, exports under /export, documents (plans) under /documents and
// those opened from a link under /shared, the files the page keeps in the
// browser's storage (autosaves) under /cache, links made under /links, fonts
// under /fonts, the settings file under /settings. The page's side of every
// call is web/page.js.
#include <emscripten.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "io/file_io.hpp"
#include "io/file_stamp.hpp"
#include "platform/platform.hpp"
#include "text/network_list.hpp"
#include "platform/web.hpp"

// [SECTION] The page's side

// Strings returned by the page are allocated with malloc and freed here.
EM_JS(char*, js_take_answers, (), { return Module.cidrova.takeAnswers(); });
EM_JS(void, js_open_file, (const char* requester, const char* accept, const char* description, double max_bytes,
                           int for_document), {
    Module.cidrova.openFile(UTF8ToString(requester), UTF8ToString(accept), UTF8ToString(description), max_bytes,
                            for_document !== 0);
});
EM_JS(void, js_save_dialog_begin, (const char* requester, const char* proposed, int for_document),
      { Module.cidrova.saveDialogBegin(UTF8ToString(requester), UTF8ToString(proposed), for_document !== 0); });
EM_JS(void, js_save_dialog_filter, (const char* name, const char* extension),
      { Module.cidrova.saveDialogFilter(UTF8ToString(name), UTF8ToString(extension)); });
EM_JS(void, js_save_dialog_show, (), { Module.cidrova.saveDialogShow(); });
EM_JS(void, js_download, (const char* path, const char* name), {
    Module.cidrova.download(UTF8ToString(path), UTF8ToString(name));
});
EM_JS(void, js_document_written, (const char* path), { Module.cidrova.documentWritten(UTF8ToString(path)); });
EM_JS(int, js_keeps_files, (), { return Module.cidrova.keepsFiles() ? 1 : 0; });
EM_JS(void, js_keep_file, (const char* path), { Module.cidrova.keepFile(UTF8ToString(path)); });
EM_JS(void, js_forget_file, (const char* path), { Module.cidrova.forgetFile(UTF8ToString(path)); });
EM_JS(int, js_makes_links, (), { return Module.cidrova.makesLinks() ? 1 : 0; });
EM_JS(void, js_make_link, (const char* bytes, double size, const char* name, const char* requester), {
    Module.cidrova.makeLink(HEAPU8.subarray(bytes, bytes + size), UTF8ToString(name), UTF8ToString(requester));
});
EM_JS(void, js_set_unsaved, (int unsaved), { Module.cidrova.setUnsaved(unsaved !== 0); });
EM_JS(void, js_set_title, (const char* title), { Module.cidrova.setTitle(UTF8ToString(title)); });
EM_JS(char*, js_preferred_language, (), { return Module.cidrova.preferredLanguage(); });
EM_JS(int, js_settings_to_file, (const char* path), { return Module.cidrova.settingsToFile(UTF8ToString(path)); });
EM_JS(void, js_store_settings, (const char* text), { Module.cidrova.storeSettings(UTF8ToString(text)); });
EM_JS(void, js_set_page_language, (const char* code, const char* export_label, const char* save_label), {
    Module.cidrova.setPageLanguage(UTF8ToString(code), UTF8ToString(export_label), UTF8ToString(save_label));
});
EM_JS(void, js_claim_shortcut_digits, (const char* digits),
      { Module.cidrova.claimShortcutDigits(UTF8ToString(digits)); });
EM_JS(void, js_request_font, (const char* file), { Module.cidrova.requestFont(UTF8ToString(file)); });
EM_JS(int, js_fonts_arrived, (), { return Module.cidrova.fontsArrived; });
EM_JS(int, js_input_count, (), { return Module.cidrova.inputCount; });
EM_JS(void, js_canvas_metrics, (double* out), {
    const m = Module.cidrova.canvasMetrics();
    HEAPF64[(out >> 3) + 0] = m[0];
    HEAPF64[(out >> 3) + 1] = m[1];
    HEAPF64[(out >> 3) + 2] = m[2];
});
EM_JS(void, js_set_clipboard, (const char* text), { Module.cidrova.setClipboard(UTF8ToString(text)); });
EM_JS(char*, js_clipboard, (), { return Module.cidrova.clipboard(); });
EM_JS(void, js_set_cursor, (const char* cursor), { Module.cidrova.setCursor(UTF8ToString(cursor)); });
EM_JS(void, js_first_frame, (), { Module.cidrova.firstFrame(); });
EM_JS(int, js_mac_keyboard, (), { return Module.cidrova.mac ? 1 : 0; });
EM_JS(void, js_show_failure, (const char* message), { Module.cidrova.showFailure(UTF8ToString(message)); });
EM_JS(void, js_out_of_memory, (), { abort('OOM'); });

namespace cidrova::platform {

namespace {

std::string take_js_string(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

// [SECTION] Late dialog answers

// The page's answers for a plan it was opened with (or whose link was then
// opened in the tab): the plan's file under /shared, or a name for a link
// that holds none.
constexpr std::string_view LINK_OPENED = "page/link";
constexpr std::string_view LINK_DAMAGED = "page/link-damaged";

struct Answer {
    std::string requester;
    std::filesystem::path path;
};

struct Answers {
    std::vector<Answer> current;  // available to take_late_answer this frame
    std::vector<std::filesystem::path> to_delete;
};
Answers answers;

DialogHook& dialog_hook() {
    static DialogHook hook;
    return hook;
}

// "requester\tpath\n" per answer.
std::vector<Answer> parse_answers(const std::string& text) {
    std::vector<Answer> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (const auto tab = line.find('\t'); tab != std::string::npos) {
            out.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
        at = end + 1;
    }
    return out;
}

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (path.has_parent_path()) std::filesystem::remove(path.parent_path(), ec);  // only when empty
}

// Folders whose files answer for one frame only: lists read once, links.
bool read_once(const std::filesystem::path& path) {
    const std::string& p = path.native();
    return p.starts_with("/chosen/") || p.starts_with("/links/");
}

// Files written under /export are downloads: each waits in a folder of its
// own (/export/N/name), and the temporary files of an atomic write start
// with a dot.
void hand_over_downloads() {
    std::error_code ec;
    for (const auto& folder : std::filesystem::directory_iterator("/export", ec)) {
        std::error_code inner;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path(), inner)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name[0] == '.' || !entry.is_regular_file(inner)) continue;
            js_download(entry.path().c_str(), name.c_str());
            remove_quietly(entry.path());
        }
    }
}

// [SECTION] Documents and kept files

// The folders of documents: each file the program writes there goes back
// to the user's file (web/page.js). The page puts the plans it opens there,
// named as the user's file, so that a plan restored after a reload finds
// its folder again.
constexpr const char* DOCUMENT_FOLDERS[] = {"/documents", "/shared"};
// The folder whose files the page keeps in the browser's storage.
constexpr const char* KEPT_FOLDER = "/cache";

// A file as the file system has it: the inode changes with every atomic
// write (a new file renamed over the old), the time and size with others.
struct FileMark {
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    friend bool operator==(const FileMark&, const FileMark&) = default;
};
using FileMarks = std::map<std::string, FileMark>;

// The files under a folder, without the temporary files of atomic writes
// (their names start with a dot).
FileMarks marks_under(const char* folder) {
    FileMarks out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (name.empty() || name[0] == '.' || ::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out[it->path().string()] = {static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
                                    modified_ns(st)};
    }
    return out;
}

FileMarks document_marks() {
    FileMarks out;
    for (const char* folder : DOCUMENT_FOLDERS) out.merge(marks_under(folder));
    return out;
}

// What the program changed since `before`: written files, and removed ones.
template <typename Written, typename Removed>
void changes_since(const FileMarks& before, const FileMarks& now, Written written, Removed removed) {
    for (const auto& [path, mark] : now) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != mark) written(path);
    }
    for (const auto& [path, mark] : before) {
        if (!now.contains(path)) removed(path);
    }
}

// The files as the frame began: what differs at its end, the program wrote.
struct Watch {
    FileMarks documents;
    FileMarks kept;
};
Watch watch;

// The marks hand_over_changes compares with, taken before the program writes.
void mark_files() {
    watch.documents = document_marks();
    if (web::kept_folder()) watch.kept = marks_under(KEPT_FOLDER);
}

void hand_over_changes() {
    changes_since(watch.documents, document_marks(), [](const std::string& path) { js_document_written(path.c_str()); },
                  [](const std::string&) {});
    if (!web::kept_folder()) return;
    changes_since(watch.kept, marks_under(KEPT_FOLDER), [](const std::string& path) { js_keep_file(path.c_str()); },
                  [](const std::string& path) { js_forget_file(path.c_str()); });
}

// [SECTION] Fonts

const std::string FONT_FOLDER = "/fonts/";

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A language's own font once fetched, else what the page has from the start.
std::optional<FontFace> font_file(const char* fetched, const char* base = nullptr) {
    if (exists(FONT_FOLDER + fetched)) return FontFace{FONT_FOLDER + fetched, 0};
    if (base && exists(FONT_FOLDER + base)) return FontFace{FONT_FOLDER + base, 0};
    return std::nullopt;
}

// What the loop has seen of the page's counters, and the fonts asked for.
struct Seen {
    std::vector<std::string> fonts_asked;
    int fonts_arrived = 0;
    int input = 0;
};
Seen seen;

}  // namespace

// [SECTION] Dialogs

void set_dialog_hook(DialogHook hook) { dialog_hook() = std::move(hook); }

std::optional<std::filesystem::path> open_file_dialog(std::span<const FileFilter> filters, std::string_view requester,
                                                      FileUse use) {
    if (dialog_hook()) return dialog_hook()(DialogKind::Open, filters, {});
    // The browser's chooser takes a list of extensions; it offers every
    // file besides them on its own. The pickers of the File System Access
    // API also show the name of the first filter that has extensions.
    std::string accept;
    std::string description;
    for (const FileFilter& f : filters) {
        if (description.empty() && !f.extensions.empty()) description = f.name;
        for (const auto& ext : f.extensions) accept += (accept.empty() ? "." : ",.") + ext;
    }
    // Plans are read up to the same 256 MiB as lists (model/plan_page.hpp).
    js_open_file(std::string(requester).c_str(), accept.c_str(), description.c_str(),
                 static_cast<double>(NETWORK_LIST_MAX_BYTES), use == FileUse::Document ? 1 : 0);
    return std::nullopt;
}

std::optional<std::filesystem::path> save_file_dialog(std::span<const FileFilter> filters,
                                                      const std::string& proposed_name, std::string_view requester,
                                                      FileUse use) {
    if (dialog_hook()) return dialog_hook()(DialogKind::Save, filters, proposed_name);
    js_save_dialog_begin(std::string(requester).c_str(), proposed_name.c_str(), use == FileUse::Document ? 1 : 0);
    for (const FileFilter& f : filters) {
        if (!f.extensions.empty()) js_save_dialog_filter(f.name.c_str(), f.extensions.front().c_str());
    }
    js_save_dialog_show();
    return std::nullopt;
}

bool answers_late() { return true; }

bool makes_links() { return js_makes_links() != 0; }

void make_link(std::string_view content, std::string_view name, std::string_view requester) {
    js_make_link(content.data(), static_cast<double>(content.size()), std::string(name).c_str(),
                 std::string(requester).c_str());
}

std::optional<std::filesystem::path> take_late_answer(std::string_view requester) {
    auto& current = answers.current;
    for (auto it = current.begin(); it != current.end(); ++it) {
        if (it->requester != requester) continue;
        auto path = std::move(it->path);
        current.erase(it);
        return path;
    }
    return std::nullopt;
}

// [SECTION] Locale, settings and fonts

std::optional<std::string> preferred_locale() {
    std::string language = take_js_string(js_preferred_language());
    if (language.empty()) return std::nullopt;
    return language;
}

std::optional<std::filesystem::path> settings_path() {
    // The stored text is put where the settings reader looks; without
    // storage (blocked, or a private window that refuses it) there is no
    // settings file, as on a desktop without a home folder.
    static const std::optional<std::filesystem::path> path = []() -> std::optional<std::filesystem::path> {
        const std::filesystem::path file = "/settings/cidrova.ini";
        if (!js_settings_to_file(file.c_str())) return std::nullopt;
        return file;
    }();
    return path;
}

// No cache folder in the browser: the page builds its font atlas at every start.
std::optional<std::filesystem::path> cache_folder() { return std::nullopt; }

std::optional<FontFace> find_font(FontRole role) {
    switch (role) {
        case FontRole::Proportional: return font_file("inter.otf");
        case FontRole::Monospace: return font_file("mono.ttf");
        // Until a language's own font has arrived, the menu's names.
        case FontRole::Thai: return font_file("th.ttf", "th-names.ttf");
        case FontRole::ChineseSimplified: return font_file("zh_cn.otf", "names.otf");
        case FontRole::ChineseTraditional: return font_file("zh_tw.otf", "names.otf");
        case FontRole::Japanese: return font_file("ja.otf", "names.otf");
        case FontRole::Korean: return font_file("ko.otf", "names.otf");
        case FontRole::Symbols: return font_file("symbols.ttf");
        // Inter has the Greek and Cyrillic a desktop takes from a broad
        // face, the symbol font what Inter lacks.
        case FontRole::Fallback: return std::nullopt;
    }
    return std::nullopt;
}

// The page carries no fonts beyond its own scripts.
std::optional<FontFace> find_font_for(char32_t) { return std::nullopt; }

// The page has no faces for typed characters (find_font_for finds none), so
// there is no face to ask.
bool font_has_char(const FontFace&, char32_t) { return false; }

std::optional<std::span<const std::byte>> map_file(const std::filesystem::path& path) {
    // Read once and kept for the program's life, as the desktop's mappings.
    static std::map<std::filesystem::path, std::unique_ptr<std::string>> files;
    if (const auto it = files.find(path); it != files.end()) {
        return std::as_bytes(std::span<const char>(it->second->data(), it->second->size()));
    }
    auto content = read_whole_file(path);
    if (!content || content->empty()) return std::nullopt;
    auto& kept = files[path] = std::make_unique<std::string>(std::move(*content));
    return std::as_bytes(std::span<const char>(kept->data(), kept->size()));
}

// [SECTION] The browser loop's side

namespace web {

void begin_frame() {
    for (auto& a : parse_answers(take_js_string(js_take_answers()))) {
        if (read_once(a.path)) answers.to_delete.push_back(a.path);
        answers.current.push_back(std::move(a));
    }
    // Between frames only the page writes these folders.
    mark_files();
}

void end_frame() {
    hand_over_changes();
    // An answer for a control that is not on screen any more (the user
    // switched pages meanwhile) must not act when the page comes back.
    for (const Answer& a : answers.current) {
        if (a.path.string().starts_with("/export/")) remove_quietly(a.path);
    }
    answers.current.clear();
    for (const auto& path : answers.to_delete) remove_quietly(path);
    answers.to_delete.clear();
    hand_over_downloads();
}

void keep_now(const std::function<void()>& write) {
    mark_files();
    write();
    hand_over_changes();
}

std::optional<std::filesystem::path> kept_folder() {
    // Decided before the program starts: the page has read what the
    // browser's storage kept by then, or has none.
    static const bool keeps = js_keeps_files() != 0;
    if (!keeps) return std::nullopt;
    return std::filesystem::path(KEPT_FOLDER);
}

std::optional<OpenedLink> take_opened_link() {
    if (auto path = take_late_answer(LINK_OPENED)) return OpenedLink{std::move(*path), false};
    if (auto path = take_late_answer(LINK_DAMAGED)) return OpenedLink{std::move(*path), true};
    return std::nullopt;
}

void set_unsaved(bool unsaved) {
    static int told = -1;
    if (told == static_cast<int>(unsaved)) return;
    told = unsaved ? 1 : 0;
    js_set_unsaved(told);
}

void set_title(const std::string& title) {
    static std::string told;
    if (title == told) return;
    told = title;
    js_set_title(title.c_str());
}

void store_settings(std::string_view text) { js_store_settings(std::string(text).c_str()); }

void set_page_language(const char* code, const char* export_label, const char* save_label) {
    js_set_page_language(code, export_label, save_label);
}

void claim_shortcut_digits(std::string_view digits) { js_claim_shortcut_digits(std::string(digits).c_str()); }

void request_language_font(const char* code) {
    static const std::pair<const char*, const char*> FILES[] = {
        {"th", "th.ttf"}, {"ja", "ja.otf"}, {"ko", "ko.otf"}, {"zh_cn", "zh_cn.otf"}, {"zh_tw", "zh_tw.otf"}};
    for (const auto& [lang, file] : FILES) {
        if (std::string_view(code) != lang) continue;
        auto& asked = seen.fonts_asked;
        if (std::find(asked.begin(), asked.end(), file) != asked.end()) return;
        asked.emplace_back(file);
        js_request_font(file);
    }
}

bool font_arrived() {
    const int arrived = js_fonts_arrived();
    if (arrived == seen.fonts_arrived) return false;
    seen.fonts_arrived = arrived;
    return true;
}

bool had_input() {
    const int count = js_input_count();
    if (count == seen.input) return false;
    seen.input = count;
    return true;
}

CanvasMetrics canvas_metrics() {
    double m[3] = {0, 0, 1};
    js_canvas_metrics(m);
    return {m[0], m[1], m[2] > 0 ? m[2] : 1};
}

void set_clipboard_text(const char* text) { js_set_clipboard(text); }

const char* clipboard_text() {
    static std::string text;
    text = take_js_string(js_clipboard());
    return text.c_str();
}

void set_cursor(const char* css_cursor) { js_set_cursor(css_cursor); }

void first_frame_drawn() { js_first_frame(); }

bool mac_keyboard() { return js_mac_keyboard() != 0; }

void show_failure(const char* message) { js_show_failure(message); }

void out_of_memory() {
    js_out_of_memory();
    std::abort();  // not reached: abort() above does not return
}

}  // namespace web

}  // namespace cidrova::platform
