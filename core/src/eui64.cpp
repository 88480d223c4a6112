// MAC address spellings, and addresses built from modified EUI-64
// interface identifiers.
#include "cidrova/eui64.hpp"

#include <algorithm>

#include "cidrova/text.hpp"

namespace cidrova {

namespace {

using Error = MacParseError;

int hex_digit(char ch) noexcept {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

constexpr bool is_separator(char ch) noexcept { return ch == ':' || ch == '-' || ch == '.'; }

}  // namespace

// The whole text's characters are judged first (a stray character is named
// as such wherever it is), then the size of every group, then their number:
// 001a:2b3c:4d5e has twelve digits and is wrong in its group size, not short.
std::expected<MacAddress, MacParseError> MacAddress::parse(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (text.empty()) return std::unexpected(Error::Empty);

    char separator = '\0';
    bool mixed = false;
    for (const char ch : text) {
        if (is_separator(ch)) {
            mixed = mixed || (separator != '\0' && ch != separator);
            separator = ch;
        } else if (hex_digit(ch) < 0) {
            return std::unexpected(Error::InvalidHex);
        }
    }
    if (mixed) return std::unexpected(Error::MixedSeparators);

    // Bare hex is one group of twelve digits.
    const std::size_t group_size = separator == '\0' ? 12 : separator == '.' ? 4 : 2;
    const std::size_t groups_wanted = 12 / group_size;
    std::uint64_t value = 0;
    std::size_t groups = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = separator == '\0' ? text.size() : std::min(text.find(separator, start), text.size());
        const std::string_view group = text.substr(start, end - start);
        if (separator == '\0') {
            if (group.size() < group_size) return std::unexpected(Error::TooShort);
            if (group.size() > group_size) return std::unexpected(Error::TooLong);
        } else if (group.size() != group_size) {
            return std::unexpected(Error::GroupSize);
        }
        ++groups;
        // Digits past the sixth byte are only counted; the value holds 48 bits.
        if (groups <= groups_wanted) {
            for (const char ch : group) value = (value << 4) | static_cast<std::uint64_t>(hex_digit(ch));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    if (groups < groups_wanted) return std::unexpected(Error::TooShort);
    if (groups > groups_wanted) return std::unexpected(Error::TooLong);
    return MacAddress(value);
}

std::string MacAddress::to_string() const {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(17);
    for (unsigned i = 0; i < 6; ++i) {
        if (i > 0) out += ':';
        out += HEX[byte(i) >> 4];
        out += HEX[byte(i) & 0xF];
    }
    return out;
}

std::optional<MacAddress> mac_from_interface_id(std::uint64_t interface_id) noexcept {
    if (((interface_id >> 24) & 0xFFFF) != 0xFFFE) return std::nullopt;
    const std::uint64_t company = (interface_id >> 40) ^ 0x020000;
    return MacAddress((company << 24) | (interface_id & 0xFFFFFF));
}

std::expected<void, Eui64Error> check_slaac_prefix(const Subnet& prefix) noexcept {
    if (prefix.is_v4()) return std::unexpected(Eui64Error::NotIpv6);
    if (prefix.prefix() > 64) return std::unexpected(Eui64Error::PrefixTooLong);
    return {};
}

std::expected<Ipv6Address, Eui64Error> slaac_address(const Subnet& prefix, MacAddress mac) noexcept {
    if (const auto ok = check_slaac_prefix(prefix); !ok) return std::unexpected(ok.error());
    if (mac.is_multicast()) return std::unexpected(Eui64Error::MulticastMac);
    const u128 network = prefix.address() & prefix_mask(64, 128);
    return Ipv6Address(network | eui64_interface_id(mac));
}

}  // namespace cidrova
