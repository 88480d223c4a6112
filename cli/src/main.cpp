// cidrova-cli: the calculation library for scripts and pipes.
#include <string_view>
#include <vector>

#include "cli.hpp"

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return cidrova::cli::run(args, 0, 1, 2);
}
