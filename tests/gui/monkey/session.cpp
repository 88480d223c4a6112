// [SECTION] Start and close
// [SECTION] Pointer
// [SECTION] Keyboard
// [SECTION] Actions
#include "session.hpp"

#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <map>

#include "full_disk.hpp"
#include "io/file_io.hpp"
#include "io/recovery.hpp"
#include "io/settings.hpp"
#include "pages.hpp"

namespace cidrova::monkey {

// [SECTION] Start and close

// A process number no process has (above any pid_max): the autosave of a
// window that crashed.
constexpr std::int64_t CRASHED_PID = 2147483647;

Session::Session(const Header& header, const std::filesystem::path& scratch, const Limits& limits)
    : settings_(scratch / "settings" / "cidrova.ini"),
      cache_(scratch / "cache"),
      // What an answer writes is the monkey's doing, no fault of the page's
      // (invariants_ is made below, before the first answer).
      files_(scratch / "files", [this](const std::filesystem::path& p) { invariants_->plan().note_written(p); }) {
    std::filesystem::remove_all(settings_.parent_path());
    std::filesystem::remove_all(cache_);
    if (header.settings) {
        std::filesystem::create_directories(settings_.parent_path());
        std::ofstream(settings_, std::ios::binary) << *header.settings;
    }
    invariants_ = std::make_unique<Invariants>(limits);
    invariants_->plan().watch(files_.folder());
    if (header.recovery) write_recovery_of_crash(*header.recovery);
    StartupEnvironment env{header.locale, settings_};
    env.cache = cache_;
    harness_ = std::make_unique<Harness>(env, ImVec2(static_cast<float>(header.width), static_cast<float>(header.height)));
    harness_->after_frame = [this] { after_frame(); };
    harness_->frame();
}

void Session::write_recovery_of_crash(const Content& c) {
    // An odd seed: the work of a plan file, which is there with other bytes.
    std::optional<std::filesystem::path> original;
    if (c.seed % 2 == 1) {
        original = files_.answer(Content{c.kind, c.size, c.seed + 1});
    }
    const auto folder = cache_ / plan_page::RECOVERY_FOLDER;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("plan-" + std::to_string(CRASHED_PID) + "-1.recovery"), std::ios::binary)
        << format_recovery(CRASHED_PID, original, make_text(c));
}

Session::~Session() = default;

namespace {

// The plan's dialogs offer plan files and all files; the exports offer
// their formats only.
bool is_plan_dialog(const std::vector<platform::FileFilter>& filters) {
    return filters.size() == 2 && filters[1].extensions.empty();
}

}  // namespace

void Session::after_frame() {
    Harness& h = *harness_;
    // Each dialog took the first answer left: an export told to write into
    // the scratch folder may, without being taken for the plan.
    for (std::size_t i = 0; i < h.dialogs_opened.size() && !answers_.empty(); ++i) {
        const auto answer = answers_.front();
        answers_.pop_front();
        if (answer && h.dialogs_opened[i] == platform::DialogKind::Save && !is_plan_dialog(h.dialog_filters[i])) {
            invariants_->plan().excuse(*answer);
        }
    }
    if (!failure_) failure_ = invariants_->check(h);
    // The window grants the size the application asks for, within its
    // limits, by the next frame.
    if (!h.shell().requests.empty()) {
        const ImVec2 want = h.shell().requests.back();
        h.shell().requests.clear();
        h.set_size(ImVec2(std::max(want.x, static_cast<float>(MIN_WIDTH)), std::max(want.y, static_cast<float>(MIN_HEIGHT))));
    }
    h.dialogs_opened.clear();
    h.dialog_filters.clear();
    h.dialog_proposed_names.clear();
}

std::optional<Failure> Session::close() {
    if (failure_) return failure_;
    CidrovaApp& app = harness_->app();
    app.on_exit();
    const auto written = read_whole_file(settings_);
    if (!written) return Failure{"settings_file", "nothing written on closing"};
    const StoredChoices back = read_choices(*written);
    const auto recent = read_recent_files(*written);
    const std::string want = app.settings_text();
    if (!back.found || !back.lang ||
        format_settings(back.theme, back.ip_version, back.page, *back.lang) + "\n" + cloud_setting_line(back.cloud) +
                format_recent_files(recent) !=
            *written ||
        back.cloud != app.cloud || recent != app.plan.recent || *written != want) {
        return Failure{"settings_file", "wrote " + monkey::quoted(*written) + " for " + monkey::quoted(want)};
    }
    return std::nullopt;
}

// [SECTION] Pointer

