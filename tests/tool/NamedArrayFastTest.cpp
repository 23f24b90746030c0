/*
 * Checks an ordered list of named values: adding, moving, removing, cloning, random picks and
 * reads by class. Many tests compare getNames, which joins the names in list order with commas, so
 * one string shows both content and order. A name lookup takes the first match by default and the
 * last one in keyed mode. destroy also destroys the items held, while clear only lets go of them.
 */
#include "tool/NamedArrayFast.h"

#include "tool/MultiEvent.h"

#include <gtest/gtest.h>

using platform::Ref;
using platform::Value;
using tool::NamedArrayFast;

namespace {

Ref<NamedArrayFast> abcd() {
    auto c = NamedArrayFast::create();
    for (const char* n : {"A", "B", "C", "D"}) c->add(n, Value(n));
    return c;
}

TEST(NamedArrayFast, AddReplacesUnlessADuplicateIsAsked) {
    auto c = NamedArrayFast::create();
    c->add("x", 1);
    c->add("y", 2);
    EXPECT_EQ(c->add("x", 3), 1);  // length - 1 even after a replacement
    EXPECT_EQ(c->length(), 2);
    EXPECT_EQ(c->getItemAt(0), Value(3));
    // Position -1 means the end, and the last argument permits a second "x". Lookup and removal
    // both take the first match, so removing it uncovers the value 4.
    c->add("x", 4, -1, true);
    EXPECT_EQ(c->length(), 3);
    EXPECT_EQ(c->get("x"), Value(3));
    EXPECT_EQ(c->remove("x"), Value(3));
    EXPECT_EQ(c->get("x"), Value(4));

    // With overwrite off, repeated names are kept without asking for it in each call.
    auto d = NamedArrayFast::create(nullptr, platform::Bag::of({{"overwrite", false}}));
    d->add("x", 1);
    d->add("x", 2);
    EXPECT_EQ(d->length(), 2);
}

TEST(NamedArrayFast, PositionsOfAdd) {
    auto c = NamedArrayFast::create();
    c->add("a", 1);
    c->add("b", 2);
    c->add("c", 3);
    // An insertion returns the index it landed on; without a position the item goes to the end,
    // here index 4 of five.
    EXPECT_EQ(c->add("front", 0, 0), 0);
    EXPECT_EQ(c->getName(0), "front");
    EXPECT_EQ(c->add("back", 9), 4);
    EXPECT_EQ(c->getNames(), "front,a,b,c,back");
}

TEST(NamedArrayFast, MoveToTable) {
    struct Row {
        // result is the value moveTo returns, which can differ from to.
        int from, to, result;
        const char* order;
    };
    // Moving forward, the target counts positions before the item is taken out: for 0 to 2, A
    // leaves B,C,D and lands in front of C, at index 1. Moving backward needs no such shift.
    // Target -1 means the end, and a source outside the list changes nothing.
    for (Row r : {Row{0, 2, 1, "B,A,C,D"}, Row{3, 1, 1, "A,D,B,C"}, Row{0, 4, 3, "B,C,D,A"}, Row{2, 2, 2, "A,B,C,D"},
                  Row{1, -1, 3, "A,C,D,B"}, Row{9, 0, 0, "A,B,C,D"}}) {
        auto c = abcd();
        EXPECT_EQ(c->moveTo(r.from, r.to), r.result) << r.from << "->" << r.to;
        EXPECT_EQ(c->getNames(), r.order) << r.from << "->" << r.to;
    }
}

TEST(NamedArrayFast, OutOfRangeAccessAndAbsentNames) {
    auto c = abcd();
    EXPECT_TRUE(c->remove("nope").isNull());
    EXPECT_TRUE(c->removeAt(-1).isNull());
    EXPECT_EQ(c->length(), 4);
    EXPECT_TRUE(c->getItemAt(4).isNull());
    EXPECT_EQ(c->getAt(-1), nullptr);
    EXPECT_EQ(c->getName(4), "");
    EXPECT_EQ(c->getIndex("nope"), -1);
    // Changing an unknown name does not add it.
    c->change("nope", 1);
    EXPECT_EQ(c->getNames(), "A,B,C,D");
    EXPECT_EQ(NamedArrayFast::create()->getNames(), "");
    EXPECT_TRUE(NamedArrayFast::create()->getRandomItemInline().isNull());
}

TEST(NamedArrayFast, CloneCollapsesRepeatedNames) {
    auto c = NamedArrayFast::create();
    c->add("a", 1);
    c->add("b", 2);
    c->add("a", 3, -1, true);
    // Three records become two: "a" keeps its first place but carries the later value 3.
    auto d = c->clone();
    EXPECT_EQ(d->getNames(), "a,b");
    EXPECT_EQ(d->get("a"), Value(3));
}

TEST(NamedArrayFast, RandomItemWithExclusion) {
    auto c = NamedArrayFast::create();
    c->add("one", 1);
    c->add("two", 2);
    // Repeated because a single draw could miss the excluded item by luck.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c->getRandomItem(false, "one"), Value(2));
}

TEST(NamedArrayFast, ClearKeepsItemsAliveDestroyDestroysThemLastFirst) {
    std::vector<std::string> order;
    struct Item : tool::MultiEvent {
        std::vector<std::string>* order = nullptr;
        std::string tag;
        void destroy() override {
            // No null check here, so order has to be set before the item is destroyed.
            order->push_back(tag);
            MultiEvent::destroy();
        }
    };
    auto c = NamedArrayFast::create();
    std::vector<Ref<Item>> items;
    for (const char* t : {"1", "2", "3"}) {
        auto it = tool::MultiEvent::create<Item>();
        it->order = &order;
        it->tag = t;
        c->add(t, Value(it));
        // Keeps the items alive beyond the collection; the first one is used again below.
        items.push_back(it);
    }
    // The event base's "destroy" member reaches the override.
    c->destroy();
    EXPECT_EQ(order, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(c->length(), 0);

    order.clear();
    auto d = NamedArrayFast::create();
    d->add("x", Value(items[0]));
    d->clear();
    EXPECT_TRUE(order.empty());
}

TEST(NamedArrayFast, RecordsAreReusedThroughThePool) {
    auto c = NamedArrayFast::create();
    c->add("a", 1);
    // Only the address may be relied on after removal: the next add takes the same record, so a
    // pointer kept across it shows "b".
    tool::NamedArrayItem* rec = c->getAt(0);
    c->removeAt(0);
    c->add("b", 2);
    EXPECT_EQ(c->getAt(0), rec);
    EXPECT_EQ(c->getAt(0)->name, "b");
}

TEST(NamedArrayFast, TypedCollectionsCastTheirLastItem) {
    auto c = NamedArrayFast::create(&tool::MultiEvent::staticClass());
    c->add("n", 5);
    // The class does not stop the number from being added; it makes the typed read return null.
    EXPECT_TRUE(c->getLastItem().isNull());
    auto e = tool::MultiEvent::create<tool::MultiEvent>();
    c->add("e", Value(e));
    EXPECT_EQ(c->getLastItem().asObject(), e.get());
    EXPECT_EQ(c->type_name, "MultiEvent");
}

TEST(NamedArrayFast, ItemsAreReadAsTheirClassOrItsBases) {
    auto c = NamedArrayFast::create();
    auto notifier = platform::make<platform::Notifier>();
    auto event = tool::MultiEvent::create<tool::MultiEvent>();
    c->add("number", 5);
    c->add("notifier", Value(notifier));
    c->add("event", Value(event));
    c->add("none", Value::null());
    // The slots hold a number, a notifier, an event and null; those that do not fit the requested
    // class give nullptr.
    EXPECT_EQ(c->getItemFastAs<platform::Notifier>(1), notifier.get());
    EXPECT_EQ(c->getItemFastAs<platform::Notifier>(2), event.get()) << "a subclass is one of its bases";
    EXPECT_EQ(c->getItemFastAs<tool::MultiEvent>(2), event.get());
    EXPECT_EQ(c->getItemFastAs<tool::MultiEvent>(1), nullptr) << "a base is not one of its subclasses";
    EXPECT_EQ(c->getItemFastAs<tool::MultiEvent>(0), nullptr);
    EXPECT_EQ(c->getItemFastAs<tool::MultiEvent>(3), nullptr);
}

TEST(NamedArrayFast, KeyedModeResolvesRepeatedNamesToTheLast) {
    auto c = NamedArrayFast::create(nullptr, platform::Bag::of({{"use_keys", true}}));
    c->add("a", 1);
    c->add("a", 2, -1, true);
    // Both records exist, at 0 and 1, and the key leads to the later one.
    EXPECT_EQ(c->getIndex("a"), 1);
    EXPECT_EQ(c->getIndexOld("zz"), -1);
}

}  // namespace
