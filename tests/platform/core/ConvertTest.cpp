/*
 * Pins down how a Value turns into a number, a 32-bit integer, a boolean or text, and how values
 * compare, name their type and go into a URI. Nearly every test walks a table of inputs and
 * expected results, so a new case is normally one more row. The tests share no mutable state and
 * can run in any order. The conversions build on one another: integers come from the number, lists
 * go through their joined text, and loose equality and ordering convert before they compare. A
 * changed rule in one can therefore fail several tests.
 */
#include "platform/core/Containers.h"
#include "platform/core/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using platform::Array;
using platform::Bag;
using platform::Value;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
    const char* label;
    // Held as a Value, so one table can mix texts, numbers, booleans, lists and bags.
    Value in;
    double out;  // NaN: expect NaN
};

// Cases print as their label, so test names stay readable and stable.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.label; }

class ToNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ToNumber, ConvertsAsTheLanguageDoes) {
    const NumberCase& c = GetParam();
    double got = platform::toNumber(c.in);
    // NaN equals nothing, itself included, so an equality check would fail even on the right
    // answer.
    if (std::isnan(c.out)) {
        EXPECT_TRUE(std::isnan(got)) << c.label << " gave " << got;
    } else {
        EXPECT_EQ(got, c.out) << c.label;
        // 0.0 == -0.0 holds, so the check above cannot tell them apart. Only the sign bit shows
        // that "-0" kept its minus and that "1e-400" underflowed to plain zero.
        EXPECT_EQ(std::signbit(got), std::signbit(c.out)) << c.label;
    }
}

// Range is judged on the whole value, not on the exponent alone: "0.0001e400" is 1e396, and 1 with
// 420 zeros and "e-5" is 1e415, both beyond the largest double, so both give infinity. A list
// gives the number its joined text would: ["12"] gives 12, [1, 2] reads as "1,2" and gives NaN,
// and the empty list gives 0 as empty text does.
INSTANTIATE_TEST_SUITE_P(
    Table, ToNumber,
    ::testing::Values(
        NumberCase{"empty text", "", 0}, NumberCase{"blanks only", " \t\n", 0}, NumberCase{"padded", "  5 ", 5},
        NumberCase{"hex", "0x1A", 26}, NumberCase{"hex upper", "0XfF", 255}, NumberCase{"bare 0x", "0x", kNaN},
        NumberCase{"bad hex digit", "0x1G", kNaN}, NumberCase{"exponent", "1e3", 1000},
        NumberCase{"signed exponent", "-2.5E-1", -0.25}, NumberCase{"leading dot", ".5", 0.5},
        NumberCase{"trailing dot", "5.", 5}, NumberCase{"plus sign", "+7", 7}, NumberCase{"minus zero", "-0", -0.0},
        NumberCase{"leading zeros", "007", 7}, NumberCase{"letters", "abc", kNaN},
        NumberCase{"number then letters", "12px", kNaN}, NumberCase{"two dots", "1.2.3", kNaN},
        NumberCase{"exponent without digits", "1e", kNaN}, NumberCase{"lone sign", "-", kNaN},
        NumberCase{"Infinity", "Infinity", kInf}, NumberCase{"-Infinity", "-Infinity", -kInf},
        NumberCase{"lower-case infinity", "infinity", kNaN}, NumberCase{"C's inf", "inf", kNaN},
        NumberCase{"C's nan", "nan", kNaN}, NumberCase{"NaN text", "NaN", kNaN}, NumberCase{"overflow", "1e400", kInf},
        NumberCase{"underflow", "1e-400", 0},
        NumberCase{"long fraction underflow",
                   "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "0000000000000000000000000000000000000000000000000000000000000000000000000000001",
                   0},
        NumberCase{"tiny mantissa, huge exponent", "0.0001e400", kInf},
        NumberCase{"huge mantissa, negative exponent", "1" + std::string(420, '0') + "e-5", kInf},
        NumberCase{"undefined", Value(), kNaN}, NumberCase{"null", Value::null(), 0}, NumberCase{"true", true, 1},
        NumberCase{"false", false, 0}, NumberCase{"uint", Value(4000000000u), 4000000000.0},
        NumberCase{"int", Value(-3), -3}, NumberCase{"empty list", Value(Array::of({})), 0},
        NumberCase{"one-element list", Value(Array::of({"12"})), 12},
        NumberCase{"two-element list", Value(Array::of({1, 2})), kNaN}, NumberCase{"bag", Value(Bag::of({})), kNaN}));

struct IntCase {
    double in;
    int32_t out;
};

