// Display-tree helpers: bounds in chosen spaces, edges, centres, scaling,
// sizing, grid layout and the outline of drawn pixels.
#include "helpers/Clip.h"

#include "helpers/Geometry.h"
#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "support/PointLists.h"
#include "support/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>

using helpers::Clip;
using platform::Array;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Shape;
using platform::Stage;
using testsupport::filledRect;
using testsupport::pointAt;

namespace {

void expectRect(double x, double y, double w, double h, const Rectangle& r, double tolerance = 1e-9) {
    EXPECT_NEAR(x, r.x, tolerance);
    EXPECT_NEAR(y, r.y, tolerance);
    EXPECT_NEAR(w, r.width, tolerance);
    EXPECT_NEAR(h, r.height, tolerance);
}

}  // namespace

TEST(ClipBounds, SpacesOfMeasurement) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    holder->setX(100);
    holder->setScaleX(2);
    stage->addChild(holder);
    // Drawn from x = -20, so the left edge is not the origin; a helper that took x() for the edge
    // would be caught here.
    Ref<Shape> s = filledRect(-20, 0, 100, 10);
    s->setX(10);
    s->setY(5);
    holder->addChild(s);

    // The parent's space adds the position: -20 + 10 = -10. The stage applies the holder too: -10
    // * 2 + 100 = 80, width 100 * 2 = 200. Without its flag stageRect gives the place on the stage
    // but the unscaled width, 100.
    expectRect(-20, 0, 100, 10, *Clip::boundsSelf(s.get()));
    expectRect(-10, 5, 100, 10, *Clip::bounds(s.get()));
    expectRect(80, 5, 200, 10, *Clip::boundsStage(s.get()));
    expectRect(80, 5, 100, 10, *Clip::stageRect(s.get()));
    expectRect(80, 5, 200, 10, *Clip::stageRect(s.get(), true));
    Ref<Shape> orphan = filledRect(0, 0, 4, 4);
    orphan->setX(3);
    expectRect(0, 0, 4, 4, *Clip::bounds(orphan.get()));  // own space without a parent

    platform::LogCapture log;
    Clip::bounds(s.get(), true);
    EXPECT_TRUE(log.contains("Bounds = (x=-10, y=5, w=100, h=10)"));
    EXPECT_DOUBLE_EQ(2, Clip::relativeStageScale(s.get()));
    // The holder is stretched along x only, so the default axis gives 2 and "y" gives 1.
    EXPECT_DOUBLE_EQ(1, Clip::relativeStageScale(s.get(), nullptr, "y"));
    EXPECT_TRUE(log.contains(s->toText() + ": BOUNDS SELF  = (x=-20, y=0, w=100, h=10)"));
}

TEST(ClipBounds, StageRectAllowsForScale) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    holder->setScaleX(3);
    holder->setScaleY(2);
    stage->addChild(holder);
    Ref<Shape> s = filledRect(0, 0, 10, 10);
    holder->addChild(s);
    expectRect(0, 0, 10, 10, *Clip::stageRect(s.get()));
    expectRect(0, 0, 30, 20, *Clip::stageRect(s.get(), true));
}

TEST(ClipBounds, ChildBoundsAndRects) {
    Ref<DisplayContainer> box = platform::make<DisplayContainer>();
    Ref<Shape> a = filledRect(0, 0, 10, 10);
    a->setName("a");
    Ref<Shape> b = platform::make<Shape>();
    b->setName("b");
    // The stroke of 4 reaches 2 beyond the line on both sides and at both ends: x 20 - 2 = 18, y
    // -2, size 14 x 4. Without strokes the line measures 10 x 0.
    b->graphics()->lineStyle(4, 0);
    b->graphics()->moveTo(0, 0);
    b->graphics()->lineTo(10, 0);
    b->setX(20);
    box->addChild(a);
    box->addChild(b);

    platform::LogCapture log;
    Ref<Array> withStrokes = Clip::getChildBounds(box.get());
    ASSERT_EQ(2u, withStrokes->size());
    expectRect(0, 0, 10, 10, *withStrokes->at(0).as<Rectangle>());
    expectRect(18, -2, 14, 4, *withStrokes->at(1).as<Rectangle>());
    EXPECT_TRUE(log.contains("a bounds = (x=0, y=0, w=10, h=10)"));
    Ref<Array> plain = Clip::childRects(box.get(), true);
    expectRect(20, 0, 10, 0, *plain->at(1).as<Rectangle>());
    EXPECT_TRUE(log.contains("1: b - (x=20, y=0, w=10, h=0)"));
}

