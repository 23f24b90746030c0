/*
 * Checks the event base class through small subclasses: the order of the construction steps, how
 * bag values reach bound fields, how a send is delivered, and what destroy resets. Sample logs its
 * hook calls into a vector the test owns, Counted logs its teardown, and Owner holds two Counted
 * references. The bindMembers tables give the names under which bags, skip lists and markings find
 * the fields. Vectors captured by reference have to outlive the sends and destroys that write to
 * them.
 */
#include "tool/MultiEvent.h"

#include "Tools/EventManager.h"
#include "helpers/Listen.h"
#include "helpers/Pool.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <type_traits>

using platform::Bag;
using platform::Function;
using platform::make;
using platform::Notice;
using platform::Ref;
using platform::Value;
using tool::MultiEvent;

namespace {

// Records the order in which construction steps reach it.
class Sample : public MultiEvent {
    PLATFORM_CLASS(Sample, MultiEvent)
public:
    bool flag = false;
    double n = 1;
    std::string s = "start";
    std::optional<std::string> maybe;
    Ref<platform::Array> list;
    Ref<platform::Object> thing;
    // Borrowed from the test and null when no log is wanted, which is why the hooks check it
    // before each push.
    std::vector<std::string>* steps = nullptr;
    std::string preset;  // set before the base steps
    bool sendInHook = false;

protected:
    Sample() = default;
    // Receives the trailing arguments of create. They are stored before the hooks run, so
    // beforeBase can already tell a given preset from an empty one.
    Sample(std::vector<std::string>* steps, bool sendInHook, std::string preset = "")
        : steps(steps), preset(std::move(preset)), sendInHook(sendInHook) {}

    void beforeBase() override {
        if (steps) steps->push_back("before");
        // Fills only an empty preset: "preset" passed to create survives, while a Sample made
        // without arguments ends up with "computed".
        if (preset.empty()) preset = "computed";
        Super::beforeBase();
    }
    void setVariables() override {
        Super::setVariables();
        if (steps) steps->push_back("setVariables");
        // Moves n from 1 to 2, so a final 5 can only mean that the bag was applied after this
        // hook.
        n = 2;
        if (sendInHook) send("event_hook");
    }
    void afterBase() override {
        Super::afterBase();
        if (steps) steps->push_back("after");
    }
};

// The family is made through create only: neither make nor the stack compiles.
template <class T>
concept Makeable = requires {
    make<T>();
};
static_assert(!Makeable<MultiEvent> && !Makeable<Sample>);
// The trait looks from outside the class, where the protected constructor is out of reach, so it
// reports false.
static_assert(!std::is_default_constructible_v<Sample>);

class Counted : public MultiEvent {
    PLATFORM_CLASS(Counted, MultiEvent)
public:
    std::vector<std::string>* order = nullptr;
    std::string label;
    void destroy() override {
        // The log is optional. The label is written before the base teardown starts, so the
        // entries show the order in which teardowns begin.
        if (order) order->push_back(label);
        MultiEvent::destroy();
    }
};

class Owner : public MultiEvent {
    PLATFORM_CLASS(Owner, MultiEvent)
public:
    Ref<Counted> _first;
    Ref<Counted> _second;
};

PLATFORM_DEFINE_CLASS(Counted, "com.trevalon.tests")

void Counted::bindMembers(platform::ClassBuilder<Counted>& b) { b.method<&Counted::destroy>("destroy"); }

PLATFORM_DEFINE_CLASS(Owner, "com.trevalon.tests")

void Owner::bindMembers(platform::ClassBuilder<Owner>& b) {
    // The teardown test passes these strings to markForDestroy, so a renamed field needs both
    // places changed.
    b.field<&Owner::_first>("_first");
    b.field<&Owner::_second>("_second");
}

PLATFORM_DEFINE_CLASS(Sample, "com.trevalon.tests")

void Sample::bindMembers(platform::ClassBuilder<Sample>& b) {
    // The names used as bag keys and in the skip list. steps, preset and sendInHook are left out
    // of the table and are set through the constructor instead.
    b.field<&Sample::flag>("flag");
    b.field<&Sample::n>("n");
    b.field<&Sample::s>("s");
    b.field<&Sample::maybe>("maybe");
    b.field<&Sample::list>("list");
    b.field<&Sample::thing>("thing");
}

TEST(MultiEvent, ConstructionRunsHandlerHookBagInOrder) {
    std::vector<std::string> steps;
    std::vector<std::string> heard;
    // Reads the name from the sender, because the notice on the generic channel has the type
    // "event" whatever was sent.
    auto handler = Function::of([&](Notice* n) {
        auto* me = dynamic_cast<MultiEvent*>(n->target());
        heard.push_back(me->event());
    });
    auto s = MultiEvent::create<Sample>(
        handler, Bag::of({{"flag", "yes"}, {"n", "5"}, {"s", Value::null()}, {"nope", 3}}), &steps, true);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "setVariables", "after"}));
    // The handler is registered before the hook, so it hears the hook's send.
    EXPECT_EQ(heard, (std::vector<std::string>{"event_hook"}));
    // The text "yes" ends up as true, and the unbound key "nope" does not stop construction.
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->n, 5);        // the bag wins over the hook; numeric text matches a number's kind
    EXPECT_EQ(s->s, "start");  // null values are skipped
    EXPECT_TRUE(s->same_event);
}

