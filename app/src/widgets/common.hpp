// Drawing helpers every view shares: the group frame, labels of a given
// size and colour, text fields with a painted example, buttons, and fills in
// the palette's premultiplied colours.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "fonts.hpp"
#include "theme.hpp"

namespace cidrova {

inline ImU32 col(Rgba c) { return to_imgui(c); }

// A group: fill `group_fill`, a 1-point `group_border` border, corner radius
// 6 and an inner margin of 12, as wide as the space it is given. Items
// inside see the frame's inner width as their available width.
class GroupFrame {
public:
    explicit GroupFrame(const Palette& p, float width = 0);
    ~GroupFrame();
    GroupFrame(const GroupFrame&) = delete;
    GroupFrame& operator=(const GroupFrame&) = delete;
    float inner_width() const { return inner_width_; }

private:
    const Palette& palette_;
    ImDrawListSplitter splitter_;
    ImVec2 start_;
    float width_;
    float inner_width_;
    float saved_work_max_x_;
    float saved_content_max_x_;
    float saved_indent_;
};

inline constexpr float GROUP_MARGIN = 12;

// The nearest corner of a pixel, so that 1-point lines drawn along a
// rectangle land on whole rows and columns of pixels instead of two at half
// strength.
ImVec2 snap_to_pixels(ImVec2 p);

// A label in the proportional (or monospace) font at `size` points.
void label(std::string_view text, int size, Rgba colour, bool monospace = false);
// Vertical space of `points` before the next item (added to the item spacing).
void space(float points);

// A single-line text field with a painted example shown while the text is
// empty and the field is not focused. Its text is `widget_text`; while it
// has the keyboard focus it shows a 2-point `accent` outline. A `callback`
// is called every frame the field is active
// (ImGuiInputTextFlags_CallbackAlways). Returns true when edited.
// A paste takes at most the first FIELD_PASTE_LIMIT bytes of the clipboard
// (cut where a character starts): ImGui's editor turns a paste into one line
// and measures all of it every frame, and 50 MB took seconds and gigabytes.
inline constexpr std::size_t FIELD_PASTE_LIMIT = 65536;
bool text_field(const Palette& p, const char* id, std::string& text, float width, FontFamily family, int size,
                const char* example = nullptr, ImGuiInputTextCallback callback = nullptr, void* user_data = nullptr);
// A label on a row of text fields, moved down so its text lines up with
// the text of 13-point monospace fields.
void row_label(std::string_view text, int size, Rgba colour);
// A multi-line field of `rows` text rows, as wide as `width`, with the
// colours and focus outline of text_field.
bool text_area(const Palette& p, const char* id, std::string& text, float width, int rows, FontFamily family,
               int size, const char* example = nullptr);
// The 2-point `accent` outline of a field that has the keyboard focus, just
// inside the field's rectangle. ImGui 1.86 has no style entry for it.
void focus_outline(ImDrawList* dl, ImVec2 min, ImVec2 max, const Palette& p);
// The corner radius to give ImGui for a rectangle whose path runs from `min`
// to `max` (AddRect's runs half a point inside the one it is given), which
// may be very thin: `rounding` as ImGui 1.86 clamps it (to half the shorter
// side less one point), or 0 below half a point. Its arcs divide by zero
// for a radius between 0 and about 1e-6, which a bar cut to just over 2
// points by the edge of its area gets.
float corner_radius(ImVec2 min, ImVec2 max, float rounding);

// A button in the given size with the standard button padding (16 × 8) and
// the widget text colour, white while the button is pressed.
bool button(const char* text, const Palette& p, int size = 12, ImVec2 padding = ImVec2(16, 8));
// An entry of a list or menu in the current text colour, white while it is
// pressed; `selected` gives it the selection fill. True when chosen.
bool list_entry(const char* text, bool selected = false);
// Width the button would take.
float button_width(const char* text, int size = 12, ImVec2 padding = ImVec2(16, 8));

// Text width in a font at a size, with the interface symbols mapped.
float text_width(std::string_view text, FontFamily family, int size);

// Fills a rectangle with a premultiplied palette colour. Opaque colours go
// straight to the draw list; translucent ones blend premultiplied when the
// renderer supports it.
void fill_premultiplied(ImDrawList* dl, ImVec2 a, ImVec2 b, Rgba colour, float rounding = 0);

// Set by the renderer: a draw callback that switches blending to
// premultiplied alpha until ImDrawCallback_ResetRenderState.
extern ImDrawCallback premultiplied_blend_callback;

// A "Copy" context menu on the last item that puts `value` on the clipboard.
void copy_menu(const char* id, std::string_view value, const char* copy_text);

// Paints `text` from `pos` in `room` points at most: a longer text is cut
// between characters and ends in an ellipsis. True when it was cut (the
// caller may show it whole in a tooltip).
bool cut_text(ImDrawList* dl, ImVec2 pos, float room, std::string_view text, ImFont* f, ImU32 colour);

// Paints `text` centred in a rectangle.
void centred_text(ImDrawList* dl, ImVec2 a, ImVec2 b, std::string_view text, FontFamily family, int size,
                  ImU32 colour);

}  // namespace cidrova
