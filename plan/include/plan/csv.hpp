// A CSV file kept byte for byte: each record is a span of the file's own
// bytes (or of a record written since), with its line end, so a file read
// and written back unchanged is the same file, and an edited record is the
// only one whose bytes change. Records follow RFC 4180 (quoted fields may
// hold the delimiter, doubled quotes and line breaks), read leniently where
// spreadsheets and hand-edited files stray from it: a quote inside an
// unquoted field is a character, text after a closing quote belongs to the
// field, and rows may have any number of fields.
//
// No I/O: a table is made from the bytes of a file and gives back bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cidrova {

// How a record ends. A lone CR is a character of its record (no spreadsheet
// of this century ends lines with one).
enum class LineEnd : std::uint8_t { None, Lf, CrLf };

std::string_view line_end_text(LineEnd end) noexcept;

// Why the bytes of a file are no CSV text, and where: the line (from 1) and
// the character in it (from 1) at which it shows.
struct CsvError {
    enum class Kind : std::uint8_t {
        Binary,         // a NUL byte: a binary file, or UTF-16 text
        NotUtf8,        // a byte that is not UTF-8 (a spreadsheet's legacy code page)
        UnclosedQuote,  // a quoted field that runs to the end of the file
    };
    Kind kind = Kind::Binary;
    std::uint32_t line = 1;
    std::uint32_t column = 1;

    friend bool operator==(const CsvError&, const CsvError&) = default;
};

// The UTF-8 byte-order mark some spreadsheets write first.
inline constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Whether a file's bytes (after any byte-order mark) are text a table can
// hold: no NUL byte and nothing that is not UTF-8. The first fault found.
std::optional<CsvError> check_csv_text(std::string_view text) noexcept;

// The line (from 1) and character column (from 1) of a byte offset of a
// text.
std::pair<std::uint32_t, std::uint32_t> text_position(std::string_view text, std::size_t offset) noexcept;

// Records longer than this are searched with the library's memchr: a cell
// of 100 MB is split at memory speed, as the window does for each row it
// shows. The short records a plan is made of keep the plain loop, which
// beats a library call per field.
inline constexpr std::size_t LONG_CSV_RECORD = 4096;

