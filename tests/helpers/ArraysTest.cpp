/*
 * Tests the list helpers: random picks, copies, sums, comparison, removal and teardown. Exact
 * picks use scripted draws between 0 and 1, which start over once used up, so a test can trace
 * each result by hand. Tests of whole ranges use a seeded generator instead and compare sorted or
 * as a set, since the order is not fixed. Teardown is watched through probes that write their
 * label to a shared log.
 */
#include "helpers/Arrays.h"

#include "TeardownProbe.h"
#include "platform/core/Log.h"
#include "platform/core/Notifier.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using helpers::Arrays;
using platform::Array;
using platform::make;
using platform::Ref;
using platform::Value;
using testing_support::ScriptedRandom;

namespace {

using Part = testing_support::TeardownProbe;

// The log belongs to the caller and receives the label when the probe is torn down, so it must
// outlive the probe's teardown.
Ref<Part> part(const std::string& label, std::vector<std::string>* log) { return Part::make(label, log); }

std::vector<int> intsOf(const Array& a) {
    std::vector<int> out;
    for (auto& v : a.items) out.push_back(platform::toInt32(v));
    return out;
}

TEST(ArraysRandom, IndexAndIntegerRanges) {
    auto list = Array::of({"a", "b", "c"});
    EXPECT_EQ(Arrays::getRandomIndex(nullptr), -1);
    EXPECT_EQ(Arrays::getRandomIndex(make<Array>().get()), -1);
    // The null and empty lists above return -1 without a draw. The three draws serve three rounds:
    // for three items 0.999999 * 3 rounds down to 2 and 0.5 * 3 to 1.
    ScriptedRandom draws({0.0, 0.999999, 0.5});
    EXPECT_EQ(Arrays::getRandomIndex(list.get()), 0);
    EXPECT_EQ(Arrays::getRandomIndex(list.get()), 2);
    EXPECT_EQ(Arrays::getRandomIndex(list.get()), 1);
    // getRandInt(255) is 0..254; from one it is 1..max, 0 only for a draw of exactly 0.
    EXPECT_EQ(Arrays::getRandInt(255), 0);
    EXPECT_EQ(Arrays::getRandInt(255), 254);
    EXPECT_EQ(Arrays::getRandInt(), 50);
    EXPECT_EQ(Arrays::getRandInt(10, false), 0);
    EXPECT_EQ(Arrays::getRandInt(10, false), 10);
    // From one, the draw times the maximum is rounded up: 0.5 * 10 gives 5 and 0.999999 * 10 gives
    // 10, but a draw of exactly 0 stays 0.
    EXPECT_EQ(Arrays::getRandIntInline(10, false), 5);
}

TEST(ArraysRandom, GetRandIntStaysInItsRange) {
    platform::seedRandom(7);
    std::set<int> fromZero, fromOne;
    // With 3000 draws over ten values, missing one is practically impossible, and the fixed seed
    // makes each run the same.
    for (int i = 0; i < 3000; ++i) {
        fromZero.insert(Arrays::getRandInt(10));
        fromOne.insert(Arrays::getRandInt(10, false));
    }
    EXPECT_EQ(*fromZero.begin(), 0);
    EXPECT_EQ(*fromZero.rbegin(), 9);
    EXPECT_EQ(fromZero.size(), 10u);
    EXPECT_EQ(*fromOne.begin(), 1);
    EXPECT_EQ(*fromOne.rbegin(), 10);
}

TEST(ArraysRandomItem, ExclusionRules) {
    ScriptedRandom draws({0.0, 0.0, 0.0, 0.9});
    auto two = Array::of({"first", "second"});
    // The first draws land on the excluded position and are drawn again.
    EXPECT_EQ(Arrays::getRandItem(two.get(), false, "first").asString(), "second");
    // Three draws of 0 hit the excluded first item, then 0.9 * 2 rounds down to 1 and gives the
    // second.
    EXPECT_EQ(draws.taken(), 4u);
    auto one = Array::of({"only"});
    // When the excluded item is the only one, it is returned all the same. Drawing again until
    // something else came up would not end.
    EXPECT_EQ(Arrays::getRandItem(one.get(), false, "only").asString(), "only");
    // An excluded value that is absent: the first draw stands.
    const size_t before = draws.taken();
    EXPECT_EQ(Arrays::getRandItem(two.get(), false, "absent").asString(), "first");
    EXPECT_EQ(draws.taken(), before + 1);
    EXPECT_TRUE(Arrays::getRandItem(nullptr).isNull());
    EXPECT_TRUE(Arrays::getRandItem(make<Array>().get()).isNull());
    EXPECT_TRUE(Arrays::getRandItemInline(nullptr, true).isNull());
}

TEST(ArraysRandomItem, ExclusionIsStrictAndDeleteRemovesThePick) {
    ScriptedRandom draws({0.0, 0.6});
    auto list = Array::of({1, "1"});
    // Excluding the text "1" excludes position 1 only; draw 0 picks the number.
    EXPECT_TRUE(Arrays::getRandItem(list.get(), true, "1").isNumber());
    // The deletion goes by the position drawn, and the text "1" is left in place.
    EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(list->at(0).asString(), "1");
    auto letters = Array::of({"a", "b", "c"});
    EXPECT_EQ(Arrays::getRandItemInline(letters.get(), true).asString(), "b");  // draw 0.6 of 3
    EXPECT_EQ(letters->join(""), "ac");
}

TEST(ArraysRandomItems, DistinctUnlessRepeatAndDeleteEmptiesTheSource) {
    platform::seedRandom(99);
    auto source = Array::of({"a", "b", "c"});
    // Asking for more than there are gives each item once, not an error and not a repeat. Without
    // the delete flag the source keeps its items although none is picked twice.
    auto once = Arrays::getRandItems(source.get(), 5);
    ASSERT_EQ(once->size(), 3u);
    std::set<std::string> seen;
    for (auto& v : once->items) seen.insert(v.asString());
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(source->size(), 3u);

    auto repeated = Arrays::getRandItems(source.get(), 5, false, true);
    EXPECT_EQ(repeated->size(), 5u);
    EXPECT_EQ(source->size(), 3u);

    // With the delete flag each pick leaves the source, so it runs out after three of the five
    // wanted.
    auto taken = Arrays::getRandItems(source.get(), 5, true);
    EXPECT_EQ(taken->size(), 3u);
    EXPECT_TRUE(source->empty());
    EXPECT_TRUE(Arrays::getRandItems(nullptr, 3)->empty());
}

TEST(ArraysRandomItems, RepeatMayGiveTheSameElementAgain) {
    ScriptedRandom draws({0.0});
    auto source = Array::of({"a", "b"});
    auto picks = Arrays::getRandItems(source.get(), 3, false, true);
    EXPECT_EQ(picks->join(","), "a,a,a");
}

TEST(ArraysRandomIndexes, PermutationUnlessRepeat) {
    platform::seedRandom(3);
    auto four = Array::of({"w", "x", "y", "z"});
    auto perm = Arrays::getRandIndexes(four.get(), 4);
    std::vector<int> got = intsOf(*perm);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Arrays::getRandIndexes(four.get(), 9)->size(), 4u);  // more than exist: each once
    ScriptedRandom draws({0.3});
    // The single scripted draw serves each pick: 0.3 * 4 = 1.2 rounds down to index 1. With repeat
    // on, an index that was already given is not refused.
    EXPECT_EQ(intsOf(*Arrays::getRandIndexes(four.get(), 3, true)), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(Arrays::getRandIndexes(nullptr, 3)->empty());
}

TEST(ArraysBuild, IndexArrayAndShallowCopy) {
    // The first argument is the number of entries and the second the value they start from.
    EXPECT_EQ(intsOf(*Arrays::buildIndexArray(3, 5)), (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(Arrays::buildIndexArray(0)->empty());
    auto inner = Array::of({1});
    auto source = Array::of({Value(inner), "x"});
    source->set(3, 9);  // leaves position 2 unset
    auto copy = Arrays::duplicateArray(source.get());
    ASSERT_EQ(copy->size(), 4u);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->at(0).asObject(), inner.get());  // shallow
    // The gap is copied as a gap, so the length stays 4 and later positions do not move up.
    EXPECT_TRUE(copy->at(2).isUndefined());
    EXPECT_TRUE(Arrays::duplicateArray(nullptr)->empty());
}

TEST(ArraysLast, OfListsOnly) {
    EXPECT_EQ(platform::toInt32(Arrays::last(Value(Array::of({1, 2, 3})))), 3);
    EXPECT_TRUE(Arrays::last(Value(make<Array>())).isUndefined());
    // A text has a last character, but it is not a list, so the result is undefined and not "t".
    EXPECT_TRUE(Arrays::last(Value("text")).isUndefined());
    EXPECT_TRUE(Arrays::last(Value::null()).isUndefined());
}

TEST(ArraysSums, SumAndAverage) {
    EXPECT_EQ(Arrays::sum(make<Array>().get()), 0);
    // An empty list has no average, and the result is NaN rather than 0. Callers have to test for
    // it, since NaN compares unequal to everything.
    EXPECT_TRUE(std::isnan(Arrays::average(make<Array>().get())));
    auto list = Array::of({1, 2.5, Value(3u), -0.5});
    // 1 + 2.5 + 3 - 0.5 is 6, and a quarter of that is 1.5. All of these are exact in binary, so
    // plain equality is enough.
    EXPECT_EQ(Arrays::sum(list.get()), 6);
    EXPECT_EQ(Arrays::average(list.get()), 1.5);
}

TEST(ArraysCompare, SameIsLooseOthersAreStrict) {
    EXPECT_TRUE(Arrays::same(Array::of({1}).get(), Array::of({"1"}).get()));
    // Loosely, null equals undefined and true equals 1. The strict helpers below tell the number
    // 1, the text "1" and true apart.
    EXPECT_TRUE(Arrays::same(Array::of({Value::null(), true}).get(), Array::of({Value(), 1}).get()));
    EXPECT_FALSE(Arrays::same(Array::of({1, 2}).get(), Array::of({1}).get()));
    EXPECT_FALSE(Arrays::same(Array::of({1, 2}).get(), Array::of({1, 3}).get()));
    auto mixed = Array::of({1, "1"});
    EXPECT_EQ(Arrays::repeatCount(1, mixed.get()), 1);
    EXPECT_EQ(Arrays::repeatCount(1.0, mixed.get()), 1);
    EXPECT_TRUE(Arrays::contains("1", mixed.get()));
    EXPECT_FALSE(Arrays::contains(true, mixed.get()));
    EXPECT_FALSE(Arrays::hasTrue(Array::of({"true", 1}).get()));
    EXPECT_TRUE(Arrays::hasTrue(Array::of({"true", 1, true}).get()));
}

TEST(ArraysRemove, FirstStrictMatchAndRemoveMany) {
    auto list = Array::of({"a", "b", "a"});
    // Each entry takes out one match, so "a" has to be listed twice to remove both. Listed once,
    // it would leave b and the second a.
    Arrays::removeMany(list.get(), Array::of({"a", "a"}).get());
    EXPECT_EQ(list->join(","), "b");
    auto numbers = Array::of({1, "1", 1});
    Arrays::remove(numbers.get(), "1");
    EXPECT_EQ(intsOf(*numbers), (std::vector<int>{1, 1}));
    Arrays::remove(numbers.get(), "absent");
    EXPECT_EQ(numbers->size(), 2u);
    Arrays::remove(nullptr, 1);  // nothing to do
}

TEST(ArraysReplace, LengthensPastTheEnd) {
    auto list = Array::of({1});
    Arrays::replace(list.get(), 0, "x");
    // Writing at index 3 of a one-item list grows it to 4, and the skipped positions 1 and 2 stay
    // undefined.
    Arrays::replace(list.get(), 3, "y");
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ(list->at(0).asString(), "x");
    EXPECT_TRUE(list->at(2).isUndefined());
    EXPECT_EQ(list->at(3).asString(), "y");
}

TEST(ArraysDestroy, ItemsLastFirstThenEmpty) {
    std::vector<std::string> order;
    auto a = part("a", &order);
    auto b = part("b", &order);
    auto list = Array::of({Value(a), Value::null(), 5, Value(b)});
    // The null and the number have nothing to tear down and are stepped over. The return value is
    // the same list, now empty.
    EXPECT_EQ(Arrays::destroy(list.get(), true, false), list.get());
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(list->empty());
    // Each torn-down object ended its life: its bound callbacks go quiet.
    EXPECT_EQ(a->life(), 1u);
    EXPECT_EQ(b->life(), 1u);
}

TEST(ArraysDestroy, KeepingTheLengthAndNotDestroyingItems) {
    std::vector<std::string> order;
    auto a = part("a", &order);
    auto list = Array::of({Value(a)});
    // The third argument keeps the length: the item is torn down but its slot remains.
    Arrays::destroy(list.get(), true, true, false);
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    EXPECT_EQ(list->size(), 1u);
    Arrays::destroy(list.get());
    EXPECT_EQ(order.size(), 1u);  // items are not destroyed by default
    EXPECT_TRUE(list->empty());
    // A null list gives null back, so a caller can assign the result without checking first.
    EXPECT_EQ(Arrays::destroy(nullptr, true), nullptr);
    auto inline_ = Array::of({1, 2});
    EXPECT_EQ(Arrays::destroyInline(inline_.get()), inline_.get());
    EXPECT_TRUE(inline_->empty());
    EXPECT_EQ(Arrays::destroyInline(nullptr), nullptr);
}

TEST(ArraysDestroy, ItemsThatTakeThemselvesOutOfTheList) {
    std::vector<std::string> order;
    auto list = make<Array>();
    std::vector<Ref<Part>> parts;
    for (const char* l : {"a", "b", "c"}) {
        parts.push_back(part(l, &order));
        // With an owner set, a probe removes itself from the list during its own teardown, so the
        // list shrinks while it is walked. Going from the end, a removal does not shift the items
        // still to come; going forwards, b would slip into the place of a and be skipped.
        parts.back()->owner = list.get();
        list->push(Value(parts.back()));
    }
    Arrays::destroy(list.get(), true, false);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    // Every element had one whole teardown, none twice.
    for (auto& p : parts) {
        // The vector parts still holds each probe after the list has let go of it, so the counts
        // can be read here.
        EXPECT_EQ(p->destroyed, 1) << p->label;
        EXPECT_EQ(p->life(), 1u) << p->label;
    }
    EXPECT_TRUE(list->empty());
}

TEST(ArraysTrace, OneLinePerElement) {
    platform::LogCapture cap;
    Arrays::traceArray(Array::of({1, "two", Value::null()}).get());
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"1", "two", "null"}));
}

}  // namespace
