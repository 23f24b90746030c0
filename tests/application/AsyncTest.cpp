/*
 * Drives late-ready objects through scheduler frames and counts their ready notices: alone, with a
 * pending child, with a child added late, and after destruction. Part lets a test register
 * children and fire the ready step by hand, so the test decides when a child is done. The fixture
 * steps the frames, and the checks cover both the ready flags and the exact number of notices.
 */
#include "application/Async.h"

#include "helpers/Cycle.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

using application::Async;
using platform::Function;
using platform::Ref;

namespace {

// A late-ready object that can register children from outside.
class Part : public Async {
    PLATFORM_CLASS(Part, Async)
public:
    void add(const std::string& n, const Ref<Async>& child) { addAsync(n, child); }
    // A child that becomes ready by its own means.
    void readyNow() { doReady(); }
    bool waitForChildren = false;

protected:
    using Async::Async;
    // Skipping the base init leaves the object pending until readyNow() is called, which gives a
    // test a child that no frame finishes by itself.
    void init() override {
        if (waitForChildren) return;
        Async::init();
    }
};

PLATFORM_DEFINE_CLASS(Part, "tests.application")

void Part::bindMembers(platform::ClassBuilder<Part>& b) { b.field<&Part::waitForChildren>("waitForChildren"); }

struct AsyncTest : ::testing::Test {
    // The scheduler's queue is shared between tests, so a step left over from one would otherwise
    // run in the next one's first frame.
    void SetUp() override { helpers::Cycle::clear(); }
    void TearDown() override { helpers::Cycle::clear(); }
    void frame() { platform::FrameLoop::instance().runFrame(); }

    // Counts the object's plain "event_ready" notices.
    Ref<Function> counter(int& n) {
        auto f = Function::of([&n] { ++n; });
        kept.push_back(f);
        return f;
    }
    // Holds a reference to each counter until the fixture goes, so a listener's life does not hang
    // on the dispatcher.
    std::vector<Ref<Function>> kept;
};

TEST_F(AsyncTest, WithoutChildrenItIsReadyInTheNextFrameWithOneNotice) {
    auto a = tool::MultiEvent::create<Part>(nullptr, nullptr, "alone");
    int notices = 0;
    a->addEventListener(Async::EVENT_READY, counter(notices));
    EXPECT_EQ(a->name, "alone");
    EXPECT_FALSE(a->ready);
    EXPECT_FALSE(a->checkReady(false)) << "nothing declared yet";
    EXPECT_FALSE(a->ready);
    frame();
    EXPECT_TRUE(a->ready);
    EXPECT_TRUE(a->all_components_requested);
    EXPECT_EQ(notices, 1);
    frame();
    frame();
    EXPECT_EQ(notices, 1);
}

TEST_F(AsyncTest, MadeInsideTheSchedulersPassItIsReadyInThatPass) {
    Ref<Part> a;
    int notices = 0;
    helpers::Cycle::next(Function::of([&] {
        a = tool::MultiEvent::create<Part>(nullptr, nullptr, "inner");
        a->addEventListener(Async::EVENT_READY, counter(notices));
    }));
    frame();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ready);
    EXPECT_EQ(notices, 1);
}

TEST_F(AsyncTest, APendingChildHoldsTheParentUntilItsNotice) {
    auto parent = tool::MultiEvent::create<Part>(nullptr, nullptr, "parent");
    // The flag goes in through the bag because init() reads it; set on the finished object it
    // could come too late to hold the child back.
    auto child = tool::MultiEvent::create<Part>(nullptr, platform::Bag::of({{"waitForChildren", true}}), "child");
    auto early = tool::MultiEvent::create<Part>(nullptr, nullptr, "early");
    early->ready = true;
    parent->add("early", early);
    parent->add("child", child);
    int notices = 0;
    parent->addEventListener(Async::EVENT_READY, counter(notices));
    frame();
    frame();
    EXPECT_FALSE(child->ready);
    EXPECT_FALSE(parent->ready);
    EXPECT_FALSE(parent->all_async_ready());
    child->readyNow();
    EXPECT_FALSE(parent->ready) << "the parent's ready step waits for the scheduler";
    frame();
    EXPECT_TRUE(parent->ready);
    EXPECT_EQ(notices, 1);
}

TEST_F(AsyncTest, ALateChildMakesTheParentReportReadyAgain) {
    auto parent = tool::MultiEvent::create<Part>(nullptr, nullptr, "parent");
    int notices = 0;
    parent->addEventListener(Async::EVENT_READY, counter(notices));
    frame();
    ASSERT_EQ(notices, 1);
    auto late = tool::MultiEvent::create<Part>(nullptr, nullptr, "late");
    // The first frame below finishes the late child and the second brings the parent's new notice,
    // so the count goes from 1 to 2.
    parent->add("late", late);
    frame();
    EXPECT_TRUE(late->ready);
    frame();
    EXPECT_EQ(notices, 2);
}

TEST_F(AsyncTest, DestroyingTheParentDestroysItsChildrenAndCancelsItsCheck) {
    auto parent = tool::MultiEvent::create<Part>(nullptr, nullptr, "parent");
    auto child = tool::MultiEvent::create<Part>(nullptr, nullptr, "child");
    parent->add("child", child);
    int notices = 0;
    parent->addEventListener(Async::EVENT_READY, counter(notices));
    parent->destroy();
    EXPECT_EQ(child->name, "") << "the child's public members were torn down";
    EXPECT_EQ(parent->asyncComponents(), nullptr);
    // Two frames give a check still queued from before destroy() its chance to run and be counted.
    frame();
    frame();
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(parent->ready);
}

}  // namespace
