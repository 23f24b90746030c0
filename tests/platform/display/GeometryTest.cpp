// Bounds, point conversions, hit tests, and the transform members kept consistent.
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/Stage.h"
#include "platform/display/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// A negative stroke means that no line style is set at all. Zero does set one, which gives the
// hairline case.
Ref<Shape> box(double x, double y, double w, double h, double stroke = -1) {
    auto s = make<Shape>();
    if (stroke >= 0) s->graphics()->lineStyle(stroke, 0);
    s->graphics()->beginFill(0xFFFFFF);
    s->graphics()->drawRect(x, y, w, h);
    s->graphics()->endFill();
    return s;
}

void expectRect(const Ref<Rectangle>& r, double x, double y, double w, double h) {
    // The assertion leaves this helper, not the calling test, and it keeps the lines below from
    // reading through an empty reference.
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, x, 1e-9) << r->toText();
    EXPECT_NEAR(r->y, y, 1e-9) << r->toText();
    EXPECT_NEAR(r->width, w, 1e-9) << r->toText();
    EXPECT_NEAR(r->height, h, 1e-9) << r->toText();
}

}  // namespace

TEST(Bounds, WithAndWithoutStrokes) {
    // A line lies half on each side of the edge. A 4 px line moves the left edge from 10 to 8 and
    // widens 30 to 34; getRect leaves the line out, and a hairline adds nothing.
    struct Case {
        const char* name;
        double stroke;
        double bx, by, bw, bh;  // getBounds
        double rx, ry, rw, rh;  // getRect
    } cases[] = {
        {"no line", -1, 10, 20, 30, 40, 10, 20, 30, 40},
        {"4 px line", 4, 8, 18, 34, 44, 10, 20, 30, 40},
        {"hairline", 0, 10, 20, 30, 40, 10, 20, 30, 40},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = box(10, 20, 30, 40, c.stroke);
        expectRect(s->getBounds(s.get()), c.bx, c.by, c.bw, c.bh);
        expectRect(s->getRect(s.get()), c.rx, c.ry, c.rw, c.rh);
    }
}

TEST(Bounds, OfCurvesCircleAndLinesAlone) {
    auto s = make<Shape>();
    s->graphics()->beginFill(0);
    s->graphics()->drawCircle(50, 50, 10);
    expectRect(s->getBounds(nullptr), 40, 40, 20, 20);
    // The circle reaches down to y 60, so without this it would stretch the curve's rectangle,
    // which ends at 50.
    s->graphics()->clear();
    // A quadratic curve's extreme lies between its ends and its control point.
    s->graphics()->lineStyle(2, 0);
    s->graphics()->moveTo(0, 0);
    // Halfway along, the curve is at y = 2 * 0.5 * 0.5 * 100 = 50, half the height of the control
    // point. The 2 px line then adds 1 on each side.
    s->graphics()->curveTo(50, 100, 100, 0);
    expectRect(s->getRect(nullptr), 0, 0, 100, 50);
    expectRect(s->getBounds(nullptr), -1, -1, 102, 52);
    // Nothing drawn: an empty rectangle at the origin of the target space.
    auto empty = make<Shape>();
    empty->setX(7);
    auto parent = make<Sprite>();
    parent->addChild(empty);
    expectRect(empty->getBounds(parent.get()), 7, 0, 0, 0);
}

TEST(Bounds, InOtherSpacesAndOfContainers) {
    auto parent = make<Sprite>();
    auto a = box(0, 0, 10, 10);
    auto b = box(0, 0, 10, 10);
    a->setX(5);
    b->setX(30);
    b->setY(-5);
    b->setScaleX(2);
    parent->addChild(a);
    parent->addChild(b);
    parent->setX(100);
    parent->setScaleY(3);
    auto stage = make<Sprite>();
    stage->addChild(parent);

    // In the parent, a covers x 5 to 15 and y 0 to 10, and b covers x 30 to 50 and y -5 to 5, so
    // together they are 45 wide and 15 high.
    expectRect(parent->getBounds(parent.get()), 5, -5, 45, 15);
    // The parent's own position and scale now count: x moves by 100, and y from -5 to 10 becomes
    // -15 to 30.
    expectRect(parent->getBounds(stage.get()), 105, -15, 45, 45);
    expectRect(b->getBounds(a.get()), 25, -5, 20, 10);
    // Rotated by 90 degrees: width and height swap.
    a->setRotation(90);
    // The turn is about a's origin at x 5, so the square swings to the left and covers x -5 to 5.
    expectRect(a->getBounds(parent.get()), -5, 0, 10, 10);
    // Width and height include the parent's own scale: -5 to 50 gives 55, and 15 times 3 gives 45.
    EXPECT_NEAR(parent->width(), 55, 1e-9);
    EXPECT_NEAR(parent->height(), 45, 1e-9);
}

