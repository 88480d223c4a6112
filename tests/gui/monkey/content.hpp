// What the monkey types, pastes and loads: short texts for the fields, made
// up at random, and longer texts and files made from a Content (kind, size,
// seed), the same bytes every time, so that a script line stands for them.
//
// Content kinds, `size` in lines unless said otherwise:
//   v4, v6, mix      random networks and addresses, with stray white space,
//                    blank lines and Windows line ends
//   nested           networks inside one another (many overlapping pairs)
//   dups             one network `size` times
//   invalid          networks with one invalid line among them
//   hostile          every kind of line below mixed with networks
//   cjk, bidi        lines of Chinese and Japanese text; bidirectional
//                    controls, zero-width characters and byte-order marks
//                    around networks
//   unihan           every ideograph of U+4E00-U+9FFF, `size` to a line
//   longline         one line of `size` bytes
//   binary           `size` random bytes
//   latin1, nul      a list with a byte that is not UTF-8; with a NUL
//   blank, empty     white space only; nothing
//   plan             an address plan of `size` rows in a spreadsheet's style
//                    (its delimiter, a byte-order mark, CRLF, address and mask
//                    apart, a title above the header, a VRF column, headers in
//                    other languages), blocks nested in one another, both
//                    families, now and then a duplicate, host bits, a VLAN or
//                    status that is none, quotes, delimiters and line breaks
//                    in cells
//   plan-roots       the same under ::/0 and 0.0.0.0/0, the families mixed
//   plan-text        a network column holding text in about half the rows
//   plan-dups        headers named twice, networks written twice
//   plan-quote       a plan with a quote that never closes
//   plan-cell        a short plan with one cell of `size` bytes
//   plan-nonet       a table without a column of networks
// As the answer of a file dialog also:
//   dir, fifo, devzero, missing    a folder, a named pipe, /dev/zero, no file
//   out-csv, out-html, out-txt     a file in the scratch folder to write
//   devfull, nofolder              /dev/full, a file in a missing folder
//   cancel                         the dialog is cancelled
// As the answer of the plan's dialogs also:
//   save, save-noext               a file to save to: saved-N.csv, saved-N
//   link                           a link to a file in a missing folder
// and for `disk`: the plan kinds, and touch (the same bytes, a new time).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "cidrova/subnet.hpp"
#include "script.hpp"

namespace cidrova::monkey {

using Rng = std::mt19937_64;

// A number from lo to hi, both included.
template <typename T>
T pick(Rng& rng, T lo, T hi) {
    return std::uniform_int_distribution<T>(lo, hi)(rng);
}

// True with probability p.
inline bool chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// One of the options, each as likely.
template <typename T, std::size_t N>
const T& one_of(Rng& rng, const std::array<T, N>& options) {
    return options[pick<std::size_t>(rng, 0, N - 1)];
}

// The bytes of a generated text.
std::string make_text(const Content& c);

// A random Content for pasting or loading; `large` allows the lists of
// several megabytes that are read a slice per frame.
Content random_list_content(Rng& rng, bool large);
// A random answer to an open or save dialog.
Content random_answer(Rng& rng, bool large);
// A plan to open (mostly sound, often hostile, a few files that are no
// plan); `large` allows 10^6 rows and a 100 MB cell.
Content random_plan(Rng& rng, bool large);
// Where to save a plan: mostly a file of the plans' folder, sometimes one
// that cannot be written.
Content random_save_target(Rng& rng);
bool is_plan_kind(const std::string& kind);

// Valid inputs of a family (4 or 6; 0 for either): an address with host
// bits, a network, a list of networks one per line.
std::string random_address(Rng& rng, int family);
std::string random_network(Rng& rng, int family);
std::string random_list(Rng& rng, std::size_t lines, int family);
// A block inside `n`, 1 to `most` bits longer (n itself for a host).
Subnet inside(Rng& rng, const Subnet& n, int most);
// A text that is nearly a network ("10.0.0.0/33", one character off).
std::string near_valid_network(Rng& rng);

// A short text for a field: a valid address, network, prefix or count,
// one nearly valid, or a hostile one (invalid UTF-8, bidirectional
// controls, Chinese, very long).
std::string random_field_text(Rng& rng);

// The characters a window's keyboard would deliver for `text`: its code
// points, each byte of an invalid sequence as U+FFFD.
std::u32string typed_characters(std::string_view text);

// Files of generated content in a scratch folder. Each answer writes its
// file afresh: an export may have written over it since.
class ContentFiles {
public:
    using Written = std::function<void(const std::filesystem::path&)>;
    // `written` is told of every path an answer makes or writes.
    ContentFiles(std::filesystem::path folder, Written written);
    // The path a dialog answers for `c`; nothing for a cancelled dialog.
    std::optional<std::filesystem::path> answer(const Content& c);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    Written written_;
};

}  // namespace cidrova::monkey
