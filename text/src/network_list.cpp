// Reading network lists.
#include "text/network_list.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/list_reader.hpp"


namespace cidrova {

namespace {

// A cheap upper bound for reserve(): one network per LF, plus the last line.
std::size_t line_estimate(std::string_view text) {
    // Blank and invalid lines are counted too, so the bound can be too high but never too low.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

bool is_list_text(std::string_view text) noexcept {
    // Eight bytes at a time: a list is nearly always plain ASCII, and then
    // only a zero byte needs looking for. A word has a zero byte when
    // (w - 0x01…01) & ~w has a high bit set; any other high bit is a byte
    // at or above 0x80, for the full check.
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    constexpr std::uint64_t HIGHS = 0x8080808080808080u;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data() + i, 8);
        seen |= ((w - ONES) & ~w) | w;
    }
    for (; i < text.size(); ++i) {
        const auto b = static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]));
        seen |= b == 0 ? HIGHS : b;
    }
    if ((seen & HIGHS) == 0) return true;
    return text.find('\0') == std::string_view::npos && is_valid_utf8(text);
}

namespace {

// Characters that are invisible or change the direction of the text around
// them: C0 and C1 controls, soft hyphen, Arabic letter mark, zero-width and
// directional marks, embeddings, overrides and isolates, invisible operators,
// the byte-order mark, interlinear annotations and tag characters.
bool is_hidden(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    // The plain space is excepted because it is ordinary content inside a line.
    if (c != U' ' && is_unicode_white_space(c)) return true;
    return c == 0xAD || c == 0x61C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

void append_code(std::string& out, const char* prefix, std::uint32_t value, int digits) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out += prefix;
    // Writes hex digits from the highest down: 0xE2 with 2 digits shifts by 4 for E, then by 0 for
    // 2. Bits above `digits` would be lost.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += HEX[(value >> shift) & 0xFu];
    out += '>';
}

}  // namespace

std::string displayed_line(std::string_view line) {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < line.size(); ++shown) {
        // `shown` counts characters, an escaped code as one, not bytes. The test runs only while
        // input remains, so a line of exactly 64 characters gets no ellipsis.
        if (shown == DISPLAYED_LINE_CHARS) {
            out += "\u2026";
            break;
        }
        char32_t c = 0;
        const std::size_t len = decode_utf8_at(line, i, c);
        if (len == 0) {
            append_code(out, "<0x", static_cast<unsigned char>(line[i]), 2);
            // Skips just the one undecodable byte, so decoding resumes at the next and the loop
            // always advances.
            ++i;
            continue;
        }
        if (is_hidden(c)) {
            append_code(out, "<U+", static_cast<std::uint32_t>(c), c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4);
        } else {
            out.append(line, i, len);
        }
        i += len;
    }
    return out;
}

std::size_t slice_end(std::string_view text, std::size_t offset, std::size_t bytes) noexcept {
    // Comparing with the remainder, after the offset check, avoids both an unsigned wrap and an
    // overflow of `offset + bytes`.
    if (offset >= text.size() || bytes >= text.size() - offset) return text.size();
    // With lines "ab", "cd", "ef" and offset 0, 1 byte ends at 3, after the first LF; 3 bytes end
    // at 6, as the search starts inside the second line.
    const std::size_t nl = text.find('\n', offset + bytes);
    return nl == std::string_view::npos ? text.size() : nl + 1;
}

namespace {

// The next slice of `text` into a ListParse or a SetListParse.
template <class Parse>
void read_next_slice(std::string_view text, Parse& parse, std::size_t bytes) {
    if (parse.done) return;
    if (parse.offset == 0) parse.reserve(line_estimate(text));
    const std::size_t end = slice_end(text, parse.offset, bytes);
    parse.read(text.substr(parse.offset, end - parse.offset));
    parse.offset = end;
    parse.done = parse.offset == text.size() || parse.reader.stopped();
}

}  // namespace

void ListParse::read(std::string_view lines) {
    reader.read(lines, [this](const ListEntry& e) {
        for_each_network(e, [this](const Subnet& n) { networks.push_back(n); });
    });
}

void parse_slice(std::string_view text, ListParse& parse, std::size_t bytes) { read_next_slice(text, parse, bytes); }

void parse_set_slice(std::string_view text, SetListParse& parse, std::size_t bytes) {
    read_next_slice(text, parse, bytes);
}

std::expected<std::vector<Subnet>, ListError> parse_network_list(std::string_view text, ListEntries entries) {
    ListParse parse(entries, true);
    parse_slice(text, parse, SIZE_MAX);
    if (const auto& invalid = parse.reader.invalid()) return std::unexpected(*invalid);
    return std::move(parse.networks);
}

std::string invalid_line_text(const ListError& e, const Strings& s, std::string_view source) {
    std::string text;
    if (!source.empty()) {
        text.append(source).append(":").append(std::to_string(e.number)).append(": ");
    }
    text += fill(s.err_invalid_network, e.line, s.notation_error_detail(e.error));
    return text;
}

}  // namespace cidrova
