// Small text helpers shared by the parsers of the library and by callers that
// read numbers the same way (prefix lengths, host and subnet counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cidrova {

// True for the characters with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c) noexcept;

// trim_white_space for any text, decoding its ends.
std::string_view trim_white_space_at_ends(std::string_view text) noexcept;

// `text` without Unicode white space at either end. Invalid UTF-8 is never
// white space, so the view always stays a valid substring.
inline std::string_view trim_white_space(std::string_view text) noexcept {
    // A visible ASCII character is never white space: most texts (every line
    // of a long list) begin and end with one and are returned at once.
    const auto visible = [](char c) { return c > 0x20 && c < 0x7F; };
    if (!text.empty() && visible(text.front()) && visible(text.back())) return text;
    return trim_white_space_at_ends(text);
}

// The position and byte length of the first Unicode white-space character
// in `text`, or npos and 0.
std::pair<std::size_t, std::size_t> find_white_space(std::string_view text) noexcept;

// Unsigned decimal numbers as users type them: one optional leading "+",
// then one or more digits 0-9 (leading zeros allowed), nothing else. No
// trimming is done here. Values that do not fit give nothing.
std::optional<std::uint8_t> parse_u8_decimal(std::string_view text) noexcept;
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) noexcept;
std::optional<std::uint64_t> parse_u64_decimal(std::string_view text) noexcept;

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text) noexcept;
// The text with each byte that does not belong to a valid UTF-8 sequence
// replaced by U+FFFD, as an editor shows it.
std::string to_valid_utf8(std::string_view text);

// Decodes the well-formed UTF-8 sequence at text[i] into `out` and returns
// its length; 0 when the bytes there are not one (i must be in range).
std::size_t decode_utf8_at(std::string_view text, std::size_t i, char32_t& out) noexcept;

// Appends the UTF-8 encoding of c, a Unicode scalar value (no surrogate,
// nothing above U+10FFFF).
void append_utf8(std::string& out, char32_t c);

}  // namespace cidrova
