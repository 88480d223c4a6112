// The VLSM page: a parent network and named host requirements, planned into
// an allocation table, the free space and a map of the plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace cidrova::vlsm_panel {

void show(const Palette& p, std::string& address, std::string& prefix, std::vector<VlsmRow>& rows,
          std::optional<VlsmResult>& result, std::optional<std::string>& error, std::string& key,
          const Strings& s);

// The change key of the inputs: the untrimmed texts joined as
// address|prefix|name:hosts|name:hosts… A "|", ":" or "\" inside a text is
// written with a "\" before it, so that different inputs never share a key.
std::string input_key(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows);

// Plans the inputs: sets either `result` or `error`, or neither when the
// parent or every requirement row is incomplete.
void plan(const std::string& address, const std::string& prefix, const std::vector<VlsmRow>& rows,
          std::optional<VlsmResult>& result, std::optional<std::string>& error, const Strings& s);

}  // namespace cidrova::vlsm_panel
