/*
 * Pins the results of the string helpers, mostly with tables that pair a call with the text it
 * must return. The calls are static and share no state, so the tests can run in any order. Lengths
 * and counts are in 16-bit units although the texts are UTF-8, and several rows use é (one unit)
 * and a clef (two) to hold that. Other rows fix the edges: empty text, empty search text, absent
 * delimiters and very long input.
 */
#include "Tools/StringUtils.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

using Tools::StringUtils;
using S = StringUtils;

namespace {

struct Case {
    std::string got;
    std::string want;
};

// The calls have already run while the table was being built, so this only compares. EXPECT lets
// the later rows be checked after a failure, and the printed index counts from 0.
void check(const std::vector<Case>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// A delimiter that is absent gives an empty result, not the whole text. between() needs its
// closing mark after the opening one, so "x)y(z" gives nothing, and removeBookends takes off one
// mark at each end and leaves inner ones alone.
TEST(StringUtils, CuttingAroundAPart) {
    check({
        {S::afterLast("a/b/c", "/"), "c"},
        {S::beforeFirst("a/b/c", "/"), "a"},
        {S::afterFirst("a/b/c", "/"), "b/c"},
        {S::beforeLast("a/b/c", "/"), "a/b"},
        {S::afterFirst("abc", "x"), ""},
        {S::beforeLast("abc", "x"), ""},
        {S::between("[a](b)", "(", ")"), "b"},
        {S::between("x)y(z", "(", ")"), ""},
        {S::between("(z", "(", ")"), ""},
        {S::removeBookends("ab", "x", "abc"), "ab"},
        {S::removeBookends("<<a>>", "<<", ">>"), "a"},
        {S::removeBookends("xaxbx", "x", "x"), "axb"},
    });
}

// A piece ends after the last delimiter within the length, and the delimiter stays with it.
// Without a delimiter anywhere in the text, or with a length of 0, there are no pieces. A
// delimiter of several characters must occur whole in the text, yet a cut may fall after just one
// of them, as after the space in "a b ,c".
TEST(StringUtils, BlocksEndAtTheirLastDelimiter) {
    auto pieces = [](const std::string& t, uint32_t n, const std::string& d = ".") {
        return S::block(t, n, d)->join("|");
    };
    // In "abcdef.g" with length 4, "abcd" holds no delimiter and is shortened to "a...", so bcd is
    // lost; the next piece starts at e and ends at the point, and g is the rest.
    check({
        {pieces("a.b.c", 3), "a.|b.|c"},
        {pieces("abc", 3), ""},
        {pieces("abcdef.g", 4), "a...|ef.|g"},
        {pieces("ab.", 2), "ab|."},
        {pieces("a b ,c", 3, " ,"), "a |b ,|c"},
        {pieces("a b,c", 3, " ,"), ""},
        {pieces("a.b", 0), ""},
    });
}

// isEmpty and hasText are not opposites: a text of blanks is not empty but has no text. An empty
// prefix or suffix matches, and the underscore counts as non-alphanumeric.
TEST(StringUtils, Tests) {
    EXPECT_FALSE(S::endsWith("ab", "abc"));
    EXPECT_TRUE(S::endsWith("ab", ""));
    EXPECT_TRUE(S::beginsWith("ab", ""));
    EXPECT_FALSE(S::beginsWith("ab", "b"));
    EXPECT_TRUE(S::contains("abc", "bc"));
    EXPECT_FALSE(S::hasText(" \t\r\n\f"));
    EXPECT_TRUE(S::hasText(" x "));
    EXPECT_TRUE(S::isEmpty(""));
    EXPECT_FALSE(S::isEmpty(" "));
    EXPECT_TRUE(S::hasCapitals("aB"));
    EXPECT_FALSE(S::hasNumeric("abc"));
    EXPECT_TRUE(S::hasNonAlphaNumeric("a_b"));
}

// Accepted is an optional sign, digits with an optional fraction, and an optional exponent with
// its own digits. The whole number may be missing before a point, but digits must follow the
// point. Surrounding whitespace, even one final newline, is refused.
TEST(StringUtils, IsNumeric) {
    struct Case {
        std::string text;
        bool numeric;
    };
    const std::string digits(1000000, '7');
    const Case cases[] = {
        {".5", true},
        {"-3", true},
        {"2e10", true},
        {"+1.25E-3", true},
        {"007", true},
        {"5", true},
        {"1.5", true},
        {"-.5e+3", true},
        {"1.", false},
        {"", false},
        {" 1", false},
        {"1,5", false},
        {"e5", false},
        {"1e", false},
        {"5\n", false},
        {"--1", false},
        {".", false},
        {"1.5.5", false},
        {"1e5.5", false},
        {"+", false},
        // Long texts: each must be read in one pass, whatever its answer.
        {digits, true},
        {"-" + digits + "." + digits + "e" + digits, true},
        {"." + digits, true},
        {digits + "x", false},
        {digits + ".", false},
        {digits + "e", false},
        {digits + "." + digits + "e+", false},
        {"." + digits + ".", false},
    };
    // The message is cut to 40 characters because some rows are millions of characters long.
    for (const Case& c : cases) EXPECT_EQ(S::isNumeric(c.text), c.numeric) << c.text.substr(0, 40);
}

// The pad text is repeated whole until the length is reached, so the result may overshoot: "7"
// padded with "ab" to 4 goes from "ab7" to "abab7". An empty pad could never reach the length and
// returns the text unchanged.
TEST(StringUtils, TrimmingAndFilling) {
    check({
        {S::trim(" \t a b \n"), "a b"},
        {S::trimLeft("  a "), "a "},
        {S::trimRight("  a \f"), "  a"},
        {S::removeExtraWhitespace("  a \t\n b   c "), "a b c"},
        {S::padLeft("7", "0", 3), "007"},
        {S::padLeft("7", "ab", 4), "abab7"},
        {S::padRight("7", "-", 3), "7--"},
        {S::padLeft("long", "0", 2), "long"},
        {S::padLeft("7", "", 3), "7"},
        // Lengths count 16-bit units: é is one unit, the clef two.
        {S::padLeft("é", "0", 3), "00é"},
        {S::padLeft("\U0001D11E", "0", 3), "0\U0001D11E"},
    });
}

// The length includes the suffix: 8 leaves five characters and three dots. A text of exactly the
// given length is cut too, and a length shorter than the suffix returns the text whole.
// truncateTrim also drops the broken last word: 12 leaves "Hello won", which goes back to "Hello".
TEST(StringUtils, Truncation) {
    check({
        {S::truncate("Hello", 5), "He..."},
        {S::truncate("Hello world", 8), "Hello..."},
        {S::truncate("Hello", 2), "Hello"},
        {S::truncate("Hi", 5), "Hi"},
        {S::truncate("Hello", 3), "..."},
        {S::truncate("Hello", 4, ""), "Hell"},
        {S::truncate("héllo wörld", 6), "hél..."},
        {S::truncateTrim("Hello wonderful world", 12), "Hello..."},
        {S::truncateTrim("Hello wonderful", 9), "Hello..."},
        {S::truncateTrim("Hello, world", 9), "Hello,..."},
        {S::truncateTrim("Hi", 9), "Hi"},
    });
}

TEST(StringUtils, Case) {
    check({
        {S::capitalize("  it's here"), "It's here"},
        {S::capitalize("it's here", true), "It'S Here"},
        {S::capitalize("it's here", 1), "It's here"},
        {S::capitalize("'quoted'"), "'quoted'"},
        // é is no word character, so a boundary lies before the l.
        {S::capitalize("élan", true), "ÉLan"},
        {S::capitalizeFirst("élan vital"), "Élan vital"},
        {S::capitalizeFirst(""), ""},
        {S::properCase("HELLO THERE. i said"), "Hello there. I said"},
        {S::properCase("one. two"), "One. two"},
        {S::properCase("... i think i am"), "... I think I am"},
        {S::properCase("bikini i"), "Bikini I"},
        {S::swapCase("-aB"), "-AB"},
        {S::swapCase("Ab"), "ab"},
        {S::swapCase("9x"), "9x"},
        {S::splitCamelCase("myXMLValue2Go"), "My XMLValue2 Go"},
        {S::splitCamelCase("aBcD"), "A Bc D"},
        {S::splitCamelCase("\nxY"), "\nx Y"},
    });
}

// Searches go left to right without overlap, so "aaa" holds one "aa" and an a. An empty search
// text matches between characters. Characters given to removeNonAlphaNumeric replace the default
// of keeping spaces, and reverse keeps the two units of a clef in order.
TEST(StringUtils, RemovalAndReplacement) {
    check({
        {S::remove("1 000 000", " "), "1000000"},
        {S::remove("A.b.a", "a", false), ".b."},
        {S::remove("A.b.a", "a"), "A.b."},
        {S::removeNonAlphaNumeric("a-b c!"), "ab c"},
        {S::removeNonAlphaNumeric("a-b c!", "-"), "a-bc"},
        {S::removeVowels("Yes, AEIOU queue"), "Ys,  q"},
        {S::replace("a.b.c", ".", "::"), "a::b::c"},
        {S::replace("abc", "", "-"), "a-b-c"},
        {S::replace("aaa", "aa", "b"), "ba"},
        {S::stripTags("<b>bold</b> <> <br/>x"), "bold <> x"},
        {S::createSimpleReference("My Big\tName"), "my_big\tname"},
        {S::quote("a\\b\"c\r\n\td"), "\"a\\\\b\\\"c\\r\\n\td\""},
        {S::reverse("abc"), "cba"},
        {S::reverse("a\U0001D11Eb"), "b\U0001D11Ea"},
        {S::reverseWords("one two"), "twoone"},
        {S::reverseWords(" one  two"), "twoone"},
    });
}

// Caller text reaches a pattern escaped in full: it is matched as written,
// and a text that would be a broken pattern neither fails nor logs.
TEST(StringUtils, CallerTextIsNeverAPattern) {
    // The capture has to exist before the first call, or a message logged by a broken pattern
    // would be missed by the last check.
    platform::LogCapture cap;
    EXPECT_EQ(S::countOf("a|b|c", "|"), 2);
    EXPECT_EQ(S::countOf("a.b.c", "."), 2);
    EXPECT_EQ(S::countOf("x^y$z", "^"), 1);
    EXPECT_EQ(S::countOf("[[a", "["), 2);
    EXPECT_EQ(S::countOf("(a", "("), 1);
    EXPECT_EQ(S::countOf("a/b-c", "/b-"), 1);
    EXPECT_EQ(S::remove("a|b|c", "|"), "abc");
    EXPECT_EQ(S::remove("a[b", "["), "ab");
    EXPECT_EQ(S::remove("a\\d1", "\\d"), "a1");
    EXPECT_EQ(S::removeNonAlphaNumeric("a]b\\c-d^e", "]\\"), "a]b\\cde");
    // The three characters a, - and z are each kept. Read as a range, "a-z" would have lost the
    // hyphen.
    EXPECT_EQ(S::removeNonAlphaNumeric("a-z_", "a-z"), "a-z");
    EXPECT_TRUE(cap.lines().empty());
}

TEST(StringUtils, Counting) {
    EXPECT_EQ(S::countOf("Aaa", "a", false), 3);
    EXPECT_EQ(S::countOf("aaaa", "aa"), 2);
    // An empty search text matches before, between and after the units: three units give 4. é and
    // the clef also make three units, so the next line expects 4 as well.
    EXPECT_EQ(S::countOf("abc", ""), 4);
    EXPECT_EQ(S::countOf("é\U0001D11E", ""), 4);
    // The apostrophe splits a word: don, t and stop.
    EXPECT_EQ(S::wordCount("don't stop"), 3);
    EXPECT_EQ(S::wordCount(""), 0);
    EXPECT_EQ(S::capitalCount("ABcD É"), 3);
    // Runs of digits are counted, not digits: 12 and 3.
    EXPECT_EQ(S::numberCount("a12b3"), 2);
    EXPECT_EQ(S::nonAlphaNumericCount("a b_c!"), 3);
    EXPECT_EQ(S::nonAlphaNumericCount("\U0001D11E"), 2);
}

TEST(StringUtils, DistanceAndSimilarity) {
    EXPECT_EQ(S::editDistance("flaw", "lawn"), 2u);
    EXPECT_EQ(S::editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(S::editDistance("", "abc"), 3u);
    EXPECT_EQ(S::editDistance("abc", ""), 3u);
    EXPECT_EQ(S::editDistance("Abc", "abc"), 1u);
    EXPECT_EQ(S::editDistance("é", "e"), 1u);
    // Similarity is the share of the longer length left unedited: 2 edits in 4 characters give 50.
    // Two empty texts have length 0 and count as 100, a case that needs its own answer to avoid
    // dividing by zero.
    EXPECT_DOUBLE_EQ(S::similarity("flaw", "lawn"), 50);
    EXPECT_DOUBLE_EQ(S::similarity("", ""), 100);
    EXPECT_DOUBLE_EQ(S::similarity("abc", ""), 0);
    EXPECT_DOUBLE_EQ(S::similarity("same", "same"), 100);
}

}  // namespace
