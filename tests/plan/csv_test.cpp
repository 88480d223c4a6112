// The lossless CSV table: every file comes back byte for byte, records and
// values follow RFC 4180 as spreadsheets write it, faults are found where
// they are, and rewritten records keep the bytes of the fields not set.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plan/csv.hpp"

namespace cidrova {
namespace {

std::vector<std::vector<std::string>> values_of(const CsvTable& t) {
    std::vector<std::vector<std::string>> out;
    std::vector<std::string_view> raw;
    for (std::size_t i = 0; i < t.size(); ++i) {
        t.raw_fields(i, raw);
        std::vector<std::string> row;
        for (const std::string_view f : raw) row.push_back(csv_value(f));
        out.push_back(row);
    }
    return out;
}

// Long records are split by the library's search (a cell of megabytes at
// memory speed): the same fields as the plain loop gives at any length,
// whatever the quotes, around the length where the search takes over and
// far past it.
TEST(CsvFields, LongRecordsSplitAsTheFieldLoopSplitsThem) {
    const auto reference = [](std::string_view record, char delimiter) {
        std::vector<std::string_view> out;
        auto add = [&](std::string_view f) { out.push_back(f); };
        detail::for_each_raw_field<false>(record, delimiter, add);
        return out;
    };
    std::mt19937 rng(5);
    const auto filler = [&](std::size_t n, std::string_view alphabet) {
        std::string out(n, 'x');
        for (char& c : out) c = alphabet[rng() % alphabet.size()];
        return out;
    };
    // Records joined with append (g++ 12 warns of a literal + string).
    const auto join = [](std::initializer_list<std::string_view> parts) {
        std::string out;
        for (const std::string_view part : parts) out.append(part);
        return out;
    };
    const std::string q(5000, 'q');
    std::vector<std::string> records = {
        std::string(5000, 'x'),                                            // one field
        std::string(5000, ','),                                            // 5,001 empty fields
        join({"\"", q}),                                                   // a quote that never closes
        join({"\"", q, "\"tail,after"}),                                   // text after the closing quote
        join({std::string(4000, 'a'), ",\"b\"\"c", std::string(3000, 'd'), "\",e"}),  // doubled quotes inside
        join({"a,\"", std::string(10000, ','), "\",b"}),                    // delimiters inside quotes
        join({"\"\"", q, ",\""}),                                           // an empty quoted field, then more
    };
    for (const std::size_t n : {4095u, 4096u, 4097u, 4098u, 6000u, 100000u, 1000000u}) {
        for (int k = 0; k < 20; ++k) records.push_back(filler(n, k % 2 ? "ab,\"" : "abcdefgh,;\"\""));
    }
    for (const char delimiter : {',', ';'}) {
        for (const std::string& r : records) {
            std::vector<std::string_view> fields;
            split_raw_fields(r, delimiter, fields);
            const auto want = reference(r, delimiter);
            ASSERT_EQ(fields.size(), want.size()) << r.size() << " bytes, delimiter " << delimiter;
            for (std::size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(fields[i].data(), want[i].data()) << "field " << i << " of " << r.size() << " bytes";
                ASSERT_EQ(fields[i].size(), want[i].size()) << "field " << i << " of " << r.size() << " bytes";
            }
        }
    }
}

TEST(CsvTable, ReadsRecordsAndGivesBackTheSameBytes) {
    using Rows = std::vector<std::vector<std::string>>;
    const struct {
        const char* name;
        std::string bytes;
        char delimiter;
        Rows want;
        std::vector<std::uint32_t> lines;  // where each record starts
    } cases[] = {
        {"plain", "a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"no final line end", "a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CRLF", "a;b\r\n1;2\r\n", ';', {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"a byte-order mark is no part of the first cell", "\xEF\xBB\xBF" "a\tb\n", '\t', {{"a", "b"}}, {1}},
        {"quoted delimiter and doubled quotes", "\"x,y\",\"say \"\"hi\"\"\"\n", ',', {{"x,y", "say \"hi\""}}, {1}},
        {"a quoted line break belongs to the field", "n,notes\n1,\"one\r\ntwo\"\r\n2,x\r\n", ',',
         {{"n", "notes"}, {"1", "one\r\ntwo"}, {"2", "x"}}, {1, 2, 4}},
        {"a quote inside an unquoted field is a character", "5\" rack,b\n", ',', {{"5\" rack", "b"}}, {1}},
        {"text after a closing quote stays in the field", "\"ab\"cd,e\n", ',', {{"abcd", "e"}}, {1}},
        {"blank lines are records", "a\n\n\nb\n", ',', {{"a"}, {""}, {""}, {"b"}}, {1, 2, 3, 4}},
        {"ragged rows", "a,b,c\n1\n1,2,3,4\n", ',', {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}}, {1, 2, 3}},
        {"a lone CR is a character", "a\rb,c\n", ',', {{"a\rb", "c"}}, {1}},
        {"empty file", "", ',', {}, {}},
        {"only a byte-order mark", "\xEF\xBB\xBF", ',', {}, {}},
        {"a quote opening mid-field does not quote", "a,b\"c\nd\"\n", ',', {{"a", "b\"c"}, {"d\""}}, {1, 2}},
    };
    for (const auto& c : cases) {
        const auto t = CsvTable::parse(c.bytes, c.delimiter);
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(values_of(*t), c.want) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(t->line(i), c.lines[i]) << c.name << " " << i;
        EXPECT_EQ(t->bytes(), c.bytes) << c.name;
        EXPECT_EQ(t->byte_size(), c.bytes.size()) << c.name;
    }
}

TEST(CsvTable, RefusesWhatIsNoTextAtItsPlace) {
    const struct {
        const char* name;
        std::string bytes;
        CsvError want;
    } cases[] = {
        {"NUL byte", std::string("a,b\nc,d\0e\n", 10), {CsvError::Kind::Binary, 2, 4}},
        {"UTF-16 text has NUL bytes", std::string("\xFF\xFEp\0r\0", 6), {CsvError::Kind::Binary, 1, 4}},
        {"Latin-1 byte, columns counted in characters", "a\nü,\xE9t\xE9\n", {CsvError::Kind::NotUtf8, 2, 3}},
        {"unclosed quote: where it opens", "a,b\n1,\"x\n2,y\n3,z\n", {CsvError::Kind::UnclosedQuote, 2, 3}},
        {"a doubled quote does not close", "\"a\"\"\n", {CsvError::Kind::UnclosedQuote, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto t = CsvTable::parse(c.bytes, ',');
        ASSERT_FALSE(t) << c.name;
        EXPECT_EQ(t.error(), c.want) << c.name << ": " << t.error().line << ":" << t.error().column;
    }
}

TEST(CsvTable, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        std::string_view value;
        char delimiter;
        bool quote_all;
        std::string_view want;
    } cases[] = {
        {"plain", ',', false, "plain"},
        {"a,b", ',', false, "\"a,b\""},
        {"a,b", ';', false, "a,b"},
        {"a;b", ';', false, "\"a;b\""},
        {"say \"hi\"", ',', false, "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', false, "\"two\nlines\""},
        {"cr\r", ',', false, "\"cr\r\""},
        {"", ',', true, "\"\""},
        {"x", '\t', true, "\"x\""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_csv_field(out, c.value, c.delimiter, c.quote_all);
        EXPECT_EQ(out, c.want) << c.value;
        std::string scratch;
        EXPECT_EQ(csv_value(out, scratch), c.value) << "reads back: " << out;
    }
}

TEST(CsvTable, SettingFieldsKeepsTheOtherFieldsBytes) {
    const std::string file = "a;\"b\";c\r\n \"x\" ;\"y;z\";w\r\n";
    auto t = CsvTable::parse(file, ';');
    ASSERT_TRUE(t);
    // The second record's odd first field and its quoted second field stay
    // as they were written.
    EXPECT_EQ(t->with_field(1, 2, "new"), " \"x\" ;\"y;z\";new");
    EXPECT_EQ(t->with_field(1, 1, "p;q"), " \"x\" ;\"p;q\";w");
    // Past the last field: empty fields before it.
    EXPECT_EQ(t->with_field(0, 5, "f"), "a;\"b\";c;;;f");
    EXPECT_EQ(t->with_fields(0, {{0, "1"}, {2, "3"}}), "1;\"b\";3");

    // Records set, inserted and erased: the file is the records' bytes, in
    // order, each with its own line end.
    t->set(1, t->make_record(t->with_field(1, 2, "new"), t->record(1).end));
    t->insert(2, t->make_record("d;e;f", LineEnd::Lf));
    EXPECT_EQ(t->bytes(), "a;\"b\";c\r\n \"x\" ;\"y;z\";new\r\nd;e;f\n");
    EXPECT_EQ(t->line(2), 3u);
    const CsvTable::Record first = t->record(0);
    t->erase(0);
    EXPECT_EQ(t->line(1), 2u);
    t->insert(0, first);
    EXPECT_EQ(t->bytes(), "a;\"b\";c\r\n \"x\" ;\"y;z\";new\r\nd;e;f\n");
}

TEST(CsvTable, NewRecordsFollowTheFilesLineEndAndQuoting) {
    auto crlf = CsvTable::parse("a\r\nb\n", ',');
    ASSERT_TRUE(crlf);
    EXPECT_EQ(crlf->line_end(), LineEnd::CrLf);  // the first record's
    auto none = CsvTable::parse("a", ',');
    ASSERT_TRUE(none);
    EXPECT_EQ(none->line_end(), LineEnd::Lf);

    CsvTable quoted(',');
    quoted.set_quote_all(true);
    EXPECT_EQ(quoted.record_text({"10.0.0.0/8", "", "x"}), "\"10.0.0.0/8\",\"\",\"x\"");
}

}  // namespace
}  // namespace cidrova
