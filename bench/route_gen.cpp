// route_gen: writes a seeded list of networks, one per line, for comparing
// the summariser and the set operations with other tools from a script:
// routing-table-like prefixes (v4, v6) or geo-IP-like country blocks (geo4,
// geo6).
//
//   route_gen COUNT [v4|v6|geo4|geo6] [SEED] > list.txt
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "route_gen.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: route_gen COUNT [v4|v6|geo4|geo6] [SEED]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long count = std::strtoull(argv[1], &end, 10);
    if (*end != '\0') {
        std::fputs("route_gen: COUNT must be a number\n", stderr);
        return 2;
    }
    struct Kind {
        const char* name;
        std::vector<cidrova::Subnet> (*make)(std::size_t, std::uint64_t);
        unsigned long long default_seed;
    };
    static constexpr Kind KINDS[] = {
        {"v4", cidrova::bench::routing_table_v4, 1},
        {"v6", cidrova::bench::routing_table_v6, 2},
        {"geo4", cidrova::bench::geo_ip_v4, 5},
        {"geo6", cidrova::bench::geo_ip_v6, 6},
    };
    const Kind* kind = &KINDS[0];
    if (argc >= 3) {
        kind = nullptr;
        for (const Kind& k : KINDS) {
            if (std::strcmp(argv[2], k.name) == 0) kind = &k;
        }
        if (kind == nullptr) {
            std::fputs("route_gen: the kind must be v4, v6, geo4 or geo6\n", stderr);
            return 2;
        }
    }
    const unsigned long long seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : kind->default_seed;
    return cidrova::bench::write_networks(stdout, kind->make(count, seed)) ? 0 : 1;
}
