#include "platform/core/Notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Function;
using platform::make;
using platform::Notice;
using platform::Notifier;
using platform::Object;
using platform::Ref;
using platform::Weak;

namespace {

// Listeners that write their name into one shared order of calls.
struct Calls {
    std::vector<std::string> order;
    Ref<Function> named(const std::string& name) {
        return Function::of([this, name](Notice*) { order.push_back(name); });
    }
};

class Listener : public Object {
public:
    int heard = 0;
    int* sink = nullptr;
    void onNotice(Notice*) {
        ++heard;
        if (sink) ++*sink;
    }
};

TEST(NotifierDelivery, PriorityFirstThenRegistrationOrder) {
    auto n = make<Notifier>();
    Calls calls;
    n->addEventListener("go", calls.named("a0"));
    n->addEventListener("go", calls.named("b5"), false, 5);
    n->addEventListener("go", calls.named("c0"));
    n->addEventListener("go", calls.named("d-1"), false, -1);
    n->addEventListener("go", calls.named("e5"), false, 5);
    n->addEventListener("other", calls.named("other"));
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"b5", "e5", "a0", "c0", "d-1"}));
}

TEST(NotifierDelivery, TheListenerReceivesTheNoticeWithThisAsTarget) {
    auto n = make<Notifier>();
    Notifier* target = nullptr;
    Notifier* current = nullptr;
    std::string type;
    n->addEventListener("ping", Function::of([&](Notice* e) {
                            target = e->target();
                            current = e->currentTarget();
                            type = e->type;
                        }));
    EXPECT_TRUE(n->dispatchEvent(make<Notice>("ping")));
    EXPECT_EQ(target, n.get());
    EXPECT_EQ(current, n.get());
    EXPECT_EQ(type, "ping");
}

// Listeners of every shape in one delivery: those that take nothing or an
// object pointer get the notice as it is, the others as a value. Each gets
// what a direct call would give it, in order, and a stop holds whichever
// shape asked for it.
class Shapes : public Object {
public:
    std::vector<std::string>* log = nullptr;
    void withNotice(Notice* e) { log->push_back("method " + e->type); }
    void withNothing() { log->push_back("method"); }
};

TEST(NotifierDelivery, ListenersOfEveryShapeGetTheNoticeInOrder) {
    auto n = make<Notifier>();
    auto shapes = make<Shapes>();
    std::vector<std::string> log;
    shapes->log = &log;
    auto notice = make<Notice>("go");
    bool stopInValue = false;
    n->addEventListener("go", Function::of([&] { log.push_back("nothing"); }));
    n->addEventListener("go", Function::of([&](platform::Value v) {
                            log.push_back(v.asObject() == notice.get() ? "value" : "value: another");
                            if (stopInValue) v.as<Notice>()->stopImmediatePropagation();
                        }));
    n->addEventListener("go", Function::of([&](Notice* e) { log.push_back(e == notice.get() ? "notice" : "?"); }));
    n->addEventListener("go", Function::of([&](platform::Args args) -> platform::Value {
                            log.push_back("args " + std::to_string(args.size()));
                            return platform::Value();
                        }));
    n->addEventListener("go",
                        Function::of([&](const Object* o) { log.push_back(o == notice.get() ? "object" : "?"); }));
    // A pointer to another class gets null, as a value of the notice would convert.
    n->addEventListener("go", Function::of([&](Function* f) { log.push_back(f ? "?" : "unrelated null"); }));
    n->addEventListener("go", Function::bind(shapes, &Shapes::withNotice));
    n->addEventListener("go", Function::bind(shapes, &Shapes::withNothing));
    n->dispatchEvent(notice);
    EXPECT_EQ(log, (std::vector<std::string>{"nothing", "value", "notice", "args 1", "object", "unrelated null",
                                             "method go", "method"}));

    log.clear();
    stopInValue = true;
    n->dispatchEvent(notice);
    EXPECT_EQ(log, (std::vector<std::string>{"nothing", "value"}));

    // A method torn down is silent in either shape.
    log.clear();
    stopInValue = false;
    shapes->endLife();
    n->dispatchEvent(notice);
    EXPECT_EQ(log, (std::vector<std::string>{"nothing", "value", "notice", "args 1", "object", "unrelated null"}));
}

TEST(NotifierDelivery, DispatchReportsAPreventedDefault) {
    auto n = make<Notifier>();
    n->addEventListener("close", Function::of([](Notice* e) { e->preventDefault(); }));
    EXPECT_FALSE(n->dispatchEvent(make<Notice>("close", false, true)));
    EXPECT_TRUE(n->dispatch("open"));
    EXPECT_FALSE(n->dispatchEvent(nullptr));
}