TEST(MultiEvent, FieldSetBeforeBaseSurvives) {
    auto s = MultiEvent::create<Sample>(nullptr, nullptr, nullptr, false, "preset");
    EXPECT_EQ(s->preset, "preset");
    auto t = MultiEvent::create<Sample>();
    EXPECT_EQ(t->preset, "computed");
}

TEST(MultiEvent, BagKindRules) {
    auto obj = make<platform::Object>();
    // The outcome depends on what each member holds at that moment: s already holds text, so 12 is
    // stored as "12", while maybe is still empty and refuses text.
    auto s = MultiEvent::create<Sample>(nullptr, Bag::of({{"maybe", "text"}, {"thing", Value(obj)}, {"s", 12}}));
    EXPECT_FALSE(s->maybe.has_value());  // a null text member takes objects only
    EXPECT_EQ(s->thing.get(), obj.get());
    EXPECT_EQ(s->s, "12");
}

TEST(MultiEvent, SendReachesGenericChannelFirstThenNamed) {
    auto s = MultiEvent::create<Sample>();
    EXPECT_EQ(s->event(), "");
    std::vector<std::string> order;
    s->listen(Function::of([&](Notice* n) { order.push_back("generic:" + n->type); }));
    s->listenFor("event_x", Function::of([&](Notice* n) { order.push_back("named:" + n->type); }));
    s->send("event_x");
    EXPECT_EQ(order, (std::vector<std::string>{"generic:event", "named:event_x"}));
    EXPECT_EQ(s->event(), "event_x");

    order.clear();
    s->send_individual_events = false;
    s->send("event_x");
    EXPECT_EQ(order, (std::vector<std::string>{"generic:event"}));

    order.clear();
    // dispatch goes straight to the named channel and does so even while send_individual_events is
    // false.
    s->dispatch("event_x");
    EXPECT_EQ(order, (std::vector<std::string>{"named:event_x"}));
    EXPECT_EQ(s->event(), "event_x");
}

TEST(MultiEvent, GenericNoticeIsReused) {
    auto s = MultiEvent::create<Sample>();
    std::vector<Notice*> seen;
    s->listen(Function::of([&](Notice* n) { seen.push_back(n); }));
    s->send("a");
    s->send("b");
    ASSERT_EQ(seen.size(), 2u);
    // A listener that stores the notice pointer therefore holds the very object that the next send
    // delivers.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], s->same_event.get());
}

TEST(MultiEvent, NestedSendLeavesNewerNameButNamedNoticeKeepsItsOwn) {
    auto s = MultiEvent::create<Sample>();
    std::vector<std::string> log;
    s->listen(Function::of([&](Notice*) {
        // The name check also ends the recursion: the inner send calls this listener again, but by
        // then event() is "inner".
        if (s->event() == "outer") s->send("inner");
    }));
    s->listen(Function::of([&](Notice*) { log.push_back("late generic reads " + s->event()); }));
    s->listenFor("outer", Function::of([&](Notice* n) { log.push_back("named " + n->type); }));
    s->send("outer");
    ASSERT_FALSE(log.empty());
    // The named delivery of "outer" follows its whole generic delivery, nested send included, so
    // it is the last entry.
    EXPECT_EQ(log.back(), "named outer");
    EXPECT_NE(std::find(log.begin(), log.end(), "late generic reads inner"), log.end());
}

