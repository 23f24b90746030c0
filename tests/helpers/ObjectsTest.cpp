/*
 * Checks the helpers that copy, list, convert and merge objects, using plain bags and one
 * reflected class, Settings, whose members cover the kinds that are treated differently. The tests
 * that copy properties set a member, copy a bag over it and look at the member and at the log,
 * since a refused key is either logged or dropped in silence depending on the helper. The
 * remaining tests cover key lists, random picks, nested listings, text forms and copies. Bags that
 * contain themselves appear in the listing and clone tests and are unlinked by hand afterwards.
 */
#include "helpers/Objects.h"

#include "platform/core/Log.h"
#include "platform/core/Notifier.h"
#include "support/ScriptedRandom.h"

#include "platform/display/Clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using helpers::Objects;
using platform::Array;
using platform::Bag;
using platform::LogCapture;
using platform::make;
using platform::Notifier;
using platform::Ref;
using platform::Value;
using testing_support::ScriptedRandom;

namespace {

// Target for the property copies. Its members differ in kind and in whether they start out null,
// because the helpers decide by both. New members have to be bound in bindMembers to be found by
// name.
class Settings : public platform::Object {
    PLATFORM_CLASS(Settings, platform::Object)
public:
    double number = 1;
    int32_t count = 2;
    bool flag = false;
    std::string text = "start";
    std::optional<std::string> label;  // a text member left null
    Value any = Value::null();         // untyped, null at first
    // A typed reference that starts null: it takes a Notifier but not a text, unlike the untyped
    // member above.
    Ref<Notifier> notifier;
    // An object member that is not null at first, so a test can tell whether it was replaced.
    Ref<Array> list = Array::of({});
    int32_t _state = 0;  // reflected for the system's own use, not public
    // Bound as a property with a getter alone, so writing to it has to fail.
    int32_t fixed() const { return 5; }
    // Bound as a method, so the name exists on the class but cannot be assigned.
    void act() {}
};

PLATFORM_DEFINE_CLASS(Settings, "tests.helpers.objects")

void Settings::bindMembers(platform::ClassBuilder<Settings>& b) {
    // The names given here are the keys that bags are matched against. They are kept equal to the
    // member names, underscore included.
    b.field<&Settings::number>("number");
    b.field<&Settings::count>("count");
    b.field<&Settings::flag>("flag");
    b.field<&Settings::text>("text");
    b.field<&Settings::label>("label");
    b.field<&Settings::any>("any");
    b.field<&Settings::notifier>("notifier");
    b.field<&Settings::list>("list");
    b.field<&Settings::_state>("_state");
    b.property<&Settings::fixed>("fixed");
    b.method<&Settings::act>("act");
}

// The start of the line that addProps logs for a refused key; the tests append the key itself.
const char* kAddPropsError = "Objects - addProps ERROR - this key: ";

TEST(ObjectsAddProps, BooleanMembersTakeOnlyTheTrueWords) {
    struct Case {
        Value value;
        bool out;
    };
    // Case does not matter, but spaces and spelling do: "True" counts and "true " does not. The
    // number 1.0 is the same value as 1, while the text "1.0" is not one of the words.
    const Case cases[] = {{"yes", true}, {"YES", true}, {"True", true}, {1, true},      {1.0, true},
                          {true, true},  {"on", false}, {2, false},     {"1.0", false}, {"true ", false},
                          {"", false},   {0, false},    {"no", false}};
    for (const Case& c : cases) {
        auto s = make<Settings>();
        // The member starts as the opposite of the expected result, so a copy that did nothing
        // would fail the row.
        s->flag = !c.out;
        Objects::addProps(s.get(), Bag::of({{"flag", c.value}}).get());
        EXPECT_EQ(s->flag, c.out) << platform::toText(c.value);
    }
}

TEST(ObjectsAddProps, ConvertsAsPlainAssignmentWithoutComparingKinds) {
    auto s = make<Settings>();
    Objects::addProps(s.get(), Bag::of({{"number", "12.5"}, {"count", 3.7}, {"text", 5}, {"any", "anything"}}).get());
    EXPECT_EQ(s->number, 12.5);
    // The fraction is cut off and not rounded: 3.7 gives 3.
    EXPECT_EQ(s->count, 3);
    EXPECT_EQ(s->text, "5");
    EXPECT_EQ(platform::toText(s->any), "anything");
    Objects::addProps(s.get(), Bag::of({{"number", "abc"}, {"count", ""}}).get());
    // A text that is no number still gets assigned, as NaN. An empty text becomes 0.
    EXPECT_TRUE(std::isnan(s->number));
    EXPECT_EQ(s->count, 0);
    // A key the target does not name is passed over without a word.
    LogCapture cap;
    Objects::addProps(s.get(), Bag::of({{"unknown", 1}}).get());
    EXPECT_TRUE(cap.lines().empty());
}

TEST(ObjectsAddProps, NullsAreSkippedUnlessAsked) {
    auto s = make<Settings>();
    s->number = 7;
    s->flag = true;
    // Null and undefined are both passed over, so the members keep the values set above.
    Objects::addProps(s.get(), Bag::of({{"number", Value::null()}, {"flag", Value()}}).get());
    EXPECT_EQ(s->number, 7);
    EXPECT_TRUE(s->flag);
    // With the flag a null is converted like other values: 0 for the number, false for the
    // boolean.
    Objects::addProps(s.get(), Bag::of({{"number", Value::null()}, {"flag", Value::null()}}).get(), true);
    EXPECT_EQ(s->number, 0);
    EXPECT_FALSE(s->flag);
}

TEST(ObjectsAddProps, AMemberThatCannotTakeTheValueIsTracedAndTheLoopGoesOn) {
    auto s = make<Settings>();
    LogCapture cap;
    // The keys are tried in the bag's order, which is also the order of the log lines. "count"
    // comes last on purpose: it is set only if the loop survives the three failures before it.
    auto bag = Bag::of({{"fixed", 9}, {"act", 1}, {"notifier", "not a notifier"}, {"count", 4}});
    EXPECT_EQ(Objects::addProps(s.get(), bag.get()), s.get());
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{std::string(kAddPropsError) + "fixed", std::string(kAddPropsError) + "act",
                                        std::string(kAddPropsError) + "notifier"}));
    EXPECT_EQ(s->count, 4);
    EXPECT_FALSE(s->notifier);
}

