// Every interface language, for the tests that go through all of them.
#pragma once

#include <cstddef>
#include <vector>

#include "text/strings.hpp"

namespace cidrova {

inline std::vector<Lang> all_langs() {
    std::vector<Lang> out;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) out.push_back(static_cast<Lang>(i));
    return out;
}

}  // namespace cidrova
