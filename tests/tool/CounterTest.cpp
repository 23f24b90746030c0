/*
 * Checks the running totals a Counter keeps by name, through its own methods and through the item
 * list beneath them.
 */
#include "tool/Counter.h"

#include <gtest/gtest.h>

using tool::Counter;

namespace {

TEST(Counter, AddGetAndSetKeepOneRecordPerName) {
    auto c = platform::make<Counter>();
    EXPECT_EQ(c->add("a"), 1);
    EXPECT_EQ(c->add("a", 4), 5);
    EXPECT_EQ(c->get("b"), 0);
    c->set("b", 3);  // absent names are not added
    EXPECT_EQ(c->get("b"), 0);
    EXPECT_FALSE(c->items()->exists("b"));
    c->set("a", 2);
    EXPECT_EQ(c->get("a"), 2);
    EXPECT_EQ(c->add("c", -1.5), -1.5);
    EXPECT_EQ(c->items()->getNames(), "a,c");
    EXPECT_EQ(c->items()->length(), 2);
}

TEST(Counter, ACountThatIsNotANumberReadsAsZero) {
    auto c = platform::make<Counter>();
    c->add("a");
    // Writing through the list bypasses the counter and leaves a string in the record, which add()
    // then treats as zero.
    c->items()->change("a", "many");
    EXPECT_EQ(c->get("a"), 0);
    EXPECT_EQ(c->add("a", 2), 2);  // and counting goes on from there
    c->set("a", __builtin_nan(""));
    EXPECT_EQ(c->get("a"), 0);
}

}  // namespace