TEST(ObjectsAddProps, BagsNeverReachNonPublicMembers) {
    auto s = make<Settings>();
    LogCapture cap;
    Objects::addProps(s.get(), Bag::of({{"_state", 5}}).get(), true);
    // The other flags are set to their most permissive here, and the underscore member is still
    // left alone, without a log line.
    Objects::addPropsInline(s.get(), Bag::of({{"_state", 6}}).get(), true, false, true);
    EXPECT_EQ(s->_state, 0);
    EXPECT_TRUE(cap.lines().empty());
    // A plain bag's keys are all its own, underscores or not.
    auto plain = Bag::of({{"_k", 1}});
    Objects::addProps(plain.get(), Bag::of({{"_k", 2}}).get());
    EXPECT_EQ(platform::toInt32(plain->get("_k")), 2);
}

TEST(ObjectsAddProps, SimpleMembersOnlySkipsObjectMembers) {
    auto s = make<Settings>();
    auto n = make<Notifier>();
    // The last flag keeps the notifier out although its member is empty; the plain number beside
    // it goes through.
    Objects::addProps(s.get(), Bag::of({{"notifier", Value(n)}, {"count", 9}}).get(), false, true);
    EXPECT_FALSE(s->notifier);
    EXPECT_EQ(s->count, 9);
    Objects::addProps(s.get(), Bag::of({{"notifier", Value(n)}}).get());
    EXPECT_EQ(s->notifier, n);
}

