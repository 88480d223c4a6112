// The Sets page as a model: two lists of networks and ranges, A and B, the
// operation on them and the optional block size, and what the page shows
// for them: each list read into an address set (a slice per frame when it
// is long), the operation's result, the networks or aligned blocks the page
// lists with their counts, and the error naming the first invalid line. No
// window code; widgets/sets_panel draws what this holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cidrova/sets.hpp"
#include "model/list_text.hpp"
#include "model/set_axis.hpp"
#include "text/list_reader.hpp"
#include "text/strings.hpp"

namespace cidrova {

enum class SetOperation : std::uint8_t { Union, Intersection, Difference };

// The addresses of A and B the operation keeps.
AddressSet apply(SetOperation op, const AddressSet& a, const AddressSet& b);

// One list as read: its set once its last line is read, or its first
// invalid line.
struct SetList {
    std::string key;                  // the text the set belongs to
    std::optional<SetListParse> job;  // a long text being read, a slice per update
    AddressSet set;
    std::size_t lines = 0;            // non-blank lines
    std::optional<ListError> invalid;
    bool ready = false;               // read to the end, or to its first invalid line
};

// More /N blocks than this are counted but not listed (nor copied nor
// exported): the free /30s of a /8 are 4,194,304, the /64s of a /32 four
// billion.
inline constexpr u128 MAX_LISTED_BLOCKS = u128{1} << 22;

// What the page lists: the fewest networks of the result, or with a block
// size its aligned blocks of that size, which exist only one at a time.
struct SetsResult {
    AddressSet set;                       // the operation's result
    std::vector<Subnet> networks;         // its fewest networks, without a block size
    std::optional<AlignedBlocks> blocks;  // with one
    Count rows;                           // networks or blocks
    Count addresses_v4;                   // in what is listed
    Count addresses_v6;
    bool has_v4 = false;                  // whether the listed networks hold either family
    bool has_v6 = false;
    // A block size longer than /32 with IPv4 addresses in the result: they
    // have no block of the size, so the rows and counts leave them out
    // while the picture shows them (left_out_note says so).
    bool ipv4_left_out = false;

    // Whether the rows are listed: blocks up to MAX_LISTED_BLOCKS.
    bool listed() const noexcept { return !blocks || rows <= MAX_LISTED_BLOCKS; }
    // The row at `index` (< rows), in order: IPv4 first, ascending.
    Subnet row(u128 index) const noexcept;
    // Calls fn(const Subnet&) for every row in order; fn may return false to stop.
    template <class Fn>
    void for_each_row(Fn&& fn) const {
        if (blocks) {
            blocks->for_each(fn);
        } else {
            for (const Subnet& n : networks) {
                if (!detail::call_and_continue(fn, n)) return;
            }
        }
    }
};

// What the page keeps between frames besides its state in CidrovaApp: the
// two lists as read, and counts of the changes the view follows (it keeps
// its own state: the fields' line index, the picture and the column widths
// it measured).
struct SetsCache {
    SetList a;
    SetList b;
    std::uint64_t generation = 0;      // counts the results made
    std::uint64_t text_changes[2] = {};  // counts the changes seen of A's and B's texts
};

// The page's state in the application object.
struct SetsPage {
    std::string input_a;
    std::string input_b;
    SetOperation operation = SetOperation::Union;
    std::string block_input;  // "as /N blocks": a prefix length, or empty
    std::optional<SetsResult> result;
    std::optional<std::string> error;
    // The operation and block size the result belongs to; emptied when a
    // list changes and when the language does, so that the result and the
    // error text are made again.
    std::string key;
    std::unique_ptr<SetsCache> cache;
    std::optional<ListSource> sources[2];  // the files A's and B's texts were loaded from
    bool error_names_file = false;
};

namespace sets_page {

// The page's cache, made on first use.
SetsCache& cache(SetsPage& page);

// The change key of the operation and the block size.
std::string choice_key(SetOperation op, const std::string& block_input);

// Brings the page up to date: a list whose text changed is read at once
// when it is at most STAGED_LIST_BYTES long, and otherwise a step per call
// (a slice of its lines, then building its set; A before B); once both are
// read, a change of either list, the operation or the block size makes the
// result again. Returns true while a list is still being read, so that the
// frame loop runs the next frame without waiting.
bool update(SetsPage& page, const Strings& s);

// The result or the error of two read lists, for the operation and the
// block size: `error` names the first invalid line (of A, then of B) or an
// invalid block size; neither is set while both lists are blank.
void calculate(const SetList& a, const SetList& b, SetOperation op, const std::string& block_input,
               std::optional<SetsResult>& result, std::optional<std::string>& error, const Strings& s,
               std::string_view source_a = {}, std::string_view source_b = {});

// Reads a whole list at once.
void read_list(SetList& list, const std::string& text);

// The result's rows as text, one network a line, for the clipboard and the
// text export.
std::string rows_text(const SetsResult& result);

// The picture of the current result (there must be one) `width` points
// wide, as the page draws it.
std::vector<set_axis::FamilyRows> picture(const SetsPage& page, float width);

// The line that tells what the rows and counts leave out, and why: "IPv4
// not listed: /34 blocks exist only in IPv6"; nothing when nothing is.
std::optional<std::string> left_out_note(const SetsResult& result, const Strings& s);

}  // namespace sets_page
}  // namespace cidrova
