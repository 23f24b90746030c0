// Notice delivery through the tree, tree notices, and the stage's input
// entry points that turn pointer, touch and key events into notices.
#include "platform/display/Clip.h"
#include "platform/display/KeyNotice.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchNotice.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A notifier that is not a display object has no name to show and is written as "?", as is a null
// pointer.
std::string nameOf(Notifier* n) {
    auto* d = dynamic_cast<DisplayObject*>(n);
    return d ? d->name() : "?";
}

// Records "<current>:<type>:<phase>" for every notice heard.
struct Journal {
    std::vector<std::string> lines;
    // The function keeps a pointer to this Journal, so the Journal must not be moved or destroyed
    // while an object can still call the listener. The phase's number is used as an index, so the
    // names must stay in the order of the phase values.
    Ref<Function> listener = Function::of([this](Notice* n) {
        static const char* phases[] = {"none", "capture", "target", "bubble"};
        lines.push_back(nameOf(n->currentTarget()) + ":" + n->type + ":" + phases[static_cast<int>(n->phase())]);
    });
    // One function serves all objects and types; the notice itself tells where and in which phase
    // it was heard.
    void on(DisplayObject& o, const std::string& type, bool capture = false) {
        o.addEventListener(type, listener, capture);
    }
    std::string joined() const {
        std::string s;
        for (auto& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// The square is drawn from its own origin and then moved, so a local position is measured from its
// top left corner.
Ref<Sprite> square(const char* name, double x, double y, double size) {
    auto s = make<Sprite>();
    s->setName(name);
    s->graphics()->beginFill(0xFFFFFF);
    s->graphics()->drawRect(0, 0, size, size);
    s->setX(x);
    s->setY(y);
    return s;
}

// A stage holding a parent at (0, 0) of 100 x 100 with a child at (10, 10) of 20 x 20.
struct Tree {
    Ref<Stage> stage = make<Stage>();
    Ref<Sprite> parent = square("parent", 0, 0, 100);
    Ref<Sprite> child = square("child", 10, 10, 20);
    Journal j;
    // The stage needs a name too, because the journal and the target tests compare names. The
    // child covers 10 to 30 on both axes, so (15, 15) hits it and (50, 50) hits the parent alone.
    Tree() {
        stage->setName("stage");
        stage->addChild(parent);
        parent->addChild(child);
    }
};

}  // namespace

TEST(Delivery, CaptureTargetBubbleInOrder) {
    Tree t;
    for (DisplayObject* o :
         {(DisplayObject*)t.stage.get(), (DisplayObject*)t.parent.get(), (DisplayObject*)t.child.get()}) {
        // Each node listens both ways, which shows which of the two registrations runs in which
        // phase. The target has both as well but is heard once.
        t.j.on(*o, "ping", true);
        t.j.on(*o, "ping", false);
    }
    t.child->dispatchEvent(make<Notice>("ping", true));
    EXPECT_EQ(t.j.joined(),
              "stage:ping:capture parent:ping:capture child:ping:target parent:ping:bubble stage:ping:bubble");
    t.j.lines.clear();
    // A notice that does not bubble still goes down through the ancestors in the capture phase;
    // just the way back up is missing.
    t.child->dispatchEvent(make<Notice>("ping", false));
    EXPECT_EQ(t.j.joined(), "stage:ping:capture parent:ping:capture child:ping:target") << "no bubbling";
}

TEST(Delivery, StopPropagationFinishesTheNodeStopImmediateDoesNot) {
    struct Case {
        bool immediate;
        const char* expected;
    } cases[] = {{false, "stop other"}, {true, "stop"}};
    // The first listener sits on the parent, halfway up. Both kinds of stop keep the notice from
    // the stage, but the plain one lets the parent's second listener run, hence "stop other"
    // against "stop".
    for (auto& c : cases) {
        // A new tree for each case keeps the listeners of the first from being heard in the
        // second.
        Tree t;
        std::vector<std::string> heard;
        t.parent->addEventListener("ping", Function::of([&](Notice* n) {
                                       heard.push_back("stop");
                                       if (c.immediate)
                                           n->stopImmediatePropagation();
                                       else
                                           n->stopPropagation();
                                   }));
        t.parent->addEventListener("ping", Function::of([&](Notice*) { heard.push_back("other"); }));
        t.stage->addEventListener("ping", Function::of([&](Notice*) { heard.push_back("stage"); }));
        t.child->dispatchEvent(make<Notice>("ping", true));
        std::string s;
        for (auto& h : heard) s += (s.empty() ? "" : " ") + h;
        EXPECT_EQ(s, c.expected);
    }
}

TEST(Delivery, StopInCaptureKeepsTheTargetFromHearing) {
    Tree t;
    // The stage's capture listener runs before the child is reached, so stopping there ends the
    // delivery with the target still to come.
    t.stage->addEventListener("ping", Function::of([](Notice* n) { n->stopPropagation(); }), true);
    t.j.on(*t.child, "ping");
    t.child->dispatchEvent(make<Notice>("ping", true));
    EXPECT_TRUE(t.j.lines.empty());
}

TEST(Delivery, ANoticeLetGoByItsOnlyHolderLivesThroughEveryPhase) {
    Tree t;
    Ref<Notice> held = make<Notice>("ping", true);
    Weak<Notice> watch(held);
    std::vector<bool> goneAt;
    // This is the first listener to run, and it drops the test's reference. Delivery must hold one
    // of its own, or the steps that follow would use a freed notice.
    t.stage->addEventListener("ping", Function::of([&](Notice*) { held = nullptr; }), true);
    for (DisplayObject* o : {(DisplayObject*)t.parent.get(), (DisplayObject*)t.child.get()})
        o->addEventListener("ping", Function::of([&](Notice*) { goneAt.push_back(watch.expired()); }));
    t.stage->addEventListener("ping", Function::of([&](Notice*) { goneAt.push_back(watch.expired()); }));
    t.child->dispatchEvent(held);
    // The target, then the parent and the stage as it bubbles.
    EXPECT_EQ(goneAt, (std::vector<bool>{false, false, false}));
    // The reference held for delivery must also be given back at the end, or the notice would stay
    // alive.
    EXPECT_TRUE(watch.expired());
}

TEST(TreeNotices, AddedAndRemovedReachTheSubtree) {
    auto stage = make<Stage>();
    auto holder = square("holder", 0, 0, 1);
    auto inner = square("inner", 0, 0, 1);
    // This happens before the journal listens, so inner's own "added" is not recorded.
    holder->addChild(inner);
    Journal j;
    for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"}) {
        j.on(*holder, type);
        j.on(*inner, type);
    }
    stage->addChild(holder);
    // Just the object that was added hears "added", but every object in its subtree hears
    // "addedToStage", the parent before its child.
    EXPECT_EQ(j.joined(), "holder:added:target holder:addedToStage:target inner:addedToStage:target");
    j.lines.clear();
    // Off the stage: no stage notices.
    auto other = make<Sprite>();
    other->setName("other");
    auto loose = square("loose", 0, 0, 1);
    j.on(*loose, "addedToStage");
    j.on(*loose, "added");
    other->addChild(loose);
    EXPECT_EQ(j.joined(), "loose:added:target");
    j.lines.clear();
    // Removal notices go out while the object is still in place, so they bubble.
    bool stillThere = false;
    // The listener looks at the stage while the notice is running, as the link is cut once the
    // notices are done.
    inner->addEventListener("removedFromStage", Function::of([&](Notice*) { stillThere = inner->stage() != nullptr; }));
    stage->removeChild(holder.get());
    EXPECT_EQ(j.joined(), "holder:removed:target holder:removedFromStage:target inner:removedFromStage:target");
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(holder->parent(), nullptr);
}

TEST(TreeNotices, RemovingTheChildAgainFromItsRemovedNoticeIsSafe) {
    auto stage = make<Stage>();
    auto c = square("c", 0, 0, 1);
    stage->addChild(c);
    int heard = 0;
    c->addEventListener("removed", Function::of([&](Notice*) {
                            ++heard;
                            // The child is still in the list at this point, so the inner call
                            // finds it again. It must not send a second notice, or the listener
                            // would call itself without end; the count of 1 checks that.
                            stage->removeChild(c.get());
                        }));
    EXPECT_TRUE(stage->removeChild(c.get()));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(stage->numChildren(), 0);
}

// Only the parent listens. At (15, 15) the child is hit and the parent hears the notices as they
// bubble; at (50, 50) the parent is the target. The click comes after the mouseUp that completes
// it.
TEST(Pointer, DownUpClickBubbleFromTheTopMostHit) {
    Tree t;
    for (const char* type : {"mouseDown", "mouseUp", "click"}) t.j.on(*t.parent, type);
    t.stage->pointerDown(15, 15);
    t.stage->pointerUp(15, 15);
    EXPECT_EQ(t.j.joined(), "parent:mouseDown:bubble parent:mouseUp:bubble parent:click:bubble");
    // Outside the child, the parent is the target.
    t.j.lines.clear();
    t.stage->pointerDown(50, 50);
    t.stage->pointerUp(50, 50);
    EXPECT_EQ(t.j.joined(), "parent:mouseDown:target parent:mouseUp:target parent:click:target");
}

TEST(Pointer, NoticeCarriesLocalAndStagePositions) {
    Tree t;
    // The doubled scale makes the child cover x 10 to 50, so a press at x 30 hits it and its local
    // x is (30 - 10) / 2 = 10. The local y is not scaled: 15 - 10 = 5.
    t.child->setScaleX(2);
    Ref<PointerNotice> got;
    // Keeping a reference lets the fields be read after the delivery has ended.
    t.child->addEventListener(
        "mouseDown", Function::of([&](Notice* n) { got = Ref<PointerNotice>(dynamic_cast<PointerNotice*>(n)); }));
    t.stage->pointerDown(30, 15);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->stageX, 30);
    EXPECT_EQ(got->stageY, 15);
    EXPECT_EQ(got->localX, 10);
    EXPECT_EQ(got->localY, 5);
    EXPECT_TRUE(got->buttonDown);
}

