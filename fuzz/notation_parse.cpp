// The network notations on any bytes: texts without a mask read exactly as
// Subnet::parse reads them (value or error), through the fast path for plain
// lines or not; an address-and-mask text gives an IPv4 network whose prefix
// is the mask's, or one of the declared errors; a set entry is a valid range,
// the network's own addresses when the text has no "-", else the range
// between two host addresses as Subnet::parse reads them, or the error that
// says which part is wrong.
#include <optional>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace cidrova;
using Kind = NotationError::Kind;

bool is_declared(Kind k) { return static_cast<unsigned>(k) <= static_cast<unsigned>(Kind::RangeEndBeforeStart); }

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
    const auto network = parse_network_notation(text);
    if (!has_mask_form(text)) {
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
    const std::string_view trimmed = trim_white_space(text);
    const std::size_t dash = trimmed.find('-');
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
