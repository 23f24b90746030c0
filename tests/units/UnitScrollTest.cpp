// A unit's own content scrolling: touch drags with inertia on the stepped
// clock, edge panning, the bar and its input, resizes, teardown during a
// drag, and the hand-over to the newer scroller.
#include "ui/Scroll.h"
#include "units/UnitBase.h"

#include "platform/display/Graphics.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace unitstest {

// A unit 200 by 100 whose content is a drawn block of content_w by content_h,
// scrolled once it is laid out.
class ScrollProbe : public units::UnitBase {
    PLATFORM_CLASS(ScrollProbe, units::UnitBase)
public:
    double content_w = 200;
    double content_h = 400;
    platform::Ref<platform::Sprite> content;
    double getContentHeight() const override { return content_h; }
    double getContentWidth() const override { return content_w; }

protected:
    ScrollProbe(XMLRef data = nullptr, BagRef props = nullptr) : UnitBase(std::move(data), std::move(props), "probe") {}
    void afterBase() override {
        Super::afterBase();
        clip = createClipBase();
        content = platform::make<platform::Sprite>();
        content->graphics()->beginFill(0x336699);
        content->graphics()->drawRect(0, 0, content_w, content_h);
        static_cast<platform::DisplayContainer*>(clip.get())->addChild(content);
        addScrollBehaviour(content);
    }
};

PLATFORM_DEFINE_CLASS(ScrollProbe, "com.trevalon.unitstest")

void ScrollProbe::bindMembers(platform::ClassBuilder<ScrollProbe>& b) {
    b.field<&ScrollProbe::content_w>("content_w");
    b.field<&ScrollProbe::content_h>("content_h");
}

namespace {

using platform::Bag;
using platform::make;
using platform::Ref;

struct UnitScrollTest : ::testing::Test {
    Ref<platform::Stage> stage = make<platform::Stage>();

