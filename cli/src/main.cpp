// cidrova-cli: the calculation library for scripts and pipes.
#include <csignal>
#include <new>
#include <string_view>
#include <vector>

#include "cli.hpp"
#include "io/file_io.hpp"

int main(int argc, char** argv) {
    try {
        std::vector<std::string_view> args;
        args.reserve(static_cast<std::size_t>(argc));
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        const int status = cidrova::cli::run(args, 0, 1, 2);
        if (status == cidrova::cli::STATUS_CLOSED_PIPE) {
            // Ended as a pipeline expects (`| head`), even when started with
            // the signal ignored.
            std::signal(SIGPIPE, SIG_DFL);
            std::raise(SIGPIPE);
        }
        return status;
    } catch (const std::bad_alloc&) {
        // A list near the input limit on a machine with little memory: a
        // message and the status of a failed input rather than an abort.
        static constexpr std::string_view MESSAGE = "cidrova-cli: not enough memory\n";
        static_cast<void>(cidrova::write_all(2, MESSAGE));
        return cidrova::cli::STATUS_INVALID;
    }
}
