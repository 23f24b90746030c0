// The scroller on a stage: drags with thresholds, rubber band and inertia on
// the stepped clock, the opposite pull, animated scrolls, the bars and their
// input, the edge pan, and teardown in the middle of a drag.
#include "ui/Scroll.h"

#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ui {
namespace {

using platform::Bag;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Sprite;
using platform::Value;

// Draws a filled rectangle, which gives the sprite both its measured size and an area the pointer
// can hit.
Ref<Sprite> filled(double w, double h) {
    auto s = make<Sprite>();
    s->graphics()->beginFill(0x3366CC);
    s->graphics()->drawRect(0, 0, w, h);
    return s;
}

// Content 400 wide and `height` high on a holder at the stage's origin,
// shown through a 400 by 400 window, the content also taking the pointer.
struct ScrollTest : ::testing::Test {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<Sprite> holder = make<Sprite>();
    Ref<Sprite> content;
    std::vector<std::string> notices;

    // The holder must be on the stage before any content is added, or pointer events would not
    // reach the content.
    void SetUp() override { stage->addChild(holder); }

    // Puts new content on the holder and makes a scroller for it with a window of 400 by 400. With
    // the default height of 1000 the vertical travel is 1000 - 400 = 600 pixels, the factor
    // between ratios and pixels in most tests here. It writes the window size into the caller's
    // bag, and a second call replaces the content member, so windowX and windowY then read the
    // newer content.
    Ref<Scroll> build(const Ref<Bag>& bag, double width = 400, double height = 1000) {
        content = filled(width, height);
        holder->addChild(content);
        bag->set("display_width", 400);
        bag->set("display_height", 400);
        auto scroll = Scroll::create(stage.get(), content, nullptr, bag);
        scroll->listen(Function::of([this](const Value& v) {
            auto* n = v.as<platform::Notice>();
            if (auto* s = n ? dynamic_cast<Scroll*>(n->target()) : nullptr) notices.push_back(s->event());
        }));
        return scroll;
    }
    // Reads the window's offset into the content in pixels. It dereferences the scroll rectangle,
    // so it needs a content whose scroller has been built.
    double windowX() const { return content->scrollRect()->x; }
    double windowY() const { return content->scrollRect()->y; }
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    // Moves the pointer by steps, one frame each.
    void dragBy(double x, double y, double dx, double dy, int steps) {
        // The loop starts at 1, so the start point itself is not sent; it should be where the
        // pointer already is. From 300 by -49 in 7 steps, the moves are 293, 286 and so on down to
        // 251. One frame after each move lets frame-driven work run between them.
        for (int i = 1; i <= steps; ++i) {
            stage->pointerMove(x + dx * i / steps, y + dy * i / steps);
            frames(1);
        }
    }
};

TEST_F(ScrollTest, ContentThatFitsShowsThroughTheWindowAndIgnoresPresses) {
    // A height of 300 fits in the window of 400, so there is nothing to scroll, but the offsets
    // still place the window.
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}, {"offset_x", 5}, {"offset_y", 7}}), 400, 300);
    EXPECT_FALSE(scroll->scroll_required());
    auto window = content->scrollRect();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->x, 5);
    EXPECT_EQ(window->y, 7);
    EXPECT_EQ(window->width, 400);
    EXPECT_EQ(window->height, 400);
    stage->pointerDown(200, 200);
    dragBy(200, 200, 0, -200, 5);
    stage->pointerUp(200, 0);
    frames(5);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(ScrollTest, ADragMovesNothingUntilItsActivationDistanceThenJumps) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    EXPECT_EQ(scroll->content_height, 1000);
    // The threshold is kept as a share of the travel: 50 pixels of 600.
    EXPECT_DOUBLE_EQ(scroll->axisY()->scroll_threshold, 50.0 / 600);
    stage->pointerDown(200, 300);
    EXPECT_EQ(notices, std::vector<std::string>{"event_drag_started"});
    dragBy(200, 300, 0, -49, 7);
    // 49 pixels is one short of the activation distance, so the window has not moved at all.
    EXPECT_EQ(windowY(), 0);
    dragBy(200, 251, 0, -21, 3);
    // The first step of this drag brings the total to 56 and passes the 50. The window then takes
    // the full distance from the press, 49 + 21 = 70, with the threshold not subtracted.
    EXPECT_NEAR(windowY(), 70, 1e-9);
    dragBy(200, 230, 0, -30, 3);
    EXPECT_NEAR(windowY(), 100, 1e-9);
}

