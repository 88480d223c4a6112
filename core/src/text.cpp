// Unicode white space, decimal numbers and UTF-8 validation for the parsers.
#include "cidrova/text.hpp"

namespace cidrova {

bool is_unicode_white_space(char32_t c) noexcept {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

unsigned char byte_at(std::string_view s, std::size_t i) noexcept {
    return static_cast<unsigned char>(s[i]);
}

// Decodes the well-formed UTF-8 sequence starting at `i`; returns its length,
// or 0 when the bytes there are not a well-formed sequence.
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) noexcept {
    const unsigned char b0 = byte_at(s, i);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2; cp = b0 & 0x1Fu; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3; cp = b0 & 0x0Fu; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4; cp = b0 & 0x07u; min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte_at(s, i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

}  // namespace

std::string_view trim_white_space_at_ends(std::string_view text) noexcept {
    // A visible ASCII character is never white space: most texts end in one
    // at both ends and need no decoding.
    const auto visible = [](unsigned char b) { return b > 0x20 && b < 0x7F; };
    // Front: decode forwards.
    std::size_t begin = 0;
    while (begin < text.size() && !visible(byte_at(text, begin))) {
        char32_t cp = 0;
        const std::size_t len = decode_at(text, begin, cp);
        if (len == 0 || !is_unicode_white_space(cp)) break;
        begin += len;
    }
    // Back: step over continuation bytes to the start of the last sequence.
    std::size_t end = text.size();
    while (end > begin && !visible(byte_at(text, end - 1))) {
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (byte_at(text, start) & 0xC0) == 0x80) --start;
        char32_t cp = 0;
        const std::size_t len = decode_at(text, start, cp);
        if (len != end - start || !is_unicode_white_space(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

namespace {

template <typename T>
std::optional<T> parse_unsigned(std::string_view text, std::uint64_t max) noexcept {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(ch - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return static_cast<T>(value);
}

}  // namespace

std::optional<std::uint8_t> parse_u8_decimal(std::string_view text) noexcept {
    return parse_unsigned<std::uint8_t>(text, 0xFF);
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) noexcept {
    return parse_unsigned<std::uint32_t>(text, 0xFFFFFFFFu);
}

std::optional<std::uint64_t> parse_u64_decimal(std::string_view text) noexcept {
    return parse_unsigned<std::uint64_t>(text, UINT64_MAX);
}

std::pair<std::size_t, std::size_t> find_white_space(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decode_at(text, i, c);
        if (len == 0) {
            ++i;  // not UTF-8, so not white space
            continue;
        }
        if (is_unicode_white_space(c)) return {i, len};
        i += len;
    }
    return {std::string_view::npos, 0};
}

std::size_t decode_utf8_at(std::string_view text, std::size_t i, char32_t& out) noexcept {
    return decode_at(text, i, out);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string to_valid_utf8(std::string_view text) {
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decode_at(text, i, cp);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        // Fast path over ASCII, eight bytes at a time.
        while (i + 8 <= text.size()) {
            std::uint64_t chunk = 0;
            for (std::size_t k = 0; k < 8; ++k) chunk |= static_cast<std::uint64_t>(byte_at(text, i + k)) << (8 * k);
            if (chunk & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= text.size()) break;
        char32_t cp = 0;
        const std::size_t len = decode_at(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace cidrova
