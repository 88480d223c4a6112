// Reading and summarising the supernet page's list.
#include "model/supernet_page.hpp"

#include <cstdint>

#include "cidrova/supernet.hpp"

namespace cidrova::supernet_page {

namespace {

// `source()` names the list's file for an invalid line's sentence; it is
// asked only then (naming a loaded file hashes the whole text).
template <class Source>
void finish(const ListParse& parse, std::optional<std::vector<Subnet>>& result, std::optional<std::string>& error,
            const Strings& s, Source&& source) {
    if (const auto& invalid = parse.reader.invalid()) {
        error = invalid_line_text(*invalid, s, source());
    } else if (!parse.networks.empty()) {
        result = summarise(parse.networks);
    }
}

template <class Source>
void recalculate_from(const std::string& input, std::optional<std::vector<Subnet>>& result,
                      std::optional<std::string>& error, const Strings& s, Source&& source) {
    result.reset();
    error.reset();
    ListParse parse(ListEntries::Addresses, true);
    parse_slice(input, parse, SIZE_MAX);
    finish(parse, result, error, s, source);
}

// The page's file name, noting in the page whether the error names it.
auto named_source(SupernetPage& page) {
    return [&page] {
        const std::string_view from = source_name(page.source, page.input);
        page.error_names_file = !from.empty();
        return from;
    };
}

}  // namespace

SupernetCache& cache(SupernetPage& page) {
    if (!page.cache) page.cache = std::make_unique<SupernetCache>();
    return *page.cache;
}

void recalculate(const std::string& input, std::optional<std::vector<Subnet>>& result,
                 std::optional<std::string>& error, const Strings& s, std::string_view source) {
    recalculate_from(input, result, error, s, [source] { return source; });
}

bool update(SupernetPage& page, const Strings& s) {
    SupernetCache& c = cache(page);
    // The whole text is compared every frame (a memcmp, 0.1 ms for 100,000
    // networks); typing, pasting and loading all count as a change.
    if (page.input != page.key) {
        page.key = page.input;
        release_spare_room(page.key);
        ++c.text_changes;
        c.job.reset();
        page.error_names_file = false;
        if (page.input.size() <= STAGED_LIST_BYTES) {
            recalculate_from(page.input, page.result, page.error, s, named_source(page));
        } else {
            page.result.reset();
            page.error.reset();
            c.job.emplace(ListEntries::Addresses, true);
        }
    } else if (c.job) {
        // One slice a call; the call in which the reading ends summarises.
        parse_slice(page.input, *c.job, LIST_SLICE_BYTES);
        if (c.job->done) {
            page.error_names_file = false;
            finish(*c.job, page.result, page.error, s, named_source(page));
            c.job.reset();
        }
    }
    return c.job.has_value();
}

}  // namespace cidrova::supernet_page
