// Linux: GTK 3 native file dialogs, the locale from the environment (the
// order gettext uses), the XDG settings folder and fontconfig for fonts.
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

#include "platform/platform.hpp"
#include "platform/settings_paths.hpp"

namespace cidrova::platform {

namespace {

DialogHook& dialog_hook() {
    static DialogHook hook;
    return hook;
}

// GTK is started at the first dialog, not at start-up: it costs 0.1–0.2 s
// and most sessions never open a dialog.
bool ensure_gtk() {
    static const bool ok = [] {
        // GTK must not change the process's numeric locale (strtod etc.).
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ok;
}

// Lets GTK finish closing the dialog window before control returns.
void pump_gtk_events() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

std::optional<std::filesystem::path> run_chooser(GtkFileChooserAction action, std::span<const FileFilter> filters,
                                                 const std::string* proposed_name) {
    if (!ensure_gtk()) return std::nullopt;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(nullptr, nullptr, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    for (const FileFilter& f : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        if (f.extensions.empty()) {
            gtk_file_filter_add_pattern(filter, "*");
        } else {
            for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);  // takes ownership
    }
    if (proposed_name) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, proposed_name->c_str());
    }
    const gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog));
    std::optional<std::filesystem::path> result;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            result = std::filesystem::path(name);
            g_free(name);
        }
    }
    // Escape answers GTK_RESPONSE_DELETE_EVENT: a cancel like any other.
    g_object_unref(dialog);
    pump_gtk_events();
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

std::optional<std::filesystem::path> open_file_dialog(std::span<const FileFilter> filters, std::string_view) {
    if (dialog_hook()) return dialog_hook()(DialogKind::Open, filters, {});
    return run_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, filters, nullptr);
}

std::optional<std::filesystem::path> save_file_dialog(std::span<const FileFilter> filters,
                                                      const std::string& proposed_name, std::string_view) {
    if (dialog_hook()) return dialog_hook()(DialogKind::Save, filters, proposed_name);
    return run_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, filters, &proposed_name);
}

std::optional<std::filesystem::path> take_late_answer(std::string_view) { return std::nullopt; }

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
    void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return std::nullopt;
    const std::span<const std::byte> view(static_cast<const std::byte*>(data), static_cast<std::size_t>(st.st_size));
    mapped.emplace(path, view);
    return view;
}

}  // namespace cidrova::platform
