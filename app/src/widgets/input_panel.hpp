// The calculator's input group (address, prefix, the way the prefix is
// chosen, the cloud and for IPv6 the nibble option), and
// segmented_control_ex, the toolbar's toggle rows.
#pragma once

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "model/calculator_page.hpp"
#include "theme.hpp"

namespace cidrova {

namespace input_panel {
void show(const Palette& p, CalculatorPage& page, IpVersion ip_version, CloudProvider& cloud, const Strings& s);
}  // namespace input_panel

// Room beside a segment's label, half on each side.
inline constexpr float SEGMENT_PAD = 24;
// A toggle row's height.
inline constexpr float SEGMENT_HEIGHT = 28;

// One toggle row: segments side by side on a rounded track, each (label
// width + `pad`) × SEGMENT_HEIGHT points with a 1-point gap. Sets `value` when an
// enabled segment is clicked; disabled segments ignore clicks and never look
// selected. Returns true when the value changed.
bool segmented_control(const Palette& p, int& value, std::span<const std::pair<int, const char*>> segments,
                       std::span<const int> disabled, float pad = SEGMENT_PAD);

// The width a toggle row of these labels takes.
float segmented_control_width(std::span<const std::pair<int, const char*>> segments, float pad = SEGMENT_PAD);

template <typename E>
bool segmented_control_ex(const Palette& p, E& value, std::initializer_list<std::pair<E, const char*>> segments,
                          std::initializer_list<E> disabled = {}, float pad = SEGMENT_PAD) {
    std::vector<std::pair<int, const char*>> segs;
    for (const auto& [v, text] : segments) segs.emplace_back(static_cast<int>(v), text);
    std::vector<int> dis;
    for (const E v : disabled) dis.push_back(static_cast<int>(v));
    int current = static_cast<int>(value);
    const bool changed = segmented_control(p, current, segs, dis, pad);
    value = static_cast<E>(current);
    return changed;
}

}  // namespace cidrova
