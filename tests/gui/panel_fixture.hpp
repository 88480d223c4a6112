// What the tests of the VLSM, supernet and overlap pages share: a scratch
// folder, the Harness on a given page, and reading what was drawn.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_io.hpp"
#include "harness.hpp"

namespace cidrova::testing {

class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("cidrova-panels-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& content) const {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::string read(const std::string& name) const {
        const auto content = read_whole_file(path_ / name);
        return content ? *content : std::string("<missing>");
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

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
