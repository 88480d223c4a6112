// Language choice, placeholder filling and the sentences built from error
// values. The records themselves are generated from text/lang/*.lang.
#include "text/strings.hpp"

#include <vector>

#include "cidrova/overlap.hpp"
#include "cidrova/vlsm.hpp"
#include "text/calculator.hpp"

namespace cidrova {

extern const std::array<const Strings*, LANG_COUNT> STRINGS_TABLE;

namespace {

constexpr std::array<std::string_view, LANG_COUNT> CODES = {
    "bg", "cs", "da", "de", "el", "en", "es", "et", "fi", "fr", "hr",
    "hu", "id", "it", "ja", "ko", "lt", "lv", "nl", "no", "pl", "pt",
    "ro", "ru", "sk", "sl", "sv", "th", "tr", "uk", "vi", "zh_cn", "zh_tw",
};

constexpr std::array<const char*, LANG_COUNT> NATIVE_NAMES = {
    "Български", "Čeština", "Dansk", "Deutsch", "Ελληνικά", "English", "Español",
    "Eesti", "Suomi", "Français", "Hrvatski", "Magyar", "Bahasa Indonesia", "Italiano",
    "日本語", "한국어", "Lietuvių", "Latviešu", "Nederlands", "Norsk", "Polski",
    "Português", "Română", "Русский", "Slovenčina", "Slovenščina", "Svenska", "ไทย",
    "Türkçe", "Українська", "Tiếng Việt", "中文（简体）", "中文（繁體）",
};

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

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '-' || rest[i] == '_') {
            parts.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::string_view first = parts.front();
    if (first.size() != 2) return Lang::En;
    const auto any_part = [&](std::string_view p) {
        for (const auto& x : parts) {
            if (x == p) return true;
        }
        return false;
    };
    if (first == "zh") {
        const bool traditional = parts.size() > 1 && (parts[1] == "hant" || parts[1] == "tw");
        return traditional ? Lang::ZhTw : Lang::ZhCn;
    }
    if (first == "no" || first == "nb" || first == "nn") return Lang::No;
    if (first == "sr") return any_part("latn") || modifier == "latin" ? Lang::Hr : Lang::En;
    if (first == "bs") return any_part("cyrl") || modifier == "cyrillic" ? Lang::En : Lang::Hr;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        if (CODES[i] == first) return static_cast<Lang>(i);
    }
    return Lang::En;
}

Lang lang_from_code(std::string_view code) noexcept {
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        if (CODES[i] == code) return static_cast<Lang>(i);
    }
    return Lang::En;
}

std::string_view lang_code(Lang lang) noexcept { return CODES[static_cast<std::size_t>(lang)]; }

const char* lang_native_name(Lang lang) noexcept { return NATIVE_NAMES[static_cast<std::size_t>(lang)]; }

const Strings& strings_for(Lang lang) noexcept { return *STRINGS_TABLE[static_cast<std::size_t>(lang)]; }

std::string fill(std::string_view text, std::string_view a0) { return replace_all(text, "{0}", a0); }

std::string fill(std::string_view text, std::string_view a0, std::string_view a1) {
    return replace_all(replace_all(text, "{0}", a0), "{1}", a1);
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

const char* Strings::split_error_detail(SplitError e) const noexcept {
    switch (e) {
        case SplitError::PrefixOutOfRange:
        case SplitError::TooManySubnets: return perr_prefix_range;
    }
    return perr_prefix_range;
}

std::string Strings::vlsm_error_detail(const VlsmError& e) const {
    switch (e.kind) {
        case VlsmError::Kind::ExceedsCapacity: return verr_exceeds_capacity;
        case VlsmError::Kind::CannotFit: return fill(verr_cannot_fit, e.name);
        case VlsmError::Kind::Ipv4Only: return verr_ipv4_only;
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
