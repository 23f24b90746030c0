/*
 * Exercises the process-wide pools of Pool through its static calls. A test hands an object over,
 * takes one back and compares raw pointers, which tells a reused object from a new one. The free
 * lists outlive a test, so the PoolTest fixture clears them first; texts and bags survive that
 * clearing, and their tests therefore compare counts or count on the last one given coming out
 * first. LogCapture collects log lines, which is how the pool's warnings are checked. The
 * PoolBytes test at the end runs without the fixture and takes its first buffer from the pool in
 * whatever state that is.
 */
#include "helpers/Pool.h"

#include "platform/core/Log.h"
#include "platform/core/Notifier.h"
#include "support/ScriptedRandom.h"
#include "tool/NamedArrayFast.h"

#include <gtest/gtest.h>

using helpers::Pool;
using platform::Array;
using platform::Bag;
using platform::LogCapture;
using platform::make;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

namespace {

// The pools are process-wide: every test starts from emptied free lists.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // clear() logs a line, so the capture has to exist before the call to receive it.
        LogCapture quiet;
        Pool::clear();
    }
};

TEST_F(PoolTest, PointsComeBackResetLastInFirstOut) {
    auto first = make<Point>(3, 4);
    auto second = make<Point>(5, 6);
    Pool::setPoint(first);
    Pool::setPoint(second);
    Pool::setPoint(nullptr);  // ignored
    EXPECT_EQ(Pool::freePoints(), 2u);
    // The point given back as (5, 6) comes out as (0, 0), so a taker need not reset it.
    Ref<Point> p = Pool::point();
    EXPECT_EQ(p.get(), second.get());
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    // pointOld() draws on the same free list as point(): the point given first is the one left.
    Ref<Point> q = Pool::pointOld();
    EXPECT_EQ(q.get(), first.get());
    EXPECT_EQ(q->x, 0);
    // Empty pool: a new point at the origin.
    Ref<Point> fresh = Pool::pointPopulated(1.5, -2);
    // The local still holds the first point, so its address cannot be taken by a new allocation
    // and a different pointer proves a new object.
    EXPECT_NE(fresh.get(), first.get());
    EXPECT_EQ(fresh->x, 1.5);
    EXPECT_EQ(fresh->y, -2);
}

TEST_F(PoolTest, ListsAreEmptiedWhenGivenBack) {
    auto list = Array::of({"x"});
    Pool::setArray(list);
    // The emptying happens in setArray, before anyone takes the list. A giver that keeps its
    // reference loses the contents at once.
    EXPECT_TRUE(list->empty());
    LogCapture cap;
    Ref<Array> taken = Pool::array();
    EXPECT_EQ(taken.get(), list.get());
    EXPECT_TRUE(taken->empty());
    EXPECT_TRUE(cap.lines().empty());
    Pool::setArray(nullptr);
    EXPECT_EQ(Pool::freeArrays(), 0u);
    EXPECT_TRUE(Pool::array_quick());  // an empty pool makes a new list
}

TEST_F(PoolTest, AListFilledAfterItWasGivenBackIsReported) {
    auto list = make<Array>();
    Pool::setArray(list);
    list->push(1);  // its former owner still uses it
    {
        LogCapture cap;
        Ref<Array> taken = Pool::array();
        // array() logs two matching lines for the one filled list, drops it and returns another
        // that is empty.
        EXPECT_EQ(cap.count("Pool - array should be empty"), 2u);
        EXPECT_NE(taken.get(), list.get());
        EXPECT_TRUE(taken->empty());
        EXPECT_EQ(Pool::freeArrays(), 0u);  // the filled list left the pool
    }
    // Giving the list back empties it again, so the 1 is gone and the size of 1 below comes from
    // the 2 alone.
    Pool::setArray(list);
    list->push(2);
    LogCapture cap;
    Ref<Array> quick = Pool::array_quick();
    EXPECT_EQ(cap.count("Pool - array should be empty"), 1u);
    // Unlike array(), array_quick() logs once and still hands out the filled list, so its taker
    // can receive another owner's entries.
    EXPECT_EQ(quick.get(), list.get());
    EXPECT_EQ(quick->size(), 1u);
}

TEST_F(PoolTest, AListGivenBackTwiceStandsTwice) {
    auto list = make<Array>();
    Pool::setArray(list);
    Pool::setArray(list);
    // The count is of entries, not of distinct lists; setArray does not look for a duplicate as
    // setRandomString does.
    EXPECT_EQ(Pool::freeArrays(), 2u);
    EXPECT_EQ(Pool::array().get(), Pool::array().get());  // two takers share it: not detected
}

