// Reading and summarising the supernet page's list.
#include "model/supernet_page.hpp"

#include <cstdint>

#include "cidrova/supernet.hpp"

namespace cidrova::supernet_page {

namespace {

void finish(const ListParse& parse, std::optional<std::vector<Subnet>>& result, std::optional<std::string>& error,
            const Strings& s, std::string_view source) {
    if (const auto& invalid = parse.reader.invalid()) {
        error = invalid_line_text(*invalid, s, source);
    } else if (!parse.networks.empty()) {
        result = summarise(parse.networks);
    }
}

}  // namespace

SupernetCache& cache(SupernetPage& page) {
    if (!page.cache) page.cache = std::make_unique<SupernetCache>();
    return *page.cache;
}

void recalculate(const std::string& input, std::optional<std::vector<Subnet>>& result,
                 std::optional<std::string>& error, const Strings& s, std::string_view source) {
    result.reset();
    error.reset();
    ListParse parse(ListEntries::Addresses, true);
    parse_slice(input, parse, SIZE_MAX);
    finish(parse, result, error, s, source);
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
            const std::string_view from = source_name(page.source, page.input);
            recalculate(page.input, page.result, page.error, s, from);
            page.error_names_file = page.error && !from.empty();
        } else {
            page.result.reset();
            page.error.reset();
            c.job.emplace(ListEntries::Addresses, true);
        }
    } else if (c.job) {
        // One slice a call; the call in which the reading ends summarises.
        parse_slice(page.input, *c.job, LIST_SLICE_BYTES);
        if (c.job->done) {
            const std::string_view from = source_name(page.source, page.input);
            finish(*c.job, page.result, page.error, s, from);
            page.error_names_file = page.error && !from.empty();
            c.job.reset();
        }
    }
    return c.job.has_value();
}

}  // namespace cidrova::supernet_page