TEST(NotifierDelivery, ImmediateStopEndsDeliveryOnThisNotifier) {
    auto n = make<Notifier>();
    Calls calls;
    n->addEventListener("go", Function::of([&](Notice* e) {
                            calls.order.push_back("first");
                            e->stopImmediatePropagation();
                        }));
    n->addEventListener("go", calls.named("second"));
    auto reused = make<Notice>("go");
    n->dispatchEvent(reused);
    EXPECT_EQ(calls.order, std::vector<std::string>{"first"});
    // A notice object sent again starts without the earlier stop.
    calls.order.clear();
    auto plain = make<Notifier>();
    plain->addEventListener("go", calls.named("one"));
    plain->addEventListener("go", calls.named("two"));
    plain->dispatchEvent(reused);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"one", "two"}));
}

TEST(NotifierRegistration, TheSameListenerTwiceDeliversOnce) {
    auto n = make<Notifier>();
    auto l = make<Listener>();
    n->addEventListener("go", Function::bind(l, &Listener::onNotice));
    n->addEventListener("go", Function::bind(l, &Listener::onNotice), false, 10);
    auto lambda = Function::of([&](Notice*) { ++l->heard; });
    n->addEventListener("go", lambda);
    n->addEventListener("go", lambda);
    EXPECT_EQ(n->listenerCount("go"), 2u);
    n->dispatch("go");
    EXPECT_EQ(l->heard, 2);
    // The capture flag makes a separate registration.
    n->addEventListener("go", lambda, true);
    EXPECT_EQ(n->listenerCount("go"), 3u);
}

TEST(NotifierRegistration, RemovalByAnEqualClosureAndHasEventListener) {
    auto n = make<Notifier>();
    auto l = make<Listener>();
    n->addEventListener("go", Function::bind(l, &Listener::onNotice));
    EXPECT_TRUE(n->hasEventListener("go"));
    n->removeEventListener("go", Function::bind(l, &Listener::onNotice), true);  // other phase: no match
    EXPECT_TRUE(n->hasEventListener("go"));
    n->removeEventListener("go", Function::bind(l, &Listener::onNotice));
    EXPECT_FALSE(n->hasEventListener("go"));
    n->dispatch("go");
    EXPECT_EQ(l->heard, 0);
    n->removeEventListener("go", Function::bind(l, &Listener::onNotice));  // nothing left: no effect
    n->addEventListener("go", nullptr);
    EXPECT_FALSE(n->hasEventListener("go"));
}

TEST(NotifierDuringDelivery, ARemovedListenerIsNotCalledAfterItsRemoval) {
    auto n = make<Notifier>();
    Calls calls;
    Ref<Function> second = calls.named("second");
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("first");
                            n->removeEventListener("go", second);
                        }));
    n->addEventListener("go", second);
    n->addEventListener("go", calls.named("third"));
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(n->listenerCount("go"), 2u);
}

TEST(NotifierDuringDelivery, AListenerAddedIsCalledFromTheNextNoticeOn) {
    auto n = make<Notifier>();
    Calls calls;
    Ref<Function> late = calls.named("late");
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("adder");
                            n->addEventListener("go", late, false, 100);  // would come first if the snapshot let it in
                        }));
    n->dispatch("go");
    EXPECT_EQ(calls.order, std::vector<std::string>{"adder"});
    calls.order.clear();
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"late", "adder"}));
}

TEST(NotifierDuringDelivery, RemovedAndAddedAgainDuringDeliveryWaitsForTheNextNotice) {
    auto n = make<Notifier>();
    Calls calls;
    Ref<Function> second = calls.named("second");
    bool juggled = false;
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("first");
                            if (juggled) return;
                            juggled = true;
                            n->removeEventListener("go", second);
                            n->addEventListener("go", second);
                        }));
    n->addEventListener("go", second);
    n->dispatch("go");
    EXPECT_EQ(calls.order, std::vector<std::string>{"first"});
    calls.order.clear();
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"first", "second"}));
}

TEST(NotifierDuringDelivery, NestedDeliveryOfTheSameNotifier) {
    auto n = make<Notifier>();
    Calls calls;
    int depth = 0;
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("outer" + std::to_string(depth));
                            if (depth++ == 0) n->dispatch("go");
                        }));
    n->addEventListener("go", calls.named("tail"));
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"outer0", "outer1", "tail", "tail"}));
}

