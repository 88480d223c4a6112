// Decimal text of 128-bit counts.
#include "cidrova/u128.hpp"

namespace cidrova {

std::size_t to_decimal(u128 v, char* buf) noexcept {
    char tmp[40];
    std::size_t n = 0;
    // Peel off 19 digits at a time so the inner loop works on 64-bit values.
    constexpr std::uint64_t CHUNK = 10000000000000000000ull;
    do {
        std::uint64_t part;
        if (v >= CHUNK) {
            part = static_cast<std::uint64_t>(v % CHUNK);
            v /= CHUNK;
            for (int i = 0; i < 19; ++i) {
                tmp[n++] = static_cast<char>('0' + part % 10);
                part /= 10;
            }
        } else {
            part = static_cast<std::uint64_t>(v);
            v = 0;
            do {
                tmp[n++] = static_cast<char>('0' + part % 10);
                part /= 10;
            } while (part);
        }
    } while (v);
    for (std::size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

std::string to_decimal(u128 v) {
    char buf[40];
    return std::string(buf, to_decimal(v, buf));
}

}  // namespace cidrova
