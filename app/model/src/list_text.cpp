// The line index of a network list field.
#include "model/list_text.hpp"

#include "io/file_stamp.hpp"

#include <algorithm>
#include <cstring>

namespace cidrova {

namespace {

void index_lines(const std::string& text, ListFieldState& st) {
    st.line_starts.clear();
    st.line_starts.push_back(0);
    st.longest_line = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end;) {
        const void* nl = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* const line_end = nl ? static_cast<const char*>(nl) : end;
        st.longest_line = std::max(st.longest_line, static_cast<std::size_t>(line_end - at));
        if (!nl) break;
        at = line_end + 1;
        st.line_starts.push_back(static_cast<std::size_t>(at - begin));
    }
    st.beyond_bmp = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xF0; });
    st.indexed_data = text.data();
    st.indexed_size = text.size();
}

}  // namespace

void ensure_indexed(const std::string& text, ListFieldState& st) {
    if (st.indexed_data != text.data() || st.indexed_size != text.size()) index_lines(text, st);
}

std::string_view line_at(const std::string& text, const ListFieldState& st, std::size_t k) {
    const std::size_t start = std::min(st.line_starts[k], text.size());
    std::size_t end = k + 1 < st.line_starts.size() ? st.line_starts[k + 1] - 1 : text.size();
    end = std::clamp(end, start, text.size());
    if (end > start && text[end - 1] == '\r') --end;
    if (end - start > MAX_DRAWN_LINE_BYTES) {
        end = start + MAX_DRAWN_LINE_BYTES;
        while (end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return std::string_view(text).substr(start, end - start);
}

std::size_t longest_line(std::string_view text) noexcept {
    std::size_t longest = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        longest = std::max(longest, nl - at);
        at = nl + 1;
    }
    return longest;
}

void release_spare_room(std::string& text) {
    if (text.capacity() > 2 * text.size() + SPARE_ROOM_KEPT) text.shrink_to_fit();
}

ListSource list_source(std::string name, std::string_view text) {
    return {std::move(name), text.size(), content_hash(text)};
}

std::string_view source_name(const std::optional<ListSource>& source, std::string_view text) {
    if (!source || source->size != text.size() || source->hash != content_hash(text)) return {};
    return source->name;
}

void follow_text_changes(ListFieldState& state, std::uint64_t changes) {
    if (state.text_changes == changes) return;
    state.text_changes = changes;
    state.indexed_data = nullptr;
}

bool is_read_only(const std::string& text, const ListFieldState& state) {
    if (state.editor_active) return false;
    const bool indexed = state.indexed_data == text.data() && state.indexed_size == text.size();
    return text.size() > LARGE_TEXT_BYTES || (indexed && (state.beyond_bmp || state.longest_line > EDITOR_LINE_BYTES));
}

}  // namespace cidrova
