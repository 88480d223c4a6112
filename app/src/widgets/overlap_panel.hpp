// The overlap page: every pair of a typed or loaded list classified, and the
// networks drawn as nested bars per address family.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace cidrova {

// Parsing and layout of the visualisation, kept between frames and rebuilt
// only when the input or the results change.
struct OverlapCache {
    virtual ~OverlapCache() = default;
};

namespace overlap_panel {

void show(const Palette& p, std::string& input, std::vector<OverlapResult>& results,
          std::optional<std::string>& error, std::string& key, IpVersion ip_version, const Strings& s,
          std::unique_ptr<OverlapCache>& cache);

}  // namespace overlap_panel
}  // namespace cidrova
