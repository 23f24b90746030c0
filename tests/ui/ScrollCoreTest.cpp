// The two-axis model: orientation, thresholds and opposite scrolls, the
// inertia frames and the containment that springs over-drag back.
#include "ui/ScrollCore.h"

#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ui {
namespace {

using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

// The model with its subclass steps opened for the test.
struct OpenCore : ScrollCore {
    explicit OpenCore(BagRef props) : ScrollCore(std::move(props)) {}
    using ScrollCore::startEase;
    using ScrollCore::updateDrag;
};

// A model whose notices and updates are written down in order.
struct ScrollCoreTest : ::testing::Test {
    // Holds the names of the model's notices in arrival order, with update events left out, so a
    // test can compare the whole list exactly.
    std::vector<std::string> notices;
    // Counts calls of update_callback, so it rises only for models built with the style
    // "update_callback".
    int updates = 0;

    // Builds the model through the tool's create and then attaches the listener and the callback,
    // so nothing sent while the model is being created is recorded. The lambdas capture the
    // fixture, whose vector and counter are shared by all models a test builds; a test that loops
    // over cases has to reset them itself.
    Ref<OpenCore> build(const Ref<Bag>& bag) {
        auto core = tool::MultiEvent::create<OpenCore>(nullptr, nullptr, bag);
        core->listen(Function::of([this](const Value& v) {
            auto* n = v.as<platform::Notice>();
            auto* sender = n ? dynamic_cast<ScrollCore*>(n->target()) : nullptr;
            // A notice of another kind, or one whose target is not a ScrollCore, leaves sender
            // null and is skipped.
            if (sender && sender->event() != ScrollCore::EVENT_UPDATE) notices.push_back(sender->event());
        }));
        core->update_callback = Function::of([this] { ++updates; });
        return core;
    }
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
};

TEST_F(ScrollCoreTest, WithoutOrientationNoDragIsAnOppositeScroll) {
    auto core = build(Bag::of({{"update_style", "update_callback"},
                               {"scroll_threshold_x", 0.5},
                               {"scroll_threshold_y", 0.1},
                               {"over_drag_allowance", 0.1}}));
    EXPECT_EQ(core->axis(), "both");
    EXPECT_EQ(core->axis_opp(), "both");
    EXPECT_EQ(core->axis_object(), nullptr);
    EXPECT_TRUE(std::isnan(core->scroll_ratio()));
    EXPECT_EQ(core->axisX()->over_drag_allowance, 0.1);  // the bag reaches both axes
    EXPECT_EQ(core->axisY()->over_drag_allowance, 0.1);

    core->initDragValues();
    // A travel of 0.05 is below both thresholds (0.5 across, 0.1 down), so nothing moves and no
    // update is sent.
    core->updateDrag(0, -0.05);
    EXPECT_FALSE(core->no_threshold_passed());  // always false under "both"
    EXPECT_EQ(updates, 0);
    // Now 0.2 passes the vertical threshold of 0.1. The position is the start minus the drag, 0 -
    // (-0.2) = 0.2, so dragging up scrolls forward.
    core->updateDrag(0, -0.2);
    EXPECT_EQ(updates, 1);
    EXPECT_DOUBLE_EQ(core->scroll_ratio_y(), 0.2);
    EXPECT_TRUE(notices.empty());
}

// The order in which the thresholds of 0.1 are passed decides the result. With "vertical" set, a
// first step of -0.2 on x alone is an opposite scroll: one "opp_scroll" and no update. If y passes
// on the same step, or before x, the step counts as an ordinary scroll and sends one update.
TEST_F(ScrollCoreTest, ADragAcrossTheOrientationFirstIsReportedOnceAndMovesNothingThatStep) {
    struct Case {
        const char* name;
        double x1, y1;  // the first step
        bool opposite;
    };
    const Case cases[] = {
        {"across first", -0.2, 0, true},
        {"both on one step", -0.2, -0.2, false},
        {"along first", 0, -0.2, false},
    };
    for (const Case& c : cases) {
        // Notices and updates belong to the fixture, so they are cleared before the next model
        // starts to add to them.
        notices.clear();
        updates = 0;
        auto core = build(Bag::of({{"update_style", "update_callback"},
                                   {"scroll_orientation", "vertical"},
                                   {"scroll_threshold_x", 0.1},
                                   {"scroll_threshold_y", 0.1}}));
        core->initDragValues();
        core->updateDrag(c.x1, c.y1);
        EXPECT_EQ(notices, c.opposite ? std::vector<std::string>{"opp_scroll"} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(updates, c.opposite ? 0 : 1) << c.name;
        EXPECT_EQ(core->opposite_scroll_detected(), c.opposite) << c.name;
        // The drag goes on: both axes follow from the next step.
        core->updateDrag(c.x1 - 0.1, -0.3);
        // The count is still 1 after a second step that also travels across, so the notice comes
        // once in a drag and not once a step.
        EXPECT_EQ(notices.size(), c.opposite ? 1u : 0u) << c.name;
        EXPECT_DOUBLE_EQ(core->axisY()->requested_scroll(), 0.3) << c.name;
        EXPECT_DOUBLE_EQ(core->scroll_ratio_y(), 0.3) << c.name;
    }
}

TEST_F(ScrollCoreTest, WithoutOppositeOverDragTheAxisAcrossStaysAtItsStart) {
    auto core = build(Bag::of(
        {{"update_style", "update_callback"}, {"scroll_orientation", "vertical"}, {"allow_opp_over_drag", false}}));
    EXPECT_EQ(core->axis(), "y");
    EXPECT_EQ(core->axis_object_opp(), core->axisX());
    core->initDragValues();
    // Thresholds of 0: the first step already moves.
    core->updateDrag(-0.4, -0.1);
    EXPECT_EQ(updates, 1);
    core->updateDrag(-0.6, -0.2);
    // The drag went 0.6 across, yet the request for x is still 0. The axis is held at the request
    // itself, not merely hidden by the band.
    EXPECT_EQ(core->axisX()->requested_scroll(), 0);
    EXPECT_EQ(core->scroll_ratio_x(), 0);
    // Under "vertical" the plain ratio reads the y axis: 0 - (-0.2) = 0.2.
    EXPECT_DOUBLE_EQ(core->scroll_ratio(), 0.2);
}

TEST_F(ScrollCoreTest, AReleaseInOverDragEndsExactlyAtTheEndAfterTheContainment) {
    auto core = build(Bag::of({{"update_style", "update_callback"}, {"scroll_orientation", "vertical"}}));
    core->initDragValues();
    core->updateDrag(0, 0.3);
    core->updateDrag(0, 0.6);
    ASSERT_TRUE(core->over_drag());
    // Dragging down by 0.6 requests -0.6, before the start at 0, so the banded position shown is
    // negative too.
    EXPECT_LT(core->scroll_ratio_y(), 0);
    // The containment tween and the inertia run side by side from here, and both act on the same
    // axis positions. The test checks that they still settle on exactly 0.
    core->contain();
    core->startEase();

    int frame = 0, completeFrame = -1;
    // The limit of 120 frames makes a missing completion fail at the assertion below instead of
    // looping forever.
    while (frame < 120 && completeFrame < 0) {
        frames(1);
        ++frame;
        if (!notices.empty()) completeFrame = frame;
    }
    ASSERT_GT(completeFrame, 0);
    EXPECT_EQ(notices, std::vector<std::string>{"ease_complete"});
    EXPECT_EQ(core->axisY()->scroll_ease(), 0);
    // The 0.2 s tween and any fresh one end within a few more frames.
    frames(30);
    EXPECT_EQ(core->scroll_ratio_y(), 0);
    EXPECT_EQ(core->axisY()->requested_scroll(), 0);
    EXPECT_GT(updates, 12);  // every tween step and inertia frame told of
}

TEST_F(ScrollCoreTest, ContainmentTakesTwelveFramesAndAPressStopsItWhereItIs) {
    auto core = build(Bag::of({{"update_style", "update_callback"}}));
    // Only x is past its end. The band shows it at about 1.077, while the request stays at 1.5; y
    // is in range and must come through the containment unchanged.
    core->setScroll(1.5, 0.5);
    ASSERT_TRUE(core->over_drag());
    const double start = core->scroll_ratio_x();
    core->contain();
    frames(6);
    // Six of the twelve frames have run. The request has gone half the way from 1.5 to 1, which is
    // 1.25, and the shown position lies between its own start and 1.
    const double halfway = core->scroll_ratio_x();
    EXPECT_LT(halfway, start);
    EXPECT_GT(halfway, 1);
    // Both positions are tweened, each from where it stood.
    EXPECT_NEAR(core->axisX()->requested_scroll(), 1.25, 1e-9);
    frames(6);  // 0.2 s at 60 frames a second
    EXPECT_EQ(core->scroll_ratio_x(), 1);
    EXPECT_EQ(core->scroll_ratio_y(), 0.5);

    core->setScroll(-1, 0.5);
    core->contain();
    frames(3);
    // Starting a new drag stops the running tween. Nine of its twelve frames were left, so the 20
    // frames below would have brought the position back to 0 if it were still alive.
    core->initDragValues();
    const double held = core->scroll_ratio_x();
    frames(20);
    EXPECT_EQ(core->scroll_ratio_x(), held);
    EXPECT_LT(held, 0);
}

TEST_F(ScrollCoreTest, KillingTheEaseWithoutContainmentLeavesTheOverDrag) {
    auto core = build(Bag::of({{"update_style", "update_callback"}}));
    core->initDragValues();
    core->updateDrag(0.3, 0);
    core->updateDrag(0.6, 0);
    core->startEase();
    frames(1);
    // Makes sure the inertia is still running, since otherwise killEase would have nothing to stop
    // and the checks below would prove nothing.
    ASSERT_NE(core->axisX()->scroll_ease(), 0);
    core->killEase(false);
    const double held = core->scroll_ratio_x();
    frames(30);
    EXPECT_LT(held, 0);
    EXPECT_EQ(core->scroll_ratio_x(), held);
    // A killed inertia sends no "ease_complete"; that notice belongs to an inertia that ran out.
    EXPECT_TRUE(notices.empty());
}

TEST_F(ScrollCoreTest, UpdatesGoByTheUpdateStyle) {
    struct Case {
        const char* style;
        bool callback;
        int calls, events;
    };
    const Case cases[] = {
        {"update_callback", true, 1, 0},
        {"update_callback", false, 0, 0},
        {"update_event", true, 0, 1},
        {"update_none", true, 0, 0},
    };
    for (const Case& c : cases) {
        int calls = 0, events = 0;
        // Created directly and not by build, because this test needs its own counters and a case
        // without a callback. The counters are declared before the model, so they outlive the
        // lambdas that refer to them.
        auto core = ScrollCore::create(Bag::of({{"update_style", c.style}}));
        if (c.callback) core->update_callback = Function::of([&] { ++calls; });
        core->listenFor("update", Function::of([&] { ++events; }));
        core->setScroll(0.3, 0.4);
        EXPECT_EQ(calls, c.calls) << c.style;
        EXPECT_EQ(events, c.events) << c.style;
        // The position is set whatever the style; the style decides just how the change is told.
        EXPECT_EQ(core->scroll_ratio_y(), 0.4);
    }
}

TEST_F(ScrollCoreTest, DestroyStopsTheInertiaAndTheContainment) {
    auto core = build(Bag::of({{"update_style", "update_callback"}}));
    core->initDragValues();
    core->updateDrag(0, -0.3);
    core->updateDrag(0, -0.6);
    // The request is now 1.6, past the end at 1, so there is over-drag to contain as well as
    // inertia to run.
    core->updateDrag(0, -1.6);
    ASSERT_TRUE(core->over_drag());
    core->contain();
    core->startEase();
    frames(1);
    // Read after one frame, when both motions have started, so any step that survives destroy
    // would raise the count.
    const int before = updates;
    core->destroy();
    frames(30);
    EXPECT_EQ(updates, before);
    EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace ui
