// Subnet parsing, derived values, enumeration, joining and the prefix finders.
#include "cidrova/subnet.hpp"

#include "cidrova/text.hpp"

namespace cidrova {

namespace {

using Kind = SubnetParseError::Kind;

std::string address_text(Family family, u128 value) {
    if (family == Family::V4) return Ipv4Address(static_cast<std::uint32_t>(value)).to_string();
    return Ipv6Address(value).to_compressed();
}

}  // namespace

std::expected<Subnet, SubnetParseError> Subnet::parse(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (text.empty()) return std::unexpected(SubnetParseError::of(Kind::Empty));

    std::string_view address_part = text;
    std::optional<std::string_view> prefix_part;
    if (const std::size_t slash = text.rfind('/'); slash != std::string_view::npos) {
        address_part = trim_white_space(text.substr(0, slash));
        prefix_part = trim_white_space(text.substr(slash + 1));
    }

    // The address is judged first, so an address error wins over a prefix error.
    Family family;
    u128 address;
    if (address_part.find(':') != std::string_view::npos) {
        const auto a = Ipv6Address::parse(address_part);
        if (!a) return std::unexpected(SubnetParseError::of(a.error()));
        family = Family::V6;
        address = a->value();
    } else {
        const auto a = Ipv4Address::parse(address_part);
        if (!a) return std::unexpected(SubnetParseError::of(a.error()));
        family = Family::V4;
        address = a->value();
    }
    const std::uint8_t width = family == Family::V4 ? 32 : 128;

    std::uint8_t prefix = width;
    if (prefix_part) {
        if (prefix_part->empty()) return std::unexpected(SubnetParseError::of(Kind::InvalidPrefix));
        const auto p = parse_u8_decimal(*prefix_part);
        if (!p) return std::unexpected(SubnetParseError::of(Kind::InvalidPrefix));
        if (*p > width) return std::unexpected(SubnetParseError::of(Kind::PrefixOutOfRange));
        prefix = *p;
    }
    return Subnet::of(family, address, prefix);
}

std::size_t Subnet::write_cidr(char* buf) const noexcept {
    std::size_t n = is_v4() ? v4_address().write(buf) : v6_address().write_compressed(buf);
    buf[n++] = '/';
    return n + write_short_decimal(prefix_, buf + n);
}

std::size_t Subnet::write_address(u128 value, char* buf) const noexcept {
    return is_v4() ? Ipv4Address(static_cast<std::uint32_t>(value)).write(buf) : Ipv6Address(value).write_compressed(buf);
}

std::string Subnet::cidr() const {
    char buf[48];
    return std::string(buf, write_cidr(buf));
}

std::string Subnet::network_addr_str() const { return address_text(family_, address_); }

std::string Subnet::first_host_str() const { return address_text(family_, first_host()); }

std::string Subnet::last_host_str() const { return address_text(family_, last_host()); }

std::string Subnet::last_addr_str() const { return address_text(family_, last_address()); }

std::optional<std::string> Subnet::broadcast_str() const {
    if (!is_v4() || prefix_ >= 31) return std::nullopt;
    return address_text(family_, last_address());
}

std::optional<std::string> Subnet::mask_str() const {
    if (!is_v4()) return std::nullopt;
    return address_text(family_, mask());
}

std::optional<std::string> Subnet::wildcard_str() const {
    if (!is_v4()) return std::nullopt;
    return address_text(family_, host_mask(prefix_, 32));
}

std::string Subnet::hex_mask() const {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const unsigned digits = width() / 4;
    const u128 m = mask();
    std::string out = "0x";
    out.reserve(2 + digits);
    for (unsigned i = 0; i < digits; ++i) out += HEX[static_cast<unsigned>(m >> (4 * (digits - 1 - i))) & 0xFu];
    return out;
}

Count Subnet::total_addresses() const noexcept { return Count::pow2(width() - prefix_); }

Count Subnet::usable_hosts() const noexcept {
    if (is_v4()) {
        if (prefix_ == 32) return 1;
        if (prefix_ == 31) return 2;
        return (u128{1} << (32u - prefix_)) - 2;
    }
    return total_addresses();
}

std::string Subnet::total_addresses_str() const { return format_with_commas(total_addresses()); }
std::string Subnet::usable_hosts_str() const { return format_with_commas(usable_hosts()); }

std::expected<std::vector<Subnet>, SplitError> Subnet::enumerate(std::uint8_t new_prefix) const {
    if (new_prefix < prefix_ || new_prefix > width()) return std::unexpected(SplitError::PrefixOutOfRange);
    const unsigned d = static_cast<unsigned>(new_prefix - prefix_);
    if (d > 16) return std::unexpected(SplitError::TooManySubnets);

    const std::size_t count = std::size_t{1} << d;
    // The size of one subnet. For the IPv6 /0 kept whole (2^128, which no
    // shift can make) it wraps to 0, and with one subnet it is never added.
    const u128 step = host_mask(new_prefix, width()) + 1;
    std::vector<Subnet> out;
    out.reserve(count);
    u128 a = address_;
    for (std::size_t i = 0; i < count; ++i, a += step) out.push_back(Subnet(family_, a, new_prefix));
    return out;
}

std::optional<Subnet> Subnet::join(const Subnet& other) const noexcept {
    if (!are_siblings(*this, other)) return std::nullopt;
    return Subnet::of(family_, address_, static_cast<std::uint8_t>(prefix_ - 1));
}

std::optional<std::uint8_t> Subnet::prefix_for_hosts_v4(std::uint32_t hosts) noexcept {
    if (hosts <= 1) return 32;
    if (hosts == 0xFFFFFFFFu) return std::nullopt;
    // The largest p in 0..30 with 2^(32-p) - 2 >= hosts.
    for (int p = 30; p >= 0; --p) {
        const std::uint64_t usable = (std::uint64_t{1} << (32 - p)) - 2;
        if (usable >= hosts) return static_cast<std::uint8_t>(p);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> Subnet::prefix_for_subnet_count_v4(std::uint8_t parent_prefix,
                                                               std::uint32_t count) noexcept {
    if (count == 0 || parent_prefix > 32) return std::nullopt;
    for (unsigned p = parent_prefix; p <= 32; ++p) {
        if ((std::uint64_t{1} << (p - parent_prefix)) >= count) return static_cast<std::uint8_t>(p);
    }
    return std::nullopt;
}

std::string format_with_commas(Count value) { return grouped_decimal(value, ","); }

}  // namespace cidrova