TEST(MultiEvent, DestroyTearsDownEveryInstanceAndRemovesListeners) {
    // Two instances of one class: both are torn down (not only the first).
    for (int round = 0; round < 2; ++round) {
        // The local reference to inner outlives the one in s->thing, so inner can still be
        // inspected after s lets go of it.
        auto s = MultiEvent::create<Sample>();
        auto inner = MultiEvent::create<Sample>();
        s->thing = inner;
        s->list = platform::Array::of({1, 2});
        s->flag = true;
        int heard = 0;
        s->listen(Function::of([&](Notice*) { ++heard; }));
        s->destroy();
        EXPECT_FALSE(s->thing) << "round " << round;
        EXPECT_FALSE(s->list);
        EXPECT_FALSE(s->flag);
        // Teardown sets numbers to zero; it does not bring back the initial 1 or the hook's 2.
        EXPECT_EQ(s->n, 0);
        EXPECT_FALSE(s->create_event);
        EXPECT_FALSE(s->same_event);
        EXPECT_FALSE(Tools::EventManager::hasRecord(s.get()));
        // A destroyed instance still accepts a send and records the name, but its listener is
        // gone, so heard stays 0.
        s->send("after");
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(s->event(), "after");
        // The held event base was destroyed in turn.
        EXPECT_FALSE(inner->create_event);
    }
}

TEST(MultiEvent, DestroyRespectsSkipListAndSwitch) {
    class Keeper : public Sample {
    public:
        // Skipping works per name: thing keeps its object while flag, in the same instance, is
        // reset.
        Keeper() { public_members_to_skip_destroying = {"thing"}; }
    };
    auto k = MultiEvent::create<Keeper>();
    auto held = make<platform::Object>();
    k->thing = held;
    k->flag = true;
    k->destroy();
    EXPECT_EQ(k->thing.get(), held.get());
    EXPECT_FALSE(k->flag);

    auto s = MultiEvent::create<Sample>();
    // With the switch off, destroy leaves bound fields as they are.
    s->auto_destroy_public_members = false;
    s->flag = true;
    s->destroy();
    EXPECT_TRUE(s->flag);
}

TEST(MultiEvent, MarkedMemberTornDownOnceInMarkingOrder) {
    auto owner = MultiEvent::create<Owner>();
    std::vector<std::string> order;
    owner->_first = MultiEvent::create<Counted>();
    owner->_second = MultiEvent::create<Counted>();
    owner->_first->order = &order;
    owner->_first->label = "first";
    owner->_second->order = &order;
    owner->_second->label = "second";
    // "_second" is marked twice but torn down once, at the place of its first marking, so the log
    // reads second, first.
    owner->markForDestroy("_second", "_first", "_second");
    // These references keep both objects alive once the owner has cleared its fields.
    Ref<Counted> first = owner->_first, second = owner->_second;
    owner->destroy();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(owner->_first);
    EXPECT_FALSE(owner->_second);
    EXPECT_TRUE(owner->privateItemsToDestroy().empty());
}

TEST(MultiEvent, DestroyedObjectsPendingCallbacksDoNothing) {
    auto s = MultiEvent::create<Sample>();
    auto other = MultiEvent::create<Sample>();
    struct Counter : platform::Object {
        int calls = 0;
        void hit(Notice*) { ++calls; }
    };
    auto counter = make<Counter>();
    auto bound = Function::bind(counter, &Counter::hit);
    other->listen(bound);
    other->send("x");
    EXPECT_EQ(counter->calls, 1);
    // Only the receiver is destroyed and other keeps sending, so the count staying at 1 shows that
    // the bound callback itself goes quiet. The local reference keeps counter readable.
    helpers::Listen::destroy(Value(counter));
    other->send("x");
    EXPECT_EQ(counter->calls, 1);
}

}  // namespace
