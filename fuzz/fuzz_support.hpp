// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer saves the input that failed it), and a reader that turns the
// fuzzer's bytes into numbers and networks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cidrova/ranges.hpp"
#include "cidrova/subnet.hpp"

#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) ::cidrova::fuzz::fail(__FILE__, __LINE__, #cond);                         \
    } while (0)

namespace cidrova::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Consumes the input from the front; reads past the end give zeros, so every
// input decodes to something.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return empty() ? 0 : size_ - pos_; }

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    u128 u128_bits() {
        u128 v = 0;
        for (int i = 0; i < 16; ++i) v = (v << 8) | byte();
        return v;
    }
    // A host count: mostly small, sometimes anything up to 2^32 - 1.
    std::uint32_t hosts() {
        const std::uint8_t kind = byte();
        if (kind < 200) return byte();
        if (kind < 250) return (std::uint32_t{byte()} << 8) | byte();
        return u32();
    }

    // A network crowded into a small range of addresses, so that lists of
    // them nest, repeat and pair up as sibling halves; now and then a /0, a
    // host route or a block at the top of the space. Both families share the
    // low bits, to catch code that forgets the family.
    Subnet network() {
        const std::uint8_t head = byte();
        const Family family = (head & 1) ? Family::V6 : Family::V4;
        const unsigned width = family == Family::V4 ? 32 : 128;
        const std::uint8_t low = byte();
        u128 address = low;  // the bottom 256 addresses
        switch ((head >> 1) & 3) {
            case 0: break;
            case 1: address |= host_mask(0, width) & ~static_cast<u128>(0xFF); break;  // the top
            case 2: address |= static_cast<u128>(byte()) << (width - 8); break;          // a first octet
            default: address = family == Family::V4 ? u32() : u128_bits(); break;
        }
        // Prefixes near the width are the interesting ones for a crowded range.
        const std::uint8_t p = byte();
        unsigned prefix = (p & 0x80) ? p % (width + 1) : width - (p % 10);
        return Subnet::of(family, address, static_cast<std::uint8_t>(prefix));
    }

    // A range as crowded as network(): mostly the span of two networks of
    // one family (from the lower start to the higher end), now and then
    // exactly a network's addresses or a single address.
    AddressRange range() {
        const Subnet a = network();
        const std::uint8_t how = byte();
        if (how < 32) return AddressRange::of(a);
        if (how < 64) return {a.family(), a.address(), a.address()};
        Subnet b = network();
        if (b.family() != a.family()) {
            const auto prefix = static_cast<std::uint8_t>(std::min<unsigned>(b.prefix(), a.width()));
            b = Subnet::of(a.family(), b.address() & host_mask(0, a.width()), prefix);
        }
        const u128 first = std::min(a.address(), b.address());
        const u128 last = std::max(a.last_address(), b.last_address());
        return {a.family(), first, last};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace cidrova::fuzz
