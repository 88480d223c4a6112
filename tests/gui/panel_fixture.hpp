// What the tests of the VLSM, supernet and overlap pages share: a scratch
// folder (temp_dir.hpp), the Harness on a given page, and reading what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.hpp"
#include "io/file_io.hpp"
#include "temp_dir.hpp"

namespace cidrova::testing {

// A harness showing one page, in a window tall enough for most of a page.
inline std::unique_ptr<Harness> on_page(CalcMode mode, ImVec2 size = ImVec2(800, 900)) {
    auto h = std::make_unique<Harness>(StartupEnvironment{}, size);
    h->app().calc_mode = mode;
    h->frame();
    return h;
}

// Names of the items recorded in the last frame that start with `prefix`.
inline std::vector<std::string> drawn_with_prefix(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& [name, rect] : probe::items()) {
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
}

}  // namespace cidrova::testing
