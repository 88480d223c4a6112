// Decimal text of counts.
#include "cidrova/u128.hpp"

namespace cidrova {

std::size_t to_decimal(Count count, char* buf) noexcept {
    // 2^128 is the one count a u128 cannot hold.
    if (count.is_all()) {
        constexpr std::string_view ALL = "340282366920938463463374607431768211456";
        return ALL.copy(buf, ALL.size());
    }
    u128 v = count.saturated();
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

std::string to_decimal(Count v) {
    char buf[40];
    return std::string(buf, to_decimal(v, buf));
}

std::string grouped_decimal(Count v, std::string_view separator) {
    char digits[DECIMAL_DIGITS_MAX + 1];
    const std::size_t n = to_decimal(v, digits);
    std::string out;
    out.reserve(n + n / 3 * separator.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

}  // namespace cidrova