TEST(ObjectsAddProps, PlainTargetsOnlyChangeTheirKeysAddPropsToObjectAddsThem) {
    auto target = Bag::of({{"a", 1}});
    Objects::addProps(target.get(), Bag::of({{"a", 2}, {"b", 3}}).get());
    EXPECT_EQ(platform::toInt32(target->get("a")), 2);
    // addProps treats the keys of a plain bag as a fixed set, so "b" is dropped. addPropsToObject
    // further down adds it.
    EXPECT_FALSE(target->has("b"));
    auto other = Bag::of({{"a", 1}});
    EXPECT_EQ(Objects::addPropsToObject(other.get(), Bag::of({{"a", 2}, {"b", 3}}).get()), other.get());
    EXPECT_EQ(platform::toInt32(other->get("a")), 2);
    EXPECT_EQ(platform::toInt32(other->get("b")), 3);
    // A null target gives null back, and a null source gives the target back unchanged.
    EXPECT_EQ(Objects::addProps(nullptr, Bag::of({{"a", 1}}).get()), nullptr);
    EXPECT_EQ(Objects::addProps(target.get(), nullptr), target.get());
}

TEST(ObjectsAddPropsInline, KindsMustMatchUnlessTold) {
    auto s = make<Settings>();
    // The three flags are, in order: copy nulls, simple members only, and ignore the kinds. With
    // the last one off, a text does not match a member that holds null.
    Objects::addPropsInline(s.get(), Bag::of({{"any", "text"}}).get(), false, false, false);
    EXPECT_TRUE(s->any.isNull());
    auto n = make<Notifier>();
    // A null member counts as an object here, so a Notifier matches it where the text did not.
    Objects::addPropsInline(s.get(), Bag::of({{"any", Value(n)}}).get(), false, false, false);
    EXPECT_EQ(s->any.asObject(), n.get());
    // Set back to null so that the same text can be tried again with the kinds ignored.
    s->any = Value::null();
    Objects::addPropsInline(s.get(), Bag::of({{"any", "text"}}).get(), false, false, true);
    EXPECT_EQ(platform::toText(s->any), "text");

    // A text member left null cannot be set this way.
    Objects::addPropsInline(s.get(), Bag::of({{"label", "title"}}).get(), false, false, false);
    EXPECT_FALSE(s->label.has_value());
    // A number member takes texts (it is simple), but not objects.
    Objects::addPropsInline(s.get(), Bag::of({{"number", "4"}, {"count", Value(n)}}).get(), false, false, false);
    EXPECT_EQ(s->number, 4);
    EXPECT_EQ(s->count, 2);
    s->number = std::nan("");
    // A member that holds NaN is still a number member and takes a new number.
    Objects::addPropsInline(s.get(), Bag::of({{"number", 6}}).get(), false, false, false);
    EXPECT_EQ(s->number, 6);
    // Booleans take the true words.
    Objects::addPropsInline(s.get(), Bag::of({{"flag", "Yes"}}).get(), false, false, false);
    EXPECT_TRUE(s->flag);
    // A word that is not a true word is not skipped: the member goes from true to false.
    Objects::addPropsInline(s.get(), Bag::of({{"flag", "on"}}).get(), false, false, false);
    EXPECT_FALSE(s->flag);
}

TEST(ObjectsAddPropsInline, SimpleMembersOnlyNeverTouchesObjectsOrNulls) {
    auto s = make<Settings>();
    // Holding the old list keeps it alive, so the comparison below is between two live objects.
    Ref<Array> held = s->list;
    auto replacement = Array::of({1});
    auto n = make<Notifier>();
    // The kinds are ignored here, yet the untyped member that holds null is skipped as well. The
    // simple-only flag rules out more than the object members.
    Objects::addPropsInline(
        s.get(), Bag::of({{"list", Value(replacement)}, {"any", Value(n)}, {"notifier", Value(n)}, {"count", 8}}).get(),
        false, true, true);
    EXPECT_EQ(s->list, held);
    EXPECT_TRUE(s->any.isNull());
    EXPECT_FALSE(s->notifier);
    EXPECT_EQ(s->count, 8);
}

