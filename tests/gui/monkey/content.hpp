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
// As the answer of a file dialog also:
//   dir, fifo, devzero, missing    a folder, a named pipe, /dev/zero, no file
//   out-csv, out-html, out-txt     a file in the scratch folder to write
//   devfull, nofolder              /dev/full, a file in a missing folder
//   cancel                         the dialog is cancelled
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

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

// The bytes of a generated text.
std::string make_text(const Content& c);

// A random Content for pasting or loading; `large` allows the lists of
// several megabytes that are read a slice per frame.
Content random_list_content(Rng& rng, bool large);
// A random answer to an open or save dialog.
Content random_answer(Rng& rng, bool large);

// Valid inputs of a family (4 or 6; 0 for either): an address with host
// bits, a network, a list of networks one per line.
std::string random_address(Rng& rng, int family);
std::string random_network(Rng& rng, int family);
std::string random_list(Rng& rng, std::size_t lines, int family);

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
    explicit ContentFiles(std::filesystem::path folder);
    // The path a dialog answers for `c`; nothing for a cancelled dialog.
    std::optional<std::filesystem::path> answer(const Content& c);

private:
    std::filesystem::path folder_;
};

}  // namespace cidrova::monkey
