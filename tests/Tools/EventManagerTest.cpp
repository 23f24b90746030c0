/*
 * Checks the static EventManager registry against live Notifier dispatchers. Tests add counting
 * functions through the registry or the Listen helper, then compare what the registry has recorded
 * with what the dispatcher reports or delivers. The two views can differ, and several tests fix
 * exactly where. Since the registry outlives each fixture, TearDown empties it, or records from
 * one test would upset the counts in the next.
 */
#include "Tools/EventManager.h"

#include "helpers/Listen.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using platform::Function;
using platform::make;
using platform::Notice;
using platform::Notifier;
using platform::Ref;
using Tools::EventManager;

namespace {

// Function a adds 1 and b adds 10, so one total in calls tells which of them ran. Both capture
// this and must not be called once the fixture is gone.
struct Fixture : ::testing::Test {
    Ref<Notifier> d = make<Notifier>();
    int calls = 0;
    Ref<Function> a = Function::of([this](Notice*) { ++calls; });
    Ref<Function> b = Function::of([this](Notice*) { calls += 10; });
    void TearDown() override {
        // Declared before the removal so that the capture is in place for whatever that call logs.
        platform::LogCapture quiet;
        EventManager::removeAllListeners();
    }
};

TEST_F(Fixture, SameListenerTwiceRecordsTwiceDeliversOnceAndOneRemovalClearsAll) {
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "x", a);
    // The count is per type, so two adds under "x" give 1 while the list for "x" holds 2.
    EXPECT_EQ(EventManager::numListeners(d.get()), 1);
    EXPECT_EQ(EventManager::listeners(d.get(), "x").size(), 2u);
    d->dispatch("x");
    // The dispatcher keeps a single registration for the same function, so one dispatch adds 1,
    // not 2.
    EXPECT_EQ(calls, 1);
    // Both recorded copies must go in this one call; a leftover copy would keep the record alive.
    EventManager::removeEventListener(d.get(), "x", a.get());
    EXPECT_FALSE(d->hasEventListener("x"));
    EXPECT_FALSE(EventManager::hasRecord(d.get()));
}

TEST_F(Fixture, RemovingOneOfTwoKeepsTheTypeThenTheLastNullsIt) {
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "x", b);
    EventManager::addEventListener(d.get(), "y", a);
    EventManager::removeEventListener(d.get(), "x", a.get());
    EXPECT_EQ(EventManager::listeners(d.get(), "x").size(), 1u);
    // "x" still has b and "y" has a, so two types remain.
    EXPECT_EQ(EventManager::numListeners(d.get()), 2);
    EventManager::removeEventListener(d.get(), "x", b.get());
    EXPECT_EQ(EventManager::numListeners(d.get()), 1);
    // Asking for an emptied type gives an empty list.
    EXPECT_TRUE(EventManager::listeners(d.get(), "x").empty());
}

TEST_F(Fixture, KillAllListenersOnThreeTypesLeavesNoRecord) {
    for (const char* t : {"x", "y", "z"}) helpers::Listen::listen(d.get(), t, a);
    EXPECT_EQ(EventManager::numListeners(d.get()), 3);
    helpers::Listen::killAllListeners(platform::Value(d));
    EXPECT_FALSE(EventManager::hasRecord(d.get()));
    for (const char* t : {"x", "y", "z"}) EXPECT_FALSE(d->hasEventListener(t));
}

TEST_F(Fixture, RemoveAllWithoutDispatcherTracesAndEmptiesRegistry) {
    auto other = make<Notifier>();
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(other.get(), "y", b);
    platform::LogCapture cap;
    // A null dispatcher means every object, so both d and other lose their listeners.
    helpers::Listen::removeAll(nullptr);
    EXPECT_TRUE(cap.contains("EventManager - REMOVE ALL LISTENERS FROM ALL OBJECTS"));
    EXPECT_EQ(EventManager::recordCount(), 0u);
    EXPECT_FALSE(other->hasEventListener("y"));
}

TEST_F(Fixture, FiltersApplyToTheFirstListenerOfEachType) {
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "x", b);
    EventManager::addEventListener(d.get(), "y", b);
    EventManager::removeAllListeners(d.get(), "", b.get());
    // "x" starts with a, so it is passed over; "y" goes.
    EXPECT_EQ(EventManager::listeners(d.get(), "x").size(), 2u);
    EXPECT_FALSE(d->hasEventListener("y"));
    // With no listener given, "x" goes with both entries, and as the last type left it takes the
    // record with it.
    EventManager::removeAllListeners(d.get(), "x");
    EXPECT_FALSE(EventManager::hasRecord(d.get()));
}

