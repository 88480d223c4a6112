// Language choice, placeholder filling and the sentences built from error
// values. The language list and the records are generated from
// text/lang/*.lang.
#include "text/strings.hpp"

#include <algorithm>
#include <optional>

#include "cidrova/notation.hpp"
#include "cidrova/overlap.hpp"
#include "cidrova/vlsm.hpp"
#include "text/calculator.hpp"

namespace cidrova {

// Generated from text/lang/*.lang.
extern const std::array<const Strings*, LANG_COUNT> STRINGS_TABLE;
extern const std::array<LanguageInfo, LANG_COUNT> LANGUAGES;

namespace {

std::string replace_all(std::string_view text, std::string_view pattern, std::string_view value) {
    std::string out;
    out.reserve(text.size() + value.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(pattern, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(value);
        start = at + pattern.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace

const LanguageInfo& language_info(Lang lang) noexcept { return LANGUAGES[static_cast<std::size_t>(lang)]; }

Lang lang_from_locale(std::string_view locale) {
    // Locale names are ASCII in practice; lower-casing other characters could
    // not make a two-letter code match anyway.
    std::string text(locale);
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    std::string_view rest = text;
    std::string_view modifier;
    if (const auto at = rest.find('@'); at != std::string_view::npos) {
        modifier = rest.substr(at + 1);
        rest = rest.substr(0, at);
    }
    if (const auto dot = rest.find('.'); dot != std::string_view::npos) rest = rest.substr(0, dot);
    const std::size_t end_first = std::min(rest.find_first_of("-_"), rest.size());
    const std::string_view first = rest.substr(0, end_first);
    if (first.size() != 2) return Lang::En;
    // The part right after the language: a script (Hant, Latn) or a region.
    std::string_view second = rest.substr(std::min(end_first + 1, rest.size()));
    second = second.substr(0, second.find_first_of("-_"));

    // An entry with a script, region or modifier ("zh-hant", "sr@latin")
    // wins over a bare language ("zh").
    std::optional<Lang> bare;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        const std::string_view entries = LANGUAGES[i].locales;
        for (std::size_t start = 0; start < entries.size();) {
            const std::size_t stop = std::min(entries.find(' ', start), entries.size());
            const std::string_view entry = entries.substr(start, stop - start);
            start = stop + 1;
            if (entry.substr(0, 2) != first) continue;
            if (entry.size() == 2) {
                if (!bare) bare = static_cast<Lang>(i);
                continue;
            }
            const std::string_view qualifier = entry.substr(3);
            if ((entry[2] == '-' && qualifier == second) || (entry[2] == '@' && qualifier == modifier)) {
                return static_cast<Lang>(i);
            }
        }
    }
    return bare.value_or(Lang::En);
}

Lang lang_from_code(std::string_view code) noexcept {
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        if (LANGUAGES[i].code == code) return static_cast<Lang>(i);
    }
    return Lang::En;
}

std::string_view lang_code(Lang lang) noexcept { return language_info(lang).code; }

const char* lang_native_name(Lang lang) noexcept { return language_info(lang).native_name; }

const Strings& strings_for(Lang lang) noexcept { return *STRINGS_TABLE[static_cast<std::size_t>(lang)]; }

std::string group_digits(Count value, const Strings& s) { return grouped_decimal(value, s.number_group_separator); }

std::string fill(std::string_view text, std::string_view a0) { return replace_all(text, "{0}", a0); }

std::string fill(std::string_view text, std::string_view a0, std::string_view a1) {
    return replace_all(replace_all(text, "{0}", a0), "{1}", a1);
}

const char* Strings::scope_text(Ipv4Scope scope) const noexcept {
    switch (scope) {
        case Ipv4Scope::Private: return scope_private;
        case Ipv4Scope::Public: return scope_public;
        case Ipv4Scope::Loopback: return scope_loopback;
        case Ipv4Scope::LinkLocal: return scope_link_local;
        case Ipv4Scope::Multicast: return scope_multicast_v4;
        case Ipv4Scope::Reserved: return scope_reserved_v4;
        case Ipv4Scope::Broadcast: return scope_broadcast;
        case Ipv4Scope::ThisNetwork: return scope_this_network;
        case Ipv4Scope::SharedAddress: return scope_shared_address;
        case Ipv4Scope::IetfProtocol: return scope_ietf_protocol;
        case Ipv4Scope::Documentation: return scope_documentation;
        case Ipv4Scope::Benchmarking: return scope_benchmarking;
    }
    return scope_public;
}

const char* Strings::scope_text(Ipv6Scope scope) const noexcept {
    switch (scope) {
        case Ipv6Scope::Unspecified: return scope_unspecified;
        case Ipv6Scope::Loopback: return scope_loopback;
        case Ipv6Scope::Multicast: return scope_multicast;
        case Ipv6Scope::LinkLocal: return scope_link_local;
        case Ipv6Scope::UniqueLocal: return scope_unique_local;
        case Ipv6Scope::Ipv4Mapped: return scope_ipv4_mapped;
        case Ipv6Scope::SixToFour: return scope_6to4;
        case Ipv6Scope::Teredo: return scope_teredo;
        case Ipv6Scope::GlobalUnicast: return scope_global_unicast;
        case Ipv6Scope::Reserved: return scope_reserved;
    }
    return scope_reserved;
}

const char* Strings::ipv4_error_text(Ipv4ParseError e) const noexcept {
    switch (e) {
        case Ipv4ParseError::Empty: return perr_empty;
        case Ipv4ParseError::InvalidFormat: return perr_ipv4_format;
        case Ipv4ParseError::OctetOutOfRange: return perr_octet_range;
        case Ipv4ParseError::TooFewOctets: return perr_too_few_octets;
        case Ipv4ParseError::TooManyOctets: return perr_too_many_octets;
        case Ipv4ParseError::LeadingZeros: return perr_leading_zeros;
    }
    return perr_ipv4_format;
}

const char* Strings::ipv6_error_text(Ipv6ParseError e) const noexcept {
    switch (e) {
        case Ipv6ParseError::Empty: return perr_empty;
        case Ipv6ParseError::InvalidFormat: return perr_ipv6_format;
        case Ipv6ParseError::TooManyGroups: return perr_too_many_groups;
        case Ipv6ParseError::TooFewGroups: return perr_too_few_groups;
        case Ipv6ParseError::GroupOutOfRange: return perr_group_range;
        case Ipv6ParseError::MultipleDoubleColon: return perr_multiple_double_colon;
        case Ipv6ParseError::InvalidIpv4Suffix: return perr_ipv4_suffix;
        case Ipv6ParseError::LeadingZeros: return perr_leading_zeros;
        case Ipv6ParseError::ZoneIndex: return perr_zone_index;
    }
    return perr_ipv6_format;
}

std::string Strings::subnet_error_detail(const SubnetParseError& e) const {
    using K = SubnetParseError::Kind;
    switch (e.kind) {
        case K::Empty: return perr_empty;
        case K::MissingPrefix: return perr_missing_prefix;
        case K::InvalidPrefix: return perr_invalid_prefix;
        case K::PrefixOutOfRange: return perr_prefix_range;
        case K::InvalidIpv4: return std::string("IPv4: ") + ipv4_error_text(e.ipv4);
        case K::InvalidIpv6: return std::string("IPv6: ") + ipv6_error_text(e.ipv6);
    }
    return perr_empty;
}

std::string Strings::notation_error_detail(const NotationError& e) const {
    using K = NotationError::Kind;
    switch (e.kind) {
        case K::Network: return subnet_error_detail(e.network);
        case K::InvalidMask: return fill(perr_invalid_mask, ipv4_error_text(e.mask));
        case K::NonContiguousMask: return perr_noncontiguous_mask;
        case K::MaskAfterIpv6: return perr_mask_after_ipv6;
        case K::InvalidRangeStart: return fill(perr_range_start, subnet_error_detail(e.network));
        case K::InvalidRangeEnd: return fill(perr_range_end, subnet_error_detail(e.network));
        case K::RangeMixedFamilies: return perr_range_mixed;
        case K::RangeEndBeforeStart: return perr_range_reversed;
        case K::RangeNotNetwork: return perr_range_not_network;
        case K::PrefixInRange: return perr_range_of_networks;
    }
    return subnet_error_detail(e.network);
}

const char* Strings::split_error_detail(SplitError e) const noexcept {
    switch (e) {
        case SplitError::PrefixOutOfRange: return perr_prefix_range;
        case SplitError::TooManySubnets: return perr_split_too_large;
    }
    return perr_prefix_range;
}

std::string Strings::vlsm_error_detail(const VlsmError& e) const {
    switch (e.kind) {
        case VlsmError::Kind::ExceedsCapacity: return verr_exceeds_capacity;
        case VlsmError::Kind::CannotFit: return fill(verr_cannot_fit, e.name);
        case VlsmError::Kind::Ipv4Only: return verr_ipv4_only;
        case VlsmError::Kind::CloudSize: return fill(verr_cloud_size, e.name, cloud_sizes_text(e.cloud, Family::V4));
    }
    return verr_exceeds_capacity;
}

std::string Strings::calc_error_text(const CalcError& e) const {
    using K = CalcError::Kind;
    switch (e.kind) {
        case K::InvalidIpv4: return fill(err_invalid_ipv4, ipv4_error_text(e.ipv4));
        case K::InvalidIpv6: return fill(err_invalid_ipv6, ipv6_error_text(e.ipv6));
        case K::EnterPrefix: return err_enter_prefix;
        case K::PrefixRangeV4: return err_prefix_range_v4;
        case K::PrefixRangeV6: return err_prefix_range_v6;
        case K::InvalidHostCount: return err_invalid_host_count;
        case K::CannotFitHosts: return fill(err_cannot_fit_hosts, std::to_string(e.count));
        case K::ParentPrefixForCount: return err_parent_prefix_for_count;
        case K::InvalidSubnetCount: return err_invalid_subnet_count;
        case K::CannotCreateSubnets:
            return fill(err_cannot_create_subnets, std::to_string(e.count), std::to_string(e.parent_prefix));
        case K::CloudSubnet:
            return fill(err_cloud_subnet, std::to_string(e.prefix), cloud_sizes_text(e.cloud, e.family));
        case K::CloudHosts: return fill(err_cloud_hosts, cloud_sizes_text(e.cloud, Family::V4));
    }
    return err_enter_prefix;
}

std::string Strings::overlap_description(const OverlapResult& r) const {
    const std::string a = r.network_a.cidr();
    const std::string b = r.network_b.cidr();
    switch (r.relationship) {
        case Relationship::NoOverlap: return fill(overlap_none, a, b);
        case Relationship::AContainsB: return fill(overlap_contains, a, b);
        case Relationship::BContainsA: return fill(overlap_contains, b, a);
        case Relationship::Identical: return fill(overlap_identical, a, b);
    }
    return fill(overlap_none, a, b);
}

}  // namespace cidrova
