// [SECTION] Networks and lines
// [SECTION] Generated texts
// [SECTION] Field texts
// [SECTION] Files
#include "content.hpp"

#include <sys/stat.h>

#include <array>
#include <fstream>

#include "cidrova/subnet.hpp"
#include "cidrova/text.hpp"

namespace cidrova::monkey {

namespace {

// [SECTION] Networks and lines

template <typename T, std::size_t N>
const T& one_of(Rng& rng, const std::array<T, N>& options) {
    return options[pick<std::size_t>(rng, 0, N - 1)];
}

Subnet random_v4(Rng& rng) {
    std::uint32_t a = static_cast<std::uint32_t>(rng());
    switch (pick(rng, 0, 3)) {
        case 0: a = 0x0A000000u | (a & 0x00FFFFFFu); break;  // 10/8
        case 1: a = 0xC0A80000u | (a & 0x0000FFFFu); break;  // 192.168/16
        default: break;
    }
    const auto prefix = static_cast<std::uint8_t>(chance(rng, 0.8) ? pick(rng, 8, 32) : pick(rng, 0, 32));
    return Subnet::v4(Ipv4Address(a), prefix);
}

Subnet random_v6(Rng& rng) {
    u128 a = (static_cast<u128>(rng()) << 64) | rng();
    if (chance(rng, 0.6)) a = (static_cast<u128>(0x20010db8u) << 96) | (a & ((static_cast<u128>(1) << 80) - 1));
    if (chance(rng, 0.3)) a &= ~((static_cast<u128>(1) << pick(rng, 16, 100)) - 1);  // runs of zero groups
    const auto prefix = static_cast<std::uint8_t>(chance(rng, 0.8) ? pick(rng, 16, 128) : pick(rng, 0, 128));
    return Subnet::v6(Ipv6Address(a), prefix);
}

// A network as users write it: mostly its CIDR text, sometimes a bare
// address, upper-case hexadecimal or white space around it.
std::string network_text(Rng& rng, const Subnet& n) {
    std::string text = n.cidr();
    if (chance(rng, 0.1)) text = n.network_addr_str();
    if (!n.is_v4() && chance(rng, 0.1)) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (chance(rng, 0.05)) text = " " + text + "\t";
    if (chance(rng, 0.02)) text = "\xC2\xA0" + text + "\xE3\x80\x80";  // no-break and ideographic space
    return text;
}

std::string random_network_line(Rng& rng, int family) {  // 4, 6 or 0 for either
    const bool v4 = family == 4 || (family == 0 && chance(rng, 0.5));
    return network_text(rng, v4 ? random_v4(rng) : random_v6(rng));
}

// A text that is nearly a network: one character changed, added or taken
// away, or a part out of range.
std::string near_valid(Rng& rng) {
    static constexpr std::array<const char*, 16> FIXED = {
        "192.168.1.256/24", "10.0.0.0/33",      "10.0.0/8",         "1.2.3.4.5",
        "2001:db8:::1/64",  "2001:db8::1/129",  "::ffff:1.2.3.4/96", "fe80::1%eth0",
        "010.000.000.001",  "10.0.0.0/+8",      "10.0.0.0/08",      "4294967296",
        "99999999999999999999", "-1",           "10.0.0.0 /8",      "1:2:3:4:5:6:7:8:9",
    };
    if (chance(rng, 0.4)) return one_of(rng, FIXED);
    std::string s = random_network_line(rng, 0);
    if (s.empty()) return "x";
    const std::size_t at = pick<std::size_t>(rng, 0, s.size() - 1);
    static constexpr std::array<char, 10> NOISE = {'.', ':', '/', '0', '9', 'g', ' ', 'f', '-', '+'};
    switch (pick(rng, 0, 2)) {
        case 0: s[at] = one_of(rng, NOISE); break;
        case 1: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), one_of(rng, NOISE)); break;
        default: s.erase(at, 1); break;
    }
    return s;
}