TEST_F(PoolTest, RandomStringsOnlyOfEightLettersAndNotTwice) {
    // Texts survive clear(), so the pool may already hold some and the counts are checked against
    // this starting value.
    const size_t before = Pool::freeStrings();
    Pool::setRandomString(std::string("abc"));
    Pool::setRandomString(std::nullopt);
    Pool::setRandomString(std::string("abcdefghi"));
    EXPECT_EQ(Pool::freeStrings(), before);
    Pool::setRandomString(std::string("qwertyui"));
    Pool::setRandomString(std::string("qwertyui"));  // already free
    EXPECT_EQ(Pool::freeStrings(), before + 1);
    EXPECT_EQ(Pool::random_string(), "qwertyui");
    EXPECT_EQ(Pool::freeStrings(), before);
}

TEST_F(PoolTest, NewRandomStringIsEightLowerCaseLetters) {
    // The results match the letter at the whole part of draw * 26: 0.0 gives 0 (a), 0.999999 gives
    // 25 (z), 0.5 gives 13 (n) and 0.04 gives 1 (b). Eight letters need eight draws, so the four
    // are used twice.
    testing_support::ScriptedRandom draws({0.0, 0.999999, 0.5, 0.04});
    EXPECT_EQ(Pool::new_random_string(), "aznbaznb");
    platform::setRandomSource(nullptr);
    for (int i = 0; i < 20; ++i) {
        std::string s = Pool::new_random_string();
        ASSERT_EQ(s.size(), 8u);
        for (char c : s) EXPECT_TRUE(c >= 'a' && c <= 'z') << s;
    }
}

TEST_F(PoolTest, BagsComeBackWithTheirKeys) {
    // Bags are not emptied, unlike lists: the taker finds the giver's keys and must clear or
    // overwrite them itself.
    auto bag = Bag::of({{"k", 1}});
    Pool::setObject(bag);
    Pool::setObject(nullptr);
    Ref<Bag> taken = Pool::object();
    EXPECT_EQ(taken.get(), bag.get());
    EXPECT_TRUE(taken->has("k"));
}

TEST_F(PoolTest, RectanglesComeBackZeroed) {
    auto r = Rectangle::of(1, 2, 3, 4);
    Pool::setRectangle(r);
    Ref<Rectangle> taken = Pool::rectangle();
    EXPECT_EQ(taken.get(), r.get());
    EXPECT_EQ(taken->x, 0);
    EXPECT_EQ(taken->y, 0);
    EXPECT_EQ(taken->width, 0);
    EXPECT_EQ(taken->height, 0);
    // The single pooled rectangle is already out, so this call has to make a new one.
    EXPECT_TRUE(Pool::rectangle());
}

TEST_F(PoolTest, CustomPoolsByKey) {
    // A custom pool cannot make an object of its own, so an unknown or used-up key gives undefined
    // and the caller has to check for it.
    EXPECT_TRUE(Pool::getCustom("never used").isUndefined());
    auto item = make<Bag>();
    Pool::poolCustom(Value(item), Pool::TYPE_VECTOR_POINT);
    Value got = Pool::getCustom(Pool::TYPE_VECTOR_POINT);
    EXPECT_EQ(got.asObject(), item.get());
    EXPECT_TRUE(Pool::getCustom(Pool::TYPE_VECTOR_POINT).isUndefined());
    // Last in, first out, and keys do not mix.
    Pool::poolCustom(1, "records");
    Pool::poolCustom(2, "records");
    Pool::poolCustom(3, "other");
    Pool::poolCustom(4);  // the default key ""
    EXPECT_EQ(platform::toInt32(Pool::getCustom("records")), 2);
    EXPECT_EQ(platform::toInt32(Pool::getCustom("records")), 1);
    EXPECT_EQ(platform::toInt32(Pool::getCustom("")), 4);
    EXPECT_EQ(platform::toInt32(Pool::getCustom("other")), 3);
}