TEST(ObjectsAddPropsInline, NullsOnlyWithTheFlagAndNoErrorTrap) {
    auto s = make<Settings>();
    s->any = Value("x");
    Objects::addPropsInline(s.get(), Bag::of({{"any", Value::null()}}).get(), false, false, false);
    EXPECT_EQ(platform::toText(s->any), "x");
    Objects::addPropsInline(s.get(), Bag::of({{"any", Value::null()}}).get(), true, false, true);
    EXPECT_TRUE(s->any.isNull());
    LogCapture cap;
    // These are two of the keys that addProps logs as errors. The inline form drops them without a
    // line.
    Objects::addPropsInline(s.get(), Bag::of({{"fixed", 1}, {"act", 2}}).get(), false, false, true);
    EXPECT_TRUE(cap.lines().empty());
    // A null on either side ends the call quietly, whatever the flags say.
    Objects::addPropsInline(s.get(), nullptr, true, true, true);
    Objects::addPropsInline(nullptr, Bag::of({{"a", 1}}).get(), true, true, true);
}

TEST(ObjectsAddPropsToObject, SimpleValuesOnlyLooksAtTheNewValue) {
    auto n = make<Notifier>();
    auto target = Bag::of({{"obj", Value(make<Notifier>())}, {"keep", 1}});
    Value before = target->get("obj");
    // The flag judges the incoming value: the Notifier is refused, the number 5 is added as a new
    // key, and the null is left out because nulls were not asked for.
    Objects::addPropsToObject(target.get(), Bag::of({{"obj", Value(n)}, {"num", 5}, {"nothing", Value::null()}}).get(),
                              false, true);
    EXPECT_EQ(target->get("obj").asObject(), before.asObject());
    EXPECT_EQ(platform::toInt32(target->get("num")), 5);
    EXPECT_FALSE(target->has("nothing"));
    // With nulls allowed the key is created and holds null, so has() is true where it was false
    // before.
    Objects::addPropsToObjectInline(target.get(), Bag::of({{"nothing", Value::null()}}).get(), true, false);
    EXPECT_TRUE(target->has("nothing"));
    EXPECT_TRUE(target->get("nothing").isNull());
    // On a class instance it goes through the member's conversion.
    auto s = make<Settings>();
    Objects::addPropsToObject(s.get(), Bag::of({{"count", "11"}}).get());
    EXPECT_EQ(s->count, 11);
}

TEST(ObjectsKeys, BuildCountAndTrace) {
    auto bag = Bag::of({{"b", 1}, {"a", "x"}, {"c", true}});
    // The second argument sorts the keys. Without it only the number of keys is checked below, not
    // their order.
    EXPECT_EQ(Objects::buildKeyArray(Value(bag), true)->join(","), "a,b,c");
    EXPECT_EQ(Objects::buildKeyArray(Value(bag))->size(), 3u);
    EXPECT_EQ(Objects::itemCount(Value(bag)), 3);
    EXPECT_EQ(Objects::itemCount(Value::null()), 0);
    LogCapture cap;
    // The count comes back either way; the entries are logged only when the second argument is
    // true.
    EXPECT_EQ(Objects::getObjectCount(Value(Bag::of({{"k", 5}}))), 1);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(Objects::getObjectCount(Value(Bag::of({{"k", 5}, {"m", "v"}})), true), 2);
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"\titem 0: k = 5", "\titem 1: m = v"}));
}

