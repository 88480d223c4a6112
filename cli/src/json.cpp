// The streaming JSON writer.
#include "json.hpp"

namespace cidrova::cli {

void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    const bool first = level.empty;
    level.empty = false;
    if (level.layout == Layout::Lines) {
        if (!first) *out_ += ',';
        *out_ += '\n';
        out_->append(2 * levels_.size(), ' ');
    } else if (!first) {
        *out_ += ", ";
    }
}

void JsonWriter::open(char bracket, Layout layout) {
    before_value();
    *out_ += bracket;
    levels_.push_back({bracket == '{' ? '}' : ']', layout, true});
}

void JsonWriter::end() {
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.layout == Layout::Lines && !level.empty) {
        *out_ += '\n';
        out_->append(2 * levels_.size(), ' ');
    }
    *out_ += level.close;
    if (levels_.empty()) *out_ += '\n';
}

void JsonWriter::key(std::string_view name) {
    before_value();
    append_quoted(name);
    *out_ += ": ";
    after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
    before_value();
    append_quoted(text);
}

void JsonWriter::append_quoted(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string& out = *out_;
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += HEX[byte >> 4];
                    out += HEX[byte & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void JsonWriter::string_or_null(const std::optional<std::string>& text) {
    if (text) {
        string(*text);
    } else {
        null();
    }
}

void JsonWriter::number(u128 value) {
    before_value();
    char buf[40];
    out_->append(buf, to_decimal(value, buf));
}

void JsonWriter::null() {
    before_value();
    *out_ += "null";
}

void JsonWriter::boolean(bool value) {
    before_value();
    *out_ += value ? "true" : "false";
}

}  // namespace cidrova::cli
