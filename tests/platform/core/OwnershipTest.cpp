// Objects are born owned: strong references to an object taken while it is
// being built, or while it is being torn down, never free it early or twice.
#include "platform/core/Notifier.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using platform::Function;
using platform::make;
using platform::Notice;
using platform::Notifier;
using platform::Object;
using platform::Ref;
using platform::Sprite;
using platform::Value;
using platform::Weak;

namespace {

// Only make builds objects of the model: not the stack, a member by value or a bare new.
template <class T>
concept Makeable = requires {
    make<T>();
};
static_assert(Makeable<Sprite> && Makeable<Notifier>);
static_assert(!std::is_default_constructible_v<Sprite> && !std::is_default_constructible_v<Notifier>);
static_assert(!std::is_constructible_v<Notice, std::string>);

// Builds its children in its constructor, hears their "added" notices bubble
// through it, and sends one of its own, all before anyone but its maker holds it.
class SelfBuilding : public Sprite {
public:
    SelfBuilding() {
        addEventListener("added", Function::of([this] { ++addedHeard; }));
        for (int i = 0; i < 3; ++i) {
            auto child = make<Sprite>();
            children.emplace_back(child);
            addChild(child);
        }
        addEventListener("built", Function::bind(this, &SelfBuilding::onBuilt));
        dispatch("built");
    }
    void onBuilt(Notice* n) { builtTarget = n->target(); }

    int addedHeard = 0;  // each child's "added" bubbles through here
    Notifier* builtTarget = nullptr;
    std::vector<Weak<Sprite>> children;
};

TEST(BornOwned, AContainerBuildsChildrenAndSendsNoticesInItsConstructor) {
    Weak<SelfBuilding> watch;
    std::vector<Weak<Sprite>> children;
    {
        auto built = make<SelfBuilding>();
        watch = built;
        children = built->children;
        EXPECT_EQ(built->refCount(), 1u) << "only its maker holds it";
        EXPECT_EQ(built->numChildren(), 3);
        EXPECT_EQ(built->addedHeard, 3);
        EXPECT_EQ(built->builtTarget, built.get());
        for (auto& c : children) {
            ASSERT_FALSE(c.expired());
            EXPECT_EQ(c.get()->parent(), built.get());
        }
    }
    EXPECT_TRUE(watch.expired()) << "freed with its last reference";
    for (auto& c : children) EXPECT_TRUE(c.expired());
}

// A registry of listeners that also keeps strong references to them.
struct Registry {
    Ref<Notifier> source = make<Notifier>();
    std::vector<Ref<Object>> held;
    std::vector<Value> values;
};

class Registering : public Object {
public:
    explicit Registering(Registry& r) {
        r.source->addEventListener("tick", Function::bind(this, &Registering::onTick));
        r.held.emplace_back(this);
        r.values.emplace_back(this);
        r.held.pop_back();  // a registry that lets go again at once must not free it
    }
    void onTick(Notice*) { ++ticks; }
    int ticks = 0;
};

TEST(BornOwned, AnObjectHandsItselfToAListenerRegistryInItsConstructor) {
    Registry registry;
    auto o = make<Registering>(registry);
    Weak<Registering> watch(o);
    EXPECT_EQ(o->refCount(), 2u) << "its maker and the registry's value";
    registry.source->dispatch("tick");
    EXPECT_EQ(o->ticks, 1);
    registry.values.clear();
    EXPECT_EQ(o->refCount(), 1u);
    o.reset();
    EXPECT_TRUE(watch.expired());
    registry.source->dispatch("tick");  // the registration never kept it, and calls nothing freed
}

class LocksItself : public Object {
public:
    LocksItself() {
        Weak<LocksItself> self(this);
        Ref<LocksItself> locked = self.lock();
        lockedInConstructor = locked.get() == this;
    }
    bool lockedInConstructor = false;
};

TEST(BornOwned, AWeakReferenceLocksInsideAConstructor) {
    auto o = make<LocksItself>();
    EXPECT_TRUE(o->lockedInConstructor);
    EXPECT_EQ(o->refCount(), 1u);
    Weak<LocksItself> watch(o);
    EXPECT_EQ(watch.lock().get(), o.get());
    o.reset();
    EXPECT_FALSE(watch.lock());
}

// Takes a strong reference to itself while it is torn down, and looks itself up weakly.
class HoldsItselfInTeardown : public Object {
public:
    explicit HoldsItselfInTeardown(int& freed, bool& lockedWhileGoing) : freed(freed), locked(lockedWhileGoing) {}
    ~HoldsItselfInTeardown() override {
        Ref<HoldsItselfInTeardown> keep(this);
        locked = static_cast<bool>(self.lock());
        ++freed;
    }
    Weak<HoldsItselfInTeardown> self;
    int& freed;
    bool& locked;
};

TEST(BornOwned, TeardownThatHoldsItselfFreesOnceAndNoLongerLocks) {
    int freed = 0;
    bool locked = true;
    auto o = make<HoldsItselfInTeardown>(freed, locked);
    o->self = o;
    Weak<HoldsItselfInTeardown> watch(o);
    o.reset();
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(locked) << "an object whose last reference went is gone for weak references";
    EXPECT_TRUE(watch.expired());
}

}  // namespace