TEST(ObjectsKeys, RandomKeysAndItems) {
    EXPECT_TRUE(Objects::selectRandKeyInline(Value(make<Bag>())).isNull());
    EXPECT_TRUE(Objects::selectRandKey(Value(make<Bag>())).isNull());
    auto single = Bag::of({{"only", 1}});
    // The list starts after the two empty bags have been asked, and taken() below counts the draws
    // since then. The calls must keep their order.
    ScriptedRandom draws({0.0, 0.0, 0.9, 0.0, 0.9});
    // The excluded key is also the only one, so it is returned after one draw. Drawing again could
    // not find another.
    EXPECT_EQ(Objects::selectRandKey(Value(single), false, "only").asString(), "only");
    auto pair = Bag::of({{"x", 10}, {"y", 20}});
    // Draw 0 picks "x", which is excluded: the next draw picks "y".
    EXPECT_EQ(Objects::selectRandKey(Value(pair), true, "x").asString(), "y");
    EXPECT_EQ(draws.taken(), 3u);
    EXPECT_EQ(pair->size(), 2u);                                           // the delete flag never touches the object
    EXPECT_EQ(Objects::selectRandKeyInline(Value(pair)).asString(), "x");  // draw 0.0
    // Taking an item with the flag sets its entry to null but leaves the key in place, so the bag
    // keeps its size and "y" can be drawn again.
    Value item = Objects::getRandomItem(Value(pair), true);                // draw 0.9: "y"
    EXPECT_EQ(platform::toInt32(item), 20);
    EXPECT_TRUE(pair->has("y"));
    EXPECT_TRUE(pair->get("y").isNull());
    // An empty bag gives undefined here, while selectRandKey gives null for the same case.
    EXPECT_TRUE(Objects::getRandomItem(Value(make<Bag>())).isUndefined());
}

TEST(ObjectsListing, NestedListItems) {
    auto bag = Bag::of({{"a", Value(Bag::of({{"b", 1}}))}});
    // The last two flags sort the keys and open nested objects. A nested object is listed between
    // the arrows and its item numbers start again at 0.
    std::string report = Objects::listItems(Value(bag), false, true, true);
    EXPECT_EQ(report, "\titem 0: a = [object Object]\n<--\n\titem 0: b = 1\n-->\n");
    // The last argument is text that the report is added to. With nesting off only the outer line
    // follows it.
    EXPECT_EQ(Objects::listItems(Value(bag), false, true, false, "start\n"), "start\n\titem 0: a = [object Object]\n");
    LogCapture cap;
    // A list counts as a nested object too: its text "3" stands on its own line, and its entries
    // follow with their positions as keys.
    Objects::traceItems(Value(Bag::of({{"z", 1}, {"y", Value(Array::of({3}))}})), true, true);
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{"\titem 0: y = 3", "<--", "\titem 0: 0 = 3", "-->", "\titem 1: z = 1"}));
    cap.clear();
    // A null is reported in the log and not listed as an object without items.
    Objects::traceItems(Value::null());
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"ALERT - OBJECT WAS NULL - CAN'T TRACE ITEMS"});
    cap.clear();
    Objects::traceArray(Array::of({"p", 2}).get());
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"p", "2"}));
}

TEST(ObjectsListing, ABagThatHoldsItselfIsListedOnce) {
    auto loop = Bag::of({{"n", 1}});
    auto inner = Bag::of({{"back", Value(loop)}});
    loop->set("inner", Value(inner));
    // The link back to the outer bag is printed as an item but not opened again; otherwise the
    // listing would not end.
    EXPECT_EQ(Objects::listItems(Value(loop), false, true, true),
              "\titem 0: inner = [object Object]\n<--\n\titem 0: back = [object Object]\n-->\n"
              "\titem 1: n = 1\n");
    // Listing again starts from a clean path.
    EXPECT_EQ(Objects::listItems(Value(inner), false, true, true),
              "\titem 0: back = [object Object]\n<--\n\titem 0: inner = [object Object]\n\titem 1: n = 1\n-->\n");
    // The two bags hold each other by counted references, so one link has to be cut before either
    // can be freed.
    loop->set("inner", Value::null());
}

