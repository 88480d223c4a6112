// The address builder's key and answers.
#include "model/address_builder.hpp"

#include "cidrova/text.hpp"

namespace cidrova::address_builder {

std::string_view eui64_prefix(const AddressBuilder& b, std::string_view network) {
    return trim_white_space(b.eui64_prefix).empty() ? network : std::string_view(b.eui64_prefix);
}

std::string_view nat64_prefix(const AddressBuilder& b) {
    return trim_white_space(b.nat64_prefix).empty() ? NAT64_WELL_KNOWN_PREFIX : std::string_view(b.nat64_prefix);
}

std::string input_key(const AddressBuilder& b, std::string_view network) {
    // Lengths before the texts: no choice of texts gives another's key.
    std::string key;
    for (const std::string_view text : {eui64_prefix(b, network), std::string_view(b.mac), nat64_prefix(b),
                                        std::string_view(b.nat64_address)}) {
        key.append(std::to_string(text.size())).append(":").append(text);
    }
    key.append(b.nat64_extract ? "extract" : "embed");
    return key;
}

bool update(AddressBuilder& b, std::string_view network, const Strings& s) {
    std::string key = input_key(b, network);
    if (key == b.key) return false;
    b.key = std::move(key);

    b.eui64.reset();
    b.eui64_error.reset();
    // Without a prefix typed or a network to stand for it there is nothing
    // to build in yet, which is no mistake of the MAC's.
    if (!trim_white_space(b.mac).empty() && !trim_white_space(eui64_prefix(b, network)).empty()) {
        auto answer = build_eui64(eui64_prefix(b, network), b.mac, s);
        if (answer) {
            b.eui64 = *answer;
        } else {
            b.eui64_error = std::move(answer.error());
        }
    }

    b.nat64.reset();
    b.nat64_error.reset();
    if (!trim_white_space(b.nat64_address).empty()) {
        auto answer = build_nat64(nat64_prefix(b), b.nat64_address, b.nat64_extract, s);
        if (answer) {
            b.nat64 = *answer;
        } else {
            b.nat64_error = std::move(answer.error());
        }
    }
    return true;
}

}  // namespace cidrova::address_builder