TEST(Transform, WidthAndHeightSettersChangeTheScale) {
    auto s = box(0, 0, 20, 10, 2);  // bounds 22 x 12 with the line
    // The new scale comes from the unscaled bounds, line included: 44 / 22 = 2.
    s->setWidth(44);
    EXPECT_NEAR(s->scaleX(), 2, 1e-12);
    EXPECT_NEAR(s->width(), 44, 1e-9);
    s->setScaleY(-1);
    s->setHeight(24);
    EXPECT_NEAR(s->scaleY(), -2, 1e-12) << "mirroring is kept";
    s->setRotation(30);
    // When rotated, the height adds to the width: 24 * sin 30 = 12 is fixed, and scaleX * 22 * cos
    // 30 has to supply the other 28.
    s->setWidth(40);
    EXPECT_NEAR(s->width(), 40, 1e-9);
    EXPECT_NEAR(s->height(), 24 * std::cos(3.14159265358979 / 6) + s->scaleX() * 22 * 0.5, 1e-9);
    // Narrower than the rotated height allows: the scale stops at 0.
    s->setWidth(5);
    EXPECT_EQ(s->scaleX(), 0);
    auto nothing = make<Shape>();
    // With empty bounds there is no size to divide by, so the scale is left alone.
    nothing->setWidth(50);
    EXPECT_EQ(nothing->scaleX(), 1);
}

TEST(Transform, MatrixAndMembersStayConsistent) {
    auto s = make<Shape>();
    s->setX(10);
    s->setY(20);
    s->setScaleX(2);
    s->setRotation(90);
    auto m = s->matrix();
    // The first column is scaleX times (cos, sin), here (0, 2), and the second is scaleY times
    // (-sin, cos), here (-1, 0).
    EXPECT_NEAR(m->a, 0, 1e-12);
    EXPECT_NEAR(m->b, 2, 1e-12);
    EXPECT_NEAR(m->c, -1, 1e-12);
    EXPECT_NEAR(m->d, 0, 1e-12);
    EXPECT_EQ(m->tx, 10);
    EXPECT_EQ(m->ty, 20);
    // Read back as set, including a negative scale.
    s->setScaleX(-3);
    // The matrix alone would also fit scaleX 3 and scaleY -1 at -90 degrees, so the members must
    // keep what was set.
    EXPECT_EQ(s->scaleX(), -3);
    EXPECT_EQ(s->rotation(), 90);

    s->transform()->setMatrix(make<Matrix>(0, -4, 5, 0, 1, 2));
    EXPECT_EQ(s->x(), 1);
    EXPECT_EQ(s->y(), 2);
    // Scale and rotation are worked out from the columns: (0, -4) has length 4 and points to -90
    // degrees.
    EXPECT_NEAR(s->scaleX(), 4, 1e-12);
    EXPECT_NEAR(s->scaleY(), 5, 1e-12);
    EXPECT_NEAR(s->rotation(), -90, 1e-12);
    // The matrix read out is a copy.
    s->transform()->matrix()->tx = 99;
    EXPECT_EQ(s->x(), 1);
    // Members reach through reflection by name, as tweens use them.
    for (const char* name : {"x", "y", "alpha", "scaleX", "scaleY", "rotation", "width", "height", "visible", "name"})
        EXPECT_TRUE(hasMember(*s, name)) << name;
    EXPECT_EQ(setMember(*s, "alpha", Value(0.25)), SetResult::Ok);
    EXPECT_EQ(s->alpha(), 0.25);
}

