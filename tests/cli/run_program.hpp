// Running the built cidrova-cli as a user runs it: in a folder of its own,
// standard input from a file, standard output and standard error into files
// (so that nothing can block on a full pipe); the exit status and both
// streams come back.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace cidrova::testing {

struct Outcome {
    int status = -1;  // exit status, or -1 after a signal
    std::string out;
    std::string err;
};

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs CIDROVA_CLI_PATH with `args` in `folder`, reading `input`; the
// streams go to files named stdout and stderr in `scratch`.
inline Outcome run_program(std::vector<std::string> args, const std::filesystem::path& folder,
                           const std::filesystem::path& input, const std::filesystem::path& scratch) {
    std::string program = CIDROVA_CLI_PATH;
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string in = input.string();
    const std::string out = (scratch / "stdout").string();
    const std::string err = (scratch / "stderr").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome o;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return o;
    }
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    o.out = file_text(out);
    o.err = file_text(err);
    return o;
}

}  // namespace cidrova::testing
