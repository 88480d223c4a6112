// The texts of address plans: every finding and refusal worded in every
// language with its values in place, shares as percentages that never read
// as empty or full when they are not, and CSV cells a spreadsheet would run
// as formulas neutralised.
#include <gtest/gtest.h>

#include <string>

#include "all_langs.hpp"
#include "text/plan_text.hpp"

namespace cidrova {
namespace {

TEST(PlanTexts, EveryFindingIsASentenceWithItsValues) {
    for (const Lang lang : all_langs()) {
        const Strings& s = strings_for(lang);
        for (std::size_t c = 0; c < FINDING_CODE_COUNT; ++c) {
            Finding f;
            f.code = static_cast<FindingCode>(c);
            f.subject = "SUBJECT";
            f.other = "OTHER";
            f.other_line = 77;
            f.other_column = 5;
            f.ratio = 0.953;
            f.status = BlockStatus::Deprecated;
            const std::string m = plan_finding_message(s, f);
            EXPECT_FALSE(m.empty()) << lang_code(lang) << " " << finding_code_name(f.code);
            EXPECT_EQ(m.find('{'), std::string::npos) << lang_code(lang) << ": " << m;
            if (f.code != FindingCode::MissingNetwork) {
                EXPECT_NE(m.find("SUBJECT"), std::string::npos) << lang_code(lang) << ": " << m;
            }
        }
        for (const auto kind : {PlanEditError::Kind::OutsideParent, PlanEditError::Kind::Exists,
                                PlanEditError::Kind::InsideChild, PlanEditError::Kind::NoFreeBlock,
                                PlanEditError::Kind::PrefixOutOfRange}) {
            const std::string m =
                plan_edit_error_message(s, {kind, 12}, {"10.9.0.0/24", "10.0.0.0/16", 26, 16, 32});
            EXPECT_EQ(m.find('{'), std::string::npos) << lang_code(lang) << ": " << m;
        }
    }
    Finding f;
    f.code = FindingCode::BadNetwork;
    f.subject = "10.0.0.256/24\u202E";
    f.error = NotationError::of(SubnetParseError::of(Ipv4ParseError::OctetOutOfRange));
    EXPECT_EQ(plan_finding_message(strings_for(Lang::En), f),
              "'10.0.0.256/24<U+202E>' is not a network: IPv4: octet value out of range (0-255)")
        << "a cell is shown as error messages show lines";
}

TEST(PlanTexts, Percentages) {
    const struct {
        double ratio;
        const char* want;
    } cases[] = {
        {0, "0%"}, {1e-12, "<0.1%"}, {0.00049, "<0.1%"}, {0.0041, "0.4%"}, {0.5, "50.0%"},
        {0.9994, "99.9%"}, {0.99951, ">99.9%"}, {1, "100%"}, {1.5, "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_text(c.ratio), c.want) << c.ratio;
}

TEST(PlanTexts, CellsASpreadsheetWouldRun) {
    const struct {
        const char* cell;
        const char* want;
    } cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"}, {"+49 30", "'+49 30"}, {"-lab", "'-lab"}, {"@home", "'@home"},
        {"\tx", "'\tx"},           {"\rx", "'\rx"},       {"a=b", "a=b"},   {"", ""},
        {"10.0.0.0/8", "10.0.0.0/8"},
    };
    for (const auto& c : cases) EXPECT_EQ(spreadsheet_safe(c.cell), c.want) << c.cell;
}

}  // namespace
}  // namespace cidrova
