// The glyph-set policy.
#include "fonts/glyph_sets.hpp"

#include <bitset>
#include <memory>
#include <string_view>

#include "cidrova/text.hpp"

namespace cidrova::glyph_sets {

namespace {

// Scripts users type and read in every language: Latin with its extensions
// (Vietnamese included), Greek, Cyrillic, general punctuation, and the
// replacement character for what no font has.
constexpr std::uint16_t NARROW_RANGES[] = {0x0020, 0x00FF, 0xFFFD, 0xFFFD};

constexpr std::uint16_t BASE_RANGES[] = {
    0x0020, 0x024F, 0x0300, 0x036F, 0x0370, 0x03FF, 0x0400, 0x04FF,
    0x1E00, 0x1EFF, 0x2000, 0x206F, 0x2190, 0x2193, 0xFFFD, 0xFFFD,
};

// The interface's symbols: ☀ ⚠ ✅ × — … ↑ ↓.
constexpr std::u32string_view SYMBOLS = U"\u2600\u26A0\u2705\u00D7\u2014\u2026\u2191\u2193";

constexpr char32_t REPLACEMENT = 0xFFFD;

// The characters of a set, one bit each (ImGui's 16-bit range).
class CharSet {
public:
    void add(char32_t c) { bits_->set(c > 0xFFFF ? REPLACEMENT : c); }
    void add_ranges(std::span<const std::uint16_t> pairs) {
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            for (char32_t c = pairs[i]; c <= pairs[i + 1]; ++c) add(c);
        }
    }
    void add_text(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = 0;
            const std::size_t len = decode_utf8_at(text, i, c);
            if (len == 0) {
                ++i;  // not UTF-8: nothing to draw
                continue;
            }
            add(c);
            i += len;
        }
    }
    // Runs of consecutive characters as first-last pairs, ended by a 0.
    Ranges ranges() const {
        Ranges out;
        for (std::size_t c = 0; c <= 0xFFFF; ++c) {
            if (!bits_->test(c)) continue;
            out.push_back(static_cast<std::uint16_t>(c));
            while (c < 0xFFFF && bits_->test(c + 1)) ++c;
            out.push_back(static_cast<std::uint16_t>(c));
        }
        out.push_back(0);
        return out;
    }

private:
    std::unique_ptr<std::bitset<0x10000>> bits_ = std::make_unique<std::bitset<0x10000>>();
};

}  // namespace

GlyphSets build(Lang lang, std::span<const char32_t> extra) {
    const auto add_common = [&](CharSet& set) {
        set.add_ranges(NARROW_RANGES);
        for (const Lang l : {lang, Lang::En}) {
            const Strings& str = strings_for(l);
            const char* const* texts = reinterpret_cast<const char* const*>(&str);
            for (std::size_t i = 0; i < STRING_KEY_COUNT; ++i) set.add_text(texts[i]);
        }
        for (const char32_t c : SYMBOLS) set.add(c);
        for (const char32_t c : extra) set.add(c);
    };
    CharSet narrow;
    add_common(narrow);
    CharSet wide;
    add_common(wide);
    wide.add_ranges(BASE_RANGES);
    for (std::size_t i = 0; i < LANG_COUNT; ++i) wide.add_text(lang_native_name(static_cast<Lang>(i)));
    return {narrow.ranges(), wide.ranges()};
}

bool uses_wide_set(int family, int size) { return family == 0 ? (size == 12 || size == 13) : size == 13; }

bool covers_script(const std::uint16_t* ranges, Script script) {
    if (script == Script::Any) return true;
    static constexpr std::uint16_t THAI[] = {0x0E00, 0x0E7F};
    static constexpr std::uint16_t CJK[] = {0x1100, 0x11FF, 0x2E80, 0x9FFF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF, 0xFF00, 0xFFEF};
    const std::span<const std::uint16_t> wanted =
        script == Script::Thai ? std::span<const std::uint16_t>(THAI) : std::span<const std::uint16_t>(CJK);
    for (const std::uint16_t* r = ranges; r[0]; r += 2) {
        for (std::size_t i = 0; i < wanted.size(); i += 2) {
            if (r[0] <= wanted[i + 1] && wanted[i] <= r[1]) return true;
        }
    }
    return false;
}

}  // namespace cidrova::glyph_sets