TEST(ClipBounds, RelativePosition) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> from = platform::make<DisplayContainer>();
    from->setX(50);
    Ref<DisplayContainer> to = platform::make<DisplayContainer>();
    to->setY(30);
    stage->addChild(from);
    stage->addChild(to);
    Ref<Shape> t = filledRect(0, 0, 1, 1);
    t->setX(5);
    from->addChild(t);
    // On the stage the shape sits at x 50 + 5 = 55, y 0. The target starts at y 30, so in its
    // space that is 55, -30.
    Ref<Point> p = Clip::getRelativePosition(t.get(), to.get());
    EXPECT_EQ(55, p->x);
    EXPECT_EQ(-30, p->y);
    const auto givenRef = platform::make<Point>(1, 2);
    Point& given = *givenRef;
    // A given point stands in for the shape's position and is read in the space of the shape's
    // parent, so the shape's own x of 5 plays no part: 1 + 50 = 51 and 2 - 30 = -28.
    Ref<Point> q = Clip::getRelativePosition(t.get(), to.get(), &given);
    EXPECT_EQ(51, q->x);
    EXPECT_EQ(-28, q->y);
}

TEST(ClipBounds, WithinBoundsIsStrict) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<Shape> s = filledRect(0, 0, 100, 50);
    s->setX(10);
    s->setY(20);
    stage->addChild(s);
    // The shape covers x 10 to 110 and y 20 to 70. A pointer right on an edge is outside, so x 10,
    // x 110 and y 20 give false, while 109, 69 gives true.
    struct Case {
        double x, y;
        bool in;
    } cases[] = {{10, 40, false},  {11, 40, true},  {50, 20, false}, {50, 21, true},
                 {110, 40, false}, {109, 69, true}, {200, 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The pointer's place comes from the stage, so the move has to come before the question.
        stage->pointerMove(c.x, c.y);
        EXPECT_EQ(c.in, Clip::withinBounds(s.get()));
        EXPECT_EQ(c.in, Clip::withinBounds(s.get(), stage.get())) << "in stage space";
    }
}

TEST(ClipEdges, BottomOfAnEmptyContainerIsItsY) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> empty = platform::make<DisplayContainer>();
    empty->setY(40);
    stage->addChild(empty);
    // With nothing drawn there is no edge to measure, so the container's y is the answer in the
    // three scopes, even in its own space.
    EXPECT_EQ(40, Clip::bottom(empty.get()));
    EXPECT_EQ(40, Clip::bottom(empty.get(), empty.get()));
    EXPECT_EQ(40, Clip::bottom(empty.get(), stage.get()));
}

TEST(ClipEdges, ScopeRule) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    holder->setX(100);
    holder->setY(100);
    stage->addChild(holder);
    Ref<Shape> s = filledRect(-5, -10, 20, 30);
    s->setX(10);
    holder->addChild(s);
    // The default scope is the parent: -5 + 10 = 5 and 15 + 10 = 25. The stage adds the holder's
    // 100 and gives 105; the shape's own space leaves its x out and gives -5.
    EXPECT_EQ(5, Clip::left(s.get()));
    EXPECT_EQ(25, Clip::right(s.get()));
    EXPECT_EQ(-10, Clip::top(s.get()));
    EXPECT_EQ(20, Clip::bottom(s.get()));
    EXPECT_EQ(105, Clip::left(s.get(), stage.get()));
    EXPECT_EQ(-5, Clip::left(s.get(), s.get()));
    Ref<Shape> orphan = filledRect(-5, -10, 20, 30);
    orphan->setX(10);
    EXPECT_EQ(-5, Clip::left(orphan.get())) << "own space without a parent";
}