TEST_F(ScrollTest, PulledPastTheStartItBandsAndSpringsBackAfterRelease) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    stage->pointerDown(200, 100);
    dragBy(200, 100, 0, 600, 10);
    // The pull of 600 pixels is a ratio of 1. The band spreads a quarter sine over ten times the
    // allowance, 2.5, so the angle is 1 / 2.5 * 90 = 36 degrees, and the shown share of 0.147 is
    // turned back into pixels by 600.
    EXPECT_NEAR(windowY(), -0.25 * std::sin(36 * M_PI / 180) * 600, 1e-6);  // about 88 px
    stage->pointerUp(200, 700);
    // One second of frames, enough for both the spring and the inertia to finish.
    frames(60);
    EXPECT_EQ(windowY(), 0);
    EXPECT_EQ(scroll->axisY()->requested_scroll(), 0);
    EXPECT_EQ(notices.back(), "ease_complete");
}

TEST_F(ScrollTest, AFlingGlidesOnAndTheBarFadesWhenItStops) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    auto* bar = scroll->scrollbar_object_vertical->clip();
    EXPECT_FALSE(bar->visible());  // touch bars start hidden
    // Just inside the window's right edge, by the drag bar's width.
    EXPECT_DOUBLE_EQ(bar->x(), 400 - scroll->scrollbar_object_vertical->dragBar()->width());
    stage->pointerDown(200, 350);
    // Ten steps of 20 pixels fill the ten movements the inertia averages, so the release starts
    // from exactly 20 pixels a frame.
    dragBy(200, 350, 0, -200, 10);
    EXPECT_TRUE(bar->visible());
    const double released = windowY();
    EXPECT_NEAR(released, 200, 1e-9);
    stage->pointerUp(200, 150);
    frames(10);
    // Ten frames add 20 * (0.95 + 0.95^2 + ... + 0.95^10), about 152 pixels, well over the 100
    // asked for.
    EXPECT_GT(windowY(), released + 100);  // 20 px a frame, decaying by 0.95
    int guard = 0;
    while (notices.back() != "ease_complete" && guard++ < 300) frames(1);
    ASSERT_EQ(notices.back(), "ease_complete");
    // The whole glide is at most 20 * 0.95 / 0.05 = 380 pixels, so from 200 it dies out near 580,
    // before the end at 600, and no containment is involved.
    EXPECT_LE(windowY(), 600);
    // The fade begins with the completion, so the bar is still fully opaque at this moment.
    EXPECT_EQ(bar->alpha(), 1);
    frames(15);  // 0.25 s
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_FALSE(bar->visible());
}

TEST_F(ScrollTest, ATapSendsNoScrollAndLetsTheReleaseTravelOn) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    int stageReleases = 0;
    stage->addEventListener("mouseUp", Function::of([&] { ++stageReleases; }));
    stage->pointerDown(200, 200);
    stage->pointerUp(200, 200);
    EXPECT_EQ(notices, (std::vector<std::string>{"event_drag_started", "no_scroll"}));
    EXPECT_EQ(stageReleases, 1);
    frames(1);
    // Even a release without movement goes through the inertia, which has nothing to do and
    // reports completion on the next frame.
    EXPECT_EQ(notices.back(), "ease_complete");
    EXPECT_TRUE(scroll->scrollbar_object_vertical->clip()->visible());
    EXPECT_EQ(windowY(), 0);

    // Under "both" the release of an accepted press reaches no later listener.
    auto both = build(Bag::of({{"scroll_orientation", "both"}}), 400, 1000);
    stage->pointerDown(200, 200);
    int later = 0;
    // Added after the press, this listener stands behind those the scroller already has on the
    // stage, so it shows whether the release was stopped. The first listener was there before this
    // scroller was built, so it still hears the release and its count goes from 1 to 2.
    stage->addEventListener("mouseUp", Function::of([&] { ++later; }));
    stage->pointerUp(200, 200);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(stageReleases, 2);
    both->destroy();
}

