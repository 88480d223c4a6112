// The CSV reader of plans on any bytes: a file it reads comes back byte for
// byte, each record is its fields joined by the delimiter, a value written
// as a field reads back as itself, lines count the line feeds before a
// record; a refusal is for the reason the bytes give (a NUL, then bytes
// that are not UTF-8, then a quote that never closes), at a place inside
// the text. A plan read from the bytes gives them back too.
#include <algorithm>
#include <string>
#include <vector>

#include "cidrova/text.hpp"
#include "fuzz_support.hpp"
#include "plan/csv.hpp"
#include "plan/plan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cidrova;
    if (size == 0) return 0;
    constexpr char DELIMITERS[] = {',', ';', '\t', '|'};
    const char delimiter = DELIMITERS[data[0] % 4];
    const std::string text(fuzz::as_text(data + 1, size - 1));

    const auto table = CsvTable::parse(text, delimiter);
    const std::string_view body = std::string_view(text).starts_with(UTF8_BOM)
                                      ? std::string_view(text).substr(UTF8_BOM.size())
                                      : std::string_view(text);
    if (!table) {
        const CsvError& e = table.error();
        const bool nul = body.find('\0') != std::string_view::npos;
        FUZZ_CHECK((e.kind == CsvError::Kind::Binary) == nul);
        if (!nul) FUZZ_CHECK((e.kind == CsvError::Kind::NotUtf8) == !is_valid_utf8(body));
        if (e.kind == CsvError::Kind::UnclosedQuote) {
            FUZZ_CHECK(std::count(body.begin(), body.end(), '"') > 0);
        }
        FUZZ_CHECK(e.line >= 1 && e.line <= 1 + std::count(body.begin(), body.end(), '\n'));
        FUZZ_CHECK(e.column >= 1);
        return 0;
    }
    FUZZ_CHECK(table->bytes() == text);
    FUZZ_CHECK(table->byte_size() == text.size());

    std::vector<std::string_view> fields;
    std::uint32_t line = 1;
    for (std::size_t i = 0; i < table->size(); ++i) {
        FUZZ_CHECK(table->line(i) == line);
        const std::string_view record = table->text(i);
        line += static_cast<std::uint32_t>(std::count(record.begin(), record.end(), '\n'));
        if (table->record(i).end != LineEnd::None) ++line;
        // Only the last record may end without a line break.
        FUZZ_CHECK(table->record(i).end != LineEnd::None || i + 1 == table->size());

        table->raw_fields(i, fields);
        FUZZ_CHECK(!fields.empty());
        std::string joined;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (k > 0) joined += delimiter;
            joined += fields[k];
            // A value written as a field, and the record with it set, read back.
            const std::string value = csv_value(fields[k]);
            std::string written;
            append_csv_field(written, value, delimiter, (data[0] & 4) != 0);
            FUZZ_CHECK(csv_value(written) == value);
        }
        FUZZ_CHECK(joined == record);
        if (!fields.empty()) {
            const std::size_t column = data[0] % (fields.size() + 2);
            const std::string value = "v" + std::string(1, delimiter) + "\"q\"\n";
            const std::string changed = table->with_field(i, column, value);
            std::vector<std::string_view> after;
            split_raw_fields(changed, delimiter, after);
            FUZZ_CHECK(after.size() == std::max(fields.size(), column + 1));
            FUZZ_CHECK(csv_value(after[column]) == value);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (k != column) FUZZ_CHECK(after[k] == fields[k]);
            }
        }
    }

    // A plan of the same bytes is the same file.
    if (const auto plan = Plan::load(text)) FUZZ_CHECK(plan->save() == text);
    return 0;
}
