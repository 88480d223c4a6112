// Reading a list of entries given one per line (networks, ranges, any
// notation) from text that arrives in pieces, as a file read a block at a
// time gives it, or a slice at a time, as the window reads a long text over
// several frames: nothing is copied per line, and each line goes through
// one parse function straight to where its value is kept (a summary, a set,
// a vector). The one reader of every list: cidrova-cli's inputs and the
// Supernet, Overlap and Sets pages.
//
// Lines split at LF (a CR before the LF belongs to the break), trimmed of
// white space, blank lines skipped; a byte-order mark before the first line
// (Windows Notepad writes one) is no part of it. Lines are numbered from 1,
// blank ones counted, so an error can name the line as an editor shows it.
// The first line that does not parse is the list's error; a list with a NUL
// byte or bytes that are not UTF-8 anywhere is not text at all, which
// outranks that error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cidrova/notation.hpp"
#include "cidrova/sets.hpp"
#include "text/network_list.hpp"
#include "text/strings.hpp"

namespace cidrova {

// Whether a piece of a list holds no NUL byte and nothing that is not UTF-8.
// Pieces that end at line ends can be checked one by one: a line feed never
// stands inside a UTF-8 sequence.
bool is_list_text(std::string_view text) noexcept;

// UTF-8's byte-order mark, U+FEFF.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The first line of a list that did not parse: as an error message quotes it
// (displayed_line), its number, and why.
template <class Error>
struct ListLineError {
    std::string line;
    std::size_t number = 0;
    Error error;

    friend bool operator==(const ListLineError&, const ListLineError&) = default;
};

// Parse is the per-line step: a callable taking a trimmed, non-blank line and
// returning std::expected<Value, Error> (EntryParse for the lists of the
// program). Swapping it changes what a line may be, nothing else.
template <class Parse>
class ListReader {
public:
    using Parsed = std::invoke_result_t<Parse&, std::string_view>;
    using Value = typename Parsed::value_type;
    using Error = typename Parsed::error_type;

    // With `stop_at_invalid` the first invalid line ends the reading;
    // without it every line is read (a picture still shows the valid ones)
    // and the first invalid one kept.
    explicit ListReader(Parse parse, bool stop_at_invalid = true)
        : parse_(std::move(parse)), stop_at_invalid_(stop_at_invalid) {}

    // Reads the next piece of the list: whole lines, each ending in a LF,
    // except that the last piece of the input may end without one. Calls
    // sink(const Value&) for every line that parses, in order; once the
    // reading has stopped, and once the list is known not to be text, pieces
    // are only checked for being text.
    template <class Sink>
    void read(std::string_view lines, Sink&& sink) {
        if (is_text_ && !is_list_text(lines)) is_text_ = false;
        if (stopped() || !is_text_) return;
        if (number_ == 0 && lines.starts_with(BYTE_ORDER_MARK)) lines.remove_prefix(BYTE_ORDER_MARK.size());
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start);
            if (end == std::string_view::npos) end = lines.size();
            ++number_;
            const std::string_view line = trim_white_space(lines.substr(start, end - start));
            start = end + 1;
            if (line.empty()) continue;
            ++entries_;
            auto value = parse_(line);
            if (value) {
                sink(*value);
                continue;
            }
            if (!invalid_) invalid_.emplace(ListLineError<Error>{displayed_line(line), number_, std::move(value.error())});
            if (stop_at_invalid_) return;
        }
    }

    // Whether everything read so far is text (no NUL, valid UTF-8).
    bool is_text() const noexcept { return is_text_; }
    // The first line that did not parse, if any.
    const std::optional<ListLineError<Error>>& invalid() const noexcept { return invalid_; }
    // Non-blank lines read, the invalid ones included.
    std::size_t entries() const noexcept { return entries_; }
    // Whether the first invalid line has ended the reading.
    bool stopped() const noexcept { return stop_at_invalid_ && invalid_.has_value(); }

private:
    Parse parse_;
    bool stop_at_invalid_;
    bool is_text_ = true;
    std::size_t number_ = 0;  // lines read, blank ones too
    std::size_t entries_ = 0;
    std::optional<ListLineError<Error>> invalid_;
};

template <class Parse>
ListReader(Parse) -> ListReader<Parse>;
template <class Parse>
ListReader(Parse, bool) -> ListReader<Parse>;

// [SECTION] The lines of the program's lists

