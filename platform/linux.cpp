// Linux: GTK 3 native file dialogs, the locale from the environment (the
// order gettext uses), the XDG settings and cache folders and fontconfig for
// fonts.
#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/platform.hpp"
#include "platform/settings_paths.hpp"

namespace cidrova::platform {

namespace {

DialogHook& dialog_hook() {
    static DialogHook hook;
    return hook;
}

// GTK is loaded and started at the first dialog, not at start-up: loading
// its 60 libraries costs a start 25 ms, starting it 0.1–0.2 s, and most
// sessions never open a dialog. Only its headers are used at build time;
// the functions come from the library through dlsym.
struct Gtk {
    decltype(&gtk_disable_setlocale) disable_setlocale;
    decltype(&gtk_init_check) init_check;
    decltype(&gtk_events_pending) events_pending;
    decltype(&gtk_main_iteration_do) main_iteration_do;
    decltype(&gtk_file_chooser_native_new) file_chooser_native_new;
    decltype(&gtk_file_filter_new) file_filter_new;
    decltype(&gtk_file_filter_set_name) file_filter_set_name;
    decltype(&gtk_file_filter_add_pattern) file_filter_add_pattern;
    decltype(&gtk_file_chooser_add_filter) file_chooser_add_filter;
    decltype(&gtk_file_chooser_set_do_overwrite_confirmation) file_chooser_set_do_overwrite_confirmation;
    decltype(&gtk_file_chooser_set_current_name) file_chooser_set_current_name;
    decltype(&gtk_native_dialog_run) native_dialog_run;
    decltype(&gtk_file_chooser_get_filename) file_chooser_get_filename;
    decltype(&g_free) free;
    decltype(&g_object_unref) object_unref;
};

// Every function or nothing. The library stays loaded for the program's life.
std::optional<Gtk> load_gtk() {
    void* lib = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return std::nullopt;
    Gtk gtk{};
    bool all = true;
    const auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        all = all && fn != nullptr;
    };
    get(gtk.disable_setlocale, "gtk_disable_setlocale");
    get(gtk.init_check, "gtk_init_check");
    get(gtk.events_pending, "gtk_events_pending");
    get(gtk.main_iteration_do, "gtk_main_iteration_do");
    get(gtk.file_chooser_native_new, "gtk_file_chooser_native_new");
    get(gtk.file_filter_new, "gtk_file_filter_new");
    get(gtk.file_filter_set_name, "gtk_file_filter_set_name");
    get(gtk.file_filter_add_pattern, "gtk_file_filter_add_pattern");
    get(gtk.file_chooser_add_filter, "gtk_file_chooser_add_filter");
    get(gtk.file_chooser_set_do_overwrite_confirmation, "gtk_file_chooser_set_do_overwrite_confirmation");
    get(gtk.file_chooser_set_current_name, "gtk_file_chooser_set_current_name");
    get(gtk.native_dialog_run, "gtk_native_dialog_run");
    get(gtk.file_chooser_get_filename, "gtk_file_chooser_get_filename");
    // GLib and GObject come with GTK.
    get(gtk.free, "g_free");
    get(gtk.object_unref, "g_object_unref");
    if (!all) return std::nullopt;
    return gtk;
}

// GTK loaded and started, or nothing when it cannot be (no library, no display).
const Gtk* ensure_gtk() {
    static const std::optional<Gtk> gtk = []() -> std::optional<Gtk> {
        auto loaded = load_gtk();
        if (!loaded) return std::nullopt;
        // GTK must not change the process's numeric locale (strtod etc.).
        loaded->disable_setlocale();
        if (loaded->init_check(nullptr, nullptr) == FALSE) return std::nullopt;
        return loaded;
    }();
    return gtk ? &*gtk : nullptr;
}

// Lets GTK finish closing the dialog window before control returns.
void pump_gtk_events(const Gtk& gtk) {
    while (gtk.events_pending()) gtk.main_iteration_do(FALSE);
}

std::optional<std::filesystem::path> run_chooser(GtkFileChooserAction action, std::span<const FileFilter> filters,
                                                 const std::string* proposed_name) {
    const Gtk* gtk = ensure_gtk();
    if (!gtk) return std::nullopt;
    GtkFileChooserNative* dialog = gtk->file_chooser_native_new(nullptr, nullptr, action, nullptr, nullptr);
    // The native chooser is a GtkNativeDialog that implements GtkFileChooser:
    // the same object under its interface's and its base class's types (what
    // GTK's cast macros give, without their type checks).
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    for (const FileFilter& f : filters) {
        GtkFileFilter* filter = gtk->file_filter_new();
        gtk->file_filter_set_name(filter, f.name.c_str());
        if (f.extensions.empty()) {
            gtk->file_filter_add_pattern(filter, "*");
        } else {
            for (const auto& ext : f.extensions) gtk->file_filter_add_pattern(filter, ("*." + ext).c_str());
        }
        gtk->file_chooser_add_filter(chooser, filter);  // takes ownership
    }
    if (proposed_name) {
        gtk->file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk->file_chooser_set_current_name(chooser, proposed_name->c_str());
    }
    const gint response = gtk->native_dialog_run(reinterpret_cast<GtkNativeDialog*>(dialog));
    std::optional<std::filesystem::path> result;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk->file_chooser_get_filename(chooser)) {
            result = std::filesystem::path(name);
            gtk->free(name);
        }
    }
    // Escape answers GTK_RESPONSE_DELETE_EVENT: a cancel like any other.
    gtk->object_unref(dialog);
    pump_gtk_events(*gtk);
    return result;
}

