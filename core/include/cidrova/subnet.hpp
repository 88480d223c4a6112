// Subnet: the one network value of the program, an IPv4 or IPv6 network
// address (host bits always zero) with its prefix length, and every quantity
// derived from it: host range, masks, counts, text forms, equal splits and
// the joining of two halves.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/ipv4.hpp"
#include "cidrova/ipv6.hpp"
#include "cidrova/u128.hpp"

namespace cidrova {

enum class Family : std::uint8_t { V4, V6 };

// Why Subnet::enumerate refused a split.
enum class SplitError : std::uint8_t {
    PrefixOutOfRange,  // the new prefix is shorter than the network's or longer than the width
    TooManySubnets,    // more than 2^16 subnets
};

// Why a network text did not parse. InvalidIpv4 and InvalidIpv6 carry the
// address error that caused them. MissingPrefix is never produced by parse;
// it exists so that every kind the interface renders has a value.
struct SubnetParseError {
    enum class Kind : std::uint8_t {
        Empty,
        MissingPrefix,
        InvalidPrefix,
        PrefixOutOfRange,
        InvalidIpv4,
        InvalidIpv6,
    };

    Kind kind = Kind::Empty;
    Ipv4ParseError ipv4 = Ipv4ParseError::Empty;  // meaningful for InvalidIpv4
    Ipv6ParseError ipv6 = Ipv6ParseError::Empty;  // meaningful for InvalidIpv6

    static constexpr SubnetParseError of(Kind k) noexcept { return {k, {}, {}}; }
    static constexpr SubnetParseError of(Ipv4ParseError e) noexcept { return {Kind::InvalidIpv4, e, {}}; }
    static constexpr SubnetParseError of(Ipv6ParseError e) noexcept { return {Kind::InvalidIpv6, {}, e}; }

    friend constexpr bool operator==(const SubnetParseError& a, const SubnetParseError& b) noexcept {
        if (a.kind != b.kind) return false;
        if (a.kind == Kind::InvalidIpv4) return a.ipv4 == b.ipv4;
        if (a.kind == Kind::InvalidIpv6) return a.ipv6 == b.ipv6;
        return true;
    }
};

class Subnet {
public:
    // 0.0.0.0/0.
    constexpr Subnet() noexcept = default;

    // Builders clear the host bits. A prefix above the family's width is
    // clamped to it (an IPv4 /40 is built as a /32), so that no Subnet ever
    // holds a prefix its address cannot have; parse refuses such a prefix
    // with PrefixOutOfRange instead.
    static constexpr Subnet v4(Ipv4Address address, std::uint8_t prefix) noexcept {
        return of(Family::V4, address.value(), prefix);
    }
    static constexpr Subnet v6(Ipv6Address address, std::uint8_t prefix) noexcept {
        return of(Family::V6, address.value(), prefix);
    }
    // From a raw address value of the family's width (IPv4 in the low 32 bits).
    static constexpr Subnet of(Family family, u128 address, std::uint8_t prefix) noexcept {
        const std::uint8_t w = family == Family::V4 ? 32 : 128;
        if (prefix > w) prefix = w;
        return Subnet(family, address & prefix_mask(prefix, w), prefix);
    }

    // "address/prefix" or a bare address (a host: /32 or /128). White space
    // is trimmed at both ends and around the last "/". The address is judged
    // before the prefix.
    static std::expected<Subnet, SubnetParseError> parse(std::string_view text) noexcept;

    constexpr Family family() const noexcept { return family_; }
    constexpr bool is_v4() const noexcept { return family_ == Family::V4; }
    constexpr std::uint8_t prefix() const noexcept { return prefix_; }
    // Address width in bits: 32 or 128.
    constexpr unsigned width() const noexcept { return is_v4() ? 32u : 128u; }
    // Network address as an unsigned number (IPv4 zero-extended).
    constexpr u128 address() const noexcept { return address_; }
    constexpr Ipv4Address v4_address() const noexcept { return Ipv4Address(static_cast<std::uint32_t>(address_)); }
    constexpr Ipv6Address v6_address() const noexcept { return Ipv6Address(address_); }
    // Last address of the block (network OR host mask).
    constexpr u128 last_address() const noexcept { return address_ | host_mask(prefix_, width()); }
    constexpr u128 mask() const noexcept { return prefix_mask(prefix_, width()); }
    // First and last usable host: IPv4 leaves out the network and broadcast
    // addresses except on /31 and /32; IPv6 leaves out only the network
    // address (the Subnet-Router anycast, RFC 4291 2.6.1) except on the
    // point-to-point /127 (RFC 6164, as IPv4's /31 of RFC 3021) and /128.
    constexpr u128 first_host() const noexcept {
        return prefix_ >= width() - 1 ? address_ : address_ + 1;
    }
    constexpr u128 last_host() const noexcept {
        if (is_v4()) return prefix_ >= 31 ? last_address() : last_address() - 1;
        return last_address();
    }