namespace {

std::optional<ImVec2> resolve(const Target& t) {
    if (t.item.empty()) return ImVec2(t.x, t.y);
    const auto it = probe::items().find(t.item);
    if (it == probe::items().end()) return std::nullopt;
    const probe::ItemRect& r = it->second;
    return ImVec2(r.min.x + (r.max.x - r.min.x) * t.fx, r.min.y + (r.max.y - r.min.y) * t.fy);
}

}  // namespace

void Session::click(const Target& at, int button, int times) {
    const auto p = resolve(at);
    if (!p) return;
    invariants_->count_input(1 + 2 * static_cast<std::uint64_t>(times));
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = *p;
    harness_->frame();
    for (int i = 0; i < times; ++i) {
        io.MouseDown[button] = true;
        harness_->frame();
        io.MouseDown[button] = false;
        harness_->frame();
    }
}

void Session::drag(const Target& from, const Target& to) {
    const auto a = resolve(from);
    if (!a) return;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = *a;
    harness_->frame();
    io.MouseDown[0] = true;
    harness_->frame();
    const auto b = resolve(to);
    const ImVec2 end = b ? *b : *a;
    constexpr int STEPS = 4;
    invariants_->count_input(3 + STEPS);  // move, press, the steps, release
    for (int i = 1; i <= STEPS; ++i) {
        const float t = static_cast<float>(i) / STEPS;
        io.MousePos = ImVec2(a->x + (end.x - a->x) * t, a->y + (end.y - a->y) * t);
        harness_->frame();
    }
    io.MouseDown[0] = false;
    harness_->frame();
}

void Session::scroll(const Target& at, float wheel) {
    const auto p = resolve(at);
    if (!p) return;
    invariants_->count_input(2);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = *p;
    io.MouseWheel = wheel;
    harness_->frame();
}

void Session::click_item(const std::string& name) { click(Target{name, 0.5f, 0.5f, 0, 0}, 0, 1); }

// [SECTION] Keyboard

namespace {

int key_code(const std::string& name) {
    static const std::map<std::string, int, std::less<>> NAMED = {
        {"up", GLFW_KEY_UP},         {"down", GLFW_KEY_DOWN},          {"left", GLFW_KEY_LEFT},
        {"right", GLFW_KEY_RIGHT},   {"home", GLFW_KEY_HOME},          {"end", GLFW_KEY_END},
        {"enter", GLFW_KEY_ENTER},   {"escape", GLFW_KEY_ESCAPE},      {"tab", GLFW_KEY_TAB},
        {"backspace", GLFW_KEY_BACKSPACE}, {"delete", GLFW_KEY_DELETE}, {"pageup", GLFW_KEY_PAGE_UP},
        {"pagedown", GLFW_KEY_PAGE_DOWN},
    };
    if (const auto it = NAMED.find(name); it != NAMED.end()) return it->second;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return GLFW_KEY_A + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return GLFW_KEY_0 + (name[0] - '0');
    if (name.size() == 3 && name.rfind("kp", 0) == 0 && name[2] >= '0' && name[2] <= '9') {
        return GLFW_KEY_KP_0 + (name[2] - '0');
    }
    return GLFW_KEY_UNKNOWN;
}

}  // namespace

void Session::keys(const std::vector<Chord>& chords) {
    std::vector<testing::InputEvent> batch;
    for (const Chord& c : chords) {
        const int key = key_code(c.key);
        if (key == GLFW_KEY_UNKNOWN) continue;
        std::vector<int> modifiers;
        if (c.ctrl) modifiers.push_back(GLFW_KEY_LEFT_CONTROL);
        if (c.shift) modifiers.push_back(GLFW_KEY_LEFT_SHIFT);
        for (const int m : modifiers) batch.push_back(testing::press(m));
        batch.push_back(testing::press(key));
        if (!c.modifiers_first) batch.push_back(testing::release(key));
        for (const int m : modifiers) batch.push_back(testing::release(m));
        if (c.modifiers_first) batch.push_back(testing::release(key));
    }
    invariants_->count_input(batch.size());
    harness_->events(batch);
}

// [SECTION] Actions

constexpr std::size_t TYPED_PER_FRAME = 256;

void Session::change_on_disk(const Content& c) {
    const auto& path = harness_->app().plan.doc.path;
    if (!path || path->parent_path() != files_.folder()) return;
    std::error_code ec;
    if (c.kind == "touch") {
        // The same bytes, a time a second later.
        struct stat st {};
        if (::stat(path->c_str(), &st) == 0) {
            const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
            ::utimensat(AT_FDCWD, path->c_str(), times, 0);
        }
    } else if (c.kind == "gone") {
        std::filesystem::remove(*path, ec);
    } else {
        // Written in place, as an editor without atomic saves writes.
        std::ofstream(*path, std::ios::binary | std::ios::trunc) << make_text(c);
    }
    invariants_->plan().note_written(*path);
}