std::string cjk_text(Rng& rng, std::size_t chars) {
    std::string out;
    for (std::size_t i = 0; i < chars; ++i) {
        // Mostly the common ideographs a few languages share, some kana.
        const char32_t c = chance(rng, 0.8) ? static_cast<char32_t>(pick(rng, 0x4E00, 0x4FFF))
                                            : static_cast<char32_t>(pick(rng, 0x3041, 0x3096));
        append_utf8(out, c);
    }
    return out;
}

// Characters that show nothing or turn the text around them.
std::string invisible(Rng& rng) {
    static constexpr std::array<char32_t, 9> CHARS = {0x202E, 0x202D, 0x2066, 0x2067, 0x2069,
                                                      0x200B, 0x200F, 0xFEFF, 0x2028};
    std::string out;
    append_utf8(out, one_of(rng, CHARS));
    return out;
}

std::string invalid_utf8(Rng& rng) {
    static constexpr std::array<const char*, 7> BYTES = {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82",
                                                         "\xF4\x90\x80\x80", "\x80", "\xE9t\xE9"};
    return one_of(rng, BYTES);
}

std::string hostile_line(Rng& rng) {
    switch (pick(rng, 0, 7)) {
        case 0: return near_valid(rng);
        case 1: return cjk_text(rng, pick<std::size_t>(rng, 1, 40));
        case 2: return invisible(rng) + random_network_line(rng, 0) + invisible(rng);
        case 3: return random_network_line(rng, 0) + invalid_utf8(rng);
        case 4: return std::string(pick<std::size_t>(rng, 200, 5000), 'x');
        case 5: return "# " + cjk_text(rng, 5) + " \xF0\x9F\x98\x80";  // an emoji above U+FFFF
        case 6: return "\t \r";
        default: return random_network_line(rng, 0);
    }
}

// [SECTION] Generated texts

void end_line(Rng& rng, std::string& out) {
    out += chance(rng, 0.05) ? "\r\n" : "\n";
    if (chance(rng, 0.02)) out += "\n";
}

std::string network_lines(Rng& rng, std::uint64_t lines, int family) {
    std::string out;
    out.reserve(lines * 20);
    for (std::uint64_t i = 0; i < lines; ++i) {
        out += random_network_line(rng, family);
        end_line(rng, out);
    }
    return out;
}

std::string nested_lines(Rng& rng, std::uint64_t lines) {
    std::string out;
    Subnet current = random_v4(rng);
    for (std::uint64_t i = 0; i < lines; ++i) {
        if (current.prefix() >= current.width() || chance(rng, 0.15)) {
            current = chance(rng, 0.7) ? Subnet::v4(random_v4(rng).v4_address(), static_cast<std::uint8_t>(pick(rng, 4, 16)))
                                       : Subnet::v6(random_v6(rng).v6_address(), static_cast<std::uint8_t>(pick(rng, 16, 48)));
        } else {
            // A block inside the current one, sometimes the same again.
            const auto grow = static_cast<std::uint8_t>(pick(rng, 0, 3));
            const auto prefix = static_cast<std::uint8_t>(std::min<unsigned>(current.prefix() + grow, current.width()));
            const u128 span = prefix >= current.width() ? 0 : (static_cast<u128>(1) << (current.width() - prefix));
            const u128 offset = span == 0 ? 0 : (static_cast<u128>(rng()) % (static_cast<u128>(1) << std::min<unsigned>(grow, 60))) * span;
            current = Subnet::of(current.family(), current.address() + offset, prefix);
        }
        out += current.cidr();
        out += '\n';
    }
    return out;
}

}  // namespace

