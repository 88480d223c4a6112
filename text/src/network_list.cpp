// Parsing network lists.
#include "text/network_list.hpp"

#include <algorithm>


namespace cidrova {

namespace {

// A cheap upper bound for reserve(): one network per LF, plus the last line.
std::size_t line_estimate(std::string_view text) {
    // Blank and invalid lines are counted too, so the bound can be too high but never too low.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

// All or nothing: an invalid line discards the networks read before it. Text without any non-blank
// line gives an empty list, not an error. The line in the error is the raw one; pass it through
// displayed_line before showing it.
std::expected<std::vector<Subnet>, NetworkLineError> parse_network_list(std::string_view text) {
    std::vector<Subnet> out;
    out.reserve(line_estimate(text));
    std::optional<NetworkLineError> error;
    for_each_network_line(text, [&](std::string_view line) {
        const auto s = Subnet::parse(line);
        if (!s) {
            error = NetworkLineError{std::string(line), s.error()};
            return false;
        }
        out.push_back(*s);
        return true;
    });
    if (error) return std::unexpected(std::move(*error));
    return out;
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

void parse_slice(std::string_view text, ListParse& parse, std::size_t bytes, bool stop_at_invalid) {
    if (parse.done) return;
    // Done once, for the whole text, so later slices don't reallocate the growing list.
    if (parse.offset == 0) parse.networks.reserve(line_estimate(text));
    const std::size_t end = slice_end(text, parse.offset, bytes);
    for_each_network_line(text.substr(parse.offset, end - parse.offset), [&](std::string_view line) {
        ++parse.lines;
        const auto net = Subnet::parse(line);
        if (net) {
            parse.networks.push_back(*net);
            return true;
        }
        // Quoted as cidrova-cli quotes it, so both show one sentence.
        if (!parse.invalid) parse.invalid.emplace(displayed_line(line), net.error());
        return !stop_at_invalid;
    });
    parse.offset = end;
    // Empty text is done on the first call. After an early stop the offset is already past unread
    // lines, so `done` must be set to prevent resuming there.
    parse.done = end == text.size() || (stop_at_invalid && parse.invalid);
}

void parse_set_slice(std::string_view text, SetListParse& parse, std::size_t bytes) {
    if (parse.done) return;
    if (parse.offset == 0) parse.builder.reserve(line_estimate(text));
    const std::size_t end = slice_end(text, parse.offset, bytes);
    for_each_network_line(text.substr(parse.offset, end - parse.offset), [&](std::string_view line) {
        ++parse.lines;
        const auto entry = parse_set_entry(line);
        if (entry) {
            parse.builder.add(*entry);
            return true;
        }
        // Can happen once only, since returning false ends the slice and `done` then blocks
        // further calls. Entries added before the invalid line stay in the builder.
        parse.invalid.emplace(displayed_line(line), entry.error());
        return false;
    });
    parse.offset = end;
    parse.done = end == text.size() || parse.invalid;
}

}  // namespace cidrova
