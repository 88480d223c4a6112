// IPv4 parsing, display and classification.
#include "cidrova/ipv4.hpp"

#include <array>

#include "cidrova/text.hpp"
#include "cidrova/u128.hpp"

namespace cidrova {

std::expected<std::uint8_t, Ipv4ParseError> parse_ipv4_octet(std::string_view part) noexcept {
    if (part.empty()) return std::unexpected(Ipv4ParseError::InvalidFormat);
    // The zero is looked for after the sign ("+010" is 010 too), and only
    // before a digit: "0x1" is no number at all rather than a leading zero.
    const std::string_view digits = part.front() == '+' ? part.substr(1) : part;
    if (digits.size() >= 2 && digits[0] == '0' && digits[1] >= '0' && digits[1] <= '9') {
        return std::unexpected(Ipv4ParseError::LeadingZeros);
    }
    const auto value = parse_u32_decimal(part);
    if (!value) return std::unexpected(Ipv4ParseError::InvalidFormat);
    if (*value > 255) return std::unexpected(Ipv4ParseError::OctetOutOfRange);
    return static_cast<std::uint8_t>(*value);
}

std::expected<Ipv4Address, Ipv4ParseError> Ipv4Address::parse(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (text.empty()) return std::unexpected(Ipv4ParseError::Empty);

    std::size_t dots = 0;
    for (const char ch : text) dots += ch == '.';
    if (dots < 3) return std::unexpected(Ipv4ParseError::TooFewOctets);
    if (dots > 3) return std::unexpected(Ipv4ParseError::TooManyOctets);

    std::uint32_t value = 0;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        const auto octet = parse_ipv4_octet(text.substr(start, end - start));
        if (!octet) return std::unexpected(octet.error());
        value = (value << 8) | *octet;
        start = end + 1;
    }
    return Ipv4Address(value);
}

Ipv4Class Ipv4Address::address_class() const noexcept {
    const std::uint8_t a = octet(0);
    if (a < 128) return Ipv4Class::A;
    if (a < 192) return Ipv4Class::B;
    if (a < 224) return Ipv4Class::C;
    if (a < 240) return Ipv4Class::D;
    return Ipv4Class::E;
}

Ipv4Address Ipv4Address::default_mask() const noexcept {
    const std::uint8_t a = octet(0);
    if (a < 128) return Ipv4Address(0xFF000000u);
    if (a < 192) return Ipv4Address(0xFFFF0000u);
    if (a < 224) return Ipv4Address(0xFFFFFF00u);
    return Ipv4Address(0xF0000000u);
}

Ipv4Scope Ipv4Address::scope() const noexcept {
    const std::uint8_t a = octet(0);
    const std::uint8_t b = octet(1);
    const std::uint8_t c = octet(2);
    if (a == 0) return Ipv4Scope::ThisNetwork;
    if (a == 10) return Ipv4Scope::Private;
    if (a == 100 && b >= 64 && b <= 127) return Ipv4Scope::SharedAddress;
    if (a == 127) return Ipv4Scope::Loopback;
    if (a == 169 && b == 254) return Ipv4Scope::LinkLocal;
    if (a == 172 && b >= 16 && b <= 31) return Ipv4Scope::Private;
    if (a == 192 && b == 0 && c == 0) return Ipv4Scope::IetfProtocol;
    if (a == 192 && b == 0 && c == 2) return Ipv4Scope::Documentation;
    if (a == 192 && b == 168) return Ipv4Scope::Private;
    if (a == 198 && (b == 18 || b == 19)) return Ipv4Scope::Benchmarking;
    if (a == 198 && b == 51 && c == 100) return Ipv4Scope::Documentation;
    if (a == 203 && b == 0 && c == 113) return Ipv4Scope::Documentation;
    if (value_ == 0xFFFFFFFFu) return Ipv4Scope::Broadcast;
    if (a >= 224 && a <= 239) return Ipv4Scope::Multicast;
    if (a >= 240) return Ipv4Scope::Reserved;
    return Ipv4Scope::Public;
}

std::size_t Ipv4Address::write(char* buf) const noexcept {
    std::size_t n = 0;
    for (unsigned i = 0; i < 4; ++i) {
        if (i) buf[n++] = '.';
        n += write_short_decimal(octet(i), buf + n);
    }
    return n;
}

std::string Ipv4Address::to_string() const {
    char buf[16];
    return std::string(buf, write(buf));
}

std::string_view to_string(Ipv4Class c) noexcept {
    static constexpr std::array<std::string_view, 5> names = {"A", "B", "C", "D", "E"};
    return names[static_cast<std::size_t>(c)];
}

}  // namespace cidrova
