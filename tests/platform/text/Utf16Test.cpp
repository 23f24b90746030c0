/*
 * Checks conversion between UTF-8 text and UTF-16 units in both directions, with valid and broken
 * input, and case mapping beyond ASCII.
 */
#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Utf16, RoundTripsAndUnitCounts) {
    for (const char* text : {"", "abc", "é", "€uro", "\U0001D11E clef"}) EXPECT_EQ(fromUtf16(toUtf16(text)), text);
    EXPECT_EQ(toUtf16("é").size(), 1u);
    EXPECT_EQ(toUtf16("\U0001D11E").size(), 2u);
}

TEST(Utf16, BrokenInputBecomesReplacementCharacters) {
    EXPECT_EQ(toUtf16("a\xFF"
                      "b"),
              (std::u16string{u'a', 0xFFFD, u'b'}));
    EXPECT_EQ(toUtf16("\xC3"), (std::u16string{0xFFFD}));
    EXPECT_EQ(toUtf16("\xC0\xAF"), (std::u16string{0xFFFD}));  // overlong
    // Keeps the first half of a surrogate pair. Alone it is no character, so it comes back as
    // U+FFFD, which is EF BF BD in UTF-8.
    std::u16string half = toUtf16("\U0001D11E").substr(0, 1);
    EXPECT_EQ(fromUtf16(half), "\xEF\xBF\xBD");
}

TEST(Utf16, CaseMapping) {
    EXPECT_EQ(toUpperCase("abc é ß 1"), "ABC É ß 1");
    EXPECT_EQ(toLowerCase("ÀBC"), "àbc");
    EXPECT_EQ(upperUnit(u'z'), u'Z');
    EXPECT_EQ(lowerUnit(u'_'), u'_');
}

}  // namespace