FcConfig* fontconfig() {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

std::optional<FontFace> match(FcPattern* pattern, const char* required_lang, std::optional<char32_t> required_char) {
    FcConfig* config = fontconfig();
    if (!config) {
        FcPatternDestroy(pattern);
        return std::nullopt;
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    if (ok && required_lang) {
        FcLangSet* langs = nullptr;
        ok = FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch &&
             FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(required_lang)) != FcLangDifferentLang;
    }
    if (ok && required_char) {
        FcCharSet* chars = nullptr;
        ok = FcPatternGetCharSet(found, FC_CHARSET, 0, &chars) == FcResultMatch &&
             FcCharSetHasChar(chars, *required_char);
    }
    if (ok) face = FontFace{reinterpret_cast<const char*>(file), index};
    FcPatternDestroy(found);
    return face;
}

std::optional<FontFace> match_family(const char* family) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    auto face = match(p, nullptr, std::nullopt);
    // fontconfig always answers with something; accept it only when it is
    // the family asked for.
    if (face) {
        FcPattern* check = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face->file.c_str()), static_cast<unsigned>(face->index),
                                           nullptr, nullptr);
        bool same = false;
        if (check) {
            FcChar8* got = nullptr;
            for (int i = 0; FcPatternGetString(check, FC_FAMILY, i, &got) == FcResultMatch; ++i) {
                if (FcStrCmpIgnoreCase(got, reinterpret_cast<const FcChar8*>(family)) == 0) same = true;
            }
            FcPatternDestroy(check);
        }
        if (!same) face.reset();
    }
    return face;
}

std::optional<FontFace> match_lang(const char* lang) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_OUTLINE, FcTrue);
    return match(p, lang, std::nullopt);
}

}  // namespace

void set_dialog_hook(DialogHook hook) { dialog_hook() = std::move(hook); }

// The desktop reads and writes the user's files themselves: what a file is
// for changes nothing here.
std::optional<std::filesystem::path> open_file_dialog(std::span<const FileFilter> filters, std::string_view,
                                                      FileUse) {
    if (dialog_hook()) return dialog_hook()(DialogKind::Open, filters, {});
    return run_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, filters, nullptr);
}

