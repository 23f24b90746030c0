/*
 * Checks the percent escaping of text in both directions. Plain text is UTF-8, but escapes stand
 * for 16-bit units: %XX for a unit up to 255 and %uXXXX above that, so é becomes %E9. The first
 * table holds pairs that must convert exactly both ways. The second is for reading only, with
 * input that escape would write differently or that is malformed.
 */
#include "platform/text/Escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    const char* label;
    std::string plain;
    std::string escaped;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in place of the whole
// struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.label; }

class EscapeRoundTrip : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeRoundTrip, EscapesAndReadsBack) {
    EXPECT_EQ(platform::escape(GetParam().plain), GetParam().escaped);
    EXPECT_EQ(platform::unescape(GetParam().escaped), GetParam().plain);
}

// For U+1F600, taking off 0x10000 leaves 0xF600. Its top ten bits, 0x3D, give D83D and its low
// ten, 0x200, give DE00. The last argument makes each label part of a test name, so labels must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Units, EscapeRoundTrip,
    ::testing::Values(EscapeCase{"kept", "Az09*@_+-./", "Az09*@_+-./"},
                      EscapeCase{"space_and_latin1", "caf\u00e9 au lait", "caf%E9%20au%20lait"},
                      EscapeCase{"punctuation", "a&b=c?d!~'()#%", "a%26b%3Dc%3Fd%21%7E%27%28%29%23%25"},
                      EscapeCase{"control", std::string("\t\r\n\x01", 4), "%09%0D%0A%01"},
                      EscapeCase{"above_255", "\u20ac\u0100", "%u20AC%u0100"},
                      // One character outside the Basic Multilingual Plane is two 16-bit units.
                      EscapeCase{"surrogate_pair", "x\U0001F600y", "x%uD83D%uDE00y"}, EscapeCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

struct UnescapeCase {
    const char* label;
    std::string in;
    std::string out;
};
void PrintTo(const UnescapeCase& c, std::ostream* os) { *os << c.label; }

class Unescape : public ::testing::TestWithParam<UnescapeCase> {};

// Malformed input is not an error: characters that start no valid sequence pass through unchanged.
TEST_P(Unescape, ReadsWellFormedSequencesAndLeavesTheRest) {
    EXPECT_EQ(platform::unescape(GetParam().in), GetParam().out);
}

// In "%%41" the first percent is followed by "%4", which is not two hex digits, so it stays and
// reading resumes at the next character, where %41 gives "A". Surrogates written as separate
// groups must be joined before conversion to UTF-8, and one without its partner becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Unescape,
    ::testing::Values(UnescapeCase{"lower_case_hex", "%e9%u00e9%u20ac", "\u00e9\u00e9\u20ac"},
                      // Each unit reads back on its own, so %C3%A9 is two Latin-1 letters, not UTF-8.
                      UnescapeCase{"bytes_are_units", "%C3%A9", "\u00c3\u00a9"},
                      UnescapeCase{"lone_percent", "100%", "100%"}, UnescapeCase{"one_digit", "%4", "%4"},
                      UnescapeCase{"not_hex", "%zz%G0", "%zz%G0"},
                      UnescapeCase{"short_u_falls_back_to_two_digits", "%u12", "%u12"},
                      UnescapeCase{"u_not_hex", "%uZZZZ", "%uZZZZ"}, UnescapeCase{"percent_of_percent", "%%41", "%A"},
                      UnescapeCase{"cut_sequence_at_end", "a%u00", "a%u00"}, UnescapeCase{"plus_stays", "a+b", "a+b"},
                      UnescapeCase{"pair_from_two_groups", "%uD83D%uDE00", "\U0001F600"},
                      // Half a pair cannot be kept in UTF-8.
                      UnescapeCase{"lone_high_surrogate", "%uD83Dx", "\ufffdx"},
                      UnescapeCase{"lone_low_surrogate", "%uDE00", "\ufffd"},
                      UnescapeCase{"text_around_kept", "\u00e9%20\u00e9", "\u00e9 \u00e9"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