TEST(ClipEdges, SetRightAndLeftWithAndWithoutParent) {
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    Ref<Shape> s = filledRect(-20, 0, 100, 10);
    s->setX(100);
    holder->addChild(s);
    // The right edge lies 80 from the origin, so x becomes 300 - 80 = 220; the left edge lies at
    // -20, so setLeft gives 300 + 20 = 320. The x before the call does not enter into it.
    EXPECT_EQ(220, Clip::setRight(s.get(), 300));
    EXPECT_EQ(220, s->x());
    EXPECT_EQ(320, Clip::setLeft(s.get(), 300));

    Ref<Shape> orphan = filledRect(-20, 0, 100, 10);
    orphan->setScaleX(2);
    // Without a parent the shape's own scale still counts: the edges lie at 80 * 2 = 160 and -20 *
    // 2 = -40, which gives 300 - 160 = 140 and 300 + 40 = 340.
    EXPECT_EQ(140, Clip::setRight(orphan.get(), 300));
    EXPECT_EQ(340, Clip::setLeft(orphan.get(), 300, false));
    EXPECT_EQ(140, orphan->x()) << "set off leaves it";
    EXPECT_EQ(220, Clip::setRightOld(s.get(), 300, false)) << "own bounds whatever the parent";
    EXPECT_EQ(320, Clip::setLeftOld(s.get(), 300, false));
}

TEST(ClipEdges, SetTopAndBottom) {
    Ref<Shape> s = filledRect(0, -10, 10, 30);
    s->setScaleY(2);
    s->setY(7);
    platform::LogCapture log;
    // The top edge lies at -10 * 2 = -20, so y is 100 + 20 = 120. For setBottom below, the edge at
    // 20 * 2 = 40 gives 100 - 40 = 60.
    EXPECT_EQ(120, Clip::setTop(s.get(), 100, false));
    EXPECT_EQ(7, s->y());
    EXPECT_TRUE(log.contains("my standard ounds = (x=0, y=-10, w=10, h=30)"));
    EXPECT_EQ(120, Clip::setTop(s.get(), 100));
    EXPECT_EQ(120, s->y());
    // One entry from each setTop call: the bounds are logged whether or not the position is set.
    EXPECT_EQ(2, log.count("my standard ounds = (x=0, y=-10, w=10, h=30)"));
    EXPECT_EQ(60, Clip::setBottom(s.get(), 100));
    EXPECT_EQ(60, s->y());
}

TEST(ClipCentres, MiddleAndSetMiddle) {
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    Ref<Shape> s = filledRect(0, 0, 20, 10);
    s->setX(100);
    holder->addChild(s);
    Ref<Point> own = Clip::middle(s.get(), true);
    EXPECT_EQ(10, own->x);
    EXPECT_EQ(5, own->y);
    Ref<Point> inParent = Clip::middle(s.get());
    EXPECT_EQ(110, inParent->x);
    // From here the steps build on one another. The middle is 10, 5 from the origin, so x is set
    // to 50 - 10 = 40; setMiddleY with false just returns 50 - 5 = 45 and y stays 0.
    EXPECT_EQ(40, Clip::setMiddleX(s.get(), 50));
    EXPECT_EQ(40, s->x());
    EXPECT_EQ(45, Clip::setMiddleY(s.get(), 50, false));
    EXPECT_EQ(0, s->y());
    Clip::setMiddle(s.get(), *platform::make<Point>(0, 0));
    EXPECT_EQ(-10, s->x());
    EXPECT_EQ(-5, s->y());
    Clip::centreAroundPointOld(s.get(), 20, 20, true);
    EXPECT_EQ(10, s->x());
    EXPECT_EQ(15, s->y());
}