std::string make_text(const Content& c) {
    Rng rng(c.seed);
    const std::uint64_t n = c.size;
    if (c.kind == "v4") return network_lines(rng, n, 4);
    if (c.kind == "v6") return network_lines(rng, n, 6);
    if (c.kind == "mix") return network_lines(rng, n, 0);
    if (c.kind == "nested") return nested_lines(rng, n);
    if (c.kind == "dups") {
        const std::string line = random_network_line(rng, 0) + "\n";
        std::string out;
        out.reserve(line.size() * n);
        for (std::uint64_t i = 0; i < n; ++i) out += line;
        return out;
    }
    if (c.kind == "invalid") {
        std::string out = network_lines(rng, n / 2, 0);
        out += near_valid(rng) + "\n";
        return out + network_lines(rng, n - n / 2, 0);
    }
    if (c.kind == "hostile" || c.kind == "cjk" || c.kind == "bidi") {
        std::string out;
        for (std::uint64_t i = 0; i < n; ++i) {
            if (c.kind == "cjk") {
                out += chance(rng, 0.5) ? cjk_text(rng, pick<std::size_t>(rng, 1, 30)) : random_network_line(rng, 0);
            } else if (c.kind == "bidi") {
                out += chance(rng, 0.3) ? invisible(rng) + random_network_line(rng, 0) : random_network_line(rng, 0);
            } else {
                out += hostile_line(rng);
            }
            end_line(rng, out);
        }
        return out;
    }
    if (c.kind == "unihan") {
        // Every unified ideograph of the basic block, `size` to a line.
        std::string out;
        const std::uint64_t per_line = std::max<std::uint64_t>(n, 1);
        for (char32_t cp = 0x4E00; cp <= 0x9FFF; ++cp) {
            append_utf8(out, cp);
            if ((cp - 0x4E00 + 1) % per_line == 0) out += '\n';
        }
        return out + "\n";
    }
    if (c.kind == "longline") {
        std::string out(n, 'x');
        for (std::uint64_t i = 0; i < n; i += 97) out[i] = static_cast<char>('0' + i % 10);
        return out + "\n";
    }
    if (c.kind == "binary") {
        std::string out(n, '\0');
        for (char& ch : out) ch = static_cast<char>(rng());
        return out;
    }
    if (c.kind == "latin1") return network_lines(rng, n, 0) + "# r\xE9seau\n";
    if (c.kind == "nul") return network_lines(rng, n, 0) + std::string("10.0\0.0.0/8\n", 12);
    if (c.kind == "blank") {
        std::string out;
        for (std::uint64_t i = 0; i < n; ++i) out += chance(rng, 0.5) ? " \t\r\n" : "\xE2\x80\x83\n";
        return out;
    }
    return std::string();  // "empty" and the dialog answers
}

Content random_list_content(Rng& rng, bool large) {
    static constexpr std::array<const char*, 13> KINDS = {"v4",      "v6",   "mix",  "nested", "dups",
                                                          "invalid", "hostile", "cjk", "bidi", "longline",
                                                          "binary",  "latin1", "blank"};
    Content c;
    c.kind = chance(rng, 0.03) ? "empty" : one_of(rng, KINDS);
    c.seed = pick<std::uint64_t>(rng, 0, 999999);
    // Mostly short lists; sometimes thousands of lines; when allowed, lists
    // past the size that is read a slice per frame.
    const int scale = pick(rng, 0, 99);
    if (large && scale >= 97) {
        c.size = pick<std::uint64_t>(rng, 400000, 900000);
    } else if (scale >= 80) {
        c.size = pick<std::uint64_t>(rng, 1000, 60000);
    } else {
        c.size = pick<std::uint64_t>(rng, 1, 40);
    }
    if (c.kind == std::string("longline")) c.size = c.size * 97;
    if (c.kind == std::string("binary")) c.size = c.size * 16 + 1;
    return c;
}

Content random_answer(Rng& rng, bool large) {
    static constexpr std::array<const char*, 11> OTHER = {"dir",     "fifo",     "devzero",  "missing",
                                                          "out-csv", "out-html", "out-txt",  "devfull",
                                                          "nofolder", "cancel",  "cancel"};
    if (chance(rng, 0.6)) return random_list_content(rng, large);
    return Content{one_of(rng, OTHER), 0, pick<std::uint64_t>(rng, 0, 3)};
}

// [SECTION] Field texts

