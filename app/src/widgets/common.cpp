// Shared drawing helpers.
#include "widgets/common.hpp"

// The group frame narrows the window's work rectangle so that items inside
// it (tables, full-width fields, right-aligned buttons) stop at the frame's
// inner margin. ImGui's public API has no way to set the available width of
// a region; columns and tables do the same internally.
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cidrova/text.hpp"
#include "probe.hpp"

namespace cidrova {

ImDrawCallback premultiplied_blend_callback = nullptr;

float corner_radius(ImVec2 min, ImVec2 max, float rounding) {
    const float r = std::min({rounding, std::fabs(max.x - min.x) * 0.5f - 1.0f, std::fabs(max.y - min.y) * 0.5f - 1.0f});
    return r >= 0.5f ? r : 0.0f;
}

namespace {

// The clipboard as ImGui's editors read a paste, while one is drawn: the
// window's own clipboard reader's answer as valid UTF-8, for a single-line
// field cut to FIELD_PASTE_LIMIT bytes where a character starts. ImGui 1.86
// decodes a paste without its end: a text ending in the first byte of a
// multi-byte character has the decoder step over the terminating zero and
// paste whatever memory follows, past the buffer it sized for the paste.
// Valid UTF-8 ends at its zero.
class EditorClipboard {
public:
    explicit EditorClipboard(std::size_t limit) : limit_(limit) {
        ImGuiIO& io = ImGui::GetIO();
        get_ = io.GetClipboardTextFn;
        user_data_ = io.ClipboardUserData;
        io.GetClipboardTextFn = text;
        io.ClipboardUserData = this;
    }
    ~EditorClipboard() {
        ImGuiIO& io = ImGui::GetIO();
        io.GetClipboardTextFn = get_;
        io.ClipboardUserData = user_data_;
    }
    EditorClipboard(const EditorClipboard&) = delete;
    EditorClipboard& operator=(const EditorClipboard&) = delete;

private:
    static const char* text(void* data) {
        auto* c = static_cast<EditorClipboard*>(data);
        const char* text = c->get_ ? c->get_(c->user_data_) : nullptr;
        if (!text) return nullptr;
        std::size_t end = strnlen(text, c->limit_ + 1);
        if (end > c->limit_) {
            end = c->limit_;
            while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        }
        c->valid_ = to_valid_utf8(std::string_view(text, end));
        return c->valid_.c_str();
    }

    std::size_t limit_;  // below SIZE_MAX: the text is measured up to limit + 1
    const char* (*get_)(void*) = nullptr;
    void* user_data_ = nullptr;
    std::string valid_;
};

}  // namespace

GroupFrame::GroupFrame(const Palette& p, float width) : palette_(p) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    width_ = width > 0 ? width : ImGui::GetContentRegionAvail().x;
    inner_width_ = width_ - 2 * GROUP_MARGIN;
    start_ = ImGui::GetCursorScreenPos();
    splitter_.Split(w->DrawList, 2);
    splitter_.SetCurrentChannel(w->DrawList, 1);
    saved_work_max_x_ = w->WorkRect.Max.x;
    saved_content_max_x_ = w->ContentRegionRect.Max.x;
    saved_indent_ = w->DC.Indent.x;
    w->WorkRect.Max.x = start_.x + width_ - GROUP_MARGIN;
    w->ContentRegionRect.Max.x = w->WorkRect.Max.x;
    ImGui::SetCursorScreenPos(ImVec2(start_.x + GROUP_MARGIN, start_.y + GROUP_MARGIN));
    ImGui::BeginGroup();
}

GroupFrame::~GroupFrame() {
    ImGui::EndGroup();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float bottom = ImGui::GetItemRectMax().y + GROUP_MARGIN;
    w->WorkRect.Max.x = saved_work_max_x_;
    w->ContentRegionRect.Max.x = saved_content_max_x_;
    w->DC.Indent.x = saved_indent_;
    const ImVec2 end(start_.x + width_, bottom);
    splitter_.SetCurrentChannel(w->DrawList, 0);
    // AddRect strokes half a pixel inside the rectangle it is given: on a
    // rectangle of whole pixels the 1-point border fills exactly the outer
    // row and column of pixels.
    const ImVec2 a = snap_to_pixels(start_);
    const ImVec2 b = snap_to_pixels(end);
    w->DrawList->AddRectFilled(a, b, col(palette_.group_fill), 6);
    w->DrawList->AddRect(a, b, col(palette_.group_border), 6, 0, 1);
    splitter_.Merge(w->DrawList);
    ImGui::SetCursorScreenPos(start_);
    ImGui::Dummy(ImVec2(width_, end.y - start_.y));
}