TEST(ObjectsText, ObjectToStringForms) {
    auto bag = Bag::of({{"b", "x y&z"}, {"a", 1}});
    // Without sorting the entries come in the order they were put in, b before a.
    EXPECT_EQ(Objects::objectToString(Value(bag)), "b:x y&z,a:1");
    EXPECT_EQ(Objects::objectToString(Value(bag), false, true), "a:1,b:x y&z");
    // In the line form each entry ends with a line break, the last one too, and the commas are
    // gone.
    EXPECT_EQ(Objects::objectToString(Value(bag), true, true), "a:1\nb:x y&z\n");
    // The escape turns the space into %20 and leaves & as it is. The query form below leaves / and
    // ? as they are too.
    EXPECT_EQ(Objects::objectToString(Value(bag), false, true, true), "a:1,b:x%20y&z");
    EXPECT_EQ(Objects::objectToString(Value(bag), false, true, false, "; ", " -> ", "'"), "a -> '1'; b -> 'x y&z'");
    EXPECT_EQ(Objects::objectToQuery(Value(Bag::of({{"a", 1}, {"b", "x"}}))), "a=1&b=x");
    EXPECT_EQ(Objects::objectToQuery(Value(Bag::of({{"q", "a/b?c"}})), true), "q=a/b?c");
    EXPECT_EQ(Objects::objectToString(Value(make<Bag>())), "");
}

TEST(ObjectsText, StringToObject) {
    auto bag = Objects::stringToObject("a:1,b:2");
    EXPECT_EQ(bag->get("a"), Value("1"));  // texts, not numbers
    EXPECT_EQ(bag->get("b"), Value("2"));
    auto keyOnly = Objects::stringToObject("a");
    EXPECT_TRUE(keyOnly->has("a"));
    // A key without a colon is present but undefined. With a colon and nothing after it, as in
    // "e:" below, the value is an empty text.
    EXPECT_TRUE(keyOnly->get("a").isUndefined());
    EXPECT_TRUE(Objects::stringToObject("")->empty());
    // The text is cut at commas and then at colons. A third part such as "ignored" is dropped, and
    // a later pair with the same key replaces the earlier one.
    auto extra = Objects::stringToObject("k:v:ignored,k:later,e:");
    EXPECT_EQ(extra->get("k"), Value("later"));
    EXPECT_EQ(extra->get("e"), Value(""));
    EXPECT_EQ(extra->size(), 2u);
}

TEST(ObjectsCopies, DuplicateIsShallowCloneIsDeep) {
    auto inner = Bag::of({{"v", 1}});
    // The same inner bag is reached both directly and through the list, which is what the identity
    // check further down relies on.
    auto list = Array::of({Value(inner)});
    auto source = Bag::of({{"inner", Value(inner)}, {"list", Value(list)}, {"n", 3}});
    auto dup = Objects::duplicateObject(source.get());
    EXPECT_NE(dup.get(), source.get());
    // The duplicate is a new bag, but its entries still point to the same objects as the source.
    EXPECT_EQ(dup->get("inner").asObject(), inner.get());

    Value clone = Objects::cloneObject(Value(source));
    Bag* c = clone.asBag();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, source.get());
    Bag* clonedInner = c->get("inner").asBag();
    ASSERT_NE(clonedInner, nullptr);
    EXPECT_NE(clonedInner, inner.get());
    // Writing through the copy and reading the original shows that nothing below the top is
    // shared.
    clonedInner->set("v", 2);
    EXPECT_EQ(platform::toInt32(inner->get("v")), 1);
    Array* clonedList = c->get("list").asList();
    ASSERT_NE(clonedList, nullptr);
    EXPECT_NE(clonedList, list.get());
    // One object reached twice stays one object in the copy.
    EXPECT_EQ(clonedList->at(0).asObject(), clonedInner);
    // A value that is not an object has nothing to copy and comes back as it is.
    EXPECT_EQ(platform::toInt32(Objects::cloneObject(Value(5))), 5);
}

TEST(ObjectsCopies, CloneOfABagThatHoldsItself) {
    auto loop = make<Bag>();
    loop->set("self", Value(loop));
    loop->set("n", 1);
    Value clone = Objects::cloneObject(Value(loop));
    Bag* c = clone.asBag();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, loop.get());
    // The link inside the clone must lead to the clone, not back to the original. Copies are
    // matched to their sources on the way, which also ends the recursion.
    EXPECT_EQ(c->get("self").asObject(), c);
    // Break both loops so their memory can go.
    c->set("self", Value::null());
    loop->set("self", Value::null());
}

