// Pieces the VLSM, supernet, overlap and sets pages share: a heading row with
// right-aligned buttons, the multi-line field for a list of networks (which
// draws only its visible lines, and keeps texts ImGui's editor cannot take
// read-only; model/list_text holds its line index), loading a list from a
// file, and the striped result tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cidrova/subnet.hpp"
#include "model/list_text.hpp"
#include "text/strings.hpp"
#include "theme.hpp"

namespace cidrova::panel_parts {

// [SECTION] Heading row

// Draws `heading` at the left and moves the cursor to where a button
// labelled `button_text` (12 points, the standard padding) sits at the
// right end of the row, both vertically centred in the row. The caller
// draws the button, then calls end_heading_row.
struct HeadingRow {
    float top = 0;
    float height = 0;
};
HeadingRow begin_heading_row(std::string_view heading, int size, Rgba colour, const char* button_text);
// The same for a row of buttons `buttons_width` wide in all (their widths
// and the item spacing between them).
HeadingRow begin_heading_row(std::string_view heading, int size, Rgba colour, float buttons_width);
void end_heading_row(const HeadingRow& row);

// [SECTION] Network list field

// The multi-line field of a network list: as wide as the available width,
// `rows` text rows high, monospace 13 points, with `example` painted while
// the text is empty. Texts up to LARGE_TEXT_BYTES are edited in ImGui's
// editor. Larger ones, those with a line longer than EDITOR_LINE_BYTES, and
// those with characters above U+FFFF (ImGui keeps 16-bit characters, so
// any edit would turn every such character of the text into U+FFFD), are
// read-only and change only as a whole: a click
// gives the view the keyboard, Ctrl+A selects everything, then Ctrl+C
// copies it, Ctrl+X cuts it, Delete or Backspace clears it and Ctrl+V
// replaces it with the clipboard. Returns true when the text changed. The
// field's rectangle is recorded under `probe_name`.
bool network_list_field(const Palette& p, const char* id, std::string& text, ListFieldState& state, int rows,
                        const char* example, std::string_view probe_name);

// [SECTION] The list group

// The framed group of a list on the supernet, overlap and sets pages:
// `heading` (15 points) with Load File at the right of the row, `hint`
// (12 points; the one-network-per-line hint when null) and the list field
// (6 rows), `width` points wide (0: the available width). `ids` names the
// field for ImGui and the button and the field for the probes.
//
// A click on Load File opens the open dialog ("Text files" (txt, csv) and
// "All files") once the group is drawn; a chosen file's whole content
// replaces `text` when it reads and is valid UTF-8. Cancelling, an
// unreadable file, invalid UTF-8 or a file above NETWORK_LIST_MAX_BYTES (the
// text, its change key and the parsed list all live in memory at once)
// change nothing. A file that arrives on a later frame (the browser's) is
// taken the same way. The file loaded is kept in `source`, for the error
// sentences that name the file and line.
struct ListGroupIds {
    const char* field;
    std::string_view load_probe;
    std::string_view field_probe;
};
void network_list_group(const Palette& p, std::string_view heading, const char* example, const ListGroupIds& ids,
                        std::string& text, ListFieldState& state, std::optional<ListSource>& source, const Strings& s,
                        const char* hint = nullptr, float width = 0);

// [SECTION] Result tables

inline constexpr float TABLE_ROW_HEIGHT = 24;

struct TableColumn {
    const char* header;
    float width;  // already the larger of the minimum and the widest text
};

// Begins a striped table with fixed columns as wide as given, rows of 24
// points and the header row (11 points, muted). Returns false when the
// table is not drawn; call end_table only after true.
bool begin_table(const char* id, std::span<const TableColumn> columns, const Palette& p);
void end_table();
// Starts a 24-point body row, lit while the pointer is over it.
void table_row(const Palette& p);
// Moves to column `column` and draws `text` vertically centred in the row.
void table_cell(int column, std::string_view text, int size, Rgba colour, bool monospace);

// The width of a column: its minimum, its header (proportional 11) or its
// widest cell text, whichever is largest.
float column_width(float min_width, const char* header, float widest_cell);

}  // namespace cidrova::panel_parts
