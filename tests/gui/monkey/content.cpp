// [SECTION] Networks and lines
// [SECTION] Generated texts
// [SECTION] Plans
// [SECTION] Field texts
// [SECTION] Files
#include "content.hpp"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "cidrova/subnet.hpp"
#include "cidrova/text.hpp"

namespace cidrova::monkey {

namespace {

// [SECTION] Networks and lines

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


// [SECTION] Plans

// How a spreadsheet wrote the plan.
struct PlanStyle {
    char delimiter = ',';
    bool bom = false;
    bool crlf = false;
    bool split_mask = false;  // the address and the mask in two columns
    int mask_form = 0;        // 0: 255.255.255.0, 1: /24, 2: 24
    bool vrf = false;
    bool title = false;
    bool quote_all = false;
};

PlanStyle plan_style(Rng& rng) {
    PlanStyle st;
    static constexpr std::array<char, 6> DELIMITERS = {',', ',', ',', ';', '\t', '|'};
    st.delimiter = one_of(rng, DELIMITERS);
    st.bom = chance(rng, 0.2);
    st.crlf = chance(rng, 0.25);
    st.split_mask = chance(rng, 0.2);
    st.mask_form = pick(rng, 0, 2);
    st.vrf = chance(rng, 0.2);
    st.title = chance(rng, 0.08);
    st.quote_all = chance(rng, 0.08);
    return st;
}

// A field as the file writes it: quoted when it must be (or always).
void put_field(std::string& out, std::string_view value, const PlanStyle& st) {
    const bool must = value.find_first_of(std::string{st.delimiter, '"', '\n', '\r'}) != std::string_view::npos;
    if (!must && !st.quote_all) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void put_row(std::string& out, const std::vector<std::string>& fields, const PlanStyle& st) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += st.delimiter;
        put_field(out, fields[i], st);
    }
    out += st.crlf ? "\r\n" : "\n";
}

Subnet plan_root(Rng& rng, bool mixed, bool roots) {
    if (roots && chance(rng, 0.1)) return chance(rng, 0.5) ? Subnet::v4(Ipv4Address(0), 0) : Subnet::v6(Ipv6Address(0), 0);
    if (!mixed || chance(rng, 0.6)) {
        return Subnet::v4(random_v4(rng).v4_address(), static_cast<std::uint8_t>(pick(rng, roots ? 0 : 8, 16)));
    }
    return Subnet::v6(random_v6(rng).v6_address(), static_cast<std::uint8_t>(pick(rng, roots ? 0 : 24, 48)));
}

std::string status_text(Rng& rng) {
    static constexpr std::array<const char*, 11> WORDS = {"", "", "active", "container", "reserved", "deprecated",
                                                          "Active", "in use", "planned", "retired", "kaputt"};
    return one_of(rng, WORDS);
}

std::string vlan_text(Rng& rng) {
    switch (pick(rng, 0, 9)) {
        case 0: return "VLAN " + std::to_string(pick(rng, 1, 4094));
        case 1: return "Servers (" + std::to_string(pick(rng, 1, 4094)) + ")";
        case 2: return std::to_string(pick(rng, 4095, 9999));  // no VLAN ID
        case 3:
        case 4:
        case 5: return "";
        default: return std::to_string(pick(rng, 1, 4094));
    }
}

std::string cell_text(Rng& rng) {
    switch (pick(rng, 0, 11)) {
        case 0: return "Rack A\nRack B";                      // a line break inside quotes
        case 1: return "say \"hi\"; then, go";                // quotes and delimiters
        case 2: return cjk_text(rng, pick<std::size_t>(rng, 1, 8));
        case 3: return invisible(rng) + "Büro" + invisible(rng);
        case 4: return "=HYPERLINK(\"x\")";                   // what a spreadsheet runs
        case 5: return "a|b\tc";
        default: return "Floor " + std::to_string(pick(rng, 0, 20));
    }
}

struct PlanKind {
    bool mixed = true;
    bool roots = false;
    bool text_networks = false;
    bool duplicates = false;
};

// The network cell of a row: its CIDR, or address and mask for a file that
// writes them apart.
std::vector<std::string> network_cells(const Subnet& n, const PlanStyle& st) {
    if (!st.split_mask) return {n.cidr()};
    std::string mask = std::to_string(n.prefix());
    if (n.is_v4() && st.mask_form == 0) mask = n.mask_str().value_or(mask);
    if (st.mask_form == 1) mask = "/" + mask;
    return {n.network_addr_str(), mask};
}

std::string plan_file(Rng& rng, std::uint64_t rows, const PlanKind& kind) {
    const PlanStyle st = plan_style(rng);
    std::string out;
    out.reserve(static_cast<std::size_t>(rows) * 48 + 256);
    if (st.bom) out += "\xEF\xBB\xBF";
    if (st.title) put_row(out, {"Address plan " + cjk_text(rng, 3), "", ""}, st);

    // The header: the columns in words of several languages, now and then
    // one named twice.
    static constexpr std::array<const char*, 7> NETWORK = {"prefix", "Network", "Subnet", "CIDR", "Netz", "Réseau", "网络"};
    static constexpr std::array<const char*, 4> ADDRESS = {"Address", "IP", "Subnet", "Adresse"};
    static constexpr std::array<const char*, 3> MASK = {"Mask", "Netmask", "Prefix length"};
    static constexpr std::array<const char*, 4> NAME = {"name", "Name", "Bezeichnung", "名前"};
    static constexpr std::array<const char*, 3> STATUS = {"status", "State", "Statut"};
    static constexpr std::array<const char*, 3> VLAN = {"vlan", "VLAN ID", "vid"};
    static constexpr std::array<const char*, 3> SITE = {"site", "Standort", "location"};
    static constexpr std::array<const char*, 3> NOTES = {"description", "Notes", "Bemerkung"};
    std::vector<std::string> header;
    if (st.split_mask) {
        header = {one_of(rng, ADDRESS), one_of(rng, MASK)};
    } else {
        header = {one_of(rng, NETWORK)};
    }
    for (const std::string& h : {std::string(one_of(rng, NAME)), std::string(one_of(rng, STATUS)),
                                std::string(one_of(rng, VLAN)), std::string(one_of(rng, SITE)),
                                std::string(one_of(rng, NOTES)), std::string("Owner")}) {
        header.push_back(h);
    }
    if (st.vrf) header.push_back("VRF");
    if (kind.duplicates) {
        header.push_back(header[pick<std::size_t>(rng, 0, header.size() - 1)]);
        header.push_back("name");
    }
    put_row(out, header, st);

    std::vector<Subnet> blocks;
    std::vector<std::string> fields;
    static constexpr std::array<const char*, 3> VRFS = {"", "blue", "red"};
    for (std::uint64_t i = 0; i < rows; ++i) {
        Subnet n;
        if (blocks.empty() || chance(rng, 0.03)) {
            n = plan_root(rng, kind.mixed, kind.roots);
        } else if (chance(rng, kind.duplicates ? 0.15 : 0.01)) {
            n = blocks[pick<std::size_t>(rng, 0, blocks.size() - 1)];  // written twice
        } else {
            // Mostly under one of the latest blocks, as plans are written.
            const std::size_t from = chance(rng, 0.7) ? blocks.size() - std::min<std::size_t>(blocks.size(), 16) : 0;
            n = inside(rng, blocks[pick<std::size_t>(rng, from, blocks.size() - 1)], 8);
        }
        blocks.push_back(n);
        fields = network_cells(n, st);
        if (chance(rng, 0.01)) fields[0] = n.cidr().substr(0, n.cidr().find('/')) + "1/" + std::to_string(n.prefix());
        if (chance(rng, kind.text_networks ? 0.5 : 0.01)) {
            static constexpr std::array<const char*, 5> TEXT = {"TBD", "n/a", "Servers", "10.0.300.0/24", "siehe unten"};
            fields[0] = chance(rng, 0.7) ? one_of(rng, TEXT) : near_valid(rng);
            // A byte changed inside a character would make the whole file no
            // UTF-8 text, which the plan kinds are not (latin1 and binary are).
            if (!is_valid_utf8(fields[0])) fields[0] = "10.0.0.0/33";
        }
        if (chance(rng, 0.01)) fields[0].clear();
        fields.push_back(chance(rng, 0.3) ? "" : chance(rng, 0.1) ? cell_text(rng) : "Net " + std::to_string(i % 97));
        fields.push_back(status_text(rng));
        fields.push_back(vlan_text(rng));
        fields.push_back(chance(rng, 0.5) ? "" : "S" + std::to_string(i % 7));
        fields.push_back(chance(rng, 0.8) ? "" : cell_text(rng));
        fields.push_back(chance(rng, 0.9) ? "" : "ops");
        if (st.vrf) fields.push_back(one_of(rng, VRFS));
        if (kind.duplicates) {
            fields.push_back("second");
            fields.push_back("third");
        }
        if (chance(rng, 0.01)) fields.assign(fields.size(), "");  // a blank row
        if (chance(rng, 0.01)) fields.resize(pick<std::size_t>(rng, 1, fields.size()));  // a short row
        put_row(out, fields, st);
    }
    return out;
}

std::string plan_text(const Content& c, Rng& rng) {
    const std::uint64_t n = c.size;
    if (c.kind == "plan") return plan_file(rng, n, PlanKind{chance(rng, 0.5), false, false, false});
    if (c.kind == "plan-roots") return plan_file(rng, n, PlanKind{true, true, false, false});
    if (c.kind == "plan-text") return plan_file(rng, n, PlanKind{true, false, true, false});
    if (c.kind == "plan-dups") return plan_file(rng, n, PlanKind{true, false, false, true});
    if (c.kind == "plan-quote") {
        std::string out = plan_file(rng, std::max<std::uint64_t>(n, 2), PlanKind{});
        // A quote opened in a row's cell that no quote closes.
        const std::size_t line = out.find('\n', out.size() / 2);
        return out.insert(line == std::string::npos ? out.size() : line + 1, "10.99.0.0/16,\"Lab,active\n");
    }
    if (c.kind == "plan-cell") {
        std::string out = plan_file(rng, static_cast<std::uint64_t>(pick(rng, 2, 12)), PlanKind{false, false, false, false});
        // One row whose cell is `size` bytes: a name, a note, or the network
        // cell itself; text of words and digits, now and then a line break.
        std::string big(n, 'x');
        for (std::uint64_t i = 0; i < n; i += 61) big[i] = static_cast<char>('0' + i % 10);
        for (std::uint64_t i = 4093; i < n; i += 65536) big[i] = ' ';
        const int where = pick(rng, 0, 2);  // the name, the network cell, a quoted note
        const std::string row = where == 0 ? "10.77.0.0/16," + big + ",active\n"
                              : where == 1 ? big + ",Big,active\n"
                                           : "10.78.0.0/16,Notes,active,,,\"" + big + "\"\n";
        // The row written with commas goes into a comma file; another file
        // gets it at its end in its own delimiter.
        std::string converted = row;
        const char delimiter = out.find_first_of(";\t|") < out.find('\n') ? out[out.find_first_of(";\t|")] : ',';
        if (delimiter != ',') std::replace(converted.begin(), converted.end(), ',', delimiter);
        return out + converted;
    }
    if (c.kind == "plan-nonet") {
        std::string out = "Name,Owner,Notes\n";
        for (std::uint64_t i = 0; i < n; ++i) out += "Net " + std::to_string(i) + ",ops," + cell_text(rng) + "\n";
        return out;
    }
    return std::string();
}

}  // namespace

