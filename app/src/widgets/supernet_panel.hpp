// The route summarisation page: a typed or loaded list of networks reduced
// to its summary routes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "widgets/panel_parts.hpp"

namespace cidrova {

// What the page keeps between frames besides its state in CidrovaApp: the
// input field's view state, the reading of a list too long for one frame,
// and the route table's column widths, measured once per result rather than
// every frame.
struct SupernetCache {
    panel_parts::ListFieldState field;
    std::optional<panel_parts::ListParse> job;  // a long list being read
    const Subnet* widths_for = nullptr;  // the result the widths belong to
    std::size_t widths_for_size = 0;
    float widths[3] = {};
};

namespace supernet_panel {

// Draws the page. Returns true while a long list is still being read, so
// that the frame loop runs the next frame without waiting for an event.
bool show(const Palette& p, std::string& input, std::optional<std::vector<Subnet>>& result,
          std::optional<std::string>& error, std::string& key, IpVersion ip_version, const Strings& s,
          std::unique_ptr<SupernetCache>& cache);

// Parses every non-blank line and summarises them: sets `result`, or
// `error` naming the first invalid line, or neither for a blank text.
void recalculate(const std::string& input, std::optional<std::vector<Subnet>>& result,
                 std::optional<std::string>& error, const Strings& s);

}  // namespace supernet_panel
}  // namespace cidrova
