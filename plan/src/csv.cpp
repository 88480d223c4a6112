// The lossless CSV table: reading records with their byte spans, the values
// of fields, and writing edited records back in the file's own style.
#include "plan/csv.hpp"

#include <algorithm>
#include <cstring>

#include "cidrova/text.hpp"

namespace cidrova {

// Turns CSV text into a table of records and back again, keeping the bytes of records that are not
// edited. CsvTable::parse checks the text, keeps it whole and cuts it into records that hold a
// place in it, a line end and a count of inner line breaks. Edits leave that text alone:
// make_record stores new text in a chunk of its own, and set, insert and erase change only the
// list of records. Line numbers are worked out from that list on demand, and bytes writes it out
// in order, each record with its own line end.
std::string_view line_end_text(LineEnd end) noexcept {
    switch (end) {
        case LineEnd::Lf: return "\n";
        case LineEnd::CrLf: return "\r\n";
        case LineEnd::None: break;
    }
    return {};
}

std::pair<std::uint32_t, std::uint32_t> text_position(std::string_view text, std::size_t offset) noexcept {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = static_cast<std::uint32_t>(1 + std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    // Characters, not bytes: continuation bytes of UTF-8 do not start one.
    std::uint32_t column = 1;
    for (std::size_t i = line_start; i < offset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    }
    return {line, column};
}

// A zero byte is valid UTF-8 and needs a test of its own. It comes first, so a text with both
// faults is reported as Binary.
std::optional<CsvError> check_csv_text(std::string_view text) noexcept {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()); nul != nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        const auto [line, column] = text_position(text, at);
        return CsvError{CsvError::Kind::Binary, line, column};
    }
    if (is_valid_utf8(text)) return std::nullopt;
    // The test above only says that something is wrong; decoding from the start stops at the first
    // sequence that fails and so finds its place.
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t len = decode_utf8_at(text, i, cp);
        if (len == 0) break;
        i += len;
    }
    const auto [line, column] = text_position(text, i);
    return CsvError{CsvError::Kind::NotUtf8, line, column};
}

void split_raw_fields(std::string_view record, char delimiter, std::vector<std::string_view>& out) {
    out.clear();
    for_each_raw_field(record, delimiter, [&](std::string_view f) { out.push_back(f); });
}

// Only a field that begins with a quote is decoded, into scratch; another comes back as a view of
// raw. A decoded value lasts until scratch changes, so two values needed at once need two strings.
// The field "a""b"x gives a"bx.
std::string_view csv_value(std::string_view raw, std::string& scratch) {
    if (raw.empty() || raw.front() != '"') return raw;
    scratch.clear();
    std::size_t i = 1;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '"') {
            if (i + 1 < raw.size() && raw[i + 1] == '"') {
                scratch += '"';
                i += 2;
                continue;
            }
            // The closing quote; whatever follows it is kept as written.
            scratch.append(raw.substr(i + 1));
            return scratch;
        }
        scratch += c;
        ++i;
    }
    return scratch;
}