TEST_F(ScrollTest, APullAcrossTheOrientationBandsWithThePointerEitherWay) {
    struct Case {
        const char* orientation;
        // The shift follows from the band: 100 pixels of the 400 window is 0.25, which gives 0.25
        // / 2.5 * 90 = 9 degrees, and 0.25 * sin 9 * 400 is 15.64. A pull to the right shows the
        // window further left, hence the minus sign.
        double dx, dy, shift;  // the pull, and the window's shift across
    };
    const Case cases[] = {
        {"vertical", 100, 0, -15.64},
        {"vertical", -100, 0, 15.64},
        {"horizontal", 0, 100, -15.64},
        {"horizontal", 0, -100, 15.64},
    };
    for (const Case& c : cases) {
        notices.clear();
        // Takes the previous case's content off the stage, so that the pointer meets the new one
        // alone.
        holder->removeChildren();
        const bool vertical = std::string(c.orientation) == "vertical";
        auto scroll =
            build(Bag::of({{"scroll_orientation", c.orientation}}), vertical ? 400 : 1000, vertical ? 1000 : 400);
        stage->pointerDown(200, 200);
        dragBy(200, 200, c.dx, c.dy, 4);
        const double across = vertical ? windowX() : windowY();
        const double along = vertical ? windowY() : windowX();
        EXPECT_NEAR(across, c.shift, 0.01) << c.orientation << c.dx << c.dy;
        // The axis of the orientation got no travel, so it stays at exactly 0 while the other one
        // bands.
        EXPECT_EQ(along, 0);
        // The travel across passes its 50 pixels first, and says so once.
        EXPECT_EQ(std::count(notices.begin(), notices.end(), "opp_scroll"), 1) << c.orientation;
        stage->pointerUp(200 + c.dx, 200 + c.dy);
        frames(40);
        EXPECT_EQ(vertical ? windowX() : windowY(), 0) << c.orientation;
        scroll->destroy();
    }
}

TEST_F(ScrollTest, KillDragOnOppositeEndsTheDragAtTheOppositeScroll) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}, {"kill_drag_on_opposite", true}}));
    stage->pointerDown(200, 300);
    // Steps of 20 pixels pass the 50 on the third, at 60. The drag ends there, so neither the long
    // vertical move that follows nor the release has any effect.
    dragBy(200, 300, 80, 0, 4);
    EXPECT_FALSE(scroll->dragging());
    dragBy(280, 300, 0, -200, 4);
    stage->pointerUp(280, 100);
    frames(30);
    // No "no_scroll" and no "ease_complete" follow, since the release finds no drag to end.
    EXPECT_EQ(notices, (std::vector<std::string>{"event_drag_started", "opp_scroll"}));
    EXPECT_EQ(windowY(), 0);
    EXPECT_EQ(windowX(), 0);
}

TEST_F(ScrollTest, ScrollToAnimatesAndAPressHalfWayCancelsTheCompletion) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}, {"offset_y", 10}}));
    scroll->scrollTo(Scroll::NaN, 300, 0.5);
    // Half of the 0.5 s, 15 of 30 frames, so the window lies strictly between its offset of 10 and
    // the target, 300 + 10.
    frames(15);
    EXPECT_GT(windowY(), 10);
    EXPECT_LT(windowY(), 310);
    frames(15);
    EXPECT_DOUBLE_EQ(windowY(), 310);
    // The target is given in pixels and kept as a ratio: 300 / 600 = 0.5, without the offset.
    EXPECT_EQ(scroll->axisY()->requested_scroll(), 0.5);
    EXPECT_EQ(notices, std::vector<std::string>{"animated_scroll_complete"});

    notices.clear();
    scroll->scrollTo(Scroll::NaN, 0, 0.5);
    frames(15);
    const double halfway = windowY();
    // A press and release without movement cancels the animation. The window stays where it was
    // caught, and the completion notice is never sent.
    stage->pointerDown(200, 200);
    stage->pointerUp(200, 200);
    frames(30);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "animated_scroll_complete"), 0);
    EXPECT_NEAR(windowY(), halfway, 1e-9);

    // Time 0 jumps at once and completes within the call.
    scroll->scrollTo(Scroll::NaN, 600);
    EXPECT_DOUBLE_EQ(windowY(), 610);
    EXPECT_EQ(notices.back(), "animated_scroll_complete");
}

