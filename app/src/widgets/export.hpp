// The Export button under each result table, and the save flow it starts: a
// save dialog with the CSV and HTML filters, then the whole table written in
// the format the chosen file name's extension asks for. A file that could
// not be written is said on the status bar, with the reason.
// A page draws the button inside its group and runs the export once the
// group is drawn, so that no dialog runs in the middle of drawing.
//
// In the browser the file name arrives on a later frame
// (platform::take_late_answer): the button then reports a click again, and
// run_export writes to that name instead of asking, so the table written is
// the one shown when the name arrived.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "pages.hpp"
#include "text/export_format.hpp"
#include "theme.hpp"

namespace cidrova {

// Draws the button; true when it was clicked (or its late answer arrived).
bool export_button(const char* id, const Palette& p, const Strings& s);

// Asks for a path and writes the file; `content` builds it for a format and
// runs only after a file was chosen. Returns true when a file was written;
// a write that failed puts its reason on `status`. Called in the frame of
// the export_button that reported.
bool run_export(const Strings& s, StatusLine& status, const std::function<std::string(ExportFormat)>& content);

// The same for a list that is also written as plain text: the dialog offers
// text files after CSV and HTML, and `content` builds the file for the
// chosen path (is_text_export_path says when it is text).
bool run_list_export(const Strings& s, StatusLine& status,
                     const std::function<std::string(const std::filesystem::path&)>& content);

}  // namespace cidrova
