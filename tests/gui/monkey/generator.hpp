// The random driver: from a seed, the window's start and then one action
// after another, each chosen from what the last frame shows (its named
// items: fields, buttons, map blocks, menu entries, table rows) and from the
// whole repertoire of a user: clicks anywhere, typing, shortcuts, paste,
// resizing, languages, themes, Load File and Export with generated files,
// undo and redo in bursts, and frames without input. Some actions come in
// short sequences (click a field, select all, type), queued here. On the
// Plan page: its rows, triangles, fields and buttons, its file commands and
// prompts answered with generated plans and places to save, and the file
// changed behind its back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "content.hpp"
#include "harness.hpp"
#include "script.hpp"

namespace cidrova::monkey {

using testing::Harness;

class Generator {
public:
    // `large_files` allows the lists of megabytes that are read over several
    // frames (long runs; the short run in the test suite keeps to small ones).
    Generator(std::uint64_t seed, bool large_files);

    Header header();
    Action next(const Harness& h);

private:
    Action pointer(Action::Kind kind, const std::vector<std::string>& names, const Harness& h);
    Target target(const std::vector<std::string>& names, const Harness& h);
    Action keys(std::vector<Chord> chords);
    void queue_typing(const std::string& field);
    // Sequences of a purposeful user, so the pages reach their results and
    // the map its edits: the fields of the page filled with valid values
    // (twice, for fields that appear with a result), and edits on the map.
    void queue_fill(const std::vector<std::string>& fields, const Harness& h);
    void queue_map_edits(const std::vector<std::string>& blocks);
    void queue_click(const std::string& item);
    void queue_keys(std::vector<Chord> chords);
    // A click into a field and Control+A, so what is typed next replaces it.
    void queue_select_all(const std::string& field);
    void queue_type(std::string text);
    std::string valid_text(const std::string& field, const Harness& h);
    // The Plan page: a purposeful step (an edit, a file command, a prompt
    // answered), with the dialogs it opens answered first.
    void queue_plan(const Harness& h);
    void queue_plan_field(const std::string& field, const Harness& h);
    void queue_plan_file(const Harness& h);
    void queue_answers_for(const std::string& item, const Harness& h);
    std::string plan_text(const std::string& field, const Harness& h);

    Rng rng_;
    bool large_files_;
    std::deque<Action> queued_;
    int fill_again_ = 0;
};

}  // namespace cidrova::monkey