ImVec2 snap_to_pixels(ImVec2 p) {
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    const auto snap = [](float v, float s) { return s > 0 ? std::round(v * s) / s : v; };
    return ImVec2(snap(p.x, scale.x), snap(p.y, scale.y));
}

void label(std::string_view text, int size, Rgba colour, bool monospace) {
    ImGui::PushFont(font(monospace ? FontFamily::Monospace : FontFamily::Proportional, size));
    ImGui::PushStyleColor(ImGuiCol_Text, col(colour));
    if (needs_display_mapping(text)) {
        const std::string shown = display_text(text);
        ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    } else {
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
    }
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (probe::enabled) probe::item(std::string("text:").append(text));
}

// Extra space before the next item, on top of the item spacing.
void space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points); }

void focus_outline(ImDrawList* dl, ImVec2 min, ImVec2 max, const Palette& p) {
    // AddRect strokes half a pixel inside the rectangle it is given: this
    // path runs 1 point inside the field, so the 2-point line covers its
    // outer 2 points, over the field's own border.
    const float rounding = ImGui::GetStyle().FrameRounding;
    dl->AddRect(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), col(p.accent),
                std::max(0.0f, rounding - 1), 0, 2);
}

namespace {

// Control+Z and Control+Y undo and redo the subnet map whatever has the
// keyboard focus; a field that also took back its own last typing would
// change the calculator's inputs under the user. So no field keeps a text
// undo history of its own.
constexpr ImGuiInputTextFlags FIELD_FLAGS = ImGuiInputTextFlags_NoUndoRedo;

void paint_example(const char* example, FontFamily family, int size) {
    if (!example || ImGui::IsItemActive()) return;
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    ImFont* f = font(family, size);
    const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    ImGui::GetWindowDrawList()->AddText(f, h, ImVec2(a.x + 8, a.y + (b.y - a.y - h) * 0.5f),
                                        ImGui::GetColorU32(ImGuiCol_TextDisabled), example);
    if (probe::enabled) probe::rect(std::string("example:").append(example), a, b);
}

}  // namespace

bool text_field(const Palette& p, const char* id, std::string& text, float width, FontFamily family, int size,
                const char* example, ImGuiInputTextCallback callback, void* user_data) {
    ImGui::PushFont(font(family, size));
    ImGui::PushStyleColor(ImGuiCol_Text, col(p.widget_text));
    ImGui::SetNextItemWidth(width);
    const ImGuiInputTextFlags flags = FIELD_FLAGS | (callback ? ImGuiInputTextFlags_CallbackAlways : 0);
    bool changed = false;
    {
        const EditorClipboard clipboard(FIELD_PASTE_LIMIT);
        changed = ImGui::InputText(id, &text, flags, callback, user_data);
    }
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (ImGui::IsItemActive()) {
        focus_outline(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), p);
    }
    if (text.empty()) paint_example(example, family, size);
    return changed;
}

void row_label(std::string_view text, int size, Rgba colour) {
    ImGui::PushFont(font(FontFamily::Monospace, 13));
    ImGui::AlignTextToFramePadding();
    ImGui::PopFont();
    label(text, size, colour);
}

bool text_area(const Palette& p, const char* id, std::string& text, float width, int rows, FontFamily family,
               int size, const char* example) {
    ImGui::PushFont(font(family, size));
    ImGui::PushStyleColor(ImGuiCol_Text, col(p.widget_text));
    const float height = ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2;
    bool changed = false;
    {
        const EditorClipboard clipboard(SIZE_MAX - 1);  // a list takes the whole clipboard
        changed = ImGui::InputTextMultiline(id, &text, ImVec2(width, height), FIELD_FLAGS);
    }
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // ImGui paints the frame of the area's child window in this window's
    // draw list, so the outline lands over it.
    if (ImGui::IsItemActive()) {
        focus_outline(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), p);
    }
    if (text.empty() && example && !ImGui::IsItemActive()) {
        // Multi-line examples start at the top-left like the text would.
        const ImVec2 a = ImGui::GetItemRectMin();
        ImFont* f = font(family, size);
        const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        ImGui::GetWindowDrawList()->AddText(f, h, ImVec2(a.x + pad.x, a.y + pad.y),
                                            ImGui::GetColorU32(ImGuiCol_TextDisabled), example);
    }
    return changed;
}

