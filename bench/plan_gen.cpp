// plan_gen: writes an address plan of about ROWS rows (plan_gen.hpp), for
// timing cidrova-cli plan from a script.
//
//   plan_gen ROWS > plan.csv
#include <cstdio>
#include <cstdlib>

#include "plan_gen.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: plan_gen ROWS\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long rows = std::strtoull(argv[1], &end, 10);
    if (*end != '\0') {
        std::fputs("plan_gen: ROWS must be a number\n", stderr);
        return 2;
    }
    const std::string plan = cidrova::bench::address_plan(rows);
    return std::fwrite(plan.data(), 1, plan.size(), stdout) == plan.size() ? 0 : 1;
}