// Quotes go around a value that holds a quote, a line break or the delimiter, or around any value
// when quote_all is set. Inner quotes are doubled: a"b becomes "a""b".
void append_csv_field(std::string& out, std::string_view value, char delimiter, bool quote_all) {
    const bool needs_quotes = quote_all || value.find_first_of("\"\r\n") != std::string_view::npos ||
                              value.find(delimiter) != std::string_view::npos;
    if (!needs_quotes) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

CsvTable::CsvTable(char delimiter) : delimiter_(delimiter) {}

// A line feed ends a record and does not start another by itself: "a\nb\n" gives two records,
// "a\n\nb" gives three with an empty one in the middle, and an empty text gives none.
std::expected<CsvTable, CsvError> CsvTable::parse(std::string text, char delimiter) {
    CsvTable table(delimiter);
    // Cut off first, so that offsets, error columns and the first field do not count the mark;
    // bytes puts it back.
    if (std::string_view(text).starts_with(UTF8_BOM)) {
        table.bom_ = true;
        text.erase(0, UTF8_BOM.size());
    }
    if (const auto fault = check_csv_text(text)) return std::unexpected(*fault);
    table.file_ = std::move(text);

    // Taken after the move, since the bytes of a short string can change address when it is moved.
    const char* p = table.file_.data();
    const std::size_t n = table.file_.size();
    std::vector<Record>& records = table.records_;
    std::size_t pos = 0;
    bool seen_end = false;
    while (pos < n) {
        const std::size_t start = pos;
        const void* lf = std::memchr(p + pos, '\n', n - pos);
        std::size_t stop = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n;
        std::uint32_t breaks = 0;
        // Nearly every record has no quote: its end is the next line feed.
        if (std::memchr(p + start, '"', stop - start) != nullptr) {
            // The line feed found above may lie inside quotes, so the record is scanned from its
            // start and stop becomes the first line feed outside them.
            std::size_t i = start;
            bool field_start = true;
            for (;;) {
                if (i == n) {
                    stop = n;
                    break;
                }
                const char c = p[i];
                // A quote opens a quoted part only at the start of a field; in a"b it is a plain
                // character.
                if (field_start && c == '"') {
                    const std::size_t open = i++;
                    for (;;) {
                        const void* q = std::memchr(p + i, '"', n - i);
                        if (q == nullptr) {
                            const auto [line, column] = text_position(table.file_, open);
                            return std::unexpected(CsvError{CsvError::Kind::UnclosedQuote, line, column});
                        }
                        const auto at = static_cast<std::size_t>(static_cast<const char*>(q) - p);
                        // Line feeds inside quotes end no record, but line needs them to number
                        // the records that follow.
                        breaks += static_cast<std::uint32_t>(std::count(p + i, p + at, '\n'));
                        i = at + 1;
                        if (i < n && p[i] == '"') {
                            ++i;
                            continue;
                        }
                        break;
                    }
                    field_start = false;
                    continue;
                }
                if (c == '\n') {
                    stop = i;
                    break;
                }
                field_start = c == delimiter;
                ++i;
            }
        }
        Record r;
        r.offset = static_cast<std::uint32_t>(start);
        r.breaks = breaks;
        if (stop < n) {
            // A carriage return counts as part of the line end only right before the line feed:
            // "ab\r\n" gives size 2 and CrLf. The test of stop > start keeps the look back within
            // this record.
            const bool crlf = stop > start && p[stop - 1] == '\r';
            r.end = crlf ? LineEnd::CrLf : LineEnd::Lf;
            r.size = static_cast<std::uint32_t>(stop - start - (crlf ? 1 : 0));
            pos = stop + 1;
            // The first record's line end becomes the style for new rows, while records already
            // there keep their own.
            if (!seen_end) {
                table.line_end_ = r.end;
                seen_end = true;
            }
        } else {
            r.size = static_cast<std::uint32_t>(n - start);
            pos = n;
        }
        records.push_back(r);
    }
    return table;
}

// Chunk 0 is the parsed file, and chunk k is written_[k - 1].
std::string_view CsvTable::text(const Record& r) const noexcept {
    const std::string& chunk = r.chunk == 0 ? file_ : written_[r.chunk - 1];
    return std::string_view(chunk).substr(r.offset, r.size);
}

std::uint32_t CsvTable::line(std::size_t i) const {
    if (lines_.size() != records_.size()) {
        lines_.resize(records_.size());
        lines_valid_ = std::min(lines_valid_, records_.size());
    }
    std::size_t k = lines_valid_;
    std::uint32_t next = 1;
    if (k > 0) {
        const Record& prev = records_[k - 1];
        next = lines_[k - 1] + prev.breaks + (prev.end != LineEnd::None ? 1 : 0);
    }
    for (; k <= i; ++k) {
        lines_[k] = next;
        next += records_[k].breaks + (records_[k].end != LineEnd::None ? 1 : 0);
    }
    lines_valid_ = std::max(lines_valid_, i + 1);
    return lines_[i];
}

std::string CsvTable::value(std::size_t i, std::size_t column) const {
    std::size_t k = 0;
    std::string out;
    for_each_raw_field(text(i), delimiter_, [&](std::string_view raw) {
        if (k++ == column) out = csv_value(raw);
    });
    return out;
}

CsvTable::Record CsvTable::make_record(std::string_view text, LineEnd end) {
    written_.emplace_back(text);
    Record r;
    r.chunk = static_cast<std::uint32_t>(written_.size());
    r.offset = 0;
    r.size = static_cast<std::uint32_t>(text.size());
    r.breaks = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n'));
    r.end = end;
    return r;
}

// Cells that are not named are copied raw, with the quotes they had. Setting column 3 of a,b to x
// gives a,b,,x when quote_all_ is off.
std::string CsvTable::with_fields(std::size_t i, std::initializer_list<Cell> cells) const {
    std::vector<std::string_view> fields;
    raw_fields(i, fields);
    // An empty record is one empty field; a value for its first column
    // replaces it, a later one pads.
    std::size_t count = fields.size();
    for (const Cell& c : cells) count = std::max(count, c.column + 1);
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) out += delimiter_;
        const Cell* set = nullptr;
        for (const Cell& c : cells) {
            // The last cell wins when a column is named twice.
            if (c.column == k) set = &c;
        }
        if (set != nullptr) {
            append_csv_field(out, set->value, delimiter_, quote_all_);
        } else if (k < fields.size()) {
            out += fields[k];
        } else if (quote_all_) {
            out += "\"\"";
        }
    }
    return out;
}

std::string CsvTable::record_text(const std::vector<std::string>& values) const {
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) out += delimiter_;
        append_csv_field(out, values[k], delimiter_, quote_all_);
    }
    return out;
}

// The record's own line number depends on those before it, so only later numbers go stale; insert
// and erase change what stands at i itself.
void CsvTable::set(std::size_t i, const Record& r) {
    records_[i] = r;
    mark_lines_from(i + 1);
}

void CsvTable::insert(std::size_t i, const Record& r) {
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(i), r);
    mark_lines_from(i);
}

// The record's chunk stays in written_, so an undo step that kept the record can put it back.
void CsvTable::erase(std::size_t i) {
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
    mark_lines_from(i);
}

std::size_t CsvTable::byte_size() const noexcept {
    std::size_t size = bom_ ? UTF8_BOM.size() : 0;
    for (const Record& r : records_) size += r.size + line_end_text(r.end).size();
    return size;
}

std::string CsvTable::bytes() const {
    std::string out;
    out.reserve(byte_size());
    if (bom_) out += UTF8_BOM;
    for (const Record& r : records_) {
        out += text(r);
        out += line_end_text(r.end);
    }
    return out;
}

}  // namespace cidrova