TEST(ClipCentres, CentreAroundPointAndClip) {
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    Ref<Shape> s = filledRect(-4, -4, 10, 20);
    Ref<Shape> ref = filledRect(0, 0, 100, 100);
    ref->setX(200);
    holder->addChild(s);
    holder->addChild(ref);
    // The middle of the drawing is 1, 6 from the origin, so the position is 50 - 1 = 49 and 50 - 6
    // = 44. The reference below has its middle at 250, 50, which gives 249, 44.
    Clip::centreAroundPoint(s.get(), 50, 50);
    EXPECT_EQ(49, s->x());
    EXPECT_EQ(44, s->y());
    Ref<Rectangle> b = Clip::bounds(s.get());
    EXPECT_EQ(50, b->x + b->width / 2);
    Clip::centreAroundClip(s.get(), ref.get());
    EXPECT_EQ(249, s->x());
    EXPECT_EQ(44, s->y());
}

TEST(ClipCentres, CentreOnAReference) {
    Ref<Shape> ref = filledRect(0, 0, 200, 100);
    Ref<Shape> s = filledRect(0, 0, 50, 20);
    s->setX(3);
    s->setY(4);
    // An empty axis moves both ways, "x" and "y" one way, and an unknown letter neither. The full
    // move is 100 - 25 = 75 and 50 - 10 = 40.
    struct Case {
        const char* axis;
        double x, y;
    } cases[] = {{"", 75, 40}, {"x", 75, 4}, {"y", 3, 40}, {"z", 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        s->setX(3);
        s->setY(4);
        Ref<Point> p = Clip::centre(s.get(), ref.get(), c.axis);
        EXPECT_EQ(c.x, s->x());
        EXPECT_EQ(c.y, s->y());
        EXPECT_EQ(c.x, p->x) << "the position after the call";
        EXPECT_EQ(c.y, p->y);
    }
}

TEST(ClipCentres, CentreWithRectanglesUsesOwnBoundsAndScales) {
    Ref<Shape> ref = filledRect(10, 10, 100, 50);
    ref->setScaleX(2);
    Ref<Shape> s = filledRect(-5, -5, 10, 10);
    Clip::centreRect(s.get(), ref.get());
    // The reference's own middle is multiplied by its scale: (50 + 10) * 2 = 120 across and 25 +
    // 10 = 35 down. The moved shape has its middle at its origin, so nothing is taken off.
    EXPECT_EQ((100 * 0.5 + 10) * 2 - 0, s->x());
    EXPECT_EQ(50 * 0.5 + 10, s->y());
}

TEST(ClipCentres, CentreInTheParentAndOnTheStage) {
    Ref<Stage> stage = platform::make<Stage>();
    stage->setSize(400, 300);
    Ref<Shape> s = filledRect(0, 0, 100, 50);
    stage->addChild(s);
    Clip::centre(s.get());
    EXPECT_EQ(150, s->x()) << "the stage is measured by its window";
    EXPECT_EQ(125, s->y());

    Ref<Point> p = Clip::centreStage(s.get(), true, "", nullptr, nullptr, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(150, p->x);
    EXPECT_EQ(125, p->y);
    s->setX(0);
    s->setY(0);
    // Without the second argument the origin goes to the stage centre, 200, 150, and the shape's
    // size is ignored. The position was put back to 0 first so that the move shows.
    Ref<Point> origin = Clip::centreStage(s.get());
    EXPECT_EQ(200, origin->x);
    EXPECT_EQ(150, s->y());

    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    holder->setX(50);
    stage->addChild(holder);
    Ref<Shape> inner = filledRect(0, 0, 10, 10);
    holder->addChild(inner);
    // The stage centre, x 200, is 150 in the holder's space; less half the width, 5, that makes
    // 145. The axis "x" leaves y at 0.
    Clip::centreStage(inner.get(), true, "x");
    EXPECT_EQ(145, inner->x()) << "the stage centre in the parent's space";
    EXPECT_EQ(0, inner->y());
}

TEST(ClipCentres, CentreStageWithoutAStage) {
    Ref<Shape> s = filledRect(0, 0, 10, 10);
    s->setX(9);
    platform::LogCapture log;
    // The result is null here, not a point, and the shape stays at 9, so a caller must test it
    // before use.
    EXPECT_EQ(nullptr, Clip::centreStage(s.get()).get());
    EXPECT_TRUE(log.contains("ERROR - centreStage - no Stage specified"));
    EXPECT_EQ(9, s->x());
}

TEST(ClipCentres, CentreGlobalCarriesThePlaceAcrossParents) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<DisplayContainer> refParent = platform::make<DisplayContainer>();
    refParent->setX(100);
    Ref<Shape> ref = filledRect(0, 0, 40, 40);
    refParent->addChild(ref);
    Ref<DisplayContainer> objParent = platform::make<DisplayContainer>();
    objParent->setX(30);
    Ref<Shape> s = filledRect(0, 0, 20, 20);
    objParent->addChild(s);
    stage->addChild(refParent);
    stage->addChild(objParent);
    // In the reference's parent the place is 20 - 10 = 10, on the stage 110, and in the shape's
    // own parent 110 - 30 = 80. Both parents have to be on the stage before this call.
    Clip::centre(s.get(), ref.get(), "", false, true);
    EXPECT_EQ(10 + 100 - 30, s->x());
    EXPECT_EQ(10, s->y());
}

TEST(ClipScaling, ScaleAndScaleAgain) {
    Ref<Shape> s = filledRect(0, 0, 10, 10);
    // NaN as the second value means the same as the first, which leaves 0 free as a real scale.
    struct Case {
        double h, v, ex, ey;
    } cases[] = {{1, Clip::NaN, 1, 1}, {2, Clip::NaN, 2, 2}, {2, 0, 2, 0}, {0.5, 3, 0.5, 3}};
    for (const auto& c : cases) {
        Clip::scale(s.get(), c.h, c.v);
        EXPECT_EQ(c.ex, s->scaleX());
        EXPECT_EQ(c.ey, s->scaleY());
    }
    // Multiplies what the last case left: 0.5 * 2 = 1 and 3 * 2 = 6. The next call makes 1 * 3 = 3
    // and 6 * 0.5 = 3, so the order of these calls matters.
    Clip::scaleAgain(s.get(), 2);
    EXPECT_EQ(1, s->scaleX());
    EXPECT_EQ(6, s->scaleY());
    Clip::scaleAgain(s.get(), 3, 0.5);
    EXPECT_EQ(3, s->scaleX());
    EXPECT_EQ(3, s->scaleY());
    Clip::scale(s.get());
    EXPECT_EQ(1, s->scaleX());
    EXPECT_EQ(1, s->scaleY());
}

TEST(ClipScaling, ScaleChild) {
    Ref<DisplayContainer> box = platform::make<DisplayContainer>();
    Ref<Shape> s = filledRect(0, 0, 10, 10);
    s->setName("mc_x");
    s->setScaleX(2);
    s->setScaleY(3);
    box->addChild(s);
    // Returns the scale from before the change, which a caller can use to put it back; without a
    // target the child goes to 0, 0.
    Ref<Point> before = Clip::scaleChild(box.get(), "mc_x");
    ASSERT_TRUE(before);
    EXPECT_EQ(2, before->x);
    EXPECT_EQ(3, before->y);
    EXPECT_EQ(0, s->scaleX());
    EXPECT_EQ(0, s->scaleY());
    const auto toRef = platform::make<Point>(4, 5);
    Point& to = *toRef;
    Clip::scaleChild(box.get(), "mc_x", &to);
    EXPECT_EQ(4, s->scaleX());
    EXPECT_EQ(5, s->scaleY());
    EXPECT_EQ(nullptr, Clip::scaleChild(box.get(), "missing", &to).get());
    EXPECT_EQ(4, s->scaleX());
}

TEST(ClipScaling, WidthHeightAndSize) {
    Ref<Shape> s = filledRect(0, 0, 100, 50);
    // One length sets both scales, so the proportions are kept: 200 / 100 = 2, and below 25 / 50 =
    // 0.5.
    Clip::width(s.get(), 200);
    EXPECT_DOUBLE_EQ(2, s->scaleX());
    EXPECT_DOUBLE_EQ(2, s->scaleY());
    Clip::height(s.get(), 25);
    EXPECT_DOUBLE_EQ(0.5, s->scaleX());

    // With one side 0 the other decides: 200 / 100 = 2 or 100 / 50 = 2. With both given the ratios
    // are 300 / 25 = 12 and 100 / 200 = 0.5; "scale_min" takes the smaller for both axes and
    // "scale_max" the larger. An unknown word ends at 1, 1 like "natural".
    struct Case {
        const char* sizing;
        double w, h, sx, sy;
    } cases[] = {
        {"scale_min", 200, 0, 2, 2},     {"scale_min", 0, 100, 2, 2},         {"scale_min", 300, 100, 0.5, 0.5},
        {"scale_max", 300, 100, 12, 12}, {"absolute", 300, 100, 3, 2},        {"natural", 200, 100, 1, 1},
        {"unknown", 200, 100, 1, 1},     {"sizing_width", 50, 100, 0.5, 0.5},
    };
    // Ratios come from the displayed size at the call: 25 x 200 here.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizing << " " << c.w << " x " << c.h);
        // Set again for each case, as the call before has changed both scales.
        s->setScaleX(0.25);
        s->setScaleY(4);
        Clip::size(s.get(), c.sizing, c.w, c.h);
        EXPECT_DOUBLE_EQ(c.sx, s->scaleX());
        EXPECT_DOUBLE_EQ(c.sy, s->scaleY());
    }
}