namespace detail {

template <bool Long, class Fn>
void for_each_raw_field(std::string_view record, char delimiter, Fn& fn) {
    // The first `c` at or after `from`, or the record's end.
    const auto find = [&](char c, std::size_t from) {
        if constexpr (Long) {
            const std::size_t at = record.find(c, from);
            return at == std::string_view::npos ? record.size() : at;
        } else {
            while (from < record.size() && record[from] != c) ++from;
            return from;
        }
    };
    std::size_t start = 0;
    for (;;) {
        std::size_t i = start;
        if (i < record.size() && record[i] == '"') {
            // Quoted: up to the quote that is not doubled, then on to the
            // delimiter (text after a closing quote stays in the field).
            ++i;
            while ((i = find('"', i)) < record.size()) {
                if (i + 1 < record.size() && record[i + 1] == '"') {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
        }
        i = find(delimiter, i);
        fn(record.substr(start, i - start));
        if (i == record.size()) return;
        start = i + 1;
    }
}

}  // namespace detail

// Calls fn(std::string_view raw_field) for each field of a record, raw:
// with its quotes and doubled quotes as written. A record always has at
// least one field (an empty record has one empty field).
template <class Fn>
void for_each_raw_field(std::string_view record, char delimiter, Fn&& fn) {
    if (record.size() > LONG_CSV_RECORD) {
        detail::for_each_raw_field<true>(record, delimiter, fn);
    } else {
        detail::for_each_raw_field<false>(record, delimiter, fn);
    }
}

// The raw fields of a record, into `out` (cleared first).
void split_raw_fields(std::string_view record, char delimiter, std::vector<std::string_view>& out);

// A field's value: its raw text without the enclosing quotes, doubled quotes
// single. An unquoted field is its raw text, returned as it is; a quoted one
// is written into `scratch` and the view points there.
std::string_view csv_value(std::string_view raw, std::string& scratch);
inline std::string csv_value(std::string_view raw) {
    std::string scratch;
    return std::string(csv_value(raw, scratch));
}

// Appends a value as a field: quoted (with its quotes doubled) when it holds
// the delimiter, a quote, a CR or a LF, or when `quote_all` is set.
void append_csv_field(std::string& out, std::string_view value, char delimiter, bool quote_all);

class CsvTable {
public:
    // Where a record's bytes are: chunk 0 is the file, chunk k the k-th text
    // written since. Records are values: the undo history keeps them and
    // puts them back, so an undone edit gives back the very bytes.
    struct Record {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t breaks = 0;  // line feeds inside the record (quoted line breaks)
        LineEnd end = LineEnd::None;
        friend bool operator==(const Record&, const Record&) = default;
    };

    // An empty file with the given delimiter: no record, no byte-order mark.
    explicit CsvTable(char delimiter = ',');

    // The records of a file's bytes, split with `delimiter` (see
    // detect_csv_layout). A byte-order mark at the start is kept apart.
    // Fails on text check_csv_text refuses and on a quoted field that never
    // closes; larger than 4 GiB is refused by the caller before.
    static std::expected<CsvTable, CsvError> parse(std::string text, char delimiter);

    char delimiter() const noexcept { return delimiter_; }
    bool has_bom() const noexcept { return bom_; }
    // Whether the file quotes every field (its first records do), so that
    // written fields follow suit.
    bool quote_all() const noexcept { return quote_all_; }
    void set_quote_all(bool on) noexcept { quote_all_ = on; }
    // The line end new records get: the file's own (that of its first record
    // that has one), LF in a file that has none.
    LineEnd line_end() const noexcept { return line_end_; }

    std::size_t size() const noexcept { return records_.size(); }
    const Record& record(std::size_t i) const noexcept { return records_[i]; }
    // A record's bytes without its line end.
    std::string_view text(std::size_t i) const noexcept { return text(records_[i]); }
    std::string_view text(const Record& r) const noexcept;
    // The line (from 1) on which a record starts.
    std::uint32_t line(std::size_t i) const;

    // The raw fields of a record and the value of one (empty past its end).
    void raw_fields(std::size_t i, std::vector<std::string_view>& out) const {
        split_raw_fields(text(i), delimiter_, out);
    }
    std::string value(std::size_t i, std::size_t column) const;

    // A record holding `text` (stored with the table), to insert or set.
    Record make_record(std::string_view text, LineEnd end);
    // The text of a record with some fields set: the other fields' bytes as
    // they are, missing fields before a set one added empty.
    struct Cell {
        std::size_t column;
        std::string_view value;
    };
    std::string with_fields(std::size_t i, std::initializer_list<Cell> cells) const;
    std::string with_field(std::size_t i, std::size_t column, std::string_view value) const {
        return with_fields(i, {Cell{column, value}});
    }
    // The text of a new record of these values.
    std::string record_text(const std::vector<std::string>& values) const;

    void set(std::size_t i, const Record& r);
    void insert(std::size_t i, const Record& r);
    void erase(std::size_t i);

    // The whole file: the byte-order mark, then every record and its line end.
    std::string bytes() const;
    std::size_t byte_size() const noexcept;

private:
    void mark_lines_from(std::size_t i) const noexcept {
        if (i < lines_valid_) lines_valid_ = i;
    }

    std::string file_;                 // chunk 0, without the byte-order mark
    std::deque<std::string> written_;  // chunks 1, 2, …
    std::vector<Record> records_;
    mutable std::vector<std::uint32_t> lines_;
    mutable std::size_t lines_valid_ = 0;  // lines_[0, lines_valid_) are right
    char delimiter_ = ',';
    bool bom_ = false;
    bool quote_all_ = false;
    LineEnd line_end_ = LineEnd::Lf;
};

}  // namespace cidrova
