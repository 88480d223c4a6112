// IPv6 parsing (pure hexadecimal and mixed dotted-suffix forms), RFC 5952
// compression, the expanded form and the scope table.
#include "cidrova/ipv6.hpp"

#include "cidrova/ipv4.hpp"
#include "cidrova/text.hpp"
#include "ipv6_groups.hpp"

namespace cidrova {

namespace {

using Groups = std::array<std::uint16_t, 8>;
using Error = Ipv6ParseError;

// A short list of group texts; a parse never needs more than nine before it
// knows the group count is wrong, so longer lists are only counted.
struct GroupList {
    static constexpr std::size_t CAP = 9;
    std::array<std::string_view, CAP> items{};
    std::size_t count = 0;

    void push(std::string_view s) noexcept {
        if (count < CAP) items[count] = s;
        ++count;
    }
};

// Splits at every ':'; an empty text has no groups at all.
GroupList split_groups(std::string_view text) noexcept {
    GroupList list;
    if (text.empty()) return list;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            list.push(text.substr(start));
            return list;
        }
        list.push(text.substr(start, colon - start));
        start = colon + 1;
    }
}

// Occurrences of "::", scanning left to right without overlap.
std::size_t count_double_colons(std::string_view text) noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ':' && text[i + 1] == ':') {
            ++n;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

int hex_digit(char ch) noexcept {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The group rule: empty is bad format, more than four bytes is out of range
// whatever they are, then hexadecimal digits with one optional '+'.
std::expected<std::uint16_t, Error> parse_group(std::string_view g) noexcept {
    if (g.empty()) return std::unexpected(Error::InvalidFormat);
    if (g.size() > 4) return std::unexpected(Error::GroupOutOfRange);
    if (g.front() == '+') g.remove_prefix(1);
    if (g.empty()) return std::unexpected(Error::InvalidFormat);
    unsigned value = 0;
    for (const char ch : g) {
        const int d = hex_digit(ch);
        if (d < 0) return std::unexpected(Error::InvalidFormat);
        value = value * 16 + static_cast<unsigned>(d);
    }
    return static_cast<std::uint16_t>(value);
}

// Reads head and tail groups around one "::" into `total` groups starting at
// out[0]; the gap between them is zero.
std::expected<void, Error> read_compressed(std::string_view text, std::size_t total,
                                           std::uint16_t* out) noexcept {
    const std::size_t dc = text.find("::");
    const GroupList head = split_groups(text.substr(0, dc));
    const GroupList tail = split_groups(text.substr(dc + 2));
    if (head.count + tail.count >= total) return std::unexpected(Error::TooManyGroups);
    for (std::size_t i = 0; i < head.count; ++i) {
        const auto g = parse_group(head.items[i]);
        if (!g) return std::unexpected(g.error());
        out[i] = *g;
    }
    for (std::size_t i = head.count; i < total - tail.count; ++i) out[i] = 0;
    for (std::size_t i = 0; i < tail.count; ++i) {
        const auto g = parse_group(tail.items[i]);
        if (!g) return std::unexpected(g.error());
        out[total - tail.count + i] = *g;
    }
    return {};
}

// Reads exactly `total` colon-separated groups.
std::expected<void, Error> read_full(std::string_view text, std::size_t total,
                                     std::uint16_t* out) noexcept {
    const GroupList parts = split_groups(text);
    if (parts.count < total) return std::unexpected(Error::TooFewGroups);
    if (parts.count > total) return std::unexpected(Error::TooManyGroups);
    for (std::size_t i = 0; i < total; ++i) {
        const auto g = parse_group(parts.items[i]);
        if (!g) return std::unexpected(g.error());
        out[i] = *g;
    }
    return {};
}

// The dotted suffix of a mixed address: exactly four parts read as the
// parts of an IPv4 address; a leading zero is refused as it is there.
std::expected<std::uint32_t, Error> parse_ipv4_suffix(std::string_view text) noexcept {
    std::uint32_t value = 0;
    std::size_t parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        const std::size_t len = dot == std::string_view::npos ? std::string_view::npos : dot - start;
        if (++parts > 4) return std::unexpected(Error::InvalidIpv4Suffix);
        const auto octet = parse_ipv4_octet(text.substr(start, len));
        if (!octet) {
            return std::unexpected(octet.error() == Ipv4ParseError::LeadingZeros ? Error::LeadingZeros
                                                                                 : Error::InvalidIpv4Suffix);
        }
        value = (value << 8) | *octet;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts != 4) return std::unexpected(Error::InvalidIpv4Suffix);
    return value;
}

u128 from_groups(const Groups& g) noexcept {
    u128 v = 0;
    for (const std::uint16_t x : g) v = (v << 16) | x;
    return v;
}

std::expected<Ipv6Address, Error> parse_pure(std::string_view text) noexcept {
    const std::size_t dcs = count_double_colons(text);
    if (dcs >= 2) return std::unexpected(Error::MultipleDoubleColon);
    Groups g{};
    const auto r = dcs == 1 ? read_compressed(text, 8, g.data()) : read_full(text, 8, g.data());
    if (!r) return std::unexpected(r.error());
    return Ipv6Address(from_groups(g));
}

std::expected<Ipv6Address, Error> parse_mixed(std::string_view text) noexcept {
    const std::size_t dot = text.find('.');
    const std::size_t colon = text.rfind(':', dot);
    if (colon == std::string_view::npos) return std::unexpected(Error::InvalidFormat);
    const std::string_view suffix = text.substr(colon + 1);
    std::string_view v6 = text.substr(0, colon);
    if (colon > 0 && text[colon - 1] == ':') v6 = text.substr(0, colon + 1);

    const auto v4 = parse_ipv4_suffix(suffix);
    if (!v4) return std::unexpected(v4.error());

    const std::size_t dcs = count_double_colons(v6);
    if (dcs >= 2) return std::unexpected(Error::MultipleDoubleColon);
    Groups g{};
    if (dcs == 1) {
        const auto r = read_compressed(v6, 6, g.data());
        if (!r) return std::unexpected(r.error());
    } else {
        if (v6.empty()) return std::unexpected(Error::TooFewGroups);
        const auto r = read_full(v6, 6, g.data());
        if (!r) return std::unexpected(r.error());
    }
    g[6] = static_cast<std::uint16_t>(*v4 >> 16);
    g[7] = static_cast<std::uint16_t>(*v4);
    return Ipv6Address(from_groups(g));
}

constexpr char HEX[] = "0123456789abcdef";

std::size_t write_group(std::uint16_t g, char* out) noexcept {
    std::size_t n = 0;
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned d = (static_cast<unsigned>(g) >> shift) & 0xFu;
        if (d || started || shift == 0) {
            out[n++] = HEX[d];
            started = true;
        }
    }
    return n;
}

}  // namespace

