// Item rectangles by name, recorded only while tests ask for them, so that
// headless tests can click what a user would click. Costs one branch per
// named item otherwise.
#pragma once

#include <imgui.h>

#include <map>
#include <string>
#include <string_view>

namespace cidrova::probe {

extern bool enabled;

struct ItemRect {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// The rectangles recorded in the last frame.
std::map<std::string, ItemRect, std::less<>>& items();
// Clears the record; called at the start of every frame while enabled.
void begin_frame();

// Records the last item's rectangle under `name`.
inline void item(std::string_view name) {
    if (enabled) items().insert_or_assign(std::string(name), ItemRect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
}
// Texts drawn by the views' helpers are recorded as "text:<the text>".
// Records an explicit rectangle.
inline void rect(std::string_view name, ImVec2 min, ImVec2 max) {
    if (enabled) items().insert_or_assign(std::string(name), ItemRect{min, max});
}

}  // namespace cidrova::probe
