#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/core/Notifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::Array;
using platform::Function;
using platform::make;
using platform::Object;
using platform::Ref;
using platform::Value;

namespace {

class Counter : public Object {
public:
    int hits = 0;
    double lastNumber = 0;
    std::string lastText;
    void hit() { ++hits; }
    void other() { hits += 100; }
    void take(double n, const std::string& t) {
        lastNumber = n;
        lastText = t;
    }
    int twice(int n) const { return n * 2; }
};

TEST(FunctionIdentity, BindOfTheSameObjectAndMethodIsTheSameListener) {
    auto a = make<Counter>();
    auto b = make<Counter>();
    auto first = Function::bind(a, &Counter::hit);
    auto again = Function::bind(a, &Counter::hit);
    EXPECT_NE(first.get(), again.get());
    EXPECT_TRUE(first->equals(*again));
    EXPECT_TRUE(Function::same(first.get(), again.get()));
    EXPECT_FALSE(first->equals(*Function::bind(a, &Counter::other)));
    EXPECT_FALSE(first->equals(*Function::bind(b, &Counter::hit)));
}

TEST(FunctionIdentity, LambdasAreOnlyThemselves) {
    auto body = [] {};
    auto f = Function::of(body);
    auto g = Function::of(body);
    EXPECT_TRUE(f->equals(*f));
    EXPECT_FALSE(f->equals(*g));
    EXPECT_FALSE(Function::same(f.get(), nullptr));
    EXPECT_TRUE(Function::same(nullptr, nullptr));
    // A lambda never equals a bound method, either way round.
    auto c = make<Counter>();
    auto bound = Function::bind(c, &Counter::hit);
    EXPECT_FALSE(f->equals(*bound));
    EXPECT_FALSE(bound->equals(*f));
}

TEST(FunctionCall, ArgumentsConvertAndMissingOnesArriveUndefined) {
    auto c = make<Counter>();
    auto take = Function::bind(c, &Counter::take);
    take->call({"12.5", 7});
    EXPECT_EQ(c->lastNumber, 12.5);
    EXPECT_EQ(c->lastText, "7");
    take->call({});
    EXPECT_TRUE(std::isnan(c->lastNumber));  // undefined as a number
    take->call({1, "x", "extra", 3});        // extra arguments are dropped
    EXPECT_EQ(c->lastText, "x");

    Value seen = 123;
    auto raw = Function::of([&](Value v) { seen = v; });
    raw->call({});
    EXPECT_TRUE(seen.isUndefined());

    auto twice = Function::bind(c, &Counter::twice);
    EXPECT_EQ(platform::toInt32(twice->call({"21"})), 42);
    auto sum = Function::of([](platform::Args args) -> Value { return static_cast<int>(args.size()); });
    EXPECT_EQ(platform::toInt32((*sum)({1, 2, 3})), 3);
}

TEST(FunctionLifetime, ABoundClosureDoesNothingOnceItsObjectIsFreed) {
    auto c = make<Counter>();
    auto fn = Function::bind(c, &Counter::hit);
    int* hits = &c->hits;
    fn->call();
    EXPECT_EQ(*hits, 1);
    EXPECT_TRUE(fn->alive());
    c.reset();  // the closure holds its object weakly: this frees it
    EXPECT_FALSE(fn->alive());
    EXPECT_EQ(fn->boundObject(), nullptr);
    EXPECT_TRUE(fn->call().isUndefined());  // no call into freed memory (the sanitizer build checks)
}

TEST(FunctionLifetime, ABoundClosureDoesNothingAfterEndLife) {
    auto c = make<Counter>();
    auto old = Function::bind(c, &Counter::hit);
    c->endLife();
    old->call();
    EXPECT_EQ(c->hits, 0);
    EXPECT_FALSE(old->alive());
    // A closure made in the new life works, and still counts as the same listener.
    auto fresh = Function::bind(c, &Counter::hit);
    fresh->call();
    EXPECT_EQ(c->hits, 1);
    EXPECT_TRUE(fresh->equals(*old));
}

TEST(FunctionLifetime, ACallMayDropTheLastReferenceToItself) {
    Ref<Function> holder;
    int after = 0;
    holder = Function::of([&] {
        holder.reset();  // frees the Function unless the call keeps it
        ++after;
    });
    holder->call();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(holder);
}

// An object whose only strong reference is dropped inside its own bound method,
// as a dialog closing itself from its button or a queue whose step removes it.
// Handlers carry no guard of their own: the call must hold the object.
class SelfDropper : public Object {
public:
    SelfDropper(std::vector<std::string>& log, Ref<SelfDropper>& holder) : log_(log), holder_(holder) {}
    ~SelfDropper() override { log_.push_back("freed"); }
    void drop() {
        holder_.reset();
        ++steps_;  // touches the object after its last outside reference went
        log_.push_back("ran to the end, steps " + std::to_string(steps_));
    }
    Ref<Function> own;  // a handler the object keeps for itself (a tick, a step)

private:
    std::vector<std::string>& log_;
    Ref<SelfDropper>& holder_;
    int steps_ = 0;
};

TEST(FunctionLifetime, ABoundMethodMayDropTheLastReferenceToItsObject) {
    enum class Reach { Call, NoticeDelivery, OwnHandler };
    for (Reach reach : {Reach::Call, Reach::NoticeDelivery, Reach::OwnHandler}) {
        SCOPED_TRACE(static_cast<int>(reach));
        std::vector<std::string> log;
        Ref<SelfDropper> holder;
        holder = make<SelfDropper>(log, holder);
        Ref<Function> fn = Function::bind(holder, &SelfDropper::drop);
        switch (reach) {
            case Reach::Call:
                fn->call();
                break;
            case Reach::NoticeDelivery: {
                auto notifier = make<platform::Notifier>();
                notifier->addEventListener("close", fn);
                fn = nullptr;  // only the registration holds the listener
                notifier->dispatch("close");
                break;
            }
            case Reach::OwnHandler: {
                // The object holds the only reference to the Function: freeing
                // the object frees the Function that is running.
                holder->own = fn;
                Function* running = fn.get();
                fn = nullptr;
                running->call();
                break;
            }
        }
        EXPECT_FALSE(holder);
        EXPECT_EQ(log, (std::vector<std::string>{"ran to the end, steps 1", "freed"}));
    }
}

TEST(FunctionValue, IsAnObjectValueOfKindFunction) {
    auto f = Function::of([] {});
    Value v(f);
    EXPECT_TRUE(v.isFunction());
    EXPECT_EQ(v.asFunction(), f.get());
    EXPECT_FALSE(Value(Array::of({})).isFunction());
    EXPECT_TRUE(platform::toBoolean(v));
}

}  // namespace