TEST(NotifierDuringDelivery, ANestedDeliveryAfterAnAdditionKeepsPriorityOrder) {
    // The outer delivery adds a first-priority listener, then sends again:
    // the inner notice reaches it first, the outer one never does.
    auto n = make<Notifier>();
    Calls calls;
    int depth = 0;
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("adder" + std::to_string(depth));
                            if (depth++ > 0) return;
                            n->addEventListener("go", calls.named("urgent"), false, 10);
                            n->dispatch("go");
                        }));
    n->addEventListener("go", calls.named("tail"), false, -1);
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"adder0", "urgent", "adder1", "tail", "tail"}));
    calls.order.clear();
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"urgent", "adder2", "tail"}));
}

TEST(NotifierDelivery, ANoticeWhoseTypeChangesReachesTheListenersOfItsNewType) {
    auto n = make<Notifier>();
    Calls calls;
    n->addEventListener("a", calls.named("a"));
    n->addEventListener("b", calls.named("b"));
    auto notice = make<Notice>("a");
    n->dispatchEvent(notice);
    notice->type = "b";
    n->dispatchEvent(notice);
    notice->type = "never-heard-of";
    n->dispatchEvent(notice);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(n->hasEventListener("never-heard-of"));
    EXPECT_EQ(n->listenerCount("b"), 1u);
}

// The type is held as text and may change between sends to any text of the
// same length: one byte apart at the start, the middle or the end, on either
// side of a whole word.
TEST(NotifierDelivery, ATypeOneByteApartIsAnotherType) {
    for (size_t length : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 23u}) {
        for (size_t at : {size_t{0}, length / 2, length - 1}) {
            std::string first(length, 'a'), second = first;
            second[at] = 'b';
            SCOPED_TRACE(second);
            auto n = make<Notifier>();
            Calls calls;
            n->addEventListener(first, calls.named("first"));
            n->addEventListener(second, calls.named("second"));
            auto notice = make<Notice>(first);
            n->dispatchEvent(notice);
            notice->type = second;
            n->dispatchEvent(notice);
            notice->type = first;
            n->dispatchEvent(notice);
            EXPECT_EQ(calls.order, (std::vector<std::string>{"first", "second", "first"}));
        }
    }
}

// A listener alone for its type and phase, among others of other types and
// the other phase, is called once whatever it takes.
TEST(NotifierDelivery, AListenerAloneForItsTypeIsCalledWhateverItTakes) {
    auto shapes = make<Shapes>();
    std::vector<std::string> log;
    shapes->log = &log;
    const std::vector<std::pair<std::string, Ref<Function>>> cases = {
        {"nothing", Function::of([&] { log.push_back("nothing"); })},
        {"notice", Function::of([&](Notice* e) { log.push_back(e->type == "go" ? "notice" : "?"); })},
        {"value", Function::of([&](platform::Value v) { log.push_back(v.as<Notice>() ? "value" : "?"); })},
        {"args", Function::of([&](platform::Args args) -> platform::Value {
             log.push_back(args.size() == 1 ? "args" : "?");
             return platform::Value();
         })},
        {"method go", Function::bind(shapes, &Shapes::withNotice)},
    };
    for (const auto& [heard, listener] : cases) {
        SCOPED_TRACE(heard);
        log.clear();
        auto n = make<Notifier>();
        n->addEventListener("other", Function::of([&] { log.push_back("other"); }));
        n->addEventListener("go", Function::of([&] { log.push_back("capture"); }), true);
        n->addEventListener("go", listener);
        n->dispatch("go");
        EXPECT_EQ(log, std::vector<std::string>{heard});
    }
}

// The current target is the target unless a phase on the way set another,
// and the next delivery starts from the target again.
TEST(NotifierPhases, TheCurrentTargetFollowsThePhases) {
    auto target = make<Notifier>();
    auto parent = make<Notifier>();
    auto notice = make<Notice>("go", true);
    notice->beginDelivery(target.get());
    EXPECT_EQ(notice->currentTarget(), target.get());
    notice->setCurrent(parent.get(), platform::NoticePhase::Capturing);
    EXPECT_EQ(notice->currentTarget(), parent.get());
    EXPECT_EQ(notice->target(), target.get());
    notice->setCurrent(target.get(), platform::NoticePhase::AtTarget);
    EXPECT_EQ(notice->currentTarget(), target.get());
    notice->setCurrent(parent.get(), platform::NoticePhase::Bubbling);
    EXPECT_EQ(notice->phase(), platform::NoticePhase::Bubbling);

    Notifier* heard = nullptr;
    target->addEventListener("go", Function::of([&](Notice* e) { heard = e->currentTarget(); }));
    target->dispatchEvent(notice);
    EXPECT_EQ(heard, target.get());
    EXPECT_EQ(notice->phase(), platform::NoticePhase::AtTarget);

    // A current target freed meanwhile reads as none, never as freed memory.
    notice->setCurrent(parent.get(), platform::NoticePhase::Bubbling);
    parent.reset();
    EXPECT_EQ(notice->currentTarget(), nullptr);
    EXPECT_EQ(notice->target(), target.get());
}

