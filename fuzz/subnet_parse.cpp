// Subnet::parse on any bytes: the address part is judged by the address
// parsers with the same error, a network comes back from its CIDR text with
// its host bits clear, and every derived text form can be built.
#include "cidrova/subnet.hpp"
#include "cidrova/text.hpp"
#include "fuzz_support.hpp"

namespace {

using cidrova::Subnet;
using cidrova::SubnetParseError;
using Kind = SubnetParseError::Kind;

void check_derived(const Subnet& s) {
    const cidrova::u128 host = cidrova::host_mask(s.prefix(), s.width());
    FUZZ_CHECK((s.address() & host) == 0);
    FUZZ_CHECK(s.prefix() <= s.width());
    if (s.is_v4()) FUZZ_CHECK(s.address() <= 0xFFFFFFFFu);
    FUZZ_CHECK(s.last_address() == (s.address() | host));

    const std::string cidr = s.cidr();
    const auto again = Subnet::parse(cidr);
    FUZZ_CHECK(again.has_value() && *again == s);
    FUZZ_CHECK(cidr == s.network_addr_str() + "/" + std::to_string(s.prefix()));

    // Every text form parses as an address of the family.
    for (const std::string& text : {s.first_host_str(), s.last_host_str(), s.last_addr_str()}) {
        const auto a = Subnet::parse(text);
        FUZZ_CHECK(a.has_value() && a->family() == s.family() && a->prefix() == s.width());
        FUZZ_CHECK(s.contains(*a));
    }
    FUZZ_CHECK(s.broadcast_str().has_value() == (s.is_v4() && s.prefix() <= 30));
    FUZZ_CHECK(s.mask_str().has_value() == s.is_v4());
    if (const auto mask = s.mask_str()) {
        const auto m = cidrova::Ipv4Address::parse(*mask);
        FUZZ_CHECK(m.has_value() && m->value() == s.mask());
        const auto w = cidrova::Ipv4Address::parse(s.wildcard_str().value());
        FUZZ_CHECK(w.has_value() && w->value() == host);
    }
    FUZZ_CHECK(s.hex_mask().size() == 2 + s.width() / 4);
    FUZZ_CHECK(s.usable_hosts() <= s.total_addresses());
    FUZZ_CHECK(!s.total_addresses_str().empty() && !s.usable_hosts_str().empty());

    // A split one bit longer gives the two halves, which join back.
    if (s.prefix() < s.width()) {
        const auto halves = s.enumerate(static_cast<std::uint8_t>(s.prefix() + 1));
        FUZZ_CHECK(halves.has_value() && halves->size() == 2);
        FUZZ_CHECK((*halves)[0].address() == s.address());
        FUZZ_CHECK((*halves)[0].join((*halves)[1]) == s);
        FUZZ_CHECK((*halves)[1].join((*halves)[0]) == s);
    }
    FUZZ_CHECK(!s.join(s).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = cidrova::fuzz::as_text(data, size);
    const auto got = Subnet::parse(text);

    // The address part, as the parser must have found it.
    const std::string_view trimmed = cidrova::trim_white_space(text);
    std::string_view address_part = trimmed;
    std::optional<std::string_view> prefix_part;
    if (const auto slash = trimmed.rfind('/'); slash != std::string_view::npos) {
        address_part = cidrova::trim_white_space(trimmed.substr(0, slash));
        prefix_part = cidrova::trim_white_space(trimmed.substr(slash + 1));
    }
    const bool is_v6 = address_part.find(':') != std::string_view::npos;

    if (!got) {
        const SubnetParseError e = got.error();
        FUZZ_CHECK(e.kind <= Kind::InvalidIpv6);
        FUZZ_CHECK(e.kind != Kind::MissingPrefix);
        if (trimmed.empty()) {
            FUZZ_CHECK(e.kind == Kind::Empty);
        } else if (is_v6) {
            const auto a = cidrova::Ipv6Address::parse(address_part);
            FUZZ_CHECK(a.has_value() == (e.kind != Kind::InvalidIpv6));
            if (!a) FUZZ_CHECK(e.ipv6 == a.error() && e.ipv6 <= cidrova::Ipv6ParseError::ZoneIndex);
        } else {
            const auto a = cidrova::Ipv4Address::parse(address_part);
            FUZZ_CHECK(a.has_value() == (e.kind != Kind::InvalidIpv4));
            if (!a) FUZZ_CHECK(e.ipv4 == a.error() && e.ipv4 <= cidrova::Ipv4ParseError::LeadingZeros);
        }
        if (e.kind == Kind::InvalidPrefix || e.kind == Kind::PrefixOutOfRange) FUZZ_CHECK(prefix_part.has_value());
        return 0;
    }

    const Subnet& s = *got;
    FUZZ_CHECK(s.is_v4() != is_v6);
    // The network holds the typed address with its host bits cleared.
    const cidrova::u128 address = is_v6 ? cidrova::Ipv6Address::parse(address_part)->value()
                                        : cidrova::Ipv4Address::parse(address_part)->value();
    FUZZ_CHECK(s.address() == (address & s.mask()));
    if (!prefix_part) FUZZ_CHECK(s.prefix() == s.width());
    check_derived(s);
    return 0;
}
