// Reading a list of entries given one per line (networks, ranges, any
// notation) from text that arrives in pieces, as a file read a block at a
// time gives it: nothing is copied per line, and each line goes through one
// parse function straight to where its value is kept (a summary, a set, a
// vector). The rules are those of the whole-text reading of network_list.hpp:
// lines split at LF (a CR before the LF belongs to the break), trimmed of
// white space, blank lines skipped; the first line that does not parse is
// the list's error, and a list with a NUL byte or bytes that are not UTF-8
// anywhere is not text at all, which outranks that error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/network_list.hpp"

namespace cidrova {

// Whether a piece of a list holds no NUL byte and nothing that is not UTF-8.
// Pieces that end at line ends can be checked one by one: a line feed never
// stands inside a UTF-8 sequence.
bool is_list_text(std::string_view text) noexcept;

// The first line of a list that did not parse, trimmed, and why.
template <class Error>
struct ListLineError {
    std::string line;
    Error error;
};

// Parse is the per-line step: a callable taking a trimmed, non-blank line and
// returning std::expected<Value, Error> (parse_cidr for summaries,
// parse_set_entry for sets). Swapping it changes what a line may be, nothing
// else.
template <class Parse>
class ListReader {
public:
    using Parsed = std::invoke_result_t<Parse&, std::string_view>;
    using Value = typename Parsed::value_type;
    using Error = typename Parsed::error_type;

    explicit ListReader(Parse parse) : parse_(std::move(parse)) {}

    // Reads the next piece of the list: whole lines, each ending in a LF,
    // except that the last piece of the input may end without one. Calls
    // sink(const Value&) for every line that parses, in order, until the
    // first that does not; after that, and once the list is known not to be
    // text, pieces are only checked for being text.
    template <class Sink>
    void read(std::string_view lines, Sink&& sink) {
        if (is_text_ && !is_list_text(lines)) is_text_ = false;
        if (invalid_ || !is_text_) return;
        for_each_network_line(lines, [&](std::string_view line) {
            auto value = parse_(line);
            if (!value) {
                invalid_.emplace(ListLineError<Error>{std::string(line), std::move(value.error())});
                return false;
            }
            sink(*value);
            return true;
        });
    }

    // Whether everything read so far is text (no NUL, valid UTF-8).
    bool is_text() const noexcept { return is_text_; }
    // The first line that did not parse, if any.
    const std::optional<ListLineError<Error>>& invalid() const noexcept { return invalid_; }

private:
    Parse parse_;
    bool is_text_ = true;
    std::optional<ListLineError<Error>> invalid_;
};

template <class Parse>
ListReader(Parse) -> ListReader<Parse>;

}  // namespace cidrova
