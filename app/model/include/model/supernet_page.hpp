// The supernet page as a model: its text, the summary routes or the error
// read from it, kept between frames and brought up to date by
// supernet_page::update. No window code; widgets/supernet_panel draws what
// this holds.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cidrova/subnet.hpp"
#include "model/list_text.hpp"
#include "text/list_reader.hpp"
#include "text/strings.hpp"

namespace cidrova {

// What the page keeps between frames besides its state in CidrovaApp: the
// reading of a list too long for one frame, and the count of the texts read
// afresh, which the view follows (its field's line index, the route
// table's column widths measured once per result).
struct SupernetCache {
    std::optional<ListParse> job;  // a long list being read
    std::uint64_t text_changes = 0;
};

// The page's state in the application object.
struct SupernetPage {
    std::string input;
    std::optional<std::vector<Subnet>> result;
    std::optional<std::string> error;
    std::string key;  // the text the result belongs to
    std::unique_ptr<SupernetCache> cache;
    std::optional<ListSource> source;  // the file the text was loaded from
    bool error_names_file = false;
};

namespace supernet_page {

// The page's cache, made on first use.
SupernetCache& cache(SupernetPage& page);

// Brings the page up to date with its text: a changed text is summarised at
// once when it is at most STAGED_LIST_BYTES long, and otherwise read a
// slice per call, the call that reads its end summarising it. Returns true
// while a long list is still being read, so that the frame loop runs the
// next frame without waiting.
bool update(SupernetPage& page, const Strings& s);

// Parses every non-blank line of `input` and summarises them: sets
// `result`, or `error` naming the first invalid line, or neither for a
// blank text.
void recalculate(const std::string& input, std::optional<std::vector<Subnet>>& result,
                 std::optional<std::string>& error, const Strings& s, std::string_view source = {});

}  // namespace supernet_page
}  // namespace cidrova