TEST_F(ScrollTest, ApplyScrollIsUnlimitedAndASizeChangeWaitsForTheNextUpdate) {
    auto scroll = build(Bag::of({{"scroll_orientation", "horizontal"}, {"offset_x", 3}}), 1000, 400);
    scroll->applyScroll(2);
    // A ratio of 2 is shown as it is, with no band and no stop at the end: twice the travel of
    // 1000 - 400 = 600, plus the offset of 3.
    EXPECT_DOUBLE_EQ(windowX(), 2 * 600 + 3);
    EXPECT_EQ(scroll->axisX()->requested_scroll(), 0);
    EXPECT_EQ(scroll->scroll_value(), 2 * 600 + 3);

    // The travel becomes 1400 - 400 = 1000. The threshold and the bar's range display follow at
    // once, while the window keeps its old place until the next applyScroll uses the new travel.
    scroll->updateContentSize(1400);
    EXPECT_DOUBLE_EQ(windowX(), 2 * 600 + 3);
    EXPECT_DOUBLE_EQ(scroll->axisX()->scroll_threshold, 50.0 / 1000);
    EXPECT_DOUBLE_EQ(scroll->scrollbar_object_horizontal->rangeDisplay(), 400.0 / 1400);
    scroll->applyScroll(0.5);
    EXPECT_DOUBLE_EQ(windowX(), 500 + 3);
    // The horizontal bar lies along the window's bottom edge, turned.
    auto* bar = scroll->scrollbar_object_horizontal->clip();
    EXPECT_EQ(bar->rotation(), -90);
    const auto* parts = scroll->scrollbar_object_horizontal.get();
    // The bar is turned by a quarter, so its parts' widths now count along y.
    EXPECT_DOUBLE_EQ(bar->y(), 400 - parts->dragBar()->width() + parts->arrowUp()->width());
    EXPECT_NEAR(parts->length(), 400, 1e-9);
}

TEST_F(ScrollTest, BarInputScrollsTheContent) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    scroll->scrollbar_object_vertical->setScrollRatio(0.5);
    EXPECT_DOUBLE_EQ(windowY(), 300);
    EXPECT_EQ(scroll->axisY()->requested_scroll(), 0.5);

    // The wheel over the surface moves the vertical axis a tenth a turn.
    stage->pointerMove(200, 200);
    stage->pointerWheel(-1);
    // One turn of -1 adds 0.1 of 600, so 300 becomes 360; the two turns back below take off 120
    // and leave 240.
    EXPECT_DOUBLE_EQ(windowY(), 360);
    stage->pointerWheel(1);
    stage->pointerWheel(1);
    EXPECT_DOUBLE_EQ(windowY(), 240);
    EXPECT_EQ(windowX(), 0);

    // Dragging the shown bar's handle with the pointer scrolls too.
    auto* bar = scroll->scrollbar_object_vertical.get();
    scroll->applyScroll(Scroll::NaN, 0);  // a display update shows the bar
    ASSERT_TRUE(bar->clip()->visible());
    // Two pixels inside the bar's left edge, so that the press lands on the handle and not on the
    // content beneath.
    const double grip = bar->clip()->x() + 2;
    stage->pointerDown(grip, 20);
    ASSERT_TRUE(bar->dragging());
    // Half of the handle's range is a ratio of 0.5, or 300 pixels of content.
    stage->pointerMove(grip, 20 + bar->range() / 2);
    EXPECT_NEAR(windowY(), 300, 1e-9);
    stage->pointerUp(grip, 20 + bar->range() / 2);
    EXPECT_FALSE(scroll->dragging());  // the press went to the bar, not the content
    // Puts the content at 0.4 * 600 = 240, the start that the next drag has to pick up.
    scroll->applyScroll(Scroll::NaN, 0.4);

    // A drag after bar input starts where the bar left the content.
    stage->pointerDown(200, 300);
    dragBy(200, 300, 0, -100, 5);
    EXPECT_NEAR(windowY(), 340, 1e-9);  // 240 + 100
}

