// cidrova-cli: the calculation library for scripts and pipes.
#include <unistd.h>

#include <new>
#include <string_view>
#include <vector>

#include "cli.hpp"

int main(int argc, char** argv) {
    try {
        std::vector<std::string_view> args;
        args.reserve(static_cast<std::size_t>(argc));
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return cidrova::cli::run(args, 0, 1, 2);
    } catch (const std::bad_alloc&) {
        // A list near the input limit on a machine with little memory: a
        // message and the status of a failed input rather than an abort.
        static constexpr std::string_view MESSAGE = "cidrova-cli: not enough memory\n";
        [[maybe_unused]] const auto written = ::write(2, MESSAGE.data(), MESSAGE.size());
        return cidrova::cli::STATUS_INVALID;
    }
}