// The kinds of generated plans (the other plan-… kinds are places to save).
bool is_plan_kind(const std::string& kind) {
    static constexpr std::array<std::string_view, 7> KINDS = {"plan",      "plan-roots", "plan-text", "plan-dups",
                                                              "plan-quote", "plan-cell", "plan-nonet"};
    return std::find(KINDS.begin(), KINDS.end(), kind) != KINDS.end();
}

std::string make_text(const Content& c) {
    Rng rng(c.seed);
    const std::uint64_t n = c.size;
    if (is_plan_kind(c.kind)) return plan_text(c, rng);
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

Content random_plan(Rng& rng, bool large) {
    Content c;
    c.seed = pick<std::uint64_t>(rng, 0, 999999);
    const int roll = pick(rng, 0, 99);
    const auto rows = [&]() -> std::uint64_t {
        const int scale = pick(rng, 0, 99);
        if (large && scale >= 96) return pick<std::uint64_t>(rng, 900000, 1000000);
        if (large && scale >= 90) return pick<std::uint64_t>(rng, 50000, 120000);
        if (scale >= 85) return pick<std::uint64_t>(rng, 200, 5000);
        return pick<std::uint64_t>(rng, 1, 60);
    };
    if (roll < 52) {
        c.kind = "plan";
        c.size = rows();
    } else if (roll < 60) {
        c.kind = "plan-roots";
        c.size = rows();
    } else if (roll < 66) {
        c.kind = "plan-text";
        c.size = rows();
    } else if (roll < 72) {
        c.kind = "plan-dups";
        c.size = rows();
    } else if (roll < 76) {
        c.kind = "plan-quote";
        c.size = pick<std::uint64_t>(rng, 2, 200);
    } else if (roll < 82) {
        c.kind = "plan-cell";
        const int scale = pick(rng, 0, 99);
        c.size = large && scale >= 85 ? pick<std::uint64_t>(rng, 100000000, 101000000)
                 : scale >= 60        ? pick<std::uint64_t>(rng, 500000, 2000000)
                                      : pick<std::uint64_t>(rng, 1000, 70000);
    } else if (roll < 85) {
        c.kind = "plan-nonet";
        c.size = pick<std::uint64_t>(rng, 0, 40);
    } else {
        // Files that are no plan, and places that are no file.
        static constexpr std::array<const char*, 9> OTHER = {"binary", "latin1", "nul",     "empty", "missing",
                                                             "dir",    "fifo",   "devzero", "cancel"};
        c.kind = one_of(rng, OTHER);
        c.size = c.kind == std::string("binary") ? pick<std::uint64_t>(rng, 1, 5000) : pick<std::uint64_t>(rng, 1, 40);
    }
    return c;
}

Content random_save_target(Rng& rng) {
    static constexpr std::array<const char*, 8> OTHER = {"dir", "fifo", "nofolder", "link",
                                                         "devfull", "devzero", "cancel", "save-noext"};
    const std::uint64_t seed = pick<std::uint64_t>(rng, 0, 999999);
    const int roll = pick(rng, 0, 99);
    if (roll < 55) return Content{"save", 0, seed};
    if (roll < 65) {
        // Over a plan file that is there.
        Content c = random_plan(rng, false);
        if (is_plan_kind(c.kind)) return c;
        return Content{"save", 0, seed};
    }
    return Content{one_of(rng, OTHER), 0, seed};
}

// [SECTION] Field texts

std::string random_address(Rng& rng, int family) {
    const bool v4 = family == 4 || (family == 0 && chance(rng, 0.5));
    if (v4) return Ipv4Address(random_v4(rng).v4_address().value() | static_cast<std::uint32_t>(rng() & 0xFF)).to_string();
    return Ipv6Address(random_v6(rng).address() | (rng() & 0xFFFF)).to_compressed();
}

std::string random_network(Rng& rng, int family) { return random_network_line(rng, family); }

std::string near_valid_network(Rng& rng) { return near_valid(rng); }

std::string random_list(Rng& rng, std::size_t lines, int family) {
    if (chance(rng, 0.3)) return nested_lines(rng, lines);
    return network_lines(rng, lines, family);
}

Subnet inside(Rng& rng, const Subnet& n, int most) {
    if (n.prefix() >= n.width()) return n;
    const unsigned grow = std::min<unsigned>(static_cast<unsigned>(pick(rng, 1, most)), n.width() - n.prefix());
    const auto prefix = static_cast<std::uint8_t>(n.prefix() + grow);
    const u128 span = prefix >= n.width() ? 1 : static_cast<u128>(1) << (n.width() - prefix);
    const u128 offset = (static_cast<u128>(rng()) % (static_cast<u128>(1) << std::min(grow, 63u))) * span;
    return Subnet::of(n.family(), n.address() + offset, prefix);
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

ContentFiles::ContentFiles(std::filesystem::path folder, Written written)
    : folder_(std::move(folder)), written_(std::move(written)) {
    // Each session starts with an empty folder, so that a script gives the
    // same files in a replay: a table an earlier segment exported (221 MB
    // of blocks) was there to be loaded in the next one, and not in its
    // replay.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

std::optional<std::filesystem::path> ContentFiles::answer(const Content& c) {
    const auto made = [&](const std::filesystem::path& p) {
        if (written_) written_(p);
        return p;
    };
    const std::string tag = std::to_string(c.seed % 4);
    if (c.kind == "cancel") return std::nullopt;
    if (c.kind == "devzero") return std::filesystem::path("/dev/zero");
    if (c.kind == "devfull") return std::filesystem::path("/dev/full");
    if (c.kind == "missing") return folder_ / "missing.txt";
    if (c.kind == "nofolder") return folder_ / "no-such-folder" / "export.csv";
    if (c.kind == "out-csv") return folder_ / ("export-" + tag + ".csv");
    if (c.kind == "out-html") return folder_ / ("export-" + tag + ".html");
    if (c.kind == "out-txt") return folder_ / ("export-" + tag + ".txt");
    if (c.kind == "save") return folder_ / ("saved-" + tag + ".csv");
    if (c.kind == "save-noext") return folder_ / ("saved-" + tag);  // the window adds .csv
    if (c.kind == "dir") {
        std::filesystem::create_directories(folder_ / "a-folder");
        return made(folder_ / "a-folder");
    }
    if (c.kind == "fifo") {
        const auto p = folder_ / "a-pipe";
        if (!std::filesystem::exists(p)) ::mkfifo(p.c_str(), 0600);
        return made(p);
    }
    if (c.kind == "link") {
        // A link to a file of a folder that is not there.
        const auto p = folder_ / "a-link.csv";
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) std::filesystem::create_symlink(folder_ / "no-such-folder" / "x.csv", p, ec);
        return made(p);
    }
    const std::string name = is_plan_kind(c.kind) ? c.kind + "-" + std::to_string(c.size) + "-" + std::to_string(c.seed) + ".csv"
                                                  : "list-" + c.kind + "-" + std::to_string(c.size) + "-" +
                                                        std::to_string(c.seed) + ".txt";
    const auto p = folder_ / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << make_text(c);
    return made(p);
}

}  // namespace cidrova::monkey