    Ref<ScrollProbe> build(const Ref<Bag>& bag) {
        bag->set("pWidth", 200);
        bag->set("pHeight", 100);
        if (!bag->has("stage")) bag->set("stage", platform::Value(stage.get()));
        auto unit = units::UnitBase::create<ScrollProbe>(nullptr, bag);
        stage->addChild(unit->clip);
        return unit;
    }
    static Ref<Bag> touch(const char* orientation = "vertical") {
        return Bag::of({{"pScrollBehaviour", "touch"}, {"scroll_orientation", orientation}});
    }
    static double windowY(ScrollProbe* u) { return u->content->scrollRect()->y; }
    static double windowX(ScrollProbe* u) { return u->content->scrollRect()->x; }
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    void moveTo(double x, double y) {
        stage->pointerMove(x, y);
        frames(1);
    }
};

TEST_F(UnitScrollTest, ContentThatFitsGetsNoWindowBarOrListeners) {
    auto unit = build(Bag::of({{"pScrollBehaviour", "touch"}, {"scroll_orientation", "vertical"}, {"content_h", 80}}));
    EXPECT_FALSE(unit->content->scrollRect());
    EXPECT_FALSE(unit->pScrollbar);
    EXPECT_FALSE(unit->clip->hasEventListener("mouseDown"));

    // Forced, the bar is built but hides itself while all the content shows;
    // a drag shows it without handle, and the position stays 0.
    auto forced = build(Bag::of({{"pScrollBehaviour", "touch"},
                                 {"scroll_orientation", "vertical"},
                                 {"content_h", 80},
                                 {"scroll_force", true}}));
    ASSERT_TRUE(forced->pScrollbar);
    EXPECT_FALSE(forced->pScrollbar->dragBar()->visible());
    stage->pointerDown(50, 50);
    moveTo(50, 40);
    EXPECT_TRUE(forced->pScrollbar->clip()->visible());
    EXPECT_EQ(windowY(forced.get()), 0);
    stage->pointerUp(50, 40);
}

TEST_F(UnitScrollTest, ATouchDragFollowsThePointerOnceItHasTravelledThreePixels) {
    auto unit = build(touch());
    auto* bar = unit->pScrollbar->clip();
    EXPECT_FALSE(bar->visible());
    EXPECT_EQ(unit->pScrollbar->arrowUp()->height(), 0);  // touch bars have no arrows
    stage->pointerDown(50, 80);
    moveTo(50, 79);
    moveTo(50, 77);
    EXPECT_EQ(windowY(unit.get()), 0);
    EXPECT_FALSE(bar->visible());
    moveTo(50, 76);  // 4 px in all
    EXPECT_EQ(windowY(unit.get()), 4);
    EXPECT_TRUE(bar->visible());
    moveTo(50, 20);
    EXPECT_EQ(windowY(unit.get()), 60);
    EXPECT_DOUBLE_EQ(unit->pScrollbar->currentRatio(), 60.0 / 300);
    moveTo(50, -500);
    EXPECT_EQ(windowY(unit.get()), 300);  // held at the end
    EXPECT_EQ(unit->cumulative_scroll_mileage(), 580);
}

TEST_F(UnitScrollTest, AReleaseCoastsByTheLastMovesAndTheBarFadesWhenItStops) {
    auto unit = build(touch());
    stage->pointerDown(50, 90);
    for (int i = 1; i <= 12; ++i) moveTo(50, 90 - 5 * i);  // 5 px a frame towards the end
    EXPECT_EQ(windowY(unit.get()), 60);
    stage->pointerUp(50, 30);

    // The inertia starts at the mean of the last ten moves (-5), and each
    // frame it shrinks by 0.98 before it moves the content.
    double ease = -5, position = 60;
    int frames_ = 0;
    while (std::fabs(ease * 0.98) >= 0.05 && frames_ < 400) {
        ease *= 0.98;
        position = std::min(300.0, position - ease);
        frames(1);
        ++frames_;
        ASSERT_DOUBLE_EQ(windowY(unit.get()), position) << frames_;
        if (position >= 300) break;
    }
    frames(1);
    EXPECT_EQ(unit->pScrollbar->clip()->alpha(), 1);
    frames(15);  // 0.25 s
    EXPECT_EQ(unit->pScrollbar->clip()->alpha(), 0);
    EXPECT_FALSE(unit->pScrollbar->clip()->visible());
    const double stopped = windowY(unit.get());
    frames(30);
    EXPECT_EQ(windowY(unit.get()), stopped);
}

TEST_F(UnitScrollTest, ShortOrEmptyDragsAndAReleaseAtTheStart) {
    // A press released in the same frame has no records: nothing moves.
    auto unit = build(touch());
    stage->pointerDown(50, 50);
    stage->pointerUp(50, 50);
    frames(5);
    EXPECT_EQ(windowY(unit.get()), 0);
    EXPECT_FALSE(unit->pScrollbar->clip()->visible());

    // Three pixels or less move nothing at once, yet the release coasts by them.
    unit->applyScroll(100);
    stage->pointerDown(50, 50);
    moveTo(50, 49);
    moveTo(50, 47);
    EXPECT_EQ(windowY(unit.get()), 100);
    stage->pointerUp(50, 47);
    frames(1);
    EXPECT_DOUBLE_EQ(windowY(unit.get()), 100 + 1.5 * 0.98);  // the mean of -1 and -2

    // At the start, a flick towards the end goes nowhere: the stop test comes first.
    unit->applyScroll(0);
    stage->pointerDown(50, 50);
    moveTo(50, 90);
    for (int i = 1; i <= 10; ++i) moveTo(50, 90 - 2 * i);
    EXPECT_EQ(windowY(unit.get()), 0);
    stage->pointerUp(50, 70);
    frames(10);
    EXPECT_EQ(windowY(unit.get()), 0);
}

TEST_F(UnitScrollTest, OppositeLockAndNoScrollItemsStopADrag) {
    auto bag = touch();
    bag->set("lock_scroll_if_opposite_movement", true);
    auto unit = build(bag);
    stage->pointerDown(50, 50);
    moveTo(55, 50);  // sideways first
    moveTo(55, 10);
    stage->pointerUp(55, 10);
    frames(5);
    EXPECT_EQ(windowY(unit.get()), 0);
    EXPECT_EQ(unit->cumulative_scroll_mileage_opp(), 5);

    auto spot = make<platform::Sprite>();
    spot->graphics()->beginFill(0);
    spot->graphics()->drawRect(0, 0, 20, 20);
    static_cast<platform::DisplayContainer*>(unit->clip.get())->addChild(spot);
    unit->addNoScrollItem("spot", spot);
    stage->pointerDown(10, 10);
    moveTo(10, -40);
    EXPECT_EQ(windowY(unit.get()), 0);
    stage->pointerUp(10, -40);
}

TEST_F(UnitScrollTest, TheBarSitsBesideTheUnitAndItsInputScrollsTheContent) {
    auto unit = build(Bag::of({{"pScrollBehaviour", "scroll"},
                               {"scroll_orientation", "horizontal"},
                               {"content_w", 500},
                               {"scrollbar_y_offset", 4}}));
    auto* bar = unit->pScrollbar->clip();
    EXPECT_EQ(bar->rotation(), -90);
    EXPECT_EQ(bar->y(), 100 + 4 + unit->pScrollbar->arrowUp()->width());
    EXPECT_EQ(bar->name(), "myScrollBar");
    EXPECT_DOUBLE_EQ(unit->pScrollbar->rangeDisplay(), 200.0 / 500);
    unit->pScrollbar->setScrollRatio(0.5);
    EXPECT_DOUBLE_EQ(windowX(unit.get()), 150);

    // Set up again: one bar, not two.
    unit->addScrollBehaviour(unit->content);
    auto* holder = static_cast<platform::DisplayContainer*>(unit->clip.get());
    int bars = 0;
    for (auto& child : holder->children()) bars += child->name() == "myScrollBar";
    EXPECT_EQ(bars, 1);

    // A resize returns the content to its start; the bar keeps its offset and
    // runs along the unit's width.
    unit->pWidth = 300;
    unit->updateScrollRectDimensions();
    EXPECT_EQ(windowX(unit.get()), 0);
    EXPECT_DOUBLE_EQ(unit->pScrollbar->length(), 300);
    EXPECT_EQ(unit->pScrollbar->clip()->y(), 100 + 4 + unit->pScrollbar->arrowUp()->width());
    EXPECT_DOUBLE_EQ(unit->pScrollbar->rangeDisplay(), 300.0 / 500);
}

TEST_F(UnitScrollTest, PanningMovesByTheEdgeAndCoastsToAStop) {
    auto unit = build(Bag::of({{"pScrollBehaviour", "pan"}, {"scroll_orientation", "vertical"}}));
    EXPECT_DOUBLE_EQ(unit->scroll_point_min(), 45);
    unit->pCurrentScroll = 150;
    unit->applyScroll(150);
    moveTo(50, 0.5);  // over the clip: the top edge
    EXPECT_TRUE(unit->pInside);
    EXPECT_NEAR(windowY(unit.get()), 150 - 10 * (45 - 0.5) / 45, 1e-9);
    moveTo(50, 50);  // the middle moves nothing
    const double middle = windowY(unit.get());
    frames(3);
    EXPECT_EQ(windowY(unit.get()), middle);

    moveTo(50, 99);  // the far edge, then off the unit
    const double speed = 10 * (99 - 55.0) / 45;
    stage->pointerMove(50, 300);
    const double left = windowY(unit.get());
    frames(1);
    EXPECT_NEAR(windowY(unit.get()), left + speed * 0.95, 1e-9);
    frames(200);
    EXPECT_EQ(unit->pCurrentSpeed, 0);
}

TEST_F(UnitScrollTest, DestroyDuringATouchDragLeavesNothingOnTheStage) {
    auto unit = build(touch());
    stage->pointerDown(50, 80);
    moveTo(50, 40);
    ASSERT_TRUE(stage->hasEventListener("mouseUp"));
    auto content = unit->content;
    unit->destroy();
    EXPECT_FALSE(stage->hasEventListener("mouseUp"));
    moveTo(50, 0);
    stage->pointerUp(50, 0);
    frames(30);
    EXPECT_EQ(content->scrollRect()->y, 40);
}

TEST_F(UnitScrollTest, TheNewerScrollerTakesOverWhenAsked) {
    auto unit = build(Bag::of({{"use_new_scroll", true}, {"scroll_orientation", "vertical"}}));
    auto* scroll = dynamic_cast<ui::Scroll*>(unit->scroller());
    ASSERT_TRUE(scroll) << "the start-up gives units the scroller";
    EXPECT_EQ(scroll->display_width, 200);
    EXPECT_EQ(scroll->display_height, 100);
    EXPECT_EQ(scroll->scroll_orientation, "vertical");
    EXPECT_FALSE(scroll->allow_opp_over_drag);
    EXPECT_FALSE(unit->pScrollbar);
    stage->pointerDown(50, 90);
    for (int i = 1; i <= 10; ++i) moveTo(50, 90 - 10 * i);
    EXPECT_GT(windowY(unit.get()), 0);
    stage->pointerUp(50, -10);
    unit->destroy();
    frames(30);
}

TEST_F(UnitScrollTest, WithoutAScrollerMakerAUnitKeepsItsOwnScrolling) {
    auto previous = std::exchange(units::UnitBase::scroller_maker, nullptr);
    auto bag = touch();
    bag->set("use_new_scroll", true);
    auto unit = build(bag);
    units::UnitBase::scroller_maker = previous;
    EXPECT_FALSE(unit->scroller());
    ASSERT_TRUE(unit->pScrollbar);
    stage->pointerDown(50, 90);
    for (int i = 1; i <= 5; ++i) moveTo(50, 90 - 10 * i);
    EXPECT_GT(windowY(unit.get()), 0);
    stage->pointerUp(50, 40);
    unit->destroy();
}

}  // namespace
}  // namespace unitstest