TEST_F(ScrollTest, APressOverANoScrollItemStartsNoDrag) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    auto button = filled(50, 50);
    button->setX(100);
    button->setY(100);
    // The button is a child of the content, so without the registration below a press on it would
    // start a drag.
    content->addChild(button);  // its presses reach the content
    scroll->addNoScrollItem("button", button);
    stage->pointerDown(125, 125);
    EXPECT_TRUE(scroll->no_scroll_item());
    EXPECT_FALSE(scroll->dragging());
    stage->pointerUp(125, 125);
    // This point is outside the button, which covers 100 to 150 both ways. The earlier refusal
    // must not outlast its own press.
    stage->pointerDown(300, 300);
    EXPECT_TRUE(scroll->dragging());
}

TEST_F(ScrollTest, DestroyDuringADragLeavesOthersListenersAndObjectsAlone) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}}));
    int contentPresses = 0;
    content->addEventListener("mouseDown", Function::of([&] { ++contentPresses; }));
    auto item = filled(10, 10);
    holder->addChild(item);
    scroll->addNoScrollItem("item", item);
    stage->pointerDown(200, 300);
    dragBy(200, 300, 0, -100, 5);
    ASSERT_TRUE(scroll->dragging());
    const double held = windowY();
    scroll->destroy();
    // No other code in this test listens for the release on the stage, so a listener found here
    // would be one the scroller left behind.
    EXPECT_FALSE(stage->hasEventListener("mouseUp"));
    dragBy(200, 200, 0, -100, 5);
    stage->pointerUp(200, 100);
    frames(30);
    // Neither the moves after destroy nor an inertia from the earlier drag shift the window; it is
    // left at the place it was dragged to.
    EXPECT_EQ(windowY(), held);
    EXPECT_EQ(item->parent(), holder.get());
    EXPECT_EQ(content->parent(), holder.get());
    EXPECT_EQ(holder->numChildren(), 2);  // the bars went with the scroller
    stage->pointerDown(200, 300);
    // The test's own listener heard the first press and still hears this one, so destroy removes
    // just the scroller's listeners from the content.
    EXPECT_EQ(contentPresses, 2);
    EXPECT_EQ(notices, std::vector<std::string>{"event_drag_started"});
}

TEST_F(ScrollTest, ThePointerNearAnEdgePansTowardsThatEnd) {
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}, {"scroll_behaviour", "pan"}}));
    scroll->applyScroll(0, 0.5);
    stage->pointerMove(200, 380);  // deep in the far zone
    EXPECT_TRUE(scroll->inside());
    frames(1);
    // The far zone runs from 220 to 400 and the speed grows with the depth in it. At 380 that is
    // 160 / 180 of the full 15 / 1000, about 0.0133 a frame, and the single frame above has
    // applied it once.
    const double speed = (380 - 220.0) / (400 - 220.0) * 15 / 1000;
    EXPECT_DOUBLE_EQ(scroll->axisY()->pan_speed, speed);
    EXPECT_DOUBLE_EQ(scroll->scroll_ratio_y(), 0.5 + speed);
    stage->pointerMove(200, 200);  // between the zones the pan dies out
    frames(3);
    const double stopped = scroll->scroll_ratio_y();
    frames(3);
    EXPECT_EQ(scroll->scroll_ratio_y(), stopped);
    stage->pointerMove(200, 10);  // the near zone runs back to the start
    // Long enough to reach the start and keep pushing against it; the position stops at exactly 0
    // and shows no over-drag.
    frames(200);
    EXPECT_EQ(scroll->scroll_ratio_y(), 0);
    EXPECT_EQ(windowY(), 0);
}

TEST_F(ScrollTest, AnUnknownBarClassFallsBackToTheBuiltBar) {
    // The capture has to exist before build, because the messages are logged while the bars are
    // being made.
    platform::LogCapture log;
    auto scroll = build(Bag::of({{"scroll_orientation", "vertical"}, {"scrollbar_class", "com.example::NoSuchBar"}}));
    EXPECT_EQ(log.count("Scrollbar - no scrollbar class com.example::NoSuchBar"), 2u);  // one for each bar
    ASSERT_TRUE(scroll->scrollbar_object_vertical);
    EXPECT_EQ(scroll->scrollbar_object_vertical->clip()->name(), "mc_scrollbar");
}

}  // namespace
}  // namespace ui
