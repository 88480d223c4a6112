// The library's values from their text, for tables of cases: a text that
// does not parse fails the test and gives the type's default value.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "cidrova/ipv4.hpp"
#include "cidrova/ipv6.hpp"
#include "cidrova/subnet.hpp"

namespace cidrova {

inline Subnet net(std::string_view text) {
    const auto s = Subnet::parse(text);
    EXPECT_TRUE(s.has_value()) << text;
    return s.value_or(Subnet{});
}

inline Ipv4Address v4(std::string_view text) {
    const auto a = Ipv4Address::parse(text);
    EXPECT_TRUE(a.has_value()) << text;
    return a.value_or(Ipv4Address{});
}

inline Ipv6Address v6(std::string_view text) {
    const auto a = Ipv6Address::parse(text);
    EXPECT_TRUE(a.has_value()) << text;
    return a.value_or(Ipv6Address{});
}

}  // namespace cidrova