namespace {

struct Grid {
    // The holder keeps the shapes as their parent and the array hands them to the layout calls.
    // Both live as long as the Grid, so at() can return a bare pointer.
    Ref<DisplayContainer> holder = platform::make<DisplayContainer>();
    Ref<Array> items = platform::make<Array>();
    explicit Grid(int n) {
        for (int i = 0; i < n; ++i) {
            Ref<Shape> s = filledRect(0, 0, 10, 10);
            holder->addChild(s);
            items->push(s);
        }
    }
    DisplayObject* at(int i) const { return items->at(i).as<DisplayObject>(); }
};

}  // namespace

TEST(ClipLayout, ArrangeSquareOfFive) {
    Grid g(5);
    Clip::arrangeSquare(*g.items);
    // Two to a line, each 10 wide with a gap of 5, gives steps of 15. The block is 25 x 40, and
    // half of that, 12.5 and 20, is taken off to centre it on 0, 0.
    const double placed[5][2] = {{0, 0}, {15, 0}, {0, 15}, {15, 15}, {0, 30}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(placed[i][0] - 12.5, g.at(i)->x());
        EXPECT_DOUBLE_EQ(placed[i][1] - 20, g.at(i)->y());
    }
}

TEST(ClipLayout, ArrangeSquareCentredShiftsShortLines) {
    Grid g(5);
    const auto centreRef = platform::make<Point>(100, 100);
    Point& centre = *centreRef;
    Clip::arrangeSquareCentred(*g.items, &centre);
    // The last line holds one item of 10 in a width of 25, so it moves in by (25 - 10) / 2 = 7.5.
    const double placed[5][2] = {{0, 0}, {15, 0}, {0, 15}, {15, 15}, {7.5, 30}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(placed[i][0] + 100 - 12.5, g.at(i)->x());
        EXPECT_DOUBLE_EQ(placed[i][1] + 100 - 20, g.at(i)->y());
    }
}

