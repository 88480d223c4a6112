// Mapping the symbols above U+FFFF in texts; the rasteriser renders them
// (fonts/rasteriser.hpp).
#include "fonts/symbols.hpp"

#include <string>
#include <string_view>

#include "fonts.hpp"

namespace cidrova {

bool needs_display_mapping(std::string_view text) { return text.find('\xF0') != std::string_view::npos; }

std::string display_text(std::string_view text) {
    std::string out(text);
    for (const symbols::MappedSymbol& m : symbols::MAPPED_SYMBOLS) {
        for (std::size_t at = out.find(m.utf8); at != std::string::npos; at = out.find(m.utf8, at)) {
            out.replace(at, 4, m.mapped_utf8);
        }
    }
    return out;
}

}  // namespace cidrova