    // Whether `other`, of the same family, lies inside this block (equal
    // blocks contain each other).
    constexpr bool contains(const Subnet& other) const noexcept {
        return family_ == other.family_ && prefix_ <= other.prefix_ &&
               (other.address_ & mask()) == address_;
    }

    // Text forms. IPv4 addresses are dotted, IPv6 addresses compressed.
    std::string cidr() const;
    // Writes the CIDR text into buf (at least 44 bytes); returns its length.
    std::size_t write_cidr(char* buf) const noexcept;
    // Writes an address of this subnet's family into buf (at least 40
    // bytes), dotted or compressed; returns its length.
    std::size_t write_address(u128 value, char* buf) const noexcept;
    std::string network_addr_str() const;
    std::string first_host_str() const;
    std::string last_host_str() const;
    std::string last_addr_str() const;
    // Absent for IPv6 and for IPv4 /31 and /32.
    std::optional<std::string> broadcast_str() const;
    // Absent for IPv6.
    std::optional<std::string> mask_str() const;
    std::optional<std::string> wildcard_str() const;
    // "0x" and the mask in 8 or 32 upper-case hexadecimal digits.
    std::string hex_mask() const;

    // 2^(W - p), exactly (the IPv6 /0 holds 2^128).
    Count total_addresses() const noexcept;
    // IPv4 reserves network and broadcast except on /31 (2) and /32 (1); IPv6
    // has no broadcast and counts every address of the block (/128 gives 1),
    // the Subnet-Router anycast address included, although first_host skips
    // it outside a /127.
    Count usable_hosts() const noexcept;
    std::string total_addresses_str() const;
    std::string usable_hosts_str() const;

    // All subnets of prefix `new_prefix`, ascending. Refused with
    // PrefixOutOfRange when new_prefix is shorter than the prefix or longer
    // than the width, and with TooManySubnets when the split would give more
    // than 2^16 subnets.
    std::expected<std::vector<Subnet>, SplitError> enumerate(std::uint8_t new_prefix) const;

    // The parent of two sibling halves, in either order; nothing otherwise.
    std::optional<Subnet> join(const Subnet& other) const noexcept;

    // Smallest IPv4 block with at least `hosts` usable hosts (0 and 1 give a
    // /32 host route, 2 gives /30); nothing for 2^32 - 1.
    static std::optional<std::uint8_t> prefix_for_hosts_v4(std::uint32_t hosts) noexcept;
    // Shortest prefix from `parent_prefix` to 32 that splits the parent into
    // at least `count` subnets; nothing for a count of 0, a parent prefix
    // above 32 or a count the parent cannot hold.
    static std::optional<std::uint8_t> prefix_for_subnet_count_v4(std::uint8_t parent_prefix,
                                                                  std::uint32_t count) noexcept;

    friend constexpr bool operator==(const Subnet& a, const Subnet& b) noexcept {
        return a.family_ == b.family_ && a.prefix_ == b.prefix_ && a.address_ == b.address_;
    }
    // The network order: IPv4 before IPv6, then by address, then the shorter
    // prefix first, so that a network sorts before every network inside it
    // and networks inside one another sort by size. The one order every sort
    // of networks uses.
    friend constexpr std::strong_ordering operator<=>(const Subnet& a, const Subnet& b) noexcept {
        if (const auto c = a.family_ <=> b.family_; c != 0) return c;
        if (const auto c = a.address_ <=> b.address_; c != 0) return c;
        return a.prefix_ <=> b.prefix_;
    }

private:
    constexpr Subnet(Family family, u128 address, std::uint8_t prefix) noexcept
        : address_(address), family_(family), prefix_(prefix) {}

    u128 address_ = 0;
    Family family_ = Family::V4;
    std::uint8_t prefix_ = 0;
};

// Whether a and b are the two halves of one block of prefix p - 1.
constexpr bool are_siblings(const Subnet& a, const Subnet& b) noexcept {
    if (a.family() != b.family() || a.prefix() != b.prefix() || a.prefix() == 0) return false;
    if (a.address() == b.address()) return false;
    const u128 parent = prefix_mask(a.prefix() - 1u, a.width());
    return (a.address() & parent) == (b.address() & parent);
}

// Decimal with "," between groups of three digits: 1,000,000. The grouping
// of the files and of cidrova-cli's English; texts in a language group as
// it does (group_digits in text/).
std::string format_with_commas(Count value);

}  // namespace cidrova