// The fraction is dropped toward zero, then the rest wraps into the signed range. 2147483648 less
// 4294967296 is INT32_MIN, and -2147483649 plus 4294967296 is INT32_MAX. 1e300 gives 0 because a
// double that large is an exact multiple of 2 to the 32. NaN and both infinities give 0 as well.
TEST(ToInt32, TruncatesAndWrapsModulo2To32) {
    const IntCase cases[] = {
        {4294967296.0 + 5, 5},
        {-1, -1},
        {2147483648.0, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {-2147483649.0, INT32_MAX},
        {3.9, 3},
        {-3.9, -3},
        {kNaN, 0},
        {kInf, 0},
        {-kInf, 0},
        {1e300, 0},
        {-0.0, 0},
        {4294967295.0, -1},
        {-4294967296.0 * 3 - 7, -7},
    };
    for (const IntCase& c : cases) EXPECT_EQ(platform::toInt32(c.in), c.out) << c.in;
}

TEST(ToInt32, ValuesGoThroughTheirNumber) {
    EXPECT_EQ(platform::toInt32(Value("  42.9")), 42);
    EXPECT_EQ(platform::toInt32(Value("abc")), 0);
    // 3000000000 is above INT32_MAX, so it wraps: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(platform::toInt32(Value(3000000000u)), -1294967296);
    EXPECT_EQ(platform::toUint32(Value(-1)), 4294967295u);
    // Truncation comes before wrapping, so -0.5 becomes 0 and not 4294967295.
    EXPECT_EQ(platform::toUint32(-0.5), 0u);
    EXPECT_EQ(platform::toUint32(Value()), 0u);
}

// Truth does not follow the number a value converts to: "0" and the empty list both convert to 0
// yet are true, since any non-empty text and any object counts as true.
TEST(ToBoolean, FalseOnlyForTheEmptyKinds) {
    struct Case {
        Value in;
        bool out;
    };
    const Case cases[] = {
        {Value(), false},
        {Value::null(), false},
        {false, false},
        {0, false},
        {0.0, false},
        {-0.0, false},
        {kNaN, false},
        {"", false},
        {Value(0u), false},
        {true, true},
        {-1, true},
        {0.1, true},
        {kInf, true},
        {"0", true},
        {"false", true},
        {" ", true},
        {Value(Array::of({})), true},
        {Value(Bag::of({})), true},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::toBoolean(c.in), c.out) << platform::toText(c.in);
}

// The rows on either side of a limit fix where exponent form starts: 1e20 is written out in full
// and 1e21 is not, 0.000001 is written out and 1e-7 is not.
TEST(NumberToText, ShortestTextThatReadsBack) {
    struct Case {
        double in;
        const char* out;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-5, "-5"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1.5e300, "-1.5e+300"},
        {123.456, "123.456"},
        {4294967296.0, "4294967296"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::numberToText(c.in), c.out);
        // NaN would fail the equality even after a perfect round trip, so only finite inputs are
        // read back. Minus zero passes although its text is "0", because 0.0 == -0.0.
        if (std::isfinite(c.in)) {
            EXPECT_EQ(platform::textToNumber(platform::numberToText(c.in)), c.in) << c.out;
        }
    }
}

TEST(ToText, EveryKind) {
    EXPECT_EQ(platform::toText(Value()), "undefined");
    EXPECT_EQ(platform::toText(Value::null()), "null");
    EXPECT_EQ(platform::toText(true), "true");
    EXPECT_EQ(platform::toText(Value(-7)), "-7");
    EXPECT_EQ(platform::toText(Value(4000000000u)), "4000000000");
    EXPECT_EQ(platform::toText(Value(2.0)), "2");
    EXPECT_EQ(platform::toText(Value("x y")), "x y");
    // Lists join their elements with ","; null and undefined elements join as empty text.
    EXPECT_EQ(platform::toText(Value(Array::of({1, Value::null(), "a", Value(), 2.5}))), "1,,a,,2.5");
    EXPECT_EQ(platform::toText(Value(Bag::of({{"a", 1}}))), "[object Object]");
}

// Signed, unsigned and floating numbers count as one kind here, so 1, 1u and 1.0 are equal. Lists
// compare by identity: two empty lists made separately differ.
TEST(Equality, StrictComparesKindAndValue) {
    // Kept in a variable so that one row can put the very same list on both sides.
    auto list = Array::of({});
    struct Case {
        Value a, b;
        bool equal;
    };
    const Case cases[] = {
        {1, 1.0, true},
        {Value(1u), 1, true},
        {Value(4000000000u), 4000000000.0, true},
        {1, "1", false},
        {Value::null(), Value(), false},
        {Value(), Value(), true},
        {Value::null(), Value::null(), true},
        {true, 1, false},
        {kNaN, kNaN, false},
        {0.0, -0.0, true},
        {"a", "a", true},
        {"a", "A", false},
        {Value(list), Value(list), true},
        {Value(list), Value(Array::of({})), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::strictEquals(c.a, c.b), c.equal)
            << platform::toText(c.a) << " === " << platform::toText(c.b);
        EXPECT_EQ(platform::strictEquals(c.b, c.a), c.equal) << "symmetric";
        EXPECT_EQ(c.a == c.b, c.equal) << "operator== is strict";
    }
}