// One notice sent in turn by two notifiers has each as its target.
TEST(NotifierDelivery, ANoticeSentAgainHasItsNewSenderAsTarget) {
    auto a = make<Notifier>(), b = make<Notifier>();
    std::vector<Notifier*> targets;
    auto record = Function::of([&targets](const Ref<Notice>& e) {
        targets.push_back(e->target());
        targets.push_back(e->currentTarget());
    });
    a->addEventListener("go", record);
    b->addEventListener("go", record);
    auto notice = make<Notice>("go");
    a->dispatchEvent(notice);
    b->dispatchEvent(notice);
    a->dispatchEvent(notice);
    EXPECT_EQ(targets, (std::vector<Notifier*>{a.get(), a.get(), b.get(), b.get(), a.get(), a.get()}));
}

TEST(NotifierDuringDelivery, ANotifierFreedByItsOwnListenerIsSafe) {
    Ref<Notifier> n = make<Notifier>();
    Weak<Notifier> watch(n);
    Calls calls;
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("dropper");
                            n.reset();  // the last outside reference goes during delivery
                        }));
    n->addEventListener("go", calls.named("after"));
    Notifier* raw = n.get();
    raw->dispatch("go");
    // Delivery finished over its snapshot, then the notifier went.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"dropper", "after"}));
    EXPECT_TRUE(watch.expired());
}

// The registration may be the only holder of a listener's Function; the
// delivery does not hold the Function again, so the registration must outlive
// the call even when the listener removes itself or frees its notifier.
TEST(NotifierDuringDelivery, AListenerHeldOnlyByItsRegistrationLivesThroughItsCall) {
    enum class Drops { Itself, ItsNotifier, Both };
    for (Drops drops : {Drops::Itself, Drops::ItsNotifier, Drops::Both}) {
        SCOPED_TRACE(static_cast<int>(drops));
        Ref<Notifier> n = make<Notifier>();
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> watch = token;
        bool freedDuringCall = true;
        Function* self = nullptr;
        Ref<Function> fn = Function::of([&, token](Notice*) {
            Ref<Notifier> sender = n;
            if (drops != Drops::ItsNotifier) sender->removeEventListener("go", self);
            if (drops != Drops::Itself) n.reset();
            sender = nullptr;
            // Reads the closure's own capture after the drops.
            freedDuringCall = watch.expired() || *token != 0;
        });
        self = fn.get();
        n->addEventListener("go", fn);
        fn = nullptr;
        token.reset();  // the closure holds the only one
        Notifier* raw = n.get();
        raw->dispatch("go");
        EXPECT_FALSE(freedDuringCall);
        // Once the delivery is over, whatever was dropped is gone.
        EXPECT_TRUE(watch.expired());
    }
}

// A sender that keeps its notice in a member and sends that: a listener may
// clear the member, the notice's only reference, while it is being delivered.
TEST(NotifierDuringDelivery, ANoticeLetGoByItsOnlyHolderLivesUntilItsDeliveryEnds) {
    Ref<Notifier> n = make<Notifier>();
    Ref<Notice> held = make<Notice>("go");
    Weak<Notice> watch(held);
    bool goneBeforeTheLast = true;
    std::string typeSeenLast;
    n->addEventListener("go", Function::of([&](Notice*) { held = nullptr; }));
    n->addEventListener("go", Function::of([&](Notice* e) {
                            goneBeforeTheLast = watch.expired();
                            typeSeenLast = e->type;
                            e->preventDefault();
                        }));
    EXPECT_FALSE(n->dispatchEvent(held)) << "the answer is read from the notice after its listeners";
    EXPECT_FALSE(goneBeforeTheLast);
    EXPECT_EQ(typeSeenLast, "go");
    EXPECT_TRUE(watch.expired());
}

// Sends a notice to its own bound listener while it is being built.
class EarlySender : public Notifier {
public:
    int heard = 0;
    EarlySender() {
        addEventListener("built", Function::bind(this, &EarlySender::onBuilt));
        dispatch("built");
    }
    void onBuilt(Notice*) { ++heard; }
};

