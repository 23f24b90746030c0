/*
 * Checks which kind a value takes when it is built, how the predicates, casts and number reads
 * answer for that kind, and how long a held object lives. The first two tests walk tables of
 * values with the expected answers and print the failing value as text; the others check single
 * calls. The tests share no state.
 */
#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/core/Notifier.h"
#include "platform/core/Value.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::Array;
using platform::Bag;
using platform::Kind;
using platform::make;
using platform::Notifier;
using platform::Ref;
using platform::Value;

namespace {

// A 64-bit integer is stored by its size, not its C++ type: INT32_MAX stays an Int, and one step
// past either end of the 32-bit range turns it into a Number.
TEST(ValueKinds, ConstructionPicksTheKind) {
    struct Case {
        Value v;
        Kind kind;
    };
    const Case cases[] = {
        {Value(), Kind::Undefined},
        {Value(nullptr), Kind::Null},
        {Value(Ref<Notifier>()), Kind::Null},  // an empty reference is null, not an object
        {Value(static_cast<const platform::Object*>(nullptr)), Kind::Null},
        {Value(false), Kind::Boolean},
        {Value(-5), Kind::Int},
        {Value(int64_t{INT32_MAX}), Kind::Int},
        {Value(int64_t{INT32_MAX} + 1), Kind::Number},  // too wide for an int: a number
        {Value(int64_t{INT32_MIN} - 1), Kind::Number},
        {Value(7u), Kind::UInt},
        {Value(uint64_t{UINT32_MAX} + 1), Kind::Number},
        {Value(short{3}), Kind::Int},
        {Value(2.5), Kind::Number},
        {Value(2.5f), Kind::Number},
        {Value("text"), Kind::String},
        {Value(std::string("text")), Kind::String},
        {Value(std::string_view("text")), Kind::String},
        {Value(make<Notifier>()), Kind::Object},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.kind(), c.kind) << platform::toText(c.v);
    // A double holds 2147483648 exactly, so the widened value can be compared without a tolerance.
    EXPECT_EQ(Value(int64_t{INT32_MAX} + 1).asNumber(), 2147483648.0);
}

TEST(ValueKinds, Predicates) {
    // In each row exactly one of nullish, simple and object holds, and number implies simple. The
    // empty string counts as simple, not as nullish.
    struct Case {
        Value v;
        bool nullish, number, simple, object;
    };
    const Case cases[] = {
        {Value(), true, false, false, false},     {Value::null(), true, false, false, false},
        {Value(true), false, false, true, false}, {Value(1), false, true, true, false},
        {Value(1u), false, true, true, false},    {Value(1.5), false, true, true, false},
        {Value(""), false, false, true, false},   {Value(Array::of({})), false, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.isNullish(), c.nullish) << platform::toText(c.v);
        EXPECT_EQ(c.v.isNumber(), c.number) << platform::toText(c.v);
        EXPECT_EQ(c.v.isSimple(), c.simple) << platform::toText(c.v);
        EXPECT_EQ(c.v.isObject(), c.object) << platform::toText(c.v);
    }
    EXPECT_TRUE(Value::undefined().isUndefined());
    // Null and undefined are both nullish; isUndefined is what tells them apart.
    EXPECT_FALSE(Value::null().isUndefined());
}

TEST(ValueObjects, ListBagFunctionAndClassCasts) {
    auto list = Array::of({1});
    auto bag = Bag::of({});
    auto fn = platform::Function::of([] {});
    auto n = make<Notifier>();
    // The casts give back the address of the held object itself, so the test compares pointers.
    EXPECT_EQ(Value(list).asList(), list.get());
    EXPECT_EQ(Value(list).asBag(), nullptr);
    EXPECT_EQ(Value(bag).asBag(), bag.get());
    EXPECT_TRUE(Value(bag).isBag());
    EXPECT_FALSE(Value(bag).isList());
    EXPECT_EQ(Value(fn).asFunction(), fn.get());
    EXPECT_EQ(Value(n).as<Notifier>(), n.get());
    EXPECT_EQ(Value(n).as<Array>(), nullptr);
    // A cast that does not fit gives null or an empty reference; it does not throw.
    EXPECT_EQ(Value(5).asObject(), nullptr);
    EXPECT_EQ(Value(5).as<Notifier>(), nullptr);
    EXPECT_FALSE(Value(5).ref<Notifier>());
    // A Value holds its object strongly.
    platform::Weak<Notifier> watch(n);
    // After n is reset, held has the last strong reference, so overwriting it must end the object.
    Value held(n);
    n.reset();
    EXPECT_FALSE(watch.expired());
    held = Value();
    EXPECT_TRUE(watch.expired());
}

TEST(ValueNumbers, AsNumberAcrossTheNumericKinds) {
    EXPECT_EQ(Value(-3).asNumber(), -3);
    // This is above INT32_MAX: read as a signed int it would come out as -294967296.
    EXPECT_EQ(Value(4000000000u).asNumber(), 4000000000.0);
    EXPECT_EQ(Value(0.25).asNumber(), 0.25);
    // Text is not parsed into a number, even when it looks like one.
    EXPECT_THROW(Value("1").asNumber(), std::bad_variant_access);
}

}  // namespace