// A child that is hidden or not enabled lets the hit through to the parent, which is drawn at the
// same point. With mouse children off, the parent takes the hit in the child's place. With both
// objects disabled, the stage is left as the target.
TEST(Pointer, TargetRulesForFlags) {
    struct Case {
        const char* name;
        bool childVisible, childMouseEnabled, parentMouseChildren, parentMouseEnabled;
        const char* target;
    } cases[] = {
        {"plain", true, true, true, true, "child"},
        {"child hidden", false, true, true, true, "parent"},
        {"child not enabled", true, false, true, true, "parent"},
        {"no mouse children", true, true, false, true, "parent"},
        {"nothing enabled", true, false, true, false, "stage"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.child->setVisible(c.childVisible);
        t.child->setMouseEnabled(c.childMouseEnabled);
        t.parent->setMouseChildren(c.parentMouseChildren);
        t.parent->setMouseEnabled(c.parentMouseEnabled);
        EXPECT_EQ(t.stage->pointerTargetAt(15, 15)->name(), c.target);
    }
}

TEST(Pointer, TopMostChildWinsAndShapesPassToTheirContainer) {
    Tree t;
    auto over = square("over", 12, 12, 5);
    t.parent->addChild(over);
    // The later child lies on top, and it covers 12 to 17. The point (25, 25) misses it and falls
    // to the child below.
    EXPECT_EQ(t.stage->pointerTargetAt(14, 14), over.get());
    EXPECT_EQ(t.stage->pointerTargetAt(25, 25), t.child.get());
    auto holder = make<Sprite>();
    holder->setName("holder");
    auto sh = make<Shape>();
    sh->graphics()->beginFill(0);
    sh->graphics()->drawRect(200, 0, 10, 10);
    holder->addChild(sh);
    t.stage->addChild(holder);
    // A shape is drawn and can be hit, but it is not a target itself, so the sprite that holds it
    // is the answer.
    EXPECT_EQ(t.stage->pointerTargetAt(205, 5), holder.get());
    // A point with nothing under it gives the stage, not null.
    EXPECT_EQ(t.stage->pointerTargetAt(300, 300), t.stage.get());
    // Outside a scroll window nothing of the content is hit.
    t.parent->setScrollRect(Rectangle::of(0, 0, 20, 20));
    // The point lies within both the child and the parent's own square, but the window ends at 20
    // and cuts off both.
    EXPECT_EQ(t.stage->pointerTargetAt(25, 25), t.stage.get());
    // The window starts at (0, 0), so the content is not shifted and the child is still found at
    // its old place.
    EXPECT_EQ(t.stage->pointerTargetAt(11, 11), t.child.get());
}

TEST(Pointer, OverOutMoveAndReleaseOutside) {
    Tree t;
    auto other = square("other", 200, 0, 10);
    t.stage->addChild(other);
    for (auto* o : {(DisplayObject*)t.child.get(), (DisplayObject*)other.get()})
        for (const char* type : {"mouseOver", "mouseOut", "mouseMove", "releaseOutside", "click", "mouseUp"})
            t.j.on(*o, type);
    Ref<DisplayObject> related;
    other->addEventListener("mouseOver",
                            Function::of([&](Notice* n) { related = dynamic_cast<PointerNotice*>(n)->relatedObject; }));
    t.stage->pointerMove(15, 15);
    // The pointer stays on the same object, so this gives a move and no second mouseOver.
    t.stage->pointerMove(16, 15);
    t.stage->pointerDown(16, 15);
    // On a change of object, the old one hears mouseOut before the new one hears mouseOver, and
    // the move goes to the new one.
    t.stage->pointerMove(205, 5);
    // The button went down on the child and comes up on the other object. The mouseUp goes to the
    // object under the pointer, nobody gets a click, and the child hears releaseOutside.
    t.stage->pointerUp(205, 5);
    EXPECT_EQ(t.j.joined(),
              "child:mouseOver:target child:mouseMove:target child:mouseMove:target child:mouseOut:target "
              "other:mouseOver:target other:mouseMove:target other:mouseUp:target child:releaseOutside:target");
    // For mouseOver, the related object is the one the pointer has just left.
    EXPECT_EQ(related.get(), t.child.get());
}

TEST(Pointer, DoubleClickReplacesTheSecondQuickClick) {
    Tree t;
    t.child->setDoubleClickEnabled(true);
    t.j.on(*t.child, "click");
    t.j.on(*t.child, "doubleClick");
    auto click = [&] {
        t.stage->pointerDown(15, 15);
        t.stage->pointerUp(15, 15);
    };
    // Clicks count in pairs: the second becomes a doubleClick and ends the pair, so the third is
    // the first of a new pair and stays a click.
    click();
    click();
    click();
    EXPECT_EQ(t.j.joined(), "child:click:target child:doubleClick:target child:click:target");
    t.j.lines.clear();
    // Too slow: two clicks.
    FrameLoop::instance().runFrames(40);
    click();
    EXPECT_EQ(t.j.joined(), "child:click:target");
    // Without the flag a second click stays a click.
    t.child->setDoubleClickEnabled(false);
    t.j.lines.clear();
    click();
    click();
    EXPECT_EQ(t.j.joined(), "child:click:target child:click:target");
}

TEST(Pointer, SimpleButtonStatesAndHitArea) {
    auto stage = make<Stage>();
    auto up = square("up", 0, 0, 10), over = square("over", 0, 0, 10), down = square("down", 0, 0, 10);
    // The hit area is 40 wide and the drawn states are 10, so the pointer at (30, 30) is on the
    // button but off its picture.
    auto hit = square("hit", 0, 0, 40);
    auto button = make<SimpleButton>(up, over, down, hit);
    button->setName("button");
    stage->addChild(button);
    // The hit state, not the drawn one, decides.
    EXPECT_EQ(stage->pointerTargetAt(30, 30), button.get());
    EXPECT_EQ(button->currentState(), up.get());
    stage->pointerMove(30, 30);
    EXPECT_EQ(button->currentState(), over.get());
    stage->pointerDown(30, 30);
    EXPECT_EQ(button->currentState(), down.get());
    stage->pointerUp(30, 30);
    // On release the button goes back to the over state, not to up, because the pointer is still
    // on it.
    EXPECT_EQ(button->currentState(), over.get());
    stage->pointerMove(100, 100);
    EXPECT_EQ(button->currentState(), up.get());
    // Bounds follow the state shown.
    EXPECT_EQ(button->width(), 10);
}

TEST(Touch, BeginMoveEndAndTap) {
    Tree t;
    for (const char* type : {"touchBegin", "touchMove", "touchEnd", "touchTap"}) t.j.on(*t.child, type);
    std::vector<bool> primaries;
    t.child->addEventListener("touchBegin", Function::of([&](Notice* n) {
                                  primaries.push_back(dynamic_cast<TouchNotice*>(n)->isPrimaryTouchPoint);
                              }));
    t.stage->touchBegin(1, 15, 15);
    t.stage->touchBegin(2, 16, 16);
    t.stage->touchMove(1, 17, 17);
    // Touch 1 begins and ends on the child, so a tap follows its end, even though it moved in
    // between.
    t.stage->touchEnd(1, 17, 17);
    // The end goes to what lies under the finger at that moment, so the child does not hear this
    // one at all.
    t.stage->touchEnd(2, 60, 60);   // ended off the child: no tap
    t.stage->touchMove(9, 15, 15);  // unknown touch: ignored
    EXPECT_EQ(t.j.joined(),
              "child:touchBegin:target child:touchBegin:target child:touchMove:target child:touchEnd:target "
              "child:touchTap:target");
    // Touch 2 begins while touch 1 is still down, so it is not the primary one.
    EXPECT_EQ(primaries, (std::vector<bool>{true, false}));
}

TEST(Keys, GoToTheFocusOrTheStage) {
    Tree t;
    std::vector<std::string> heard;
    auto rec = Function::of([&](Notice* n) {
        auto* k = dynamic_cast<KeyNotice*>(n);
        // The listeners sit on the stage, so the target is written down and not the current one:
        // it shows where the key was sent, even when the notice was heard by bubbling.
        heard.push_back(nameOf(n->target()) + ":" + n->type + ":" + std::to_string(k->keyCode) + ":" +
                        std::to_string(k->charCode));
    });
    t.stage->addEventListener("keyDown", rec);
    t.stage->addEventListener("keyUp", rec);
    // With no focus set, the stage itself is the target.
    t.stage->keyDown(65, 97);
    t.stage->setFocus(t.child);
    t.stage->keyUp(65, 97);
    // Taking the focused object off the stage must end its focus, so the next key goes to the
    // stage again. That key is sent without a character code, which is reported as 0.
    t.parent->removeChild(t.child.get());
    t.stage->keyDown(13);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage:keyDown:65:97", "child:keyUp:65:97", "stage:keyDown:13:0"}));
}

TEST(StageMembers, QualityAlignResizeAndFullScreen) {
    auto stage = make<Stage>();
    EXPECT_EQ(stage->quality(), "high");
    // The loop ends on "high", the value that the unknown quality below must leave in place.
    for (const char* q : {"best", "low", "high"}) {
        EXPECT_EQ(setMember(*stage, "quality", Value(q)), SetResult::Ok);
        EXPECT_EQ(getMember(*stage, "quality").asString(), q);
    }
    stage->setQuality("shiny");
    EXPECT_EQ(stage->quality(), "high");
    int resized = 0;
    stage->addEventListener("resize", Function::of([&](Notice*) { ++resized; }));
    stage->setSize(800, 600);
    // The same size a second time is no change and sends no notice.
    stage->setSize(800, 600);
    EXPECT_EQ(resized, 1);
    // Until a full screen size is set, the stage's own size is reported.
    EXPECT_EQ(stage->fullScreenWidth(), 800);
    stage->setFullScreenSize(1080, 1920);
    EXPECT_EQ(stage->fullScreenHeight(), 1920);
    stage->setAlign("TL");
    stage->setScaleMode("noScale");
    EXPECT_EQ(getMember(*stage, "align").asString(), "TL");
    EXPECT_EQ(getMember(*stage, "scaleMode").asString(), "noScale");
}

TEST(Frames, PlayingClipsOnTheStageAdvanceBeforeEnterFrame) {
    auto stage = make<Stage>();
    auto onStage = make<Clip>();
    onStage->setTotalFrames(3);
    onStage->play();
    auto offStage = make<Clip>();
    offStage->setTotalFrames(3);
    offStage->play();
    stage->addChild(onStage);
    int seen = 0;
    onStage->addEventListener("enterFrame", Function::of([&](Notice*) { seen = onStage->currentFrame(); }));
    FrameLoop::instance().runFrame();
    // The clip starts on frame 1, so reading 2 in the listener shows that it moved on before
    // enterFrame was sent.
    EXPECT_EQ(seen, 2);
    // A clip off the stage stands still, even though play was called.
    EXPECT_EQ(offStage->currentFrame(), 1);
    FrameLoop::instance().runFrames(2);
    // Two more frames lead from 2 to 3 and then back to 1.
    EXPECT_EQ(onStage->currentFrame(), 1) << "loops back to frame 1";
    onStage->stop();
    FrameLoop::instance().runFrame();
    EXPECT_EQ(onStage->currentFrame(), 1);
}

TEST(Drag, FollowsThePointerWithinBounds) {
    auto stage = make<Stage>();
    auto holder = make<Sprite>();
    holder->setX(100);
    stage->addChild(holder);
    auto s = square("s", 10, 10, 5);
    holder->addChild(s);
    // In the holder, the pointer is at (12, 12) and the square at (10, 10). The drag starts with
    // this offset of 2, so the pointer must be placed before startDrag.
    stage->pointerMove(112, 12);
    s->startDrag(false, Rectangle::of(0, 0, 50, 0));
    EXPECT_EQ(stage->dragged(), s.get());
    stage->pointerMove(130, 40);
    // The pointer is at 30 in the holder, less the offset of 2.
    EXPECT_EQ(s->x(), 28) << "keeps the offset from the pointer";
    EXPECT_EQ(s->y(), 0) << "a bounds of height 0 keeps it on one line";
    stage->pointerMove(500, 40);
    // The bounds are in the parent's space: the pointer asks for 398 and the limit is 50.
    EXPECT_EQ(s->x(), 50);
    s->stopDrag();
    stage->pointerMove(120, 20);
    EXPECT_EQ(s->x(), 50);
    // Snapped to its origin, no bounds.
    s->startDrag(true);
    stage->pointerMove(103, 4);
    // The holder starts at 100, so the pointer at 103 puts the square's origin at 3. The earlier
    // bounds are gone too, as y can now reach 4.
    EXPECT_EQ(s->x(), 3);
    EXPECT_EQ(s->y(), 4);
    // A new drag replaces the old one.
    auto other = square("other", 0, 0, 5);
    stage->addChild(other);
    other->startDrag(true);
    stage->pointerMove(7, 8);
    // One object is dragged at a time, so the first stays where it was. The new one lies directly
    // on the stage, and its position equals the pointer's.
    EXPECT_EQ(s->x(), 3);
    EXPECT_EQ(other->x(), 7);
}

TEST(TreeNotices, ContainerOperationsByName) {
    auto parent = make<Sprite>();
    auto a = square("a", 0, 0, 1), b = square("b", 0, 0, 1);
    auto call = [&](const char* name, std::vector<Value> args) { return callMember(*parent, name, Args(args)); };
    call("addChild", {Value(a)});
    call("addChildAt", {Value(b), Value(0)});
    EXPECT_EQ(parent->getChildAt(0), b.get());
    // Putting b in at index 0 moved a up to index 1. Calls by name must act on the same child list
    // that the typed methods read.
    EXPECT_EQ(call("getChildIndex", {Value(a)}).asNumber(), 1);
    EXPECT_TRUE(call("contains", {Value(a)}).asBool());
    call("removeChild", {Value(b)});
    EXPECT_EQ(parent->numChildren(), 1);
    EXPECT_EQ(getMember(*parent, "numChildren").asNumber(), 1);
}

TEST(Pointer, RollNoticesMarkEnteringAndLeavingASubtree) {
    Tree t;
    auto other = square("other", 200, 0, 10);
    t.stage->addChild(other);
    for (auto* o : {(DisplayObject*)t.parent.get(), (DisplayObject*)t.child.get(), (DisplayObject*)other.get()}) {
        t.j.on(*o, "rollOver");
        t.j.on(*o, "rollOut");
    }
    t.stage->pointerMove(50, 50);  // onto the parent
    t.stage->pointerMove(15, 15);  // onto the child: the parent is not left
    t.stage->pointerMove(205, 5);  // onto the other: both left
    // The parent is not told when the pointer goes onto its child, and it does not hear the
    // child's notices, since these do not bubble. On leaving, the inner object is told before the
    // outer one.
    EXPECT_EQ(t.j.joined(),
              "parent:rollOver:target child:rollOver:target child:rollOut:target parent:rollOut:target "
              "other:rollOver:target");
}
