// The overlap page as a model: its text, the pairs and the error read from
// it, and the bars of its networks, kept between frames and brought up to
// date by overlap_page::update. No window code; widgets/overlap_panel draws
// what this holds.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/overlap.hpp"
#include "model/list_text.hpp"
#include "model/overlap_bars.hpp"
#include "text/list_reader.hpp"
#include "text/strings.hpp"

namespace cidrova {

// What the page keeps between frames besides its state in CidrovaApp: the
// reading of a list too long for one frame, and the parsed, sorted and
// nested networks of the bars, rebuilt whenever key changes (only this page
// sets it) rather than every frame. The nesting of the whole list is kept
// only until its pairs are listed. The view keeps its own state (the
// field's line index, the bars laid out for a width) and follows
// text_changes.
struct OverlapCache {
    // A long list being analysed a step per frame: its lines, then its
    // groups, then its pairs.
    struct Job {
        enum class Step { Read, Build, Pair };
        Step step = Step::Read;
        ListParse parse{ListEntries::Networks, false};
    };
    std::optional<Job> job;
    std::vector<overlap_bars::BarGroup> groups;
    overlap_bars::BarBuild build;
    std::size_t network_count = 0;  // networks that parse, both families
    std::uint64_t text_changes = 0;  // counts the texts analysed afresh
};

// The page's state in the application object.
struct OverlapPage {
    std::string input;
    std::vector<OverlapResult> results;
    std::optional<std::string> error;
    std::string key;  // the text the results belong to
    std::unique_ptr<OverlapCache> cache;
    std::optional<ListSource> source;  // the file the text was loaded from
    bool error_names_file = false;
};

namespace overlap_page {

// The page's cache, made on first use.
OverlapCache& cache(OverlapPage& page);

// Brings the page up to date with its text: a changed text is analysed at
// once when it is at most STAGED_LIST_BYTES long, and otherwise read over
// the next calls, a slice or a build step per call; an unchanged text being
// read takes its next step. Returns true while a long list is still being
// read, so that the frame loop runs the next frame without waiting.
bool update(OverlapPage& page, const Strings& s);

// Sets the key to the text and recomputes the results, the error and the
// bars, all at once whatever the text's length.
void recalculate(OverlapPage& page, const Strings& s);

}  // namespace overlap_page
}  // namespace cidrova
