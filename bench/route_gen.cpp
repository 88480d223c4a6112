// route_gen: writes a seeded routing-table-like prefix list, one network per
// line, for comparing the summariser with other tools from a script.
//
//   route_gen COUNT [v4|v6] [SEED] > routes.txt
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "route_gen.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: route_gen COUNT [v4|v6] [SEED]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long count = std::strtoull(argv[1], &end, 10);
    if (*end != '\0') {
        std::fputs("route_gen: COUNT must be a number\n", stderr);
        return 2;
    }
    const bool v6 = argc >= 3 && std::strcmp(argv[2], "v6") == 0;
    if (argc >= 3 && !v6 && std::strcmp(argv[2], "v4") != 0) {
        std::fputs("route_gen: family must be v4 or v6\n", stderr);
        return 2;
    }
    const unsigned long long seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : (v6 ? 2 : 1);
    const auto routes =
        v6 ? cidrova::bench::routing_table_v6(count, seed) : cidrova::bench::routing_table_v4(count, seed);
    return cidrova::bench::write_networks(stdout, routes) ? 0 : 1;
}
