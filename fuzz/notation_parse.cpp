// The network notations on any bytes: parse_cidr gives exactly what
// Subnet::parse gives (value or error) for every text, through the fast path
// for plain lines or not; texts without a mask or a range's dash read the
// same way, and a range where a network is wanted is said to be one; an
// address-and-mask text gives an IPv4 network whose prefix is the mask's, or
// one of the declared errors; a set entry is a valid range, the network's
// own addresses when the text has no range's dash, else the range between
// two host addresses as Subnet::parse reads them, or the error that says
// which part is wrong (networks at its ends first).
#include <optional>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace cidrova;
using Kind = NotationError::Kind;

bool is_declared(Kind k) { return static_cast<unsigned>(k) <= static_cast<unsigned>(Kind::PrefixInRange); }

// The "-" of a range in a trimmed text: the first one, unless a "/" stands
// right before it (blanks aside) or the text has a zone index ("%").
std::size_t range_dash(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || text.find('%') != std::string_view::npos) return std::string_view::npos;
    const std::string_view before = trim_white_space(text.substr(0, dash));
    return !before.empty() && before.back() == '/' ? std::string_view::npos : dash;
}

// Whether the text, trimmed, has a dotted mask after its last "/" or white
// space inside: the two forms that are not Subnet::parse's.
bool has_mask_form(std::string_view text) {
    text = trim_white_space(text);
    if (const std::size_t slash = text.rfind('/'); slash != std::string_view::npos) {
        return trim_white_space(text.substr(slash + 1)).find('.') != std::string_view::npos;
    }
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decode_utf8_at(text, i, c);
        if (len != 0 && is_unicode_white_space(c)) return true;
        i += len == 0 ? 1 : len;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto cidr = parse_cidr(text);
    const auto reference = Subnet::parse(text);
    FUZZ_CHECK(cidr.has_value() == reference.has_value());
    if (cidr) {
        FUZZ_CHECK(*cidr == *reference);
    } else {
        FUZZ_CHECK(cidr.error() == reference.error());
    }

    const auto network = parse_network_notation(text);
    const std::string_view trimmed = trim_white_space(text);
    const std::size_t dash = range_dash(trimmed);
    if (dash != std::string_view::npos && dash > 0) {
        FUZZ_CHECK(!network.has_value() && network.error().kind == Kind::RangeNotNetwork);
    } else if (!has_mask_form(text)) {
        const auto want = Subnet::parse(text);
        if (want) {
            FUZZ_CHECK(network.has_value() && *network == *want);
        } else {
            FUZZ_CHECK(!network.has_value() && network.error() == NotationError::of(want.error()));
        }
    } else if (network) {
        FUZZ_CHECK(network->is_v4());
        FUZZ_CHECK((network->address() & host_mask(network->prefix(), 32)) == 0);
    } else {
        FUZZ_CHECK(is_declared(network.error().kind));
        FUZZ_CHECK(network.error().kind != Kind::InvalidRangeStart && network.error().kind != Kind::InvalidRangeEnd);
    }

    const auto entry = parse_set_entry(text);
    if (entry) FUZZ_CHECK(entry->is_valid());
    if (dash == std::string_view::npos) {
        FUZZ_CHECK(entry.has_value() == network.has_value());
        if (entry) FUZZ_CHECK(*entry == AddressRange::of(*network));
        if (!entry) FUZZ_CHECK(entry.error() == network.error());
        return 0;
    }
    // A range: each end a host address as Subnet::parse reads one, one
    // family, the last not below the first.
    const std::string_view ends[] = {trim_white_space(trimmed.substr(0, dash)),
                                     trim_white_space(trimmed.substr(dash + 1))};
    for (const std::string_view end : ends) {
        if (end.find('/') != std::string_view::npos && parse_network_notation(end)) {
            FUZZ_CHECK(!entry.has_value() && entry.error().kind == Kind::PrefixInRange);
            return 0;
        }
    }
    std::optional<Subnet> hosts[2];
    for (int i = 0; i < 2; ++i) {
        const auto s = Subnet::parse(ends[i]);
        if (!ends[i].empty() && ends[i].find('/') == std::string_view::npos && s) hosts[i] = *s;
    }
    if (hosts[0] && hosts[1] && hosts[0]->family() == hosts[1]->family() &&
        hosts[0]->address() <= hosts[1]->address()) {
        FUZZ_CHECK(entry.has_value());
        FUZZ_CHECK(*entry == (AddressRange{hosts[0]->family(), hosts[0]->address(), hosts[1]->address()}));
    } else {
        FUZZ_CHECK(!entry.has_value() && is_declared(entry.error().kind));
        const Kind want = !hosts[0] ? Kind::InvalidRangeStart
                          : !hosts[1] ? Kind::InvalidRangeEnd
                          : hosts[0]->family() != hosts[1]->family() ? Kind::RangeMixedFamilies
                                                                     : Kind::RangeEndBeforeStart;
        FUZZ_CHECK(entry.error().kind == want);
    }
    return 0;
}
