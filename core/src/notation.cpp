// Network notations: masks, the address-and-mask forms and ranges.
#include "cidrova/notation.hpp"

#include <bit>
#include <utility>

#include "cidrova/text.hpp"

namespace cidrova {

namespace {

using Kind = NotationError::Kind;

// The position and byte length of the first Unicode white-space character,
// or npos.
std::pair<std::size_t, std::size_t> find_white_space(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decode_utf8_at(text, i, c);
        if (len == 0) {
            ++i;  // not UTF-8, so not white space
            continue;
        }
        if (is_unicode_white_space(c)) return {i, len};
        i += len;
    }
    return {std::string_view::npos, 0};
}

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

std::expected<Subnet, NotationError> cidr(std::string_view text) noexcept {
    const auto s = Subnet::parse(text);
    if (!s) return std::unexpected(NotationError::of(s.error()));
    return *s;
}

// A bare address of either family, chosen as Subnet::parse chooses.
std::expected<AddressRange, SubnetParseError> address(std::string_view text) noexcept {
    if (text.empty()) return std::unexpected(SubnetParseError::of(SubnetParseError::Kind::Empty));
    if (text.find(':') != std::string_view::npos) {
        const auto a = Ipv6Address::parse(text);
        if (!a) return std::unexpected(SubnetParseError::of(a.error()));
        return AddressRange{Family::V6, a->value(), a->value()};
    }
    const auto a = Ipv4Address::parse(text);
    if (!a) return std::unexpected(SubnetParseError::of(a.error()));
    return AddressRange{Family::V4, a->value(), a->value()};
}

}  // namespace

std::optional<std::uint8_t> mask_prefix_length(Ipv4Address mask) noexcept {
    const std::uint32_t hosts = ~mask.value();
    // Contiguous exactly when the host part is 2^k - 1.
    if ((hosts & (hosts + 1u)) != 0) return std::nullopt;
    return static_cast<std::uint8_t>(std::popcount(mask.value()));
}

std::expected<Subnet, NotationError> parse_network_notation(std::string_view text) noexcept {
    text = trim_white_space(text);
    if (text.empty()) return std::unexpected(NotationError::of(SubnetParseError::of(SubnetParseError::Kind::Empty)));
    if (const std::size_t slash = text.rfind('/'); slash != std::string_view::npos) {
        const std::string_view after = trim_white_space(text.substr(slash + 1));
        // A prefix length has no dots; a dotted mask does.
        if (after.find('.') != std::string_view::npos) {
            return with_mask(trim_white_space(text.substr(0, slash)), after);
        }
        return cidr(text);
    }
    if (const auto [at, len] = find_white_space(text); at != std::string_view::npos) {
        return with_mask(text.substr(0, at), trim_white_space(text.substr(at + len)));
    }
    return cidr(text);
}

std::expected<AddressRange, NotationError> parse_set_entry(std::string_view text) noexcept {
    text = trim_white_space(text);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const auto network = parse_network_notation(text);
        if (!network) return std::unexpected(network.error());
        return AddressRange::of(*network);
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