TEST(ObjectsCopies, MergesLeaveTheirInputsAlone) {
    auto first = Bag::of({{"a", 1}, {"b", 2}});
    auto nested = Bag::of({{"deep", 1}});
    // The key "b" is in both bags, and the second bag wins: 3 replaces 2 in the merged bag but not
    // in the first.
    auto second = Bag::of({{"b", 3}, {"c", Value(nested)}});
    auto merged = Objects::mergeObjects(first.get(), second.get());
    EXPECT_EQ(merged->keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(platform::toInt32(merged->get("b")), 3);
    EXPECT_EQ(merged->get("c").asObject(), nested.get());  // shallow
    EXPECT_EQ(platform::toInt32(first->get("b")), 2);
    EXPECT_EQ(first->size(), 2u);
    EXPECT_TRUE(Objects::mergeObjects()->empty());

    auto deep = Objects::mergeObjectsB(first.get(), second.get());
    EXPECT_EQ(platform::toInt32(deep->get("b")), 3);
    // mergeObjectsB copies nested objects, so a change to "deep" in the result would not reach the
    // source. mergeObjects above shares them.
    EXPECT_NE(deep->get("c").asObject(), nested.get());
    EXPECT_EQ(first->size(), 2u);
    // A missing input counts as empty, which leaves the two keys of the other bag.
    EXPECT_EQ(Objects::mergeObjectsB(nullptr, second.get())->size(), 2u);
}

TEST(ObjectsSmall, NotSetAndObjectToArray) {
    auto bag = Bag::of({{"n", Value::null()}, {"u", Value()}, {"zero", 0}, {"empty", ""}});
    // Null, undefined and a missing key are all taken as not set. Zero and the empty text are real
    // values and count as set.
    EXPECT_TRUE(Objects::notSet("n", Value(bag)));
    EXPECT_TRUE(Objects::notSet("u", Value(bag)));
    EXPECT_TRUE(Objects::notSet("missing", Value(bag)));
    EXPECT_FALSE(Objects::notSet("zero", Value(bag)));
    EXPECT_FALSE(Objects::notSet("empty", Value(bag)));
    // Lists answer by position; a key that is no position is never a crash.
    auto list = Value(Array::of({1}));
    EXPECT_FALSE(Objects::notSet("0", list));
    EXPECT_TRUE(Objects::notSet("5", list));
    EXPECT_TRUE(Objects::notSet("x", list));
    // This text is all digits but far too long for an integer, so it must be handled as a position
    // that does not exist.
    EXPECT_TRUE(Objects::notSet("99999999999999999999999", list));
    // "length" is answered for a list although it is not a position.
    EXPECT_FALSE(Objects::notSet("length", list));
    // A plain number has no keys, so every key asked of it is not set.
    EXPECT_TRUE(Objects::notSet("k", Value(5)));
    auto values = Objects::objectToArray(Value(Bag::of({{"a", 1}, {"b", "two"}})));
    EXPECT_EQ(values->join(","), "1,two");
    EXPECT_EQ(Objects::use_counter, 0);
}

}  // namespace

namespace {

TEST(ObjectsKeys, AClipListsTheMembersSetOnIt) {
    auto clip = platform::make<platform::Clip>();
    // The two members are set in reverse order, so the sorted result below cannot come from the
    // order of setting.
    clip->setDynamic("mc_b", platform::Value(2));
    clip->setDynamic("mc_a", platform::Value(1));
    auto keys = helpers::Objects::buildKeyArray(platform::Value(clip), true);
    // Two keys and no more: the clip's built-in members are not listed, just those set on this
    // instance.
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_EQ(keys->at(0), platform::Value("mc_a"));
    EXPECT_EQ(helpers::Objects::itemCount(platform::Value(clip)), 2);
}

}  // namespace