std::optional<Failure> Session::apply(const Action& a) {
    if (failure_) return failure_;
    Harness& h = *harness_;
    const Strings& s = strings_for(h.app().lang);
    if (a.kind == Action::Kind::FileLimit) {
        file_limit_ = static_cast<std::uint64_t>(std::max(a.count, 0));
        return failure_;
    }
    // Files written in this action are cut at the limit: writes past it fail
    // (EFBIG) as on a full disk.
    std::optional<testing::FullDisk> limited;
    if (file_limit_) limited.emplace(static_cast<rlim_t>(*file_limit_));
    file_limit_.reset();
    invariants_->set_action(&a);
    switch (a.kind) {
        case Action::Kind::Click: click(a.at, 0, 1); break;
        case Action::Kind::RightClick: click(a.at, 1, 1); break;
        case Action::Kind::DoubleClick: click(a.at, 0, 2); break;
        case Action::Kind::Drag: drag(a.at, a.to); break;
        case Action::Kind::Scroll: scroll(a.at, a.wheel); break;
        case Action::Kind::Keys: keys(a.chords); break;
        case Action::Kind::Type: {
            // At most TYPED_PER_FRAME characters a frame: more than any
            // keyboard or input method delivers between two frames. (17,000
            // characters in one frame cost ImGui's editor 0.8 s, 11 s under
            // the sanitizers, inserting each into the whole text.)
            const std::u32string chars = typed_characters(a.text);
            for (std::size_t at = 0; at < chars.size() && !failure_; at += TYPED_PER_FRAME) {
                std::vector<testing::InputEvent> batch;
                for (std::size_t i = at; i < std::min(chars.size(), at + TYPED_PER_FRAME); ++i) {
                    batch.push_back(testing::typed(static_cast<unsigned>(chars[i])));
                }
                invariants_->count_typed(batch.size());
                h.events(batch);
            }
            break;
        }
        case Action::Kind::Paste: {
            // A clipboard is a C string: a NUL ends it.
            const std::string text = a.content ? make_text(*a.content) : a.text;
            ImGui::SetClipboardText(text.c_str());
            keys({Chord{true, false, false, "v"}});
            break;
        }
        case Action::Kind::Answer: {
            std::optional<std::filesystem::path> path;
            if (a.content) {
                path = files_.answer(*a.content);
            } else {
                path = std::filesystem::path(a.text);
            }
            h.dialog_answers.push_back(path);
            answers_.push_back(path);
            break;
        }
        case Action::Kind::Disk:
            if (a.content) change_on_disk(*a.content);
            h.frame();
            break;
        case Action::Kind::FileLimit: break;
        case Action::Kind::Resize:
            invariants_->count_input(1);
            h.resize(ImVec2(static_cast<float>(a.width), static_cast<float>(a.height)));
            break;
        case Action::Kind::Lang: {
            // Through the language box: open it, choose the entry; Escape
            // when the entry is not in the list.
            click_item("toolbar/lang");
            const std::string entry = "lang:" + a.text;
            if (probe::items().count(entry)) {
                click_item(entry);
            } else {
                keys({Chord{false, false, false, "escape"}});
            }
            break;
        }
        case Action::Kind::Theme:
            click_item(std::string("segment:") + (a.text == "light" ? s.theme_light : s.theme_dark));
            break;
        case Action::Kind::Page:
            if (a.count >= 0 && static_cast<std::size_t>(a.count) < std::size(PAGES)) {
                click_item(std::string("segment:") + s.*PAGES[static_cast<std::size_t>(a.count)].label);
            }
            break;
        case Action::Kind::Family: click_item(std::string("segment:") + (a.text == "v6" ? s.ip_v6 : s.ip_v4)); break;
        case Action::Kind::Idle: h.frames(std::clamp(a.count, 0, 1000)); break;
        case Action::Kind::Leave:
            invariants_->count_input(1);
            ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            h.frame();
            break;
    }
    if (!failure_) failure_ = invariants_->check_action_end(h);
    invariants_->set_action(nullptr);
    limited.reset();
    // An answer is for the dialogs of the action after it; one they did not
    // take is not left for a later dialog.
    if (a.kind != Action::Kind::Answer) {
        h.dialog_answers.clear();
        answers_.clear();
    }
    return failure_;
}

std::optional<ScriptFailure> run_script(const Script& script, const std::filesystem::path& scratch,
                                        const Limits& limits) {
    Session session(script.header, scratch, limits);
    for (std::size_t i = 0; i < script.actions.size(); ++i) {
        if (auto f = session.apply(script.actions[i])) return ScriptFailure{*f, i};
    }
    if (auto f = session.close()) return ScriptFailure{*f, script.actions.size()};
    return std::nullopt;
}

}  // namespace cidrova::monkey
