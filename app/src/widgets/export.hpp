// The Export button under each result table: a save dialog with the CSV and
// HTML filters, then the whole table written in the format the chosen file
// name's extension asks for. Failures are silent.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "export_format.hpp"
#include "theme.hpp"

namespace cidrova {

// `content` builds the file for a format; it runs only after a file was
// chosen. Returns true when a file was written.
bool export_button(const char* id, const Palette& p, const Strings& s,
                   const std::function<std::string(ExportFormat)>& content);

// The part after the click, for tests: asks for a path and writes.
bool run_export(const Strings& s, const std::function<std::string(ExportFormat)>& content,
                std::string_view requester = {});

}  // namespace cidrova
