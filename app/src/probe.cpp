// Storage of the item rectangles for tests.
#include "probe.hpp"

namespace cidrova::probe {

bool enabled = false;

std::map<std::string, ItemRect, std::less<>>& items() {
    static std::map<std::string, ItemRect, std::less<>> m;
    return m;
}

void begin_frame() {
    if (enabled) items().clear();
}

}  // namespace cidrova::probe