TEST(ClipLayout, ArrangeSquareVerticalWithLineCounts) {
    Grid g(4);
    // The counts say how many items go in each column, in place of the square shape. The gap of 2
    // passed below gives steps of 12.
    const auto countsRef = Array::of({3, 1});
    Array& counts = *countsRef;
    Clip::arrangeSquare(*g.items, nullptr, 2, "vertical", &counts);
    // Columns of 3, then 1: (0,0) (0,12) (0,24) | (12,0); extents 22 x 34.
    const double placed[4][2] = {{0, 0}, {0, 12}, {0, 24}, {12, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(placed[i][0] - 11, g.at(i)->x());
        EXPECT_DOUBLE_EQ(placed[i][1] - 17, g.at(i)->y());
    }
}

TEST(ClipLayout, ZeroRegistrationAddsTheBoundsCorner) {
    Ref<DisplayContainer> box = platform::make<DisplayContainer>();
    Ref<Shape> a = filledRect(0, 0, 10, 10);
    a->setX(-5);
    a->setY(-8);
    Ref<Shape> b = filledRect(0, 0, 10, 10);
    b->setX(20);
    box->addChild(a);
    box->addChild(b);
    // The corner of the box's bounds is -5, -8. Added to the children it gives -5 - 5 = -10, -8 -
    // 8 = -16 and 20 - 5 = 15.
    Clip::zeroRegistration(box.get());
    EXPECT_EQ(-10, a->x());
    EXPECT_EQ(-16, a->y());
    EXPECT_EQ(15, b->x());
}

TEST(ClipOutline, CornersOfDrawnPixels) {
    Ref<Shape> square = filledRect(0, 0, 10, 10);
    Ref<Array> corners = Clip::getCorners(square.get());
    ASSERT_TRUE(corners);
    ASSERT_EQ(4u, corners->size());
    // The corners are places of pixels, so the far ones are at 9, not 10. They run from the top
    // left by way of the top right.
    const double expected[4][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], pointAt(*corners, i)->x);
        EXPECT_EQ(expected[i][1], pointAt(*corners, i)->y);
    }

    Ref<Shape> offset = filledRect(5, -3, 4, 4);
    Ref<Array> shifted = Clip::getCorners(offset.get());
    ASSERT_TRUE(shifted);
    EXPECT_EQ(5, pointAt(*shifted, 0)->x) << "in own space";
    EXPECT_EQ(-3, pointAt(*shifted, 0)->y);

    Ref<Shape> tiny = filledRect(0, 0, 2, 1);
    EXPECT_EQ(nullptr, Clip::getCorners(tiny.get()).get()) << "fewer than 3 pixels";
}

