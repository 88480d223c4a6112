// Interface languages: the `Lang` values with their codes and native names,
// the choice of a language from a locale or a settings code, and the
// `Strings` record of the 352 texts of one language (the 259 of the window
// and cidrova-cli, the 3 of the desktop entry and software-centre listing,
// the 33 of address plans and the 57 of the window's Plan page), with the
// sentences built from the library's error values and overlap results.
//
// The languages and their texts live in text/lang/<code>.lang, one file per
// language, and are compiled in at build time: the files are the list of
// languages. Nothing is read from disk at run time. No window code here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cidrova/subnet.hpp"
#include "text/languages.hpp"  // generated from text/lang: Lang, LANG_COUNT

namespace cidrova {

struct VlsmError;
struct OverlapResult;
struct CalcError;
struct NotationError;
class MacAddress;
enum class MacParseError : std::uint8_t;
enum class Eui64Error : std::uint8_t;
enum class Nat64Error : std::uint8_t;
enum class CloudProvider : std::uint8_t;
enum class ReservedUse : std::uint8_t;

// What the list of languages holds for each: its code ("de", "zh_cn"), the
// name its menu entry shows and the locale entries that choose it (see
// text/lang/en.lang).
struct LanguageInfo {
    std::string_view code;
    const char* native_name;
    std::string_view locales;
};
const LanguageInfo& language_info(Lang lang) noexcept;

// The language for an operating-system locale such as en-US, pt_BR.UTF-8 or
// sr_RS@latin, by the locale entries of the language files; English when
// none matches.
Lang lang_from_locale(std::string_view locale);
// Exact, case-sensitive inverse of lang_code; English for anything else.
Lang lang_from_code(std::string_view code) noexcept;
// "bg" … "vi", "zh_cn", "zh_tw": what the settings file stores.
std::string_view lang_code(Lang lang) noexcept;
// What the language menu shows: "Deutsch", "日本語", …
const char* lang_native_name(Lang lang) noexcept;

// One language's interface texts, in record order (see strings_keys.inc).
// Texts are NUL-terminated constants that live as long as the program.
struct Strings {
#define CIDROVA_STRING_KEY(key) const char* key;
#include "strings_keys.inc"
#undef CIDROVA_STRING_KEY

    // The kind of an address, worded in the language ("Private (RFC
    // 1918)", "Link-Local").
    const char* scope_text(Ipv4Scope scope) const noexcept;
    const char* scope_text(Ipv6Scope scope) const noexcept;
    // Text of an address parse error, without a family prefix.
    const char* ipv4_error_text(Ipv4ParseError e) const noexcept;
    const char* ipv6_error_text(Ipv6ParseError e) const noexcept;
    // "IPv4: …" / "IPv6: …" for address errors, the prefix texts otherwise.
    std::string subnet_error_detail(const SubnetParseError& e) const;
    // The same for the other notations of a line (a mask, a range): a
    // network's own error reads as subnet_error_detail gives it.
    std::string notation_error_detail(const NotationError& e) const;
    // A split into a prefix out of range, or too large even for the
    // first-1,000 fallback (64 bits or more: split_count's TooManySubnets).
    const char* split_error_detail(SplitError e) const noexcept;
    std::string vlsm_error_detail(const VlsmError& e) const;
    // The sentence under the calculator's inputs.
    std::string calc_error_text(const CalcError& e) const;
    // The containing network is always named first in a "contains" sentence.
    std::string overlap_description(const OverlapResult& r) const;

    // Addresses as they are used in the field (text/src/field_texts.cpp).
    const char* mac_error_text(MacParseError e) const noexcept;
    // The details row's label of a cloud's reserved address, by what it is
    // for: "Reserved (router):", …
    const char* reserved_label(ReservedUse use) const noexcept;
    // "AWS allows subnets of /16–/28": the sizes a provider allows in a family.
    std::string cloud_sizes_text(CloudProvider provider, Family family) const;
    // Why no SLAAC address: the prefix and the MAC as the sentence names them.
    std::string eui64_error_text(Eui64Error e, const Subnet& prefix, MacAddress mac) const;
    // Why no NAT64 address; `address` is the text of the address embedded or
    // extracted from, as the sentence names it.
    std::string nat64_error_text(Nat64Error e, const Subnet& prefix, std::string_view address) const;
};

inline constexpr std::size_t STRING_KEY_COUNT = sizeof(Strings) / sizeof(const char*);
static_assert(STRING_KEY_COUNT == 352);

// Every text's key as the language files write it, with its member, in
// record order: for the build tools and tests that go through all texts.
struct StringKey {
    const char* name;
    const char* Strings::*field;
};
inline constexpr StringKey STRING_KEYS[] = {
#define CIDROVA_STRING_KEY(key) {#key, &Strings::key},
#include "strings_keys.inc"
#undef CIDROVA_STRING_KEY
};
static_assert(std::size(STRING_KEYS) == STRING_KEY_COUNT);

// The record of a language: a constant-time lookup.
const Strings& strings_for(Lang lang) noexcept;

// A count with its digits in groups of three as the language writes them
// (number_group_separator): 1,000,000, 1.000.000, 1 000 000. Files keep
// format_with_commas or plain digits whatever the language.
std::string group_digits(Count value, const Strings& s);

// Plain placeholder filling: every "{0}" is replaced by a0, then every "{1}"
// in the result by a1 (so a "{1}" inside a0 is replaced too).
std::string fill(std::string_view text, std::string_view a0);
std::string fill(std::string_view text, std::string_view a0, std::string_view a1);

}  // namespace cidrova