std::optional<std::filesystem::path> save_file_dialog(std::span<const FileFilter> filters,
                                                      const std::string& proposed_name, std::string_view,
                                                      FileUse) {
    if (dialog_hook()) return dialog_hook()(DialogKind::Save, filters, proposed_name);
    return run_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, filters, &proposed_name);
}

std::optional<std::filesystem::path> take_late_answer(std::string_view) { return std::nullopt; }

bool answers_late() { return false; }

// A desktop program has no address of its own to put a document in.
bool makes_links() { return false; }

void make_link(std::string_view, std::string_view, std::string_view) {}

std::optional<std::string> preferred_locale() {
    // gettext's order: the first entry of LANGUAGE (a list separated by
    // colons, whose empty entries gettext skips, as in ":it"), then LC_ALL,
    // LC_MESSAGES and LANG. Read directly: the process's own locale is
    // never changed.
    if (const char* language = std::getenv("LANGUAGE")) {
        std::string_view rest(language);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            if (!entry.empty()) return std::string(entry);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) return std::string(v);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> settings_path() {
    return linux_settings_path(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
}

std::optional<std::filesystem::path> cache_folder() {
    return linux_cache_folder(std::getenv("HOME"), std::getenv("XDG_CACHE_HOME"));
}

std::optional<FontFace> find_font(FontRole role) {
    switch (role) {
        case FontRole::Proportional: return match_family("Inter");
        case FontRole::Monospace: return match_family("JetBrains Mono");
        case FontRole::Thai: return match_lang("th");
        case FontRole::ChineseSimplified: return match_lang("zh-cn");
        case FontRole::ChineseTraditional: return match_lang("zh-tw");
        case FontRole::Japanese: return match_lang("ja");
        case FontRole::Korean: return match_lang("ko");
        case FontRole::Symbols: return match_family("Symbola");
        case FontRole::Fallback: return match_family("DejaVu Sans");
    }
    return std::nullopt;
}

std::optional<FontFace> find_font_for(char32_t character) {
    FcPattern* p = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, character);
    FcPatternAddCharSet(p, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    FcPatternAddBool(p, FC_OUTLINE, FcTrue);
    return match(p, nullptr, character);
}

bool font_has_char(const FontFace& face, char32_t character) {
    static std::mutex mutex;
    // Kept for the program's life, like the mapped font files.
    static std::map<std::pair<std::filesystem::path, int>, FcCharSet*> sets;
    const std::lock_guard lock(mutex);
    auto it = sets.find({face.file, face.index});
    if (it == sets.end()) {
        // From fontconfig's cache of the system's fonts, not the font file.
        FcCharSet* chars = nullptr;
        if (FcConfig* config = fontconfig()) {
            FcPattern* p = FcPatternCreate();
            FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
            FcPatternAddInteger(p, FC_INDEX, face.index);
            FcObjectSet* wanted = FcObjectSetBuild(FC_CHARSET, nullptr);
            if (FcFontSet* found = FcFontList(config, p, wanted)) {
                FcCharSet* c = nullptr;
                if (found->nfont > 0 && FcPatternGetCharSet(found->fonts[0], FC_CHARSET, 0, &c) == FcResultMatch) {
                    chars = FcCharSetCopy(c);
                }
                FcFontSetDestroy(found);
            }
            FcObjectSetDestroy(wanted);
            FcPatternDestroy(p);
        }
        it = sets.emplace(std::pair{face.file, face.index}, chars).first;
    }
    return it->second && FcCharSetHasChar(it->second, character);
}

std::optional<std::span<const std::byte>> map_file(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::span<const std::byte>> mapped;
    const std::lock_guard lock(mutex);
    if (const auto it = mapped.find(path); it != mapped.end()) return it->second;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return std::nullopt;
    }
    void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return std::nullopt;
    const std::span<const std::byte> view(static_cast<const std::byte*>(data), static_cast<std::size_t>(st.st_size));
    mapped.emplace(path, view);
    return view;
}

}  // namespace cidrova::platform
