// The line reading of the supernet and overlap inputs on any text, against a
// plain split at line feeds: the same lines in the same order, the first
// invalid one reported with its own parse error, and the lenient reading
// keeping exactly the lines that parse, whether the text is read whole or a
// slice at a time as the window reads long lists. The quoting of a line in
// an error message is checked on the whole text.
#include <cstdint>
#include <vector>

#include "cidrova/text.hpp"
#include "fuzz_support.hpp"
#include "text/network_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cidrova;
    const std::string_view text = fuzz::as_text(data, size);

    std::vector<std::string_view> want_lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            const std::string_view line = trim_white_space(text.substr(start, i - start));
            if (!line.empty()) want_lines.push_back(line);
            start = i + 1;
        }
    }

    std::vector<std::string_view> lines;
    for_each_network_line(text, [&](std::string_view line) {
        FUZZ_CHECK(line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size());
        lines.push_back(line);
        return true;
    });
    FUZZ_CHECK(lines == want_lines);

    // Stopping early stops at once.
    std::size_t calls = 0;
    for_each_network_line(text, [&](std::string_view) { return ++calls < 2; });
    FUZZ_CHECK(calls == std::min<std::size_t>(2, want_lines.size()));

    std::vector<Subnet> valid;
    std::optional<std::size_t> first_bad;
    for (std::size_t i = 0; i < want_lines.size(); ++i) {
        if (const auto s = Subnet::parse(want_lines[i])) {
            valid.push_back(*s);
        } else if (!first_bad) {
            first_bad = i;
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

    const auto strict = parse_network_list(text);
    FUZZ_CHECK(strict.has_value() == !first_bad.has_value());
    if (strict) {
        FUZZ_CHECK(*strict == valid);
    } else {
        const std::string_view bad = want_lines[*first_bad];
        FUZZ_CHECK(strict.error().line == bad);
        FUZZ_CHECK(strict.error().error == Subnet::parse(bad).error());
    }

    // The window's reading: every line (the overlap page) or up to the first
    // invalid one (the supernet page), whole or in slices of any size.
    const std::size_t slice = 1 + size % 13;
    for (const bool stop_at_invalid : {false, true}) {
        ListParse whole;
        parse_slice(text, whole, SIZE_MAX, stop_at_invalid);
        FUZZ_CHECK(whole.done);
        FUZZ_CHECK(whole.invalid.has_value() == first_bad.has_value());
        if (first_bad) {
            FUZZ_CHECK(whole.invalid->first == displayed_line(want_lines[*first_bad]));
            FUZZ_CHECK(whole.invalid->second == Subnet::parse(want_lines[*first_bad]).error());
        }
        if (!stop_at_invalid || !first_bad) {
            FUZZ_CHECK(whole.lines == want_lines.size());
            FUZZ_CHECK(whole.networks == valid);
        }
        ListParse sliced;
        std::size_t calls = 0;
        while (!sliced.done && calls++ <= text.size()) parse_slice(text, sliced, slice, stop_at_invalid);
        FUZZ_CHECK(sliced.done);
        FUZZ_CHECK(sliced.lines == whole.lines);
        FUZZ_CHECK(sliced.networks == whole.networks);
        FUZZ_CHECK(sliced.invalid == whole.invalid);
    }
    return 0;
}
