// Rounding splits to nibble boundaries.
#include "cidrova/nibble.hpp"

namespace cidrova {

std::optional<std::uint8_t> prefix_for_subnet_count(Family family, std::uint8_t parent_prefix, std::uint32_t count,
                                                    bool nibble) noexcept {
    const unsigned width = family == Family::V4 ? 32 : 128;
    if (count == 0 || parent_prefix > width) return std::nullopt;
    // The bits that give at least `count` subnets: ceil(log2(count)).
    const unsigned bits = bit_width(static_cast<u128>(count - 1));
    unsigned prefix = parent_prefix + bits;
    if (nibble) prefix = (prefix + 3) / 4 * 4;
    if (prefix > width) return std::nullopt;
    return static_cast<std::uint8_t>(prefix);
}

std::vector<Subnet> split_step(const Subnet& block, bool nibble) {
    const unsigned p = block.prefix();
    if (p >= block.width()) return {};
    const unsigned next = nibble ? nibble_ceil(static_cast<std::uint8_t>(p + 1)) : p + 1;
    const unsigned target = next > block.width() ? block.width() : next;
    std::vector<Subnet> out;
    const unsigned count = 1u << (target - p);
    out.reserve(count);
    const u128 step = static_cast<u128>(1) << (block.width() - target);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back(Subnet::of(block.family(), block.address() + i * step, static_cast<std::uint8_t>(target)));
    }
    return out;
}

}  // namespace cidrova
