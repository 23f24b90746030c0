/*
 * Exercises the Listen helpers by dispatching notices by hand, so that no real pointer is needed.
 * Handlers are mostly lambdas that count their calls in locals of the test, captured by reference,
 * which is why several tests end by taking the listeners off again. Besides the counters,
 * EventManager::hasRecord serves as the second witness: when it turns false, the registration
 * itself is gone and the handler has not merely stayed silent.
 */
#include "helpers/Listen.h"

#include "Tools/EventManager.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

using helpers::Listen;
using platform::Clip;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::make;
using platform::Notice;
using platform::Ref;
using platform::Value;

namespace {

TEST(Listen, AddActionsWithOnlyAClickGivesSimpleFeedback) {
    auto clip = make<Clip>();
    clip->setTotalFrames(3);
    auto plain = make<DisplayContainer>();
    int clicks = 0;
    auto click = Function::of([&](Notice*) { ++clicks; });
    Listen::addActions(clip.get(), click);
    Listen::addActions(plain.get(), click);
    clip->dispatch("mouseOver");
    plain->dispatch("mouseOver");
    // A clip with several frames shows the pointer by moving to frame 2. The plain container has
    // no frames to move to, so its alpha drops to 0.7 instead.
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_DOUBLE_EQ(plain->alpha(), 0.7);
    clip->dispatch("mouseOut");
    EXPECT_EQ(clip->currentFrame(), 1);
    // The clip was reset by mouseOut and the container is reset by mouseUp, so both ways back to
    // the normal look are covered.
    plain->dispatch("mouseUp");
    EXPECT_DOUBLE_EQ(plain->alpha(), 1);
    clip->dispatch("click");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(clip->buttonMode());
    EXPECT_FALSE(clip->mouseChildren());
    Tools::EventManager::removeAllListeners(clip.get());
    Tools::EventManager::removeAllListeners(plain.get());
}

TEST(Listen, UpInsteadOfClickAndDefaults) {
    auto o = make<DisplayContainer>();
    int clicks = 0, overs = 0;
    // A static default, used because addActions below gets nullptr for its own handlers.
    Listen::default_button_over = Function::of([&](Notice*) { ++overs; });
    Listen::addActions(o.get(), Function::of([&](Notice*) { ++clicks; }), nullptr, nullptr, true);
    o->dispatch("click");
    EXPECT_EQ(clicks, 0);
    o->dispatch("mouseUp");
    EXPECT_EQ(clicks, 1);
    o->dispatch("mouseOver");
    EXPECT_EQ(overs, 1);
    // The default outlives this test while its lambda refers to the local overs, so it must be
    // cleared before the test returns.
    Listen::default_button_over = nullptr;
    Tools::EventManager::removeAllListeners(o.get());
}

TEST(Listen, KillListenerLetsAHandlerRemoveItself) {
    auto d = make<platform::Notifier>();
    int calls = 0;
    Ref<Function> self;
    // The lambda needs the very Function it is stored in to name the listener to remove. Capturing
    // self by reference allows that, as self is filled before the first dispatch.
    self = Function::of([&](Notice* n) {
        ++calls;
        Listen::killListener(n, self);
    });
    Listen::listen(d.get(), "x", self);
    d->dispatch("x");
    d->dispatch("x");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Tools::EventManager::hasRecord(d.get()));
    self = nullptr;
}

TEST(Listen, CallDestroyOfContainerClipTearsDownChildrenLastFirstAndClearsParentMember) {
    auto parent = make<Clip>();
    auto box = make<Clip>();
    box->setName("mc_box");
    parent->addChild(box);
    // The member has the same name as the child, and that name is how the teardown finds it on the
    // parent and sets it to null.
    parent->setDynamic("mc_box", Value(box));
    std::vector<Ref<DisplayObject>> kids;
    for (const char* n : {"a", "b", "c"}) {
        auto child = make<DisplayObject>();
        child->setName(n);
        box->addChild(child);
        // Holding the children here keeps them alive after box lets them go, so their records and
        // parents can still be read.
        kids.push_back(child);
        Listen::listen(child.get(), "removedFromStage", Function::of([] {}));
    }
    Listen::listen(box.get(), "x", Function::of([] {}));
    box->play();
    Listen::callDestroy(Value(box));
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(parent->getDynamic("mc_box").isNull());
    EXPECT_FALSE(box->playing());
    EXPECT_FALSE(Tools::EventManager::hasRecord(box.get()));
    for (auto& k : kids) {
        EXPECT_FALSE(Tools::EventManager::hasRecord(k.get()));
        EXPECT_EQ(k->parent(), nullptr);
    }
}

TEST(Listen, CallDestroyOfNullAndOrphansIsSafe) {
    Listen::callDestroy(Value::null());
    auto orphan = make<DisplayObject>();
    Listen::callDestroy(Value(orphan));
    EXPECT_EQ(orphan->parent(), nullptr);
}

TEST(Listen, MakeButtonOnStageTurnsChildrenPointerOff) {
    const auto stageObjRef = platform::make<platform::Stage>();
    platform::Stage& stageObj = *stageObjRef;
    (void)stageObj;
    auto stage = make<platform::Stage>();
    Listen::addDown(stage.get(), Function::of([] {}));
    EXPECT_FALSE(stage->mouseChildren());
    Tools::EventManager::removeAllListeners(stage.get());
}

TEST(Listen, AddCycleRunsEveryFrameUntilKilled) {
    auto clip = make<Clip>();
    int frames = 0;
    auto fn = Function::of([&] { ++frames; });
    Listen::addCycle(clip.get(), fn);
    platform::FrameLoop::instance().runFrames(3);
    // Removal goes by the same Function that was added. Three frames run before it and two after,
    // so the count stays at 3.
    Listen::killCycle(clip.get(), fn);
    platform::FrameLoop::instance().runFrames(2);
    EXPECT_EQ(frames, 3);
}

TEST(Listen, AbsorbStopsPropagation) {
    auto n = make<Notice>("click", true);
    Listen::absorbMouse(n.get());
    EXPECT_TRUE(n->propagationStopped());
}

}  // namespace

namespace {

TEST(ListenBitmap, DestroyOfABitmapLeavesSharedPixelsToTheirOtherHolders) {
    auto pixels = make<platform::PixelBuffer>(4, 4, true, 0xFF00FF00u);
    auto a = make<platform::Bitmap>(pixels);
    auto b = make<platform::Bitmap>(pixels);
    // Only a's hold on the buffer ends. b still points at the same pixels and reads the same
    // colour.
    Listen::callDestroy(Value(a));
    EXPECT_EQ(a->bitmapData(), nullptr);
    ASSERT_EQ(b->bitmapData(), pixels.get());
    EXPECT_FALSE(pixels->disposed());
    EXPECT_EQ(pixels->getPixel32(1, 1), 0xFF00FF00u);
    Listen::callDestroy(Value(make<platform::Bitmap>()));  // no pixels: no failure
}

}  // namespace
