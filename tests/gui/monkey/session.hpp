// One run of the window under the monkey's actions: the real CidrovaApp in
// the headless harness, each action delivered as the window delivers input
// (mouse state per frame, keys and characters through the key deferral, the
// window's resize requests granted), and the invariants checked after every
// frame (invariants.hpp).
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content.hpp"
#include "harness.hpp"
#include "invariants.hpp"
#include "script.hpp"

namespace cidrova::monkey {

// The window program's smallest inner size (its size limits).
inline constexpr int MIN_WIDTH = 720;
inline constexpr int MIN_HEIGHT = 400;

class Session {
public:
    // `scratch` holds the settings file and the files dialogs answer with;
    // it must exist.
    Session(const Header& header, const std::filesystem::path& scratch, const Limits& limits);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Applies one action; the first invariant it broke, if any.
    std::optional<Failure> apply(const Action& action);
    // Closes the window as its close button would: the settings file is
    // written, and must be one of the forms the program writes, naming the
    // window's last choices.
    std::optional<Failure> close();

    Harness& harness() { return *harness_; }
    const Invariants& invariants() const { return *invariants_; }

private:
    void click(const Target& at, int button, int times);
    void drag(const Target& from, const Target& to);
    void scroll(const Target& at, float wheel);
    void keys(const std::vector<Chord>& chords);
    void click_item(const std::string& name);
    void after_frame();
    // Another program's change of the plan's file (the `disk` action).
    void change_on_disk(const Content& c);
    void write_recovery_of_crash(const Content& c);

    std::filesystem::path settings_;
    std::filesystem::path cache_;
    ContentFiles files_;
    std::unique_ptr<Invariants> invariants_;
    std::unique_ptr<Harness> harness_;
    std::optional<Failure> failure_;
    // The paths handed to the dialogs still to come, as the harness holds
    // them, so that the one an export takes is known.
    std::deque<std::optional<std::filesystem::path>> answers_;
    // The limit on a file's size the next action runs with (`fsize`).
    std::optional<std::uint64_t> file_limit_;
};

// Runs `script` in a fresh session; the first failure and the index of the
// action it came in (the script's length for one found on closing).
struct ScriptFailure {
    Failure failure;
    std::size_t action = 0;
};
std::optional<ScriptFailure> run_script(const Script& script, const std::filesystem::path& scratch,
                                        const Limits& limits);

}  // namespace cidrova::monkey