TEST(ClipIntersect, DisplayObjectsByTheirBoundsOnTheStage) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<Shape> a = filledRect(0, 0, 10, 10);
    Ref<Shape> b = filledRect(0, 0, 10, 10);
    stage->addChild(a);
    stage->addChild(b);
    // Turned by 45 degrees about its corner, the square reaches 10 * 0.707 = 7.07 to the left. At
    // x 12 its box starts at 4.93 and meets the other, which ends at 10; at x 18 it starts at
    // 10.93 and does not.
    struct Case {
        double bx, by, rotation;
        bool meet;
    } cases[] = {{5, 5, 0, true}, {10.5, 0, 0, false}, {20, 0, 0, false}, {12, 0, 45, true}, {18, 0, 45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by << " turned " << c.rotation);
        b->setX(c.bx);
        b->setY(c.by);
        b->setRotation(c.rotation);
        EXPECT_EQ(c.meet, helpers::Geometry::doClipsIntersect(*a, *b));
        EXPECT_EQ(c.meet, helpers::Geometry::doClipsIntersect(*b, *a));
    }
    // No edges cross when one box lies wholly inside another, so this needs a check of its own.
    Ref<Shape> inside = filledRect(2, 2, 2, 2);
    Ref<Shape> big = filledRect(0, 0, 100, 100);
    stage->addChild(inside);
    stage->addChild(big);
    EXPECT_TRUE(helpers::Geometry::doClipsIntersect(*inside, *big));
}