// The pools live in one named collection of lists, keyed by pool key in the
// order first used; what is written there is what the pools give.
TEST_F(PoolTest, CustomPoolsAreANamedCollectionOfLists) {
    // This is a reference to the pools' own handle, not a copy, which is why assigning to it
    // further down swaps the collection in use.
    Ref<tool::NamedArrayFast>& pools = Pool::custom_pools();
    ASSERT_TRUE(pools);
    EXPECT_EQ(pools->type_name, "Array");
    EXPECT_TRUE(pools->pool);  // built without the record pool, and with it afterwards
    Pool::poolCustom(1, "first");
    Pool::poolCustom(2, "second");
    Pool::poolCustom(3, "first");
    const int32_t a = pools->getIndex("first");
    const int32_t b = pools->getIndex("second");
    ASSERT_GE(a, 0);
    EXPECT_GT(b, a);
    Ref<Array> first = pools->getAs<Array>("first");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(platform::toInt32(first->at(0)), 1);
    EXPECT_EQ(platform::toInt32(first->at(1)), 3);

    // getAs gives the live list: it held 1 and 3, and the 9 pushed here is the next value the pool
    // hands out.
    first->push(9);
    EXPECT_EQ(platform::toInt32(Pool::getCustom("first")), 9);
    // A list added under a new key serves as a pool without any earlier poolCustom call.
    pools->add("made", Value(Array::of({7})));
    EXPECT_EQ(platform::toInt32(Pool::getCustom("made")), 7);
    pools->remove("second");
    EXPECT_TRUE(Pool::getCustom("second").isUndefined());

    // A collection put in its place is the one the pools use from then on.
    Ref<tool::NamedArrayFast> kept = pools;
    pools = tool::NamedArrayFast::create(&Array::staticClass());
    EXPECT_TRUE(Pool::getCustom("first").isUndefined());
    Pool::poolCustom(5, "first");
    EXPECT_EQ(Pool::custom_pools()->getAs<Array>("first")->size(), 1u);
    EXPECT_EQ(kept->getAs<Array>("first")->size(), 2u);  // untouched: 1 and 3
    Pool::custom_pools() = kept;
    EXPECT_EQ(platform::toInt32(Pool::getCustom("first")), 3);
}

// Its records are named-collection records, taken from their own custom pool.
TEST_F(PoolTest, ANewCustomPoolTakesAPooledRecord) {
    // Opening the pool "fresh" needs a record in the collection. The one waiting under the record
    // class's name is used and renamed from "old".
    auto record = make<tool::NamedArrayItem>("old", Value(1));
    Pool::poolCustom(Value(record), tool::NamedArrayItem::CLASS_NAME());
    Pool::poolCustom(1, "fresh");
    const int32_t at = Pool::custom_pools()->getIndex("fresh");
    ASSERT_GE(at, 0);
    EXPECT_EQ(Pool::custom_pools()->getAt(at), record.get());
    EXPECT_EQ(record->name, "fresh");
}

TEST_F(PoolTest, ClearEmptiesAllButTextsAndBags) {
    Pool::setPoint(make<Point>());
    Pool::setArray(make<Array>());
    Pool::setRectangle(make<Rectangle>());
    Pool::poolCustom(1, "records");
    auto bag = make<Bag>();
    Pool::setObject(bag);
    Pool::setRandomString(std::string("zxcvbnml"));
    // Both counts are read after the objects were given back and before the clearing, so equality
    // afterwards means that nothing was dropped.
    const size_t strings = Pool::freeStrings();
    const size_t bags = Pool::freeObjects();
    LogCapture cap;
    Pool::clear();
    EXPECT_TRUE(cap.contains("Pool cleared"));
    EXPECT_EQ(Pool::freePoints(), 0u);
    EXPECT_EQ(Pool::freeArrays(), 0u);
    EXPECT_EQ(Pool::freeRectangles(), 0u);
    EXPECT_TRUE(Pool::getCustom("records").isUndefined());
    EXPECT_EQ(Pool::freeStrings(), strings);
    EXPECT_EQ(Pool::freeObjects(), bags);
    EXPECT_EQ(Pool::object().get(), bag.get());
}

TEST_F(PoolTest, ClassNamesAreQualified) {
    EXPECT_EQ(Pool::className(Array::staticClass()), "Array");
    EXPECT_EQ(Pool::className(platform::Notifier::staticClass()), "platform.events::Notifier");
    // Asking again for the same class must give the same text as the first time.
    EXPECT_EQ(Pool::className(platform::Notifier::staticClass()), "platform.events::Notifier");
}

}  // namespace

namespace {

TEST(PoolBytes, AGivenBackBufferComesBackEmpty) {
    auto b = helpers::Pool::byte();
    b->writeFloat(1.5);
    b->writeFloat(2.5);
    helpers::Pool::setByte(b);
    auto again = helpers::Pool::byte();
    EXPECT_EQ(again.get(), b.get());
    EXPECT_EQ(again->length(), 0u);
    EXPECT_EQ(again->position(), 0u);
    helpers::Pool::setByte(nullptr);  // ignored
    // The buffer is still held by the two locals and was not given back again, so the pool must
    // supply another; a null hand-over adds nothing.
    EXPECT_NE(helpers::Pool::byte().get(), b.get());
}

}  // namespace