// Null and undefined equal each other but not 0, "" or false. A boolean is compared as its number,
// so true against 2 is 1 against 2 and fails. Two texts stay texts, so "1" differs from "1.0". A
// list meeting a text or number goes through its joined text, so [5] equals 5, while two lists
// still compare by identity.
TEST(Equality, LooseConvertsBetweenKinds) {
    auto list = Array::of({1, 2});
    struct Case {
        Value a, b;
        bool equal;
    };
    const Case cases[] = {
        {1, "1", true},
        {Value::null(), Value(), true},
        {Value::null(), 0, false},
        {Value(), 0, false},
        {Value::null(), "", false},
        {Value::null(), false, false},
        {true, 1, true},
        {true, "1", true},
        {false, "", true},
        {false, "0", true},
        {true, 2, false},
        {"", 0, true},
        {" 5 ", 5, true},
        {"0x10", 16, true},
        {"abc", kNaN, false},
        {kNaN, kNaN, false},
        {"1", "1.0", false},
        {Value(list), "1,2", true},
        {Value(list), Value(Array::of({1, 2})), false},
        {Value(list), Value(list), true},
        {Value(Array::of({5})), 5, true},
        {Value(Array::of({})), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::looseEquals(c.a, c.b), c.equal) << platform::toText(c.a) << " == " << platform::toText(c.b);
        EXPECT_EQ(platform::looseEquals(c.b, c.a), c.equal) << "symmetric";
    }
}

// Only two texts compare as texts: "10" is not above "9" because '1' sorts before '9', but against
// the number 9 it is. Null counts as 0, while undefined becomes NaN, which is greater than
// nothing. The last row guards the unsigned range: squeezed into a signed 32-bit integer,
// 4000000000 would be -294967296 and fall below -1.
TEST(Relational, GreaterThanComparesTextsAsTextsAndTheRestAsNumbers) {
    struct Case {
        Value a, b;
        bool greater;
    };
    const Case cases[] = {
        {2, 1, true},
        {1, 2, false},
        {"b", "a", true},
        {"10", "9", false},  // texts by character
        {"10", 9, true},
        {10, "9", true},
        {true, 0, true},
        {Value::null(), -1, true},
        {Value(), -1, false},
        {kNaN, 0, false},
        {0, kNaN, false},
        {"abc", 0, false},
        {Value(Array::of({"b"})), "a", true},
        {Value(4000000000u), -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::greaterThan(c.a, c.b), c.greater)
            << platform::toText(c.a) << " > " << platform::toText(c.b);
}

// The name follows the value as well as how it is stored: 3.0 is whole and reports "int" like 3,
// but -0.0 reports "Number", as an int cannot hold its sign.
TEST(TypeName, AsReflectionWritesIt) {
    EXPECT_EQ(platform::typeName(Value()), "void");
    EXPECT_EQ(platform::typeName(Value::null()), "null");
    EXPECT_EQ(platform::typeName(true), "Boolean");
    EXPECT_EQ(platform::typeName(Value(3)), "int");
    EXPECT_EQ(platform::typeName(Value(3.0)), "int");
    EXPECT_EQ(platform::typeName(Value(3.5)), "Number");
    EXPECT_EQ(platform::typeName(Value(-0.0)), "Number");
    EXPECT_EQ(platform::typeName(Value(4000000000u)), "uint");
    EXPECT_EQ(platform::typeName(Value("t")), "String");
    EXPECT_EQ(platform::typeName(Value(Array::of({}))), "Array");
    EXPECT_EQ(platform::typeName(Value(Bag::of({}))), "Object");
}

// Escaping works on UTF-8 bytes, so é becomes two escapes, %C3%A9. This source must stay saved as
// UTF-8 for the row to hold.
TEST(Encode, WholeUriKeepsReservedCharactersComponentDoesNot) {
    const std::string text = "a b&c=d?e/f:g#h+é";
    EXPECT_EQ(platform::encodeURI(text), "a%20b&c=d?e/f:g#h+%C3%A9");
    EXPECT_EQ(platform::encodeURIComponent(text), "a%20b%26c%3Dd%3Fe%2Ff%3Ag%23h%2B%C3%A9");
    EXPECT_EQ(platform::encodeURIComponent("-_.!~*'()"), "-_.!~*'()");
    // A percent sign is itself escaped, so encoding text twice changes it again: "%20" would
    // become "%2520".
    EXPECT_EQ(platform::encodeURI("100%"), "100%25");
}

}  // namespace