TEST(Points, ConvertThroughNestedRotatedScaledSpaces) {
    auto outer = make<Sprite>();
    auto inner = make<Sprite>();
    outer->addChild(inner);
    outer->setX(100);
    outer->setY(50);
    outer->setRotation(90);
    inner->setScaleX(2);
    inner->setScaleY(3);
    inner->setX(10);
    struct Case {
        // The inner space gives (10 + 2 lx, 3 ly), and the outer quarter turn makes that gx = 100
        // - 3 ly and gy = 60 + 2 lx. For (5, -2) the result is (106, 70).
        double lx, ly, gx, gy;
    } cases[] = {{0, 0, 100, 60}, {1, 0, 100, 62}, {0, 1, 97, 60}, {5, -2, 106, 70}};
    for (auto& c : cases) {
        auto g = inner->localToGlobal(Point::at(c.lx, c.ly));
        EXPECT_NEAR(g->x, c.gx, 1e-9);
        EXPECT_NEAR(g->y, c.gy, 1e-9);
        auto l = inner->globalToLocal(g);
        EXPECT_NEAR(l->x, c.lx, 1e-9);
        EXPECT_NEAR(l->y, c.ly, 1e-9);
    }
    // A collapsed scale has no inverse: the origin comes back.
    inner->setScaleX(0);
    auto l = inner->globalToLocal(Point::at(5, 5));
    EXPECT_EQ(l->x, 0);
    EXPECT_EQ(l->y, 0);
}

TEST(HitTest, PointsByBoundsAndByShape) {
    auto parent = make<Sprite>();
    auto ring = make<Shape>();
    ring->graphics()->beginFill(0);
    ring->graphics()->drawCircle(0, 0, 20);
    // Drawn within the same fill, the inner circle cuts out its area. That leaves a ring between
    // radius 10 and 20, while the bounds stay at 30 to 70.
    ring->graphics()->drawCircle(0, 0, 10);  // a hole
    ring->setX(50);
    ring->setY(50);
    parent->addChild(ring);
    struct Case {
        double x, y;
        bool bounds, shape;
    } cases[] = {
        {50, 50, true, false},  // in the hole
        {65, 50, true, true},   // on the ring
        {33, 33, true, false},  // bounds corner outside the circle
        {75, 50, false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ring->hitTestPoint(c.x, c.y, false), c.bounds) << c.x << "," << c.y;
        EXPECT_EQ(ring->hitTestPoint(c.x, c.y, true), c.shape) << c.x << "," << c.y;
        // A container has to ask its children for their shape, as their bounds alone would report
        // a hit in the hole.
        EXPECT_EQ(parent->hitTestPoint(c.x, c.y, true), c.shape) << "through the container";
    }
    // Strokes count for shape hits.
    auto line = make<Shape>();
    line->graphics()->lineStyle(6, 0);
    line->graphics()->moveTo(0, 0);
    line->graphics()->lineTo(100, 0);
    // A 6 px line reaches 3 to each side, so y 2 is on it and y 4 is not.
    EXPECT_TRUE(line->hitTestPoint(50, 2, true));
    EXPECT_FALSE(line->hitTestPoint(50, 4, true));
}

TEST(HitTest, BitmapPixelsAndObjects) {
    auto pixels = make<PixelBuffer>(4, 4, true, 0);
    pixels->setPixel32(1, 1, 0xFF000000);
    auto bm = make<Bitmap>(pixels);
    // Pixel (1, 1) covers 1 to 2 on both axes and is the one opaque pixel; the shape test fails on
    // a clear one.
    EXPECT_TRUE(bm->hitTestPoint(1.5, 1.5, true));
    EXPECT_FALSE(bm->hitTestPoint(2.5, 2.5, true));
    EXPECT_TRUE(bm->hitTestPoint(2.5, 2.5, false));

    auto a = box(0, 0, 10, 10), b = box(0, 0, 10, 10);
    // At 9 the boxes overlap by 1. At 10 they share just an edge, which does not count.
    b->setX(9);
    EXPECT_TRUE(a->hitTestObject(b.get()));
    b->setX(10);
    EXPECT_FALSE(a->hitTestObject(b.get()));
    EXPECT_FALSE(a->hitTestObject(make<Shape>().get()));
}

TEST(HitTest, MouseCoordinatesFollowTheStagePointer) {
    auto stage = make<Stage>();
    auto s = make<Sprite>();
    s->setX(10);
    s->setScaleX(2);
    stage->addChild(s);
    stage->pointerMove(30, 7);
    // The stage position is taken into the sprite's space: (30 - 10) / 2 = 10.
    EXPECT_EQ(s->mouseX(), 10);
    EXPECT_EQ(s->mouseY(), 7);
    EXPECT_EQ(stage->mouseX(), 30);
}
