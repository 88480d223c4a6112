// A plan in a link: which links are short enough to pass on (the fragment,
// after "#", up to MAX_FRAGMENT_BYTES), the sentences of the Plan page about
// them in the page's language, and what a refusal leaves of an earlier
// message.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/plan_link.hpp"

namespace cidrova::testing {
namespace {

const std::string PAGE = "https://tools.example.net/cidrova/index.html";

// The page's address with a fragment of `n` characters.
std::string link_of(std::size_t n) { return PAGE + "#" + std::string(n, 'A'); }

TEST(PlanLink, ShortEnoughLinksAreCopiedLongerOnesRefusedWithTheirSize) {
    constexpr std::size_t MAX = plan_link::MAX_FRAGMENT_BYTES;
    static_assert(MAX == 8192);
    struct Case {
        std::string link;
        bool copied;
        const char* error;  // nullptr: none
        const char* why;
    };
    const Case cases[] = {
        {link_of(1), true, nullptr, "a tiny plan"},
        {link_of(MAX), true, nullptr, "exactly the limit: the address before '#' does not count"},
        {PAGE + "?lang=de#" + std::string(MAX, 'A'), true, nullptr, "a query before the fragment does not count"},
        {link_of(MAX + 1), false,
         "This plan is too big for a link: it would take 9 KiB, and a link holds at most 8 KiB. Save it and send the "
         "file instead.",
         "one byte over: 9 KiB, never a size that reads as fitting"},
        {link_of(5 * MAX), false,
         "This plan is too big for a link: it would take 40 KiB, and a link holds at most 8 KiB. Save it and send the "
         "file instead.",
         "five times the limit"},
        {PAGE, false, nullptr, "no fragment: no link, and nothing to say"},
    };
    for (const Case& c : cases) {
        PlanPage page;
        page.error = "an earlier refusal";
        page.notice = "an earlier notice";
        const auto got = plan_link::link_made(page, c.link, strings_for(Lang::En));
        EXPECT_EQ(got.has_value(), c.copied) << c.why;
        if (c.copied) {
            EXPECT_EQ(*got, c.link) << c.why;
            EXPECT_FALSE(page.error) << c.why;
            EXPECT_EQ(page.notice, std::string(strings_for(Lang::En).plan_link_copied)) << c.why;
        } else if (c.error) {
            EXPECT_EQ(page.error, std::string(c.error)) << c.why;
            EXPECT_FALSE(page.notice) << "a refusal replaces the notice: " << c.why;
        } else {
            EXPECT_EQ(page.error, std::string("an earlier refusal")) << c.why;
        }
    }
}

TEST(PlanLink, SentencesInThePagesLanguage) {
    PlanPage page;
    EXPECT_FALSE(plan_link::link_made(page, link_of(20000), strings_for(Lang::De)));
    EXPECT_EQ(page.error, std::string("Dieser Plan ist zu groß für einen Link: Er bräuchte 20 KiB, ein Link fasst "
                                      "höchstens 8 KiB. Den Plan speichern und stattdessen die Datei senden."));
    plan_link::link_unreadable(page, "hq.csv", strings_for(Lang::En));
    EXPECT_EQ(page.error, std::string("Cannot open hq.csv: the link is cut short or damaged"));
    plan_link::link_unreadable(page, "hq.csv", strings_for(Lang::Fr));
    EXPECT_EQ(page.error, std::string("Impossible d’ouvrir hq.csv : le lien est tronqué ou endommagé"));
}

}  // namespace
}  // namespace cidrova::testing
