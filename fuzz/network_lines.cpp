// The reading of network lists on any text, against a plain split at line
// feeds: the same lines in the same order, a byte-order mark before the
// first line skipped, the first invalid one reported with its number and
// its own parse error, for both kinds of list (networks for overlap pairs,
// networks and ranges for summaries and sets), whether the text is read
// whole, a slice at a time as the window reads long lists, or in pieces of
// whole lines as cidrova-cli reads files a block at a time (where a NUL
// byte or bytes that are not UTF-8 anywhere outrank the first invalid
// line). The quoting of a line in an error message is checked on the whole
// text.
#include <cstdint>
#include <optional>
#include <vector>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "fuzz_support.hpp"
#include "text/list_reader.hpp"
#include "text/network_list.hpp"

namespace {

using namespace cidrova;

struct Line {
    std::string_view text;
    std::size_t number;
};

// What a list must read as: its networks, each range as the fewest networks
// that cover it, and its first invalid line.
struct Want {
    std::vector<Subnet> valid;
    std::optional<ListError> first_bad;
};

Want reference(const std::vector<Line>& lines, ListEntries entries) {
    Want w;
    for (const Line& line : lines) {
        std::expected<AddressRange, NotationError> entry = parse_set_entry(line.text);
        if (entries == ListEntries::Networks) {
            const auto network = parse_network_notation(line.text);
            entry = network ? std::expected<AddressRange, NotationError>(AddressRange::of(*network))
                            : std::unexpected(network.error());
        }
        if (entry) {
            for_each_cidr(*entry, [&](const Subnet& n) { w.valid.push_back(n); });
        } else if (!w.first_bad) {
            w.first_bad = ListError{displayed_line(line.text), line.number, entry.error()};
        }
    }
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const bool is_text = text.find('\0') == std::string_view::npos && is_valid_utf8(text);

    std::vector<Line> lines;
    std::size_t start = text.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
    std::size_t number = 0;
    for (std::size_t i = start; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            ++number;
            const std::string_view line = trim_white_space(text.substr(start, i - start));
            if (!line.empty()) lines.push_back({line, number});
            start = i + 1;
        }
    }

    // What an error message quotes: valid UTF-8 with nothing hidden, at
    // most DISPLAYED_LINE_CHARS characters and an ellipsis; an ordinary
    // line exactly as it is.
    const std::string shown = displayed_line(text);
    FUZZ_CHECK(is_valid_utf8(shown));
    std::size_t chars = 0;
    bool plain = is_valid_utf8(text);
    for (std::size_t i = 0; i < shown.size(); ++chars) {
        char32_t c = 0;
        const std::size_t len = decode_utf8_at(shown, i, c);
        FUZZ_CHECK(c >= 0x20 && c != 0x7F && c != 0x200E && c != 0x200F && c != 0xFEFF && !(c >= 0x202A && c <= 0x202E) &&
                   !(c >= 0x2066 && c <= 0x2069) && (c == ' ' || !is_unicode_white_space(c)));
        i += len;
    }
    FUZZ_CHECK(chars <= DISPLAYED_LINE_CHARS * 12 + 1);  // "<U+XXXXX>" is one character of the line
    for (std::size_t i = 0; plain && i < text.size();) {
        char32_t c = 0;
        i += decode_utf8_at(text, i, c);
        plain = c >= 0x20 && c < 0x7F;
    }
    if (plain && text.size() <= DISPLAYED_LINE_CHARS) FUZZ_CHECK(shown == text);
    if (text.size() > DISPLAYED_LINE_CHARS * 4) FUZZ_CHECK(shown.ends_with("\u2026"));

    const Want addresses = reference(lines, ListEntries::Addresses);
    const Want networks = reference(lines, ListEntries::Networks);

    const auto strict = parse_network_list(text);
    if (is_text) {
        FUZZ_CHECK(strict.has_value() == !addresses.first_bad.has_value());
        if (strict) FUZZ_CHECK(*strict == addresses.valid);
        if (!strict) FUZZ_CHECK(strict.error() == *addresses.first_bad);
    }

    // The window's reading: every line of a list of networks (the overlap
    // page), or up to the first invalid one of a list of addresses (the
    // supernet page), whole or in slices of any size.
    const std::size_t slice = 1 + size % 13;
    for (const ListEntries entries : {ListEntries::Networks, ListEntries::Addresses}) {
        const bool stop_at_invalid = entries == ListEntries::Addresses;
        const Want& want = stop_at_invalid ? addresses : networks;
        ListParse whole(entries, stop_at_invalid);
        parse_slice(text, whole, SIZE_MAX);
        FUZZ_CHECK(whole.done);
        FUZZ_CHECK(whole.reader.is_text() == is_text);
        if (is_text) {
            FUZZ_CHECK(whole.reader.invalid() == want.first_bad);
            if (!stop_at_invalid || !want.first_bad) {
                FUZZ_CHECK(whole.reader.entries() == lines.size());
                FUZZ_CHECK(whole.networks == want.valid);
            }
        }
        ListParse sliced(entries, stop_at_invalid);
        std::size_t calls = 0;
        while (!sliced.done && calls++ <= text.size()) parse_slice(text, sliced, slice);
        FUZZ_CHECK(sliced.done);
        if (is_text) {
            FUZZ_CHECK(sliced.reader.entries() == whole.reader.entries());
            FUZZ_CHECK(sliced.networks == whole.networks);
            FUZZ_CHECK(sliced.reader.invalid() == whole.reader.invalid());
        }
    }

    // cidrova-cli's reading: pieces of whole lines, each at least `slice`
    // bytes long up to the line end it reaches.
    ListReader reader(EntryParse{ListEntries::Addresses});
    std::vector<Subnet> read;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t nl = text.find('\n', std::min(from + slice, text.size()) - 1);
        const std::size_t to = nl == std::string_view::npos ? text.size() : nl + 1;
        reader.read(text.substr(from, to - from), [&](const ListEntry& e) {
            for_each_network(e, [&](const Subnet& n) { read.push_back(n); });
        });
        from = to;
    }
    FUZZ_CHECK(reader.is_text() == is_text);
    if (is_text) {
        FUZZ_CHECK(reader.invalid() == addresses.first_bad);
        if (!addresses.first_bad) FUZZ_CHECK(read == addresses.valid);
    }
    return 0;
}
