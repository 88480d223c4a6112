// The JSON writer of cidrova-cli: the commas, line breaks and indentation of
// both layouts, empty containers, and the escaping of strings.
#include <gtest/gtest.h>

#include <functional>

#include "json.hpp"

namespace cidrova::cli {
namespace {

using Layout = JsonWriter::Layout;

std::string written(const std::function<void(JsonWriter&)>& write) {
    std::string out;
    JsonWriter json(out);
    write(json);
    return out;
}

TEST(JsonWriter, Layouts) {
    const struct {
        std::function<void(JsonWriter&)> write;
        const char* want;
        const char* why;
    } cases[] = {
        {[](JsonWriter& j) { j.begin_array(); j.end(); }, "[]\n", "an empty list on one line"},
        {[](JsonWriter& j) { j.begin_object(); j.end(); }, "{}\n", "an empty object"},
        {[](JsonWriter& j) {
             j.begin_object();
             j.field("a", "x");
             j.number_field("b", 4);
             j.field_or_null("c", std::nullopt);
             j.end();
         },
         "{\n  \"a\": \"x\",\n  \"b\": 4,\n  \"c\": null\n}\n", "one member a line, two spaces in"},
        {[](JsonWriter& j) {
             j.begin_array();
             for (int i = 0; i < 2; ++i) {
                 j.begin_object(Layout::Inline);
                 j.number_field("n", static_cast<unsigned>(i));
                 j.field_or_null("s", std::string("v"));
                 j.end();
             }
             j.end();
         },
         "[\n  {\"n\": 0, \"s\": \"v\"},\n  {\"n\": 1, \"s\": \"v\"}\n]\n", "one-line objects in a list"},
        {[](JsonWriter& j) {
             j.begin_object();
             j.key("empty");
             j.begin_array();
             j.end();
             j.key("full");
             j.begin_array();
             j.begin_object(Layout::Inline);
             j.end();
             j.end();
             j.end();
         },
         "{\n  \"empty\": [],\n  \"full\": [\n    {}\n  ]\n}\n", "nesting indents by level"},
        {[](JsonWriter& j) { j.number(~static_cast<u128>(0)); },
         "340282366920938463463374607431768211455", "128-bit numbers in full; no line break after a bare value"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.write), c.want) << c.why;
}

TEST(JsonWriter, StringsAreEscaped) {
    const struct {
        std::string_view in;
        const char* want;
    } cases[] = {
        {"plain", "\"plain\""},
        {"\"quoted\" \\ back", "\"\\\"quoted\\\" \\\\ back\""},
        {"tab\there\nline\r\b\f", "\"tab\\there\\nline\\r\\b\\f\""},
        {std::string_view("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"\x7f", "\"\x7f\""},
        {"Büro 東京 \xE2\x80\xAE", "\"Büro 東京 \xE2\x80\xAE\""},
    };
    for (const auto& c : cases) EXPECT_EQ(written([&](JsonWriter& j) { j.string(c.in); }), c.want) << c.in;
}

}  // namespace
}  // namespace cidrova::cli
