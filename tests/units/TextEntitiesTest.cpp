/*
 * Checks the entity table and the conversion built on it. One test walks the table for its range,
 * its size and the names kept out of it. The parameterised suite runs strings through convert and
 * compares the whole result, so text that must stay is checked as strictly as text that must
 * change.
 */
#include "units/TextEntities.h"

#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using units::TextEntities;

namespace {

TEST(TextEntities, TheTableIsTheLatin1BlockLessTheTwelveLeftToTheField) {
    const std::set<std::string> leftAlone = {"ordf",   "laquo", "not",  "shy",   "macr",  "para",
                                             "middot", "cedil", "ordm", "raquo", "times", "divide"};
    // Sets count distinct values, so a repeated row cannot make up for a missing code point or
    // name.
    std::set<char32_t> points;
    std::set<std::string> names;
    for (const auto& e : TextEntities::table()) {
        EXPECT_GE(e.codePoint, 0xA0u) << e.name;
        EXPECT_LE(e.codePoint, 0xFFu) << e.name;
        EXPECT_FALSE(leftAlone.count(e.name)) << e.name;
        points.insert(e.codePoint);
        names.insert(e.name);
    }
    EXPECT_EQ(points.size(), 84u);
    EXPECT_EQ(names.size(), 84u);
    // 96 characters in the block, twelve left out.
    EXPECT_EQ(points.size() + leftAlone.size(), 96u);
}

struct Case {
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* label;
    std::string in;
    std::string out;
};
// gtest finds this overload through the argument's namespace and shows the label when a case
// fails.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class Convert : public ::testing::TestWithParam<Case> {};

TEST_P(Convert, ReplacesTheTableNamesOnly) { EXPECT_EQ(TextEntities::convert(GetParam().in), GetParam().out); }

// A name must match in case and end in a semicolon. In ampersand_run the first two ampersands
// stay, the third opens the entity and the last has no name after it, so it stays too.
INSTANTIATE_TEST_SUITE_P(Entities, Convert,
                         ::testing::Values(Case{"twice", "caf&eacute; &eacute;t&eacute;", "caf\u00e9 \u00e9t\u00e9"},
                                           Case{"ends_of_block", "&nbsp;&yuml;", "\u00a0\u00ff"},
                                           Case{"case_matters", "&Eacute;&EACUTE;&eAcute;", "\u00c9&EACUTE;&eAcute;"},
                                           Case{"left_to_the_field", "&amp; &lt; &laquo; &times; &#233; &#xE9;",
                                                "&amp; &lt; &laquo; &times; &#233; &#xE9;"},
                                           Case{"no_semicolon", "&eacute &copy", "&eacute &copy"},
                                           Case{"escaped_ampersand_stays", "&amp;eacute;", "&amp;eacute;"},
                                           Case{"ampersand_run", "&&&copy;&", "&&\u00a9&"},
                                           Case{"mixed_with_utf8", "\u00e9&THORN;\U0001F600&thorn;",
                                                "\u00e9\u00de\U0001F600\u00fe"},
                                           Case{"cut_at_end", "a&eacu", "a&eacu"},
                                           Case{"longest_names", "&frac34;&Ccedil;&curren;", "\u00be\u00c7\u00a4"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
