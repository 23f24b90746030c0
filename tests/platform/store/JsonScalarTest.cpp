/*
 * Checks that simple values survive being written as JSON text and read back, and that whatever
 * cannot be handled is refused. Both directions answer with an optional, which is empty on
 * refusal. Most checks feed the encoder's text to the decoder, so a change to one side's format
 * must be matched in the other.
 */
#include "platform/store/JsonScalar.h"

#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

TEST(JsonScalar, EncodesEachSimpleKind) {
    struct Case {
        Value value;
        const char* json;
    };
    const Case cases[] = {
        {Value(3.5), "3.5"},
        {Value(-7), "-7"},
        {Value(0.1), "0.1"},
        {Value(1e21), "1e+21"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value::null(), "null"},
        {Value(""), "\"\""},
        {Value("say \"hi\"\\ now\n\t\x01"), "\"say \\\"hi\\\"\\\\ now\\n\\t\\u0001\""},
        {Value("é😀"), "\"é😀\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(encodeJsonScalar(c.value).value_or("<none>"), c.json);
        auto back = decodeJsonScalar(c.json);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->kind() == Kind::String, c.value.isString());
        EXPECT_TRUE(strictEquals(*back, c.value));
    }
    // Undefined and objects have no scalar form, whereas null does and is written as "null".
    EXPECT_FALSE(encodeJsonScalar(Value()).has_value());
    EXPECT_FALSE(encodeJsonScalar(Value(Bag::of({}))).has_value());
}

// Only the value read back is pinned here, not the text chosen for it. NaN needs isnan because it
// never equals itself.
TEST(JsonScalar, NumbersJsonCannotWriteStillReadBackAsNumbers) {
    EXPECT_TRUE(std::isnan(decodeJsonScalar(*encodeJsonScalar(Value(NAN)))->asNumber()));
    EXPECT_EQ(decodeJsonScalar(*encodeJsonScalar(Value(-INFINITY)))->asNumber(), -INFINITY);
    EXPECT_EQ(decodeJsonScalar(*encodeJsonScalar(Value(INFINITY)))->asNumber(), INFINITY);
}

TEST(JsonScalar, NegativeZeroKeepsItsSign) {
    // Written plainly as "0", a stored -0 would read back as +0 and 1/x would change sign.
    EXPECT_EQ(encodeJsonScalar(Value(-0.0)).value_or("<none>"), "-0");
    EXPECT_EQ(encodeJsonScalar(Value(0.0)).value_or("<none>"), "0");
    auto back = decodeJsonScalar(*encodeJsonScalar(Value(-0.0)));
    ASSERT_TRUE(back.has_value());
    // -0.0 == 0.0 is true, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(back->asNumber()));
    EXPECT_FALSE(std::signbit(decodeJsonScalar("0")->asNumber()));
}

TEST(JsonScalar, DecodesEscapesAndRefusesMalformedText) {
    EXPECT_EQ(decodeJsonScalar(R"("\u00e9\ud83d\ude00\/")")->asString(), "é😀/");
    EXPECT_EQ(decodeJsonScalar(R"("\ud800x")")->asString(), "\xEF\xBF\xBDx");  // lone surrogate
    EXPECT_EQ(decodeJsonScalar(" 12e-1 ")->asNumber(), 1.2);
    // The tab in the last entry is a real control character, since this is not a raw string, and
    // JSON wants it escaped. "01" fails for its leading zero, "1." for having no digit after the
    // point.
    for (const char* bad :
         {"", "tru", "01", "1.", "-", "\"open", "\"a\" x", "[1]", "{}", "\"\\q\"", "1e", "+1", "\"tab\there\""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodeJsonScalar(bad).has_value());
    }
}

}  // namespace
