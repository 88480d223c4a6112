// Pieces the VLSM, supernet and overlap pages share: a heading row with a
// right-aligned button, the multi-line field for a list of networks (which
// draws only its visible lines, and keeps texts ImGui's editor cannot take
// read-only), loading a list from a file, reading a long list over several
// frames, and the striped result tables.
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
#include "strings.hpp"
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
void end_heading_row(const HeadingRow& row);

// [SECTION] Network list field

// ImGui 1.86's multi-line editor counts the lines of its whole text every
// frame even while inactive (0.7 ms per MiB here), converts the whole text
// to 16-bit characters when clicked (30 ms per MiB) and measures all of it
// every frame while active (1.5 ms per MiB). So the field draws the text
// itself, visible lines only, while the editor is not in use, and hands a
// click to the editor in the same frame; and texts above this size are
// never given to the editor: at 1 MiB (about 65,000 networks) editing is
// still fluid, at 50 MiB a click would stall the window for seconds.
inline constexpr std::size_t LARGE_TEXT_BYTES = std::size_t{1} << 20;

// What the field keeps between frames; owned by the page's cache.
struct ListFieldState {
    // Line starts of the text last drawn by the view, and which text that
    // was (its buffer and size). Emptied whenever the editor ran or the
    // page saw the text change, since edits happen in place.
    std::vector<std::size_t> line_starts;
    const char* indexed_data = nullptr;
    std::size_t indexed_size = 0;
    bool beyond_bmp = false;     // the text has characters above U+FFFF
    bool editor_active = false;  // ImGui's editor had the focus last frame
    bool view_focused = false;   // the read-only view was clicked last
    bool all_selected = false;   // Ctrl+A in the read-only view
};

// The multi-line field of a network list: as wide as the available width,
// `rows` text rows high, monospace 13 points, with `example` painted while
// the text is empty. Texts up to LARGE_TEXT_BYTES are edited in ImGui's
// editor. Larger ones, and those with characters above U+FFFF (ImGui keeps
// 16-bit characters, so any edit would turn every such character of the
// text into U+FFFD), are read-only and change only as a whole: a click
// gives the view the keyboard, Ctrl+A selects everything, then Ctrl+C
// copies it, Ctrl+X cuts it, Delete or Backspace clears it and Ctrl+V
// replaces it with the clipboard. Returns true when the text changed. The
// field's rectangle is recorded under `probe_name`.
bool network_list_field(const char* id, std::string& text, ListFieldState& state, int rows, const char* example,
                        std::string_view probe_name);

// Whether the field shows the text read-only this frame.
bool is_read_only(const std::string& text, const ListFieldState& state);

// [SECTION] Loading a list from a file

// The open dialog with the "Text files" (txt, csv) and "All files" filters;
// a chosen file's whole content replaces `text` when it reads and is valid
// UTF-8. Cancelling, an unreadable file, invalid UTF-8 or a file above
// NETWORK_LIST_MAX_BYTES (the text, its change key and the parsed list all
// live in memory at once) change nothing.
// Returns true when the text was replaced. `requester` names the field for
// answers that come late (platform::take_late_answer).
bool load_network_file(std::string& text, const Strings& s, std::string_view requester = {});

// [SECTION] The list group

// The framed group at the top of the supernet and overlap pages: `heading`
// (15 points) with Load File at the right of the row, the one-network-per-
// line hint and the list field (6 rows). A click on Load File opens the
// dialog once the group is drawn. `ids` names the field for ImGui and the
// button and the field for the probes.
struct ListGroupIds {
    const char* field;
    std::string_view load_probe;
    std::string_view field_probe;
};
void network_list_group(const Palette& p, std::string_view heading, const char* example, const ListGroupIds& ids,
                        std::string& text, ListFieldState& state, const Strings& s);

// [SECTION] Parsing a list in slices

// Lists up to this size are analysed in the frame in which they change. A
// longer one (a 50 MB file: 3.4 million lines take 1.2 s to parse here, most
// of it spent faulting in fresh memory) is parsed a slice per frame, so the
// window keeps answering; its result arrives a few frames later.
inline constexpr std::size_t STAGED_LIST_BYTES = std::size_t{8} << 20;
inline constexpr std::size_t LIST_SLICE_BYTES = std::size_t{4} << 20;

// The lines of a list read so far.
struct ListParse {
    std::size_t offset = 0;        // where the next slice starts
    std::size_t lines = 0;         // non-blank lines read
    std::vector<Subnet> networks;  // those that parsed, in order
    // The first line that did not, as an error text quotes it, and why.
    std::optional<std::pair<std::string, SubnetParseError>> invalid;
    bool done = false;
};

// Reads whole lines of `text` from parse.offset: `bytes` of them (to the
// end of the line they end in) or all that are left. With `stop_at_invalid`
// the first invalid line ends the reading.
void parse_slice(std::string_view text, ListParse& parse, std::size_t bytes, bool stop_at_invalid);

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