std::expected<Ipv6Address, Ipv6ParseError> Ipv6Address::parse(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (text.empty()) return std::unexpected(Error::Empty);
    // A zone names the link an address is used on (RFC 4007), which no
    // network plan holds: said as such rather than as a bad group.
    if (text.find('%') != std::string_view::npos) return std::unexpected(Error::ZoneIndex);
    const std::size_t last_colon = text.rfind(':');
    if (last_colon != std::string_view::npos &&
        text.find('.', last_colon + 1) != std::string_view::npos) {
        return parse_mixed(text);
    }
    return parse_pure(text);
}

std::array<std::uint16_t, 8> Ipv6Address::hextets() const noexcept {
    Groups g{};
    for (std::size_t i = 0; i < 8; ++i) g[i] = static_cast<std::uint16_t>(value_ >> (112 - 16 * i));
    return g;
}

std::size_t detail::write_compressed_groups(std::span<const std::uint16_t> g, char* buf) noexcept {
    // Longest run of zero groups; a later run must be strictly longer to win.
    const std::size_t count = g.size();
    std::size_t best_start = 0;
    std::size_t best_len = 0;
    for (std::size_t i = 0; i < count;) {
        if (g[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < count && g[j] == 0) ++j;
        if (j - i > best_len) {
            best_start = i;
            best_len = j - i;
        }
        i = j;
    }
    std::size_t n = 0;
    if (best_len < 2) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i) buf[n++] = ':';
            n += write_group(g[i], buf + n);
        }
        return n;
    }
    for (std::size_t i = 0; i < best_start; ++i) {
        if (i) buf[n++] = ':';
        n += write_group(g[i], buf + n);
    }
    buf[n++] = ':';
    buf[n++] = ':';
    for (std::size_t i = best_start + best_len; i < count; ++i) {
        if (i != best_start + best_len) buf[n++] = ':';
        n += write_group(g[i], buf + n);
    }
    return n;
}

std::size_t Ipv6Address::write_compressed(char* buf) const noexcept {
    // RFC 5952 section 5: an IPv4-mapped address shows the IPv4 address it
    // stands for.
    if ((value_ >> 32) == 0xFFFF) {
        constexpr std::string_view MAPPED = "::ffff:";
        MAPPED.copy(buf, MAPPED.size());
        return MAPPED.size() + Ipv4Address(static_cast<std::uint32_t>(value_)).write(buf + MAPPED.size());
    }
    return detail::write_compressed_groups(hextets(), buf);
}

std::string Ipv6Address::interface_id_str() const {
    char buf[40];
    const Groups g = Ipv6Address(static_cast<std::uint64_t>(value_)).hextets();
    return std::string(buf, detail::write_compressed_groups(g, buf));
}

std::string Ipv6Address::to_compressed() const {
    char buf[40];
    return std::string(buf, write_compressed(buf));
}

std::string Ipv6Address::to_expanded() const {
    std::string out(39, ':');
    const Groups g = hextets();
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t k = 0; k < 4; ++k) out[i * 5 + k] = HEX[(static_cast<unsigned>(g[i]) >> (12 - 4 * k)) & 0xFu];
    }
    return out;
}

Ipv6Scope Ipv6Address::scope() const noexcept {
    const u128 v = value_;
    const auto top = [v](unsigned bits) { return static_cast<std::uint64_t>(v >> (128 - bits)); };
    if (v == 0) return Ipv6Scope::Unspecified;
    if (v == 1) return Ipv6Scope::Loopback;
    if (top(8) == 0xFF) return Ipv6Scope::Multicast;
    if (top(10) == (0xFE80 >> 6)) return Ipv6Scope::LinkLocal;
    if (top(7) == (0xFC >> 1)) return Ipv6Scope::UniqueLocal;
    if ((v >> 32) == 0xFFFF) return Ipv6Scope::Ipv4Mapped;
    if (top(16) == 0x2002) return Ipv6Scope::SixToFour;
    if (top(32) == 0x20010000) return Ipv6Scope::Teredo;
    if (top(3) == 1) return Ipv6Scope::GlobalUnicast;
    return Ipv6Scope::Reserved;
}

}  // namespace cidrova