TEST_F(Fixture, OldFormRemovesOnlyTheFirstListener) {
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "x", b);
    EventManager::removeAllListenersOld(d.get());
    auto left = EventManager::listeners(d.get(), "x");
    // Stops the test here on a wrong size, because left[0] below needs an element.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].get(), b.get());
    platform::LogCapture cap;
    EventManager::removeAllListenersOld();
    EXPECT_TRUE(cap.contains("REMOVE ALL LISTENERS HUh"));
}

TEST_F(Fixture, TracesDescribeRecords) {
    auto none = make<Notifier>();
    EXPECT_EQ(EventManager::objectTrace(none.get()),
              "[object Notifier] has no listeners in EventManager (or gc got it)\n");
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "x", b);
    EventManager::addEventListener(d.get(), "y", a);
    // The first number counts types (x and y), the later ones count entries in each list: 2 + 1
    // makes three entries under 2 "listeners".
    EXPECT_EQ(EventManager::objectTrace(d.get()),
              "[object Notifier] has 2 listeners \n\t2 listeners of x, 1 listeners of y");
    std::string deep = EventManager::deepTrace();
    // The total counts types as well, hence 2 and not 3.
    EXPECT_NE(deep.find("\nTotal Listeners: 2"), std::string::npos);
}

TEST_F(Fixture, CleanUpDropsRecordsTheDispatcherNoLongerHas) {
    EventManager::addEventListener(d.get(), "x", a, false, 0, true, false);  // recorded only
    // The dispatcher never received "x", so nothing backs the entry, and the record goes with its
    // only type.
    EventManager::cleanUpObject(d.get());
    EXPECT_FALSE(EventManager::hasRecord(d.get()));
}

TEST_F(Fixture, GetMapIsTheRegistryItself) {
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "x", a);
    EventManager::addEventListener(d.get(), "y", b);
    EventManager::removeEventListener(d.get(), "y", b.get());
    EventManager::addEventListener(d.get(), "z", b);

    // Bound as a reference: the writes below have to reach the registry, not a copy.
    EventManager::Map& map = EventManager::getMap();
    ASSERT_EQ(map.size(), 1u);
    EventManager::Record& rec = map.front();
    EXPECT_EQ(rec.dispatcher.get(), d.get());
    // "x" and "z" have lists and "y" was emptied, so 2 of the 3 entries count.
    EXPECT_EQ(rec.numListeners, 2);  // types with a list, not listeners
    ASSERT_EQ(rec.types.size(), 3u);
    EXPECT_EQ(rec.types[0].type, "x");
    ASSERT_TRUE(rec.types[0].fns);
    EXPECT_EQ(rec.types[0].fns->size(), 2u);
    EXPECT_EQ(rec.types[1].type, "y");
    EXPECT_FALSE(rec.types[1].fns);  // emptied: the entry stays, null
    EXPECT_EQ(rec.types[2].type, "z");

    // What is written into the map is what the registry then holds and removes.
    rec.types[0].fns->push_back(b);
    // The list held a twice, and the b pushed by hand makes 3, though d was never told of it.
    EXPECT_EQ(EventManager::listeners(d.get(), "x").size(), 3u);
    EventManager::removeAllListeners(d.get(), "x");
    // "z" still has its list, so the record survives and front() stays valid.
    EXPECT_FALSE(EventManager::getMap().front().types[0].fns);
    EXPECT_FALSE(d->hasEventListener("x"));
    EventManager::getMap().clear();
    EXPECT_FALSE(EventManager::hasRecord(d.get()));
    EXPECT_TRUE(d->hasEventListener("z"));  // the platform registration is not the registry's
}

TEST_F(Fixture, FreedDispatcherLeavesNoRecord) {
    {
        // The only named reference to temp ends with this block. No removal is called, so a
        // registry that kept its dispatchers alive would still count 1 afterwards.
        auto temp = make<Notifier>();
        EventManager::addEventListener(temp.get(), "x", a);
        EXPECT_EQ(EventManager::recordCount(), 1u);
    }
    EXPECT_EQ(EventManager::recordCount(), 0u);
}

}  // namespace
