/*
 * Pins the character sets and random letters that Strings offers. The sets are compared as text,
 * as an Array of Values and as vectors, because index positions count as well as contents. The
 * random tests either check ranges on real draws or install a scripted source, which the fixture
 * removes after each test.
 */
#include "helpers/Strings.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

using helpers::Strings;
using platform::Value;

namespace {

TEST(Strings, CharacterSetsInTheirContractOrder) {
    EXPECT_EQ(Strings::SYMBOLS.size(), 28u);
    // The literal holds 27 characters; the double quote is appended last and makes 28.
    EXPECT_EQ(Strings::SYMBOLS, std::string("~!@#$%^&*()-_=+[]:;',./<>?|") + '"');
    // 26 lower case + 26 upper case + 10 digits + 28 symbols + 1 space = 91.
    EXPECT_EQ(Strings::ALL.size(), 91u);
    EXPECT_EQ(Strings::ALL.substr(0, 26), Strings::ALPHABET);
    EXPECT_EQ(Strings::ALL.substr(26, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(Strings::ALL.substr(52, 10), "0123456789");
    EXPECT_EQ(Strings::ALL.substr(62, 28), Strings::SYMBOLS);
    EXPECT_EQ(Strings::ALL.back(), ' ');
    EXPECT_EQ(Strings::ALPHANUMERIC, "abcdefghijklmnopqrstuvwxyz0123456789");

    ASSERT_EQ(Strings::ALL_ARRAY->size(), 91u);
    for (size_t i = 0; i < Strings::ALL.size(); ++i)
        EXPECT_EQ(Strings::ALL_ARRAY->at(i).asString(), std::string(1, Strings::ALL[i])) << i;
    ASSERT_EQ(Strings::ALPHABET_ARRAY->size(), 26u);
    EXPECT_EQ(Strings::ALPHABET_ARRAY->at(25).asString(), "z");
    EXPECT_EQ(Strings::ALPHABET_VECTOR.size(), 26u);
    ASSERT_EQ(Strings::ALPHABET_VECTOR_WITH_SPACE.size(), 27u);
    EXPECT_EQ(Strings::ALPHABET_VECTOR_WITH_SPACE.back(), " ");
}

class RandomLetters : public ::testing::Test {
protected:
    // The random source outlives a test, and the scripted one refers to that test's locals, so it
    // must go before the next test draws.
    void TearDown() override { platform::setRandomSource(nullptr); }
};

TEST_F(RandomLetters, DefaultsAndCases) {
    std::string eight = Strings::randomLetters();
    ASSERT_EQ(eight.size(), 8u);
    for (char c : eight) EXPECT_TRUE(c >= 'a' && c <= 'z') << eight;
    std::string four = Strings::randomLetters(4, true);
    ASSERT_EQ(four.size(), 4u);
    for (char c : four) EXPECT_TRUE(c >= 'A' && c <= 'Z') << four;
}

TEST_F(RandomLetters, DrawsMapOntoLettersAndRandomCaseFollowsEachDraw) {
    // Draws: letter, case for the next, letter, case for the next, letter.
    std::vector<double> draws{0.0, 0.9, 0.5, 0.1, 0.99};
    size_t i = 0;
    platform::setRandomSource([&] { return draws[i++ % draws.size()]; });
    // 0.0 gives a; 0.9 makes the next letter upper case and 0.5 * 26 = 13 gives N; 0.1 keeps lower
    // case and 0.99 * 26 = 25.74 gives z.
    EXPECT_EQ(Strings::randomLetters(3, false, true), "aNz");
    i = 0;
    draws = {0.999};
    // With the space as a 27th choice, 0.999 * 27 = 26.97 picks index 26; without it, 0.999 * 26 =
    // 25.97 picks Z.
    EXPECT_EQ(Strings::randomLetter(false, true), " ");
    EXPECT_EQ(Strings::randomLetter(true, false), "Z");
}

TEST(Strings, EmptyOrNull) {
    for (const Value& v : {Value(""), Value::null(), Value()}) EXPECT_TRUE(Strings::isEmptyOrNull(v));
    for (const Value& v : {Value(" "), Value("a"), Value(0)}) EXPECT_FALSE(Strings::isEmptyOrNull(v));
}

}  // namespace
