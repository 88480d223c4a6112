// A scratch folder of its own for a test or a benchmark: made fresh under
// the system's temporary folder, and removed with everything in it when the
// object goes, folders a test left without permissions included.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "io/file_io.hpp"

namespace cidrova::testing {

class TempDir {
public:
    // The folder is named cidrova-NAME.XXXXXX, so that one left behind by a
    // crash says what made it.
    explicit TempDir(std::string_view name = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / "cidrova-").string();
        pattern.append(name).append(".XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "cannot make a scratch folder");
        }
        path_ = pattern;
    }
    ~TempDir() {
        if (!kept_) remove_tree(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    std::filesystem::path write(const std::string& name, std::string_view content) const {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::string read(const std::string& name) const {
        const auto content = read_whole_file(path_ / name);
        return content ? *content : std::string("<missing>");
    }

    // Leaves the folder where it is (the files of a failed run, for the user).
    void keep() { kept_ = true; }

private:
    // Folders get their owner's permissions back before they are emptied;
    // links are removed, never followed.
    static void remove_tree(const std::filesystem::path& p) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (fs::symlink_status(p, ec).type() == fs::file_type::directory) {
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
            for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) remove_tree(it->path());
        }
        fs::remove(p, ec);
    }

    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace cidrova::testing
