// Address plans of any size for the benchmarks: sites of a company, each an
// IPv4 /16 holding /24 subnets with VLANs and an IPv6 /48 holding /64s of
// the same VLANs (dual stack), under one container per /8, written as a new
// plan's columns and one column of the company's own. Sound: plan check
// finds nothing in it.
#pragma once

#include <cstddef>
#include <string>

namespace cidrova::bench {

// A plan of about `rows` rows (a little more: whole sites).
inline std::string address_plan(std::size_t rows) {
    constexpr std::size_t V4_PER_SITE = 200;
    constexpr std::size_t V6_PER_SITE = 98;
    constexpr std::size_t PER_SITE = 2 + V4_PER_SITE + V6_PER_SITE;
    const std::size_t sites = (rows + PER_SITE - 1) / PER_SITE;
    std::string out = "prefix,name,status,vlan,site,role,description,tags,Owner\n";
    out.reserve(rows * 80);
    const auto hex = [](std::size_t v) {
        static const char DIGITS[] = "0123456789abcdef";
        std::string s;
        do {
            s.insert(s.begin(), DIGITS[v & 15]);
            v >>= 4;
        } while (v != 0);
        return s;
    };
    for (std::size_t site = 0; site < sites; ++site) {
        // 200 sites a /8: the regions are not full.
        const std::size_t first_octet = 10 + site / 200;
        const std::size_t second_octet = site % 200;
        const std::string v4 = std::to_string(first_octet) + "." + std::to_string(second_octet) + ".";
        const std::string name = "Site " + std::to_string(site);
        if (second_octet == 0) {
            out += std::to_string(first_octet) + ".0.0.0/8,Region " + std::to_string(first_octet) + ",container,,,,,,\n";
        }
        out += v4 + "0.0/16," + name + ",container,,S" + std::to_string(site) + ",,\"Campus, building A\",,ops\n";
        for (std::size_t i = 0; i < V4_PER_SITE; ++i) {
            out += v4 + std::to_string(i) + ".0/24," + name + " net " + std::to_string(i) + ",active," +
                   std::to_string(100 + i) + ",S" + std::to_string(site) + ",clients,Floor " + std::to_string(i % 9) +
                   ",\"office,wifi\",ops\n";
        }
        const std::string v6 = "2001:db8:" + hex(site) + ":";
        out += v6 + ":/48," + name + " v6,container,,S" + std::to_string(site) + ",,,,ops\n";
        for (std::size_t i = 0; i < V6_PER_SITE; ++i) {
            out += v6 + hex(i) + "::/64," + name + " net " + std::to_string(i) + " v6,active," +
                   std::to_string(100 + i) + ",S" + std::to_string(site) + ",clients,,,ops\n";
        }
    }
    return out;
}

}  // namespace cidrova::bench
