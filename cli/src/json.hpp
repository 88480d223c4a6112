// A small streaming JSON writer for cidrova-cli's --format json: values are
// appended to a string as they come, and the writer places the commas, the
// line breaks and the indentation, so no command counts its own commas.
// Containers are written one member per line, indented two spaces a level
// (Layout::Lines), or on one line (Layout::Inline); a finished top-level
// value ends with a line break. Nothing is held per row: long lists stream
// through a buffer that is flushed while they are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cidrova/u128.hpp"

namespace cidrova::cli {

class JsonWriter {
public:
    enum class Layout : std::uint8_t { Lines, Inline };

    explicit JsonWriter(std::string& out) : out_(&out) {}

    void begin_object(Layout layout = Layout::Lines) { open('{', layout); }
    void begin_array(Layout layout = Layout::Lines) { open('[', layout); }
    // Closes the innermost container.
    void end();

    // An object member's name; its value follows.
    void key(std::string_view name);
    // A string: quotes, backslashes and control characters escaped,
    // everything else (UTF-8 included) as it is.
    void string(std::string_view text);
    // A string, or null when absent.
    void string_or_null(const std::optional<std::string>& text);
    void number(u128 value);
    void null();
    void boolean(bool value);

    // Members with their values.
    void field(std::string_view name, std::string_view text) {
        key(name);
        string(text);
    }
    void field_or_null(std::string_view name, const std::optional<std::string>& text) {
        key(name);
        string_or_null(text);
    }
    void number_field(std::string_view name, u128 value) {
        key(name);
        number(value);
    }

private:
    struct Level {
        char close;
        Layout layout;
        bool empty;
    };
    void open(char bracket, Layout layout);
    // Where a value starts: after a key nothing, otherwise the separator and
    // the line break or space the container's layout asks for.
    void before_value();
    void append_quoted(std::string_view text);

    std::string* out_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

}  // namespace cidrova::cli
