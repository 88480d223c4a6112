// Network notations: masks, the address-and-mask forms and ranges.
#include "cidrova/notation.hpp"

#include <array>
#include <bit>
#include <utility>

#include "cidrova/text.hpp"

namespace cidrova {

namespace {

using Kind = NotationError::Kind;

// [SECTION] Plain CIDR forms
// Most lines of a large list are plain: a.b.c.d or hexadecimal groups, an
// optional /prefix, nothing else. These are read here in one pass; anything
// else (signs, leading zeros in octets, a dotted IPv6 suffix, blanks inside,
// and every error) is left to the full parsers, which give the same network
// for every text accepted here.

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The value of each hexadecimal digit, -1 for every other byte.
constexpr auto HEX_VALUES = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<std::size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<std::int8_t>(c - '0')
                                         : c >= 'a' && c <= 'f' ? static_cast<std::int8_t>(c - 'a' + 10)
                                         : c >= 'A' && c <= 'F' ? static_cast<std::int8_t>(c - 'A' + 10)
                                                                : std::int8_t{-1};
    }
    return t;
}();

constexpr int hex_value(char c) noexcept { return HEX_VALUES[static_cast<unsigned char>(c)]; }

// "/prefix" of one to three digits up to `width`, or the end of the text (a
// host); nothing when anything else follows.
std::optional<std::uint8_t> plain_prefix(const char* p, const char* end, unsigned width) noexcept {
    if (p == end) return static_cast<std::uint8_t>(width);
    if (*p != '/' || ++p == end || end - p > 3) return std::nullopt;
    unsigned v = 0;
    for (; p != end; ++p) {
        if (!is_digit(*p)) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(*p - '0');
    }
    if (v > width) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

std::optional<Subnet> plain_v4(std::string_view text) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint32_t address = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet != 0) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
        if (p == end || !is_digit(*p)) return std::nullopt;
        unsigned v = static_cast<unsigned>(*p++ - '0');
        // At most three digits, and no leading zero.
        for (int k = 0; k < 2 && v != 0 && p != end && is_digit(*p); ++k) v = v * 10 + static_cast<unsigned>(*p++ - '0');
        if (v > 255 || (p != end && is_digit(*p))) return std::nullopt;
        address = (address << 8) | v;
    }
    const auto prefix = plain_prefix(p, end, 32);
    if (!prefix) return std::nullopt;
    return Subnet::v4(Ipv4Address(address), *prefix);
}

std::optional<Subnet> plain_v6(std::string_view text) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint16_t groups[8];
    int count = 0;
    int gap = -1;  // where "::" stands, in groups
    if (end - p >= 2 && p[0] == ':' && p[1] == ':') {
        gap = 0;
        p += 2;
    }
    while (p != end && *p != '/') {
        unsigned v = 0;
        const char* const group = p;
        for (int d; p != end && (d = hex_value(*p)) >= 0; ++p) v = (v << 4) | static_cast<unsigned>(d);
        if (p == group || p - group > 4 || count == 8) return std::nullopt;
        groups[count++] = static_cast<std::uint16_t>(v);
        if (p == end || *p == '/') break;
        if (*p != ':' || ++p == end) return std::nullopt;
        if (*p == ':') {
            if (gap >= 0) return std::nullopt;
            gap = count;
            ++p;
        } else if (*p == '/') {
            return std::nullopt;  // a group ends in a single ":"
        }
    }
    // Eight groups, or fewer and a "::" that stands for at least one.
    if (gap < 0 ? count != 8 : count > 7) return std::nullopt;
    const auto prefix = plain_prefix(p, end, 128);
    if (!prefix) return std::nullopt;
    // The head groups from the top, the tail groups from the bottom.
    std::uint64_t half[2] = {0, 0};
    const int head = gap < 0 ? count : gap;
    for (int i = 0; i < head; ++i) half[i >> 2] |= std::uint64_t{groups[i]} << (16 * (3 - (i & 3)));
    for (int i = head; i < count; ++i) {
        const int position = 8 - (count - i);
        half[position >> 2] |= std::uint64_t{groups[i]} << (16 * (3 - (position & 3)));
    }
    return Subnet::v6(Ipv6Address((static_cast<u128>(half[0]) << 64) | half[1]), *prefix);
}

// An IPv6 text fails the IPv4 reading within its first five characters.
std::optional<Subnet> plain_cidr(std::string_view text) noexcept {
    if (const auto v4 = plain_v4(text)) return v4;
    return plain_v6(text);
}

// [SECTION] Masks and ranges

std::expected<Subnet, NotationError> with_mask(std::string_view address, std::string_view mask) noexcept {
    if (address.find(':') != std::string_view::npos) {
        const auto a = Ipv6Address::parse(address);
        if (!a) return std::unexpected(NotationError::of(SubnetParseError::of(a.error())));
        return std::unexpected(NotationError::of(Kind::MaskAfterIpv6));
    }
    const auto a = Ipv4Address::parse(address);
    if (!a) return std::unexpected(NotationError::of(SubnetParseError::of(a.error())));
    const auto m = Ipv4Address::parse(mask);
    if (!m) return std::unexpected(NotationError::invalid_mask(m.error()));
    const auto p = mask_prefix_length(*m);
    if (!p) return std::unexpected(NotationError::of(Kind::NonContiguousMask));
    return Subnet::v4(*a, *p);
}