std::string random_address(Rng& rng, int family) {
    const bool v4 = family == 4 || (family == 0 && chance(rng, 0.5));
    if (v4) return Ipv4Address(random_v4(rng).v4_address().value() | static_cast<std::uint32_t>(rng() & 0xFF)).to_string();
    return Ipv6Address(random_v6(rng).address() | (rng() & 0xFFFF)).to_compressed();
}

std::string random_network(Rng& rng, int family) { return random_network_line(rng, family); }

std::string random_list(Rng& rng, std::size_t lines, int family) {
    if (chance(rng, 0.3)) return nested_lines(rng, lines);
    return network_lines(rng, lines, family);
}

std::string random_field_text(Rng& rng) {
    switch (pick(rng, 0, 15)) {
        case 0:
        case 1: return random_v4(rng).network_addr_str();
        case 2: return random_network_line(rng, 4);
        case 3: return random_v6(rng).network_addr_str();
        case 4: return random_network_line(rng, 6);
        case 5:
        case 6: return std::to_string(pick(rng, 0, 130));
        case 7: return std::to_string(chance(rng, 0.7) ? pick<std::uint64_t>(rng, 0, 70000) : rng());
        case 8:
        case 9: return near_valid(rng);
        case 10: return cjk_text(rng, pick<std::size_t>(rng, 1, 12));
        case 11: return invisible(rng) + random_network_line(rng, 0);
        case 12: return random_network_line(rng, 0) + invalid_utf8(rng);
        case 13: {
            // Characters the VLSM key escapes, white space and punctuation.
            static constexpr std::array<const char*, 8> ODD = {"|", ":", "\\", "a|b:c\\", " ", "\t", "\xE3\x80\x80", "/"};
            return one_of(rng, ODD);
        }
        case 14: return std::string(pick<std::size_t>(rng, 100, 3000), chance(rng, 0.5) ? '9' : 'a');
        default: {
            // A few lines of a list, for the list fields.
            std::string out;
            const int n = pick(rng, 1, 6);
            for (int i = 0; i < n; ++i) out += random_network_line(rng, 0) + "\n";
            return out;
        }
    }
}

std::u32string typed_characters(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decode_utf8_at(text, i, c);
        if (len == 0) {
            out += U'\uFFFD';
            ++i;
        } else {
            out += c;
            i += len;
        }
    }
    return out;
}

// [SECTION] Files

ContentFiles::ContentFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    // Each session starts with an empty folder, so that a script gives the
    // same files in a replay: a table an earlier segment exported (221 MB
    // of blocks) was there to be loaded in the next one, and not in its
    // replay.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

std::optional<std::filesystem::path> ContentFiles::answer(const Content& c) {
    const std::string tag = std::to_string(c.seed % 4);
    if (c.kind == "cancel") return std::nullopt;
    if (c.kind == "devzero") return std::filesystem::path("/dev/zero");
    if (c.kind == "devfull") return std::filesystem::path("/dev/full");
    if (c.kind == "missing") return folder_ / "missing.txt";
    if (c.kind == "nofolder") return folder_ / "no-such-folder" / "export.csv";
    if (c.kind == "out-csv") return folder_ / ("export-" + tag + ".csv");
    if (c.kind == "out-html") return folder_ / ("export-" + tag + ".html");
    if (c.kind == "out-txt") return folder_ / ("export-" + tag + ".txt");
    if (c.kind == "dir") {
        std::filesystem::create_directories(folder_ / "a-folder");
        return folder_ / "a-folder";
    }
    if (c.kind == "fifo") {
        const auto p = folder_ / "a-pipe";
        if (!std::filesystem::exists(p)) ::mkfifo(p.c_str(), 0600);
        return p;
    }
    const auto p = folder_ / ("list-" + c.kind + "-" + std::to_string(c.size) + "-" + std::to_string(c.seed) + ".txt");
    std::ofstream(p, std::ios::binary | std::ios::trunc) << make_text(c);
    return p;
}

}  // namespace cidrova::monkey