float text_width(std::string_view text, FontFamily family, int size) {
    ImFont* f = font(family, size);
    const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    if (needs_display_mapping(text)) {
        const std::string shown = display_text(text);
        return f->CalcTextSizeA(h, FLT_MAX, 0, shown.data(), shown.data() + shown.size()).x;
    }
    return f->CalcTextSizeA(h, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

float button_width(const char* text, int size, ImVec2 padding) {
    return text_width(text, FontFamily::Proportional, size) + padding.x * 2;
}

namespace {

// A pressed widget: the pointer went down on it and is still over it.
bool held() { return ImGui::IsItemActive() && ImGui::IsItemHovered(); }

}  // namespace

// ImGui 1.86 fills a pressed button or list entry with `accent`
// (ButtonActive, HeaderActive) but keeps the text colour of every state, so
// these draw their own text: white while pressed.
bool button(const char* text, const Palette& p, int size, ImVec2 padding) {
    ImGui::PushFont(prop(size));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    const std::string shown = display_text(text);
    const ImVec2 text_size = ImGui::CalcTextSize(shown.c_str());
    const bool pressed = ImGui::Button(("##" + shown).c_str(),
                                       ImVec2(text_size.x + padding.x * 2, text_size.y + padding.y * 2));
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + padding.x, at.y + padding.y), col(held() ? WHITE : p.widget_text),
                                        shown.c_str());
    ImGui::PopStyleVar();
    ImGui::PopFont();
    return pressed;
}

bool list_entry(const char* text, bool selected) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool chosen = ImGui::Selectable((std::string("##") + text).c_str(), selected,
                                          ImGuiSelectableFlags_SpanAvailWidth, ImVec2(ImGui::CalcTextSize(text).x, 0));
    ImGui::GetWindowDrawList()->AddText(at, held() ? col(WHITE) : ImGui::GetColorU32(ImGuiCol_Text), text);
    return chosen;
}

void fill_premultiplied(ImDrawList* dl, ImVec2 a, ImVec2 b, Rgba c, float rounding) {
    const bool blend = c.a != 255 && premultiplied_blend_callback;
    if (blend) dl->AddCallback(premultiplied_blend_callback, nullptr);
    dl->AddRectFilled(a, b, col(c), rounding);
    if (blend) dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void copy_menu(const char* id, std::string_view value, const char* copy_text) {
    if (ImGui::BeginPopupContextItem(id)) {
        // Keyboard navigation is off, so Escape does not close menus by itself.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) ImGui::CloseCurrentPopup();
        if (list_entry(copy_text)) ImGui::SetClipboardText(std::string(value).c_str());
        if (probe::enabled) probe::item(std::string("menu:").append(copy_text));
        ImGui::EndPopup();
    }
}

void centred_text(ImDrawList* dl, ImVec2 a, ImVec2 b, std::string_view text, FontFamily family, int size,
                  ImU32 colour) {
    ImFont* f = font(family, size);
    const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    const ImVec2 sz = f->CalcTextSizeA(h, FLT_MAX, 0, text.data(), text.data() + text.size());
    dl->AddText(f, h, ImVec2(a.x + (b.x - a.x - sz.x) * 0.5f, a.y + (b.y - a.y - sz.y) * 0.5f), colour,
                text.data(), text.data() + text.size());
    if (probe::enabled) probe::rect(std::string("text:").append(text), a, b);
}

bool cut_text(ImDrawList* dl, ImVec2 pos, float room, std::string_view text, ImFont* f, ImU32 colour) {
    if (text.empty() || room <= 0) return !text.empty();
    const float h = f->FontSize * ImGui::GetIO().FontGlobalScale;
    const auto width = [&](std::string_view t) { return f->CalcTextSizeA(h, FLT_MAX, 0, t.data(), t.data() + t.size()).x; };
    // Only the head that fits in the room is measured (ImGui stops at the
    // first character past it), so that a cell of 100 MB costs what a short
    // one does: no longer head can fit, with the ellipsis or without.
    const char* past_room = nullptr;
    f->CalcTextSizeA(h, std::nextafter(room, FLT_MAX), 0, text.data(), text.data() + text.size(), &past_room);
    if (past_room == text.data() + text.size()) {
        dl->AddText(f, h, pos, colour, text.data(), text.data() + text.size());
        return false;
    }
    static constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";
    const float ellipsis_w = width(ELLIPSIS);
    // The longest head that fits with the ellipsis, found by halving.
    std::size_t lo = 0, hi = static_cast<std::size_t>(past_room - text.data());
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (width(text.substr(0, mid)) + ellipsis_w <= room) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // Cut between characters, not inside one.
    std::size_t n = lo;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::string shown(text.substr(0, n));
    shown.append(ELLIPSIS);
    const ImVec4 clip(pos.x, pos.y - 2, pos.x + room, pos.y + h + 2);
    dl->AddText(f, h, pos, colour, shown.data(), shown.data() + shown.size(), 0, &clip);
    return true;
}

}  // namespace cidrova