std::expected<Subnet, NotationError> cidr_notation(std::string_view text) noexcept {
    const auto s = Subnet::parse(text);
    if (!s) return std::unexpected(NotationError::of(s.error()));
    return *s;
}

// A bare address of either family, chosen as Subnet::parse chooses.
std::expected<AddressRange, SubnetParseError> address(std::string_view text) noexcept {
    if (text.empty()) return std::unexpected(SubnetParseError::of(SubnetParseError::Kind::Empty));
    if (text.find('/') == std::string_view::npos) {
        if (const auto plain = plain_cidr(text)) return AddressRange::of(*plain);
    }
    if (text.find(':') != std::string_view::npos) {
        const auto a = Ipv6Address::parse(text);
        if (!a) return std::unexpected(SubnetParseError::of(a.error()));
        return AddressRange{Family::V6, a->value(), a->value()};
    }
    const auto a = Ipv4Address::parse(text);
    if (!a) return std::unexpected(SubnetParseError::of(a.error()));
    return AddressRange{Family::V4, a->value(), a->value()};
}

// Where the "-" of a range stands: the first one, unless it follows a "/"
// (10.0.0.0/-1 is a network with a bad prefix) or the text has a zone
// index, whose interface name may hold one.
std::size_t range_dash(std::string_view text) noexcept {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || text.find('%') != std::string_view::npos) return std::string_view::npos;
    const std::string_view before = trim_white_space(text.substr(0, dash));
    if (!before.empty() && before.back() == '/') return std::string_view::npos;
    return dash;
}

}  // namespace

std::optional<std::uint8_t> parse_prefix_length(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (text.starts_with('/')) text.remove_prefix(1);
    return parse_u8_decimal(text);
}

std::optional<std::uint8_t> parse_prefix_length(std::string_view text, unsigned max_length) noexcept {
    const auto length = parse_prefix_length(text);
    if (!length || *length > max_length) return std::nullopt;
    return length;
}

std::optional<std::uint8_t> mask_prefix_length(Ipv4Address mask) noexcept {
    const std::uint32_t hosts = ~mask.value();
    // Contiguous exactly when the host part is 2^k - 1.
    if ((hosts & (hosts + 1u)) != 0) return std::nullopt;
    return static_cast<std::uint8_t>(std::popcount(mask.value()));
}

std::expected<Subnet, SubnetParseError> parse_cidr(std::string_view text) noexcept {
    if (const auto plain = plain_cidr(trim_white_space(text))) return *plain;
    return Subnet::parse(text);
}

std::expected<Subnet, NotationError> parse_network_notation(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (const auto plain = plain_cidr(text)) return *plain;
    if (text.empty()) return std::unexpected(NotationError::of(SubnetParseError::of(SubnetParseError::Kind::Empty)));
    if (const std::size_t dash = range_dash(text); dash != std::string_view::npos && dash > 0) {
        return std::unexpected(NotationError::of(Kind::RangeNotNetwork));
    }
    if (const std::size_t slash = text.rfind('/'); slash != std::string_view::npos) {
        const std::string_view after = trim_white_space(text.substr(slash + 1));
        // A prefix length has no dots; a dotted mask does.
        if (after.find('.') != std::string_view::npos) {
            return with_mask(trim_white_space(text.substr(0, slash)), after);
        }
        return cidr_notation(text);
    }
    if (const auto [at, len] = find_white_space(text); at != std::string_view::npos) {
        return with_mask(text.substr(0, at), trim_white_space(text.substr(at + len)));
    }
    return cidr_notation(text);
}

std::expected<AddressRange, NotationError> parse_set_entry(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (const auto plain = plain_cidr(text)) return AddressRange::of(*plain);
    const std::size_t dash = range_dash(text);
    if (dash == std::string_view::npos) {
        const auto network = parse_network_notation(text);
        if (!network) return std::unexpected(network.error());
        return AddressRange::of(*network);
    }

    // Networks at either end: whatever else is wrong, a range is wanted.
    const std::string_view ends[] = {trim_white_space(text.substr(0, dash)), trim_white_space(text.substr(dash + 1))};
    for (const std::string_view end : ends) {
        if (end.find('/') != std::string_view::npos && parse_network_notation(end)) {
            return std::unexpected(NotationError::of(Kind::PrefixInRange));
        }
    }
    const auto first = address(trim_white_space(text.substr(0, dash)));
    if (!first) return std::unexpected(NotationError::of(Kind::InvalidRangeStart, first.error()));
    const auto last = address(trim_white_space(text.substr(dash + 1)));
    if (!last) return std::unexpected(NotationError::of(Kind::InvalidRangeEnd, last.error()));
    if (first->family != last->family) return std::unexpected(NotationError::of(Kind::RangeMixedFamilies));
    if (last->first < first->first) return std::unexpected(NotationError::of(Kind::RangeEndBeforeStart));
    return AddressRange{first->family, first->first, last->last};
}

}  // namespace cidrova
