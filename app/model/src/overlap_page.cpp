// Reading the overlap page's list, at once or a step per frame.
#include "model/overlap_page.hpp"

#include <cstdint>

namespace cidrova::overlap_page {

namespace {

using overlap_bars::BarGroup;

// What a recalculation leaves once the text is read and its groups are
// built: the bars of every network that parses, and the error of the first
// line that does not, or the pairs.
void settle(const ListParse& parse, OverlapPage& page, const Strings& s) {
    OverlapCache& c = *page.cache;
    c.network_count = 0;
    for (const BarGroup& g : c.groups) c.network_count += g.networks.size();
    const std::size_t lines = parse.reader.entries();
    const auto& invalid = parse.reader.invalid();
    if (lines >= 2 && invalid) {
        const std::string_view from = source_name(page.source, page.input);
        page.error = invalid_line_text(*invalid, s, from);
        page.error_names_file = !from.empty();
    }
    if (lines < 2 || invalid) {
        overlap_bars::make_room(page.results, 0, overlap_bars::MAX_ALL_PAIRS);
    } else {
        overlap_bars::list_pairs(c.build.nesting, page.results);
    }
    c.build = {};
}

// The text changed: nothing of the old one stays on the page.
void restart(OverlapPage& page) {
    OverlapCache& c = cache(page);
    page.key = page.input;
    release_spare_room(page.key);
    page.results.clear();
    page.error.reset();
    page.error_names_file = false;
    ++c.text_changes;
    c.job.reset();
    c.groups.clear();
    c.build = {};
    c.network_count = 0;
}

// One step of a long list's analysis, one frame's worth of work.
void step(OverlapPage& page, const Strings& s) {
    using Step = OverlapCache::Job::Step;
    OverlapCache& c = *page.cache;
    OverlapCache::Job& job = *c.job;
    switch (job.step) {
        case Step::Read:
            parse_slice(page.input, job.parse, LIST_SLICE_BYTES);
            if (job.parse.done) {
                c.groups = overlap_bars::split_groups(std::move(job.parse.networks));
                job.step = Step::Build;
            }
            break;
        case Step::Build:
            if (overlap_bars::build_step(c.groups, c.build)) job.step = Step::Pair;
            break;
        case Step::Pair:
            settle(job.parse, page, s);
            c.job.reset();
            break;
    }
}

}  // namespace

OverlapCache& cache(OverlapPage& page) {
    if (!page.cache) page.cache = std::make_unique<OverlapCache>();
    return *page.cache;
}

void recalculate(OverlapPage& page, const Strings& s) {
    restart(page);
    // Every line is read, valid or not: the bars show the ones that parse.
    ListParse parse(ListEntries::Networks, false);
    parse_slice(page.input, parse, SIZE_MAX);
    OverlapCache& c = *page.cache;
    c.groups = overlap_bars::split_groups(std::move(parse.networks));
    overlap_bars::build_bars(c.groups, c.build);
    settle(parse, page, s);
}

bool update(OverlapPage& page, const Strings& s) {
    OverlapCache& c = cache(page);
    if (page.input != page.key) {
        if (page.input.size() <= STAGED_LIST_BYTES) {
            recalculate(page, s);
        } else {
            restart(page);
            overlap_bars::make_room(page.results, 0, overlap_bars::MAX_ALL_PAIRS);
            c.job = OverlapCache::Job{};
        }
    } else if (c.job) {
        step(page, s);
    }
    return c.job.has_value();
}

}  // namespace cidrova::overlap_page
