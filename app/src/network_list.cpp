// Parsing network lists.
#include "network_list.hpp"

#include <algorithm>

namespace cidrova {

namespace {

// A cheap upper bound for reserve(): one network per LF, plus the last line.
std::size_t line_estimate(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

// Fails as a whole: a line that Subnet::parse rejects makes the callback return false to end the
// walk, and the result is then that line with its parse error, without the networks already
// collected. The line is copied into the error as a string, so the error does not depend on the
// caller's text staying alive.
std::expected<std::vector<Subnet>, NetworkLineError> parse_network_list(std::string_view text) {
    std::vector<Subnet> out;
    out.reserve(line_estimate(text));
    std::optional<NetworkLineError> error;
    for_each_network_line(text, [&](std::string_view line) {
        const auto s = Subnet::parse(line);
        if (!s) {
            error = NetworkLineError{std::string(line), s.error()};
            return false;
        }
        out.push_back(*s);
        return true;
    });
    if (error) return std::unexpected(std::move(*error));
    return out;
}

// The lenient counterpart: a rejected line is skipped, and the callback still returns true so the
// walk goes on.
std::vector<Subnet> parse_valid_networks(std::string_view text) {
    std::vector<Subnet> out;
    for_each_network_line(text, [&](std::string_view line) {
        if (const auto s = Subnet::parse(line)) out.push_back(*s);
        return true;
    });
    return out;
}

std::size_t count_network_lines(std::string_view text) {
    std::size_t n = 0;
    for_each_network_line(text, [&](std::string_view) {
        ++n;
        return true;
    });
    return n;
}

}  // namespace cidrova
