// NAT64 addresses (RFC 6052) both ways on any prefix of the six lengths and
// any IPv4 address: the embedded address lies in the prefix, keeps bits 64
// to 71 zero, equals a bit-by-bit reading of the RFC's layout and gives the
// IPv4 address back; any IPv6 address either extracts and embeds back to
// itself (suffix cleared) or is refused for the reason it has. The mixed
// notation of the address reads back as it.
#include "cidrova/embedded.hpp"
#include "cidrova/nat64.hpp"
#include "fuzz_support.hpp"
#include "nat64_reference.hpp"

namespace {

using namespace cidrova;

constexpr u128 U_OCTET = static_cast<u128>(0xFF) << 56;

using testing::embed_by_bits;

// The bits an embedded address may have set beyond the prefix: the IPv4 address's.
u128 ipv4_bits(unsigned length) { return embed_by_bits(Subnet::of(Family::V6, 0, static_cast<std::uint8_t>(length)), Ipv4Address(0xFFFFFFFF)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    while (!in.empty()) {
        const std::uint8_t head = in.byte();
        const unsigned length = NAT64_PREFIX_LENGTHS[head % 6];
        u128 bits = in.u128_bits();
        // Mostly prefixes that can serve; now and then one with the u octet set.
        if ((head & 0x80) == 0) bits &= ~U_OCTET;
        const Subnet prefix = Subnet::of(Family::V6, bits, static_cast<std::uint8_t>(length));
        const Ipv4Address v4(in.u32());
        const bool reserved = (prefix.address() & U_OCTET) != 0;

        const auto embedded = nat64_embed(prefix, v4);
        FUZZ_CHECK(embedded.has_value() == !reserved);
        if (embedded) {
            FUZZ_CHECK(embedded->value() == embed_by_bits(prefix, v4));
            FUZZ_CHECK((embedded->value() & prefix.mask()) == prefix.address());
            FUZZ_CHECK((embedded->value() & U_OCTET) == 0);
            FUZZ_CHECK(nat64_extract(prefix, *embedded) == v4);
            FUZZ_CHECK(Ipv6Address::parse(to_mixed_notation(*embedded)) == *embedded);
        } else {
            FUZZ_CHECK(embedded.error() == Nat64Error::PrefixReservedBits);
        }

        // Any address under the prefix (or near it).
        u128 other = in.u128_bits();
        if ((head & 0x40) == 0) other = prefix.address() | (other & ~prefix.mask());
        const Ipv6Address a(other);
        const auto back = nat64_extract(prefix, a);
        if (back) {
            const auto again = nat64_embed(prefix, *back);
            FUZZ_CHECK(again.has_value());
            FUZZ_CHECK(again->value() == (a.value() & (prefix.mask() | ipv4_bits(length))));
        } else if (reserved) {
            FUZZ_CHECK(back.error() == Nat64Error::PrefixReservedBits);
        } else if ((a.value() & prefix.mask()) != prefix.address()) {
            FUZZ_CHECK(back.error() == Nat64Error::OutsidePrefix);
        } else {
            FUZZ_CHECK(back.error() == Nat64Error::AddressReservedBits);
            FUZZ_CHECK((a.value() & U_OCTET) != 0);
        }

        // Lengths that are not RFC 6052's are refused before anything else.
        const unsigned wrong = in.byte() % 129;
        if (!is_nat64_prefix_length(wrong)) {
            FUZZ_CHECK(nat64_embed(Subnet::of(Family::V6, bits, static_cast<std::uint8_t>(wrong)), v4) ==
                       std::unexpected(Nat64Error::PrefixLength));
        }
        FUZZ_CHECK(nat64_embed(Subnet::of(Family::V4, v4.value(), 24), v4) == std::unexpected(Nat64Error::NotIpv6));
    }
    return 0;
}
