// The text of a network list field as the field shows it: an index of its
// line starts, built once per text rather than every frame, the lines cut
// to what is ever drawn, and whether the text is too large, or holds
// characters too wide, to be handed to ImGui's editor. No window code; the
// field in widgets/panel_parts draws what this holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cidrova {

// ImGui 1.86's multi-line editor counts the lines of its whole text every
// frame even while inactive (0.7 ms per MiB here), converts the whole text
// to 16-bit characters when clicked (30 ms per MiB) and measures all of it
// every frame while active (1.5 ms per MiB). So the field draws the text
// itself, visible lines only, while the editor is not in use, and hands a
// click to the editor in the same frame; and texts above this size are
// never given to the editor: at 1 MiB (about 65,000 networks) editing is
// still fluid, at 50 MiB a click would stall the window for seconds.
inline constexpr std::size_t LARGE_TEXT_BYTES = std::size_t{1} << 20;

// Lines longer than this are drawn cut: the view is far narrower, and a
// file without line feeds would otherwise be measured whole every frame.
inline constexpr std::size_t MAX_DRAWN_LINE_BYTES = 1024;

// ImGui's editor reserves four vertices for every character from its first
// visible line to the end of its last visible one, and the window keeps that
// room for good: a pasted line of 3.4 MB left 300 MB of vertex room behind.
// Texts with a line longer than this never go to the editor (the view cuts
// its lines to MAX_DRAWN_LINE_BYTES): a line this long takes 6 MB.
inline constexpr std::size_t EDITOR_LINE_BYTES = std::size_t{64} << 10;

// The length in bytes of the longest line of `text` (without its LF).
std::size_t longest_line(std::string_view text) noexcept;

// A string keeps the room of the longest text it held: a 200 MB list
// replaced by a line keeps 200 MB, and ImGui's editor, once clicked, sizes
// its own buffers from that room (six bytes a byte of it). Past the
// text's own size twice over and SPARE_ROOM_KEPT, the room is given back.
inline constexpr std::size_t SPARE_ROOM_KEPT = std::size_t{1} << 20;
void release_spare_room(std::string& text);

// What the field keeps between frames; owned by the page's cache.
struct ListFieldState {
    // Line starts of the text last drawn by the view, and which text that
    // was (its buffer and size). Emptied whenever the editor ran or the
    // page saw the text change, since edits happen in place.
    std::vector<std::size_t> line_starts;
    const char* indexed_data = nullptr;
    std::size_t indexed_size = 0;
    bool beyond_bmp = false;     // the text has characters above U+FFFF
    std::size_t longest_line = 0;  // in bytes
    bool editor_active = false;  // ImGui's editor had the focus last frame
    bool view_focused = false;   // the read-only view was clicked last
    bool all_selected = false;   // Ctrl+A in the read-only view
    std::uint64_t text_changes = 0;  // the page's count of its text's changes the index was made after
};

// The file a list's text was loaded from: its name as the error sentences
// name it ("routes.txt:120384: Invalid network …"), and what the text was,
// so that a text edited since no longer names the file.
struct ListSource {
    std::string name;
    std::size_t size = 0;
    std::uint64_t hash = 0;
};
ListSource list_source(std::string name, std::string_view text);
// The file's name while `text` is what was loaded from it; empty otherwise
// (and without a source).
std::string_view source_name(const std::optional<ListSource>& source, std::string_view text);

// Edits are made in place, so a text may change and keep its buffer and
// size: the page counts the changes it sees, and a count the field has not
// seen drops its index.
void follow_text_changes(ListFieldState& state, std::uint64_t changes);

// Indexes the lines of `text` unless the index already belongs to it.
void ensure_indexed(const std::string& text, ListFieldState& state);

// Line k of the indexed text without its line break (nor a CR before it),
// cut to MAX_DRAWN_LINE_BYTES at a character boundary.
std::string_view line_at(const std::string& text, const ListFieldState& state, std::size_t k);

// Whether the field shows the text read-only: larger than LARGE_TEXT_BYTES,
// holding a line longer than EDITOR_LINE_BYTES, or (ImGui keeps 16-bit
// characters, so any edit would turn every such character into U+FFFD)
// holding characters above U+FFFF; never while the editor has it.
bool is_read_only(const std::string& text, const ListFieldState& state);

}  // namespace cidrova
