// cidrova-cli: the calculation library for scripts and pipes.
#include <cstdio>

int main() {
    std::puts("usage: cidrova-cli COMMAND ...");
    return 0;
}