TEST(NotifierLifetime, ANotifierMaySendFromItsOwnConstructor) {
    // Nobody holds the object yet: delivery must not take and drop the only hold.
    Ref<EarlySender> e = make<EarlySender>();
    EXPECT_EQ(e->heard, 1);
    EXPECT_EQ(e->refCount(), 1u);
    e->dispatch("built");
    EXPECT_EQ(e->heard, 2);
}

TEST(NotifierDuringDelivery, ARemovalInsideANestedDeliveryAfterAnAdditionHoldsForBoth) {
    // The inner delivery runs in its own order (an addition waits at the end);
    // the listener it removes is called by neither delivery afterwards.
    auto n = make<Notifier>();
    Calls calls;
    int depth = 0;
    auto doomed = calls.named("doomed");
    n->addEventListener("go", Function::of([&](Notice*) {
                            calls.order.push_back("adder" + std::to_string(depth));
                            if (depth++ > 0) return;
                            n->addEventListener("go", Function::of([&](Notice*) {
                                                    calls.order.push_back("remover");
                                                    n->removeEventListener("go", doomed);
                                                }),
                                                false, 10);
                            n->dispatch("go");
                        }));
    n->addEventListener("go", doomed, false, -1);
    n->dispatch("go");
    EXPECT_EQ(calls.order, (std::vector<std::string>{"adder0", "remover", "adder1"}));
    EXPECT_EQ(n->listenerCount("go"), 2u);
}

TEST(NotifierLifetime, AListenerTornDownEarlierInTheSameDeliveryIsSilent) {
    auto n = make<Notifier>();
    auto l = make<Listener>();
    n->addEventListener("go", Function::of([&](Notice*) { l->endLife(); }), false, 1);
    n->addEventListener("go", Function::bind(l, &Listener::onNotice));
    n->dispatch("go");
    EXPECT_EQ(l->heard, 0);
}

TEST(NotifierLifetime, AListenerWhoseObjectIsFreedIsSilent) {
    auto n = make<Notifier>();
    auto l = make<Listener>();
    int calls = 0;
    l->sink = &calls;
    Weak<Listener> watch(l);
    n->addEventListener("go", Function::bind(l, &Listener::onNotice));
    n->dispatch("go");
    EXPECT_EQ(calls, 1);
    l.reset();  // the registration does not keep the listener's object alive
    EXPECT_TRUE(watch.expired());
    n->dispatch("go");  // must not call into the freed object
    EXPECT_EQ(calls, 1);
}

// Hears of the first and the last listener of each type.
class Watched : public Notifier {
public:
    std::vector<std::string> changes;

protected:
    void listenersChanged(std::string_view type, bool hasAny) override {
        changes.push_back(std::string(type) + (hasAny ? "+" : "-"));
    }
};

TEST(NotifierRegistration, FirstAndLastListenerOfATypeAreReported) {
    auto n = make<Watched>();
    auto a = Function::of([](Notice*) {});
    auto b = Function::of([](Notice*) {});
    n->addEventListener("enterFrame", a);
    n->addEventListener("enterFrame", b);
    n->addEventListener("enterFrame", a);  // already there
    n->addEventListener("other", a, true);
    n->removeEventListener("enterFrame", a);
    EXPECT_EQ(n->changes, (std::vector<std::string>{"enterFrame+", "other+"}));
    // The last one leaves during a delivery.
    n->addEventListener("enterFrame", Function::of([&](Notice*) { n->removeEventListener("enterFrame", b); }), false,
                        1);
    n->changes.clear();
    n->dispatch("enterFrame");
    EXPECT_TRUE(n->changes.empty());  // another listener is still there
    EXPECT_EQ(n->listenerCount("enterFrame"), 1u);
    n->removeEventListener("other", a, true);
    EXPECT_EQ(n->changes, std::vector<std::string>{"other-"});
}

TEST(NotifierPhases, DeliverHereCallsOnlyTheListenersOfThatPhase) {
    auto n = make<Notifier>();
    Calls calls;
    n->addEventListener("go", calls.named("capture"), true);
    n->addEventListener("go", calls.named("bubble"));
    auto notice = make<Notice>("go", true);
    notice->beginDelivery(n.get());
    n->deliverHere(*notice, true);
    EXPECT_EQ(calls.order, std::vector<std::string>{"capture"});
    n->deliverHere(*notice, false);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"capture", "bubble"}));
    // dispatchEvent on the target itself is the at-target phase: non-capture listeners only.
    calls.order.clear();
    n->dispatch("go");
    EXPECT_EQ(calls.order, std::vector<std::string>{"bubble"});
}

}  // namespace
