#include "platform/core/Containers.h"

#include <gtest/gtest.h>

#include <functional>

using platform::Array;
using platform::Bag;
using platform::make;
using platform::Value;

namespace {

TEST(ArrayList, ReadsPastTheEndAreUndefinedAndWritesLengthen) {
    auto a = Array::of({1});
    EXPECT_TRUE(a->at(5).isUndefined());
    a->set(3, "x");
    ASSERT_EQ(a->length(), 4);
    EXPECT_TRUE(a->at(1).isUndefined());
    EXPECT_TRUE(a->at(2).isUndefined());
    EXPECT_EQ(a->at(3).asString(), "x");
    a->setLength(-2);
    EXPECT_TRUE(a->empty());
    EXPECT_TRUE(a->pop().isUndefined());
    a->removeAt(4);  // out of range: nothing
    EXPECT_TRUE(a->empty());
}

TEST(ArrayList, IndexOfIsStrictInsertAndRemoveKeepOrder) {
    auto a = Array::of({1, "1", true, Value::null()});
    EXPECT_EQ(a->indexOf(Value("1")), 1);
    EXPECT_EQ(a->indexOf(Value(1.0)), 0);
    EXPECT_EQ(a->indexOf(Value(1u)), 0);
    EXPECT_EQ(a->indexOf(Value()), -1);  // undefined is not null
    EXPECT_EQ(a->indexOf(Value::null()), 3);
    a->insertAt(1, "new");
    EXPECT_EQ(a->join("|"), "1|new|1|true|");
    a->insertAt(7, 9);  // past the end: lengthens
    EXPECT_EQ(a->length(), 8);
    a->removeAt(0);
    EXPECT_EQ(a->at(0).asString(), "new");
}

TEST(ArrayList, AListThatHoldsItselfJoinsItselfAsEmptyText) {
    auto a = Array::of({1});
    a->push(Value(a));
    auto outer = Array::of({Value(a), 2});
    a->push(Value(outer));
    EXPECT_EQ(a->toText(), "1,,,2");
    EXPECT_EQ(outer->toText(), "1,,,2");
    EXPECT_EQ(outer->join("-"), "1,,-2");  // only the outermost call uses the separator given
    a->clear();                            // break the loops so their memory can go
}

TEST(BagEntries, KeepInsertionOrderAndTellUnsetFromMissing) {
    auto b = Bag::of({{"z", 1}, {"a", 2}});
    b->set("m", 3);
    b->set("z", 4);  // an existing key keeps its place
    EXPECT_EQ(b->keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(platform::toInt32(b->get("z")), 4);
    b->set("u", Value());
    EXPECT_TRUE(b->has("u"));
    EXPECT_TRUE(b->get("u").isUndefined());
    EXPECT_FALSE(b->has("missing"));
    EXPECT_TRUE(b->remove("a"));
    EXPECT_FALSE(b->remove("a"));
    EXPECT_EQ(b->keys(), (std::vector<std::string>{"z", "m", "u"}));
    // Bags and lists are shared by reference like any object.
    Value v(b);
    v.asBag()->set("shared", true);
    EXPECT_TRUE(b->has("shared"));
}

TEST(BagEntries, DuplicateKeysInTheInitialiserCollapseToTheLast) {
    auto b = Bag::of({{"k", 1}, {"k", 2}});
    EXPECT_EQ(b->size(), 1u);
    EXPECT_EQ(platform::toInt32(b->get("k")), 2);
}

// Readers that keep places in a bag's entries rely on every write being
// counted; the one write left out is a number put over a number.
TEST(BagEntries, EveryWriteCountsAsAChange) {
    struct Case {
        const char* name;
        std::function<void(Bag&)> write;
        bool counts;
    };
    const Case cases[] = {
        {"set of a present key", [](Bag& b) { b.set("x", 5); }, true},
        {"set of a new key", [](Bag& b) { b.set("n", 5); }, true},
        {"setAt", [](Bag& b) { b.setAt(1, "text"); }, true},
        {"assign",
         [](Bag& b) {
             b.assign({{"y", 1}, {"x", 2}});
         },
         true},
        {"remove of a present key", [](Bag& b) { b.remove("x"); }, true},
        {"clear", [](Bag& b) { b.clear(); }, true},
        {"remove of a missing key", [](Bag& b) { b.remove("missing"); }, false},
        {"number over a number", [](Bag& b) { *b.numberAt(0) = Value(9); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Bag::of({{"x", 0}, {"y", 0}});
        const uint64_t before = b->changes();
        const uint64_t everyBag = Bag::rewrites();
        c.write(*b);
        EXPECT_EQ(b->changes() != before, c.counts);
        EXPECT_EQ(Bag::rewrites() != everyBag, c.counts);
    }
    auto b = Bag::of({{"x", 0}});
    *b->numberAt(0) = Value(9);
    EXPECT_EQ(platform::toInt32(b->get("x")), 9);
}

// The count over every bag also counts each bag's end: another bag may take
// its memory, so places kept in it stand no longer.
TEST(BagEntries, ABagsEndCountsForEveryBag) {
    auto b = Bag::of({{"x", 0}});
    const uint64_t before = Bag::rewrites();
    b = nullptr;
    EXPECT_NE(Bag::rewrites(), before);
}

}  // namespace