// What a line of a list may be.
enum class ListEntries : std::uint8_t {
    // A set of addresses: a network in any notation, or a range FIRST-LAST
    // (summaries, the set operations).
    Addresses,
    // One network in any notation; a range is no network (overlap pairs).
    Networks,
};

// A line's addresses: the network written on it, or a range.
using ListEntry = std::variant<Subnet, AddressRange>;

// One line of a list. Nearly every line of a long list is a plain CIDR,
// read by parse_cidr's fast path straight into a network; the other
// notations, and every error, are the full parsers'.
struct EntryParse {
    ListEntries entries = ListEntries::Addresses;
    std::expected<ListEntry, NotationError> operator()(std::string_view line) const noexcept {
        if (const auto cidr = parse_cidr(line)) return *cidr;
        if (entries == ListEntries::Networks) {
            const auto network = parse_network_notation(line);
            if (!network) return std::unexpected(network.error());
            return *network;
        }
        const auto entry = parse_set_entry(line);
        if (!entry) return std::unexpected(entry.error());
        return *entry;
    }
};

using ListError = ListLineError<NotationError>;

// Calls fn(const Subnet&) for the networks of a line: its network, or the
// fewest networks that cover its range.
template <class Fn>
void for_each_network(const ListEntry& entry, Fn&& fn) {
    if (const Subnet* network = std::get_if<Subnet>(&entry)) {
        fn(*network);
    } else {
        for_each_cidr(std::get<AddressRange>(entry), fn);
    }
}

// The sentence of a list's invalid line: "Invalid network 'LINE': WHY". For
// a list read from a file, `source` names it as the user did, and the
// sentence follows "FILE:N: ", the form compilers and CI annotations use.
std::string invalid_line_text(const ListError& e, const Strings& s, std::string_view source = {});

// [SECTION] Reading a text in slices

// Lists up to this size are analysed in the window's frame in which they
// change. A longer one (a 50 MB file: 3.4 million lines take 1.2 s to parse
// here, most of it spent faulting in fresh memory) is parsed a slice per
// frame, so the window keeps answering; its result arrives a few frames
// later.
inline constexpr std::size_t STAGED_LIST_BYTES = std::size_t{8} << 20;
inline constexpr std::size_t LIST_SLICE_BYTES = std::size_t{4} << 20;

// Where a slice of about `bytes` from `offset` ends: at the end of the line
// it ends in, or at the end of the text. Slices of one text read in turn
// cover it exactly, whole lines each.
std::size_t slice_end(std::string_view text, std::size_t offset, std::size_t bytes) noexcept;

// The networks of a list read so far: each network as it is, each range as
// the fewest networks that cover it (a summary of them is the summary of
// the range).
struct ListParse {
    ListParse(ListEntries entries, bool stop_at_invalid) : reader(EntryParse{entries}, stop_at_invalid) {}

    std::size_t offset = 0;  // where the next slice starts
    ListReader<EntryParse> reader;
    std::vector<Subnet> networks;  // those that parsed, in order
    bool done = false;

    // Reads the next whole lines, as ListReader::read takes them.
    void read(std::string_view lines);
    void reserve(std::size_t lines) { networks.reserve(lines); }
};

// Reads whole lines of `text` from parse.offset: `bytes` of them (to the
// end of the line they end in) or all that are left.
void parse_slice(std::string_view text, ListParse& parse, std::size_t bytes);

// A whole text's networks, read as parse_slice reads them; the first invalid
// line is the error.
std::expected<std::vector<Subnet>, ListError> parse_network_list(std::string_view text,
                                                                 ListEntries entries = ListEntries::Addresses);

// The addresses of a list read so far, into one set; the first invalid line
// ends the reading. A text is read in slices (parse_set_slice), a file in
// the pieces its reader hands on (read).
struct SetListParse {
    std::size_t offset = 0;  // where the next slice starts
    ListReader<EntryParse> reader{EntryParse{ListEntries::Addresses}};
    AddressSetBuilder builder;
    bool done = false;

    // Reads the next whole lines into the set, as ListReader::read takes them.
    void read(std::string_view lines) {
        reader.read(lines, [this](const ListEntry& e) { std::visit([this](const auto& v) { builder.add(v); }, e); });
    }
    void reserve(std::size_t lines) { builder.reserve(lines); }
};

// Reads whole lines of `text` from parse.offset, as parse_slice reads them.
void parse_set_slice(std::string_view text, SetListParse& parse, std::size_t bytes);

}  // namespace cidrova
