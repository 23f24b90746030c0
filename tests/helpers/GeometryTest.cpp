// Plane geometry: whole-pixel rectangles, rectangle and polygon tests, the
// separating-axis checks, hulls and random points.
#include "helpers/Geometry.h"

#include "helpers/Pool.h"
#include "platform/core/Containers.h"
#include "platform/core/Random.h"

#include "support/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

using helpers::Geometry;
using helpers::Pool;
using platform::Array;
using platform::Bag;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using testsupport::pointAt;
using testsupport::pointList;

namespace {

// Gives the corners clockwise with y pointing down. The first corner is not repeated at the end;
// the closing edge is implied.
Ref<Array> square(double x, double y, double side) {
    return pointList({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// Compares exactly, without a tolerance, so it suits whole or unmodified values.
void expectRect(double x, double y, double w, double h, const Rectangle& r) {
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(w, r.width);
    EXPECT_EQ(h, r.height);
}

}  // namespace

TEST(GeometryRectangles, DeviationFromSquare) {
    // The result is the difference as a share of the longer side, so the order of the sides does
    // not matter: 2 by 4 gives (4 - 2) / 4 = 0.5.
    struct Case {
        double a, b, out;
    } cases[] = {{4, 4, 0}, {2, 4, 0.5}, {4, 2, 0.5}, {0, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
        EXPECT_EQ(c.out, Geometry::deviationFromSquare(c.a, c.b));
    }
    // Two zero sides divide 0 by 0, and the NaN reaches the caller.
    EXPECT_TRUE(std::isnan(Geometry::deviationFromSquare(0, 0)));
}

TEST(GeometryRectangles, WithinRectCountsEdgesOutside) {
    const auto rRef = platform::make<Rectangle>(0, 0, 10, 20);
    Rectangle& r = *rRef;
    struct Case {
        double x, y;
        bool in;
    } cases[] = {{5, 5, true}, {0, 5, false}, {10, 5, false}, {5, 0, false}, {5, 20, false}, {0.001, 19.999, true}};
    // All four comparisons are strict, so a point on a side is outside while one 0.001 away from
    // it is inside.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(c.in, Geometry::withinRect(r, *platform::make<Point>(c.x, c.y)));
    }
}

TEST(GeometryRectangles, AbsoluteRectangle) {
    struct Case {
        double x, y, w, h;
        // When set, the result is the smallest whole-pixel rectangle around the input: x 0.5 to
        // 2.5 and y 1.2 to 3.2 widen to 0 to 3 and 1 to 4, hence (0, 1, 3, 3). When cleared,
        // values are rounded with halves going up, also below zero: -0.5 gives 0 and -1.5 gives
        // -1. A rectangle of 0.1 by 0.1 then shrinks to nothing.
        bool expand;
        double ex, ey, ew, eh;
    } cases[] = {
        {0.5, 1.2, 2, 2, true, 0, 1, 3, 3},      {0.5, 1.2, 2, 2, false, 1, 1, 2, 2},
        {-0.5, -1.5, 1, 1, false, 0, -1, 1, 1},  {-0.5, -1.5, 1, 1, true, -1, -2, 2, 2},
        {3, 4, 5, 6, true, 3, 4, 5, 6},          {0.2, 0.2, 0.1, 0.1, true, 0, 0, 1, 1},
        {0.2, 0.2, 0.1, 0.1, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h << " expand " << c.expand);
        Ref<Rectangle> in = Rectangle::of(c.x, c.y, c.w, c.h);
        Ref<Rectangle> out = Geometry::absoluteRectangle(in, c.expand);
        // By default the result is a new object and the input keeps its values.
        EXPECT_NE(in.get(), out.get());
        expectRect(c.x, c.y, c.w, c.h, *in);
        expectRect(c.ex, c.ey, c.ew, c.eh, *out);
    }
}

TEST(GeometryRectangles, AbsoluteRectangleInPlace) {
    Ref<Rectangle> r = Rectangle::of(0.5, 1.2, 2, 2);
    // With the third argument false the input itself is changed and returned, so everyone holding
    // it sees the new values.
    EXPECT_EQ(r.get(), Geometry::absoluteRectangle(r, true, false).get());
    expectRect(0, 1, 3, 3, *r);
    // Null passes through as null.
    EXPECT_EQ(nullptr, Geometry::absoluteRectangle(nullptr).get());
}

TEST(GeometryRectangles, RectToPointsClockwiseFromTopLeft) {
    // Emptying the pool first makes the spare point the only one in it, so the identity check at
    // the end can tell which corner was drawn from the pool.
    Pool::clear();
    Ref<Point> spare = Point::at(9, 9);
    Pool::setPoint(spare);
    Ref<Array> corners = Geometry::rectToPoints(*platform::make<Rectangle>(1, 2, 10, 20));
    ASSERT_EQ(4u, corners->size());
    // The stale (9, 9) of the pooled point has to be overwritten, which the second corner shows.
    const double expected[4][2] = {{1, 2}, {11, 2}, {11, 22}, {1, 22}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], pointAt(*corners, i)->x);
        EXPECT_EQ(expected[i][1], pointAt(*corners, i)->y);
    }
    EXPECT_EQ(spare.get(), pointAt(*corners, 1)) << "the top-right corner is pooled";
}

TEST(GeometryRandom, PerimeterPointsLieOnASideAtWholeOffsets) {
    // The fractional sizes show that offsets are cut: across a width of 30.7 they reach 30 at
    // most.
    const auto rRef = platform::make<Rectangle>(10, 20, 30.7, 40.2);
    Rectangle& r = *rRef;
    auto whole = [](double v, double most) { return v == std::floor(v) && v >= 0 && v <= most; };
    bool seen[4] = {};
    // If the sides are drawn about evenly, 400 draws make it practically impossible to miss one.
    for (int i = 0; i < 400; ++i) {
        Ref<Point> p = Geometry::getPointOnRectPerimeter(r);
        // Along a horizontal side the offset from x is whole and at most the
        // width cut to an integer; along a vertical side the same from y.
        const bool top = p->y == r.top() && whole(p->x - r.x, 30);
        const bool bottom = p->y == r.bottom() && whole(p->x - r.x, 30);
        const bool left = p->x == r.left() && whole(p->y - r.y, 40);
        const bool right = p->x == r.right() && whole(p->y - r.y, 40);
        ASSERT_TRUE(top || bottom || left || right) << p->x << ", " << p->y;
        // A corner lies on two sides at once and marks both as seen.
        seen[0] |= top;
        seen[1] |= bottom;
        seen[2] |= left;
        seen[3] |= right;
    }
    for (bool s : seen) EXPECT_TRUE(s) << "every side is drawn";
}

TEST(GeometryRandom, RandomAngleIsInRange) {
    // A fixed source near its upper end tests the limit: 0.999999 * 360 = 359.99964, so the angle
    // stays below 360.
    platform::setRandomSource([] { return 0.999999; });
    EXPECT_NEAR(359.99964, Geometry::randomAngle(), 1e-6);
    platform::setRandomSource([] { return 0.0; });
    EXPECT_EQ(0, Geometry::randomAngle());
    // The random source is shared by the process, so the fixed one is taken out again before other
    // tests draw from it.
    platform::setRandomSource(nullptr);
}

TEST(GeometryPolygons, SharedEdgeTouchesButDoesNotOverlap) {
    Ref<Array> a = square(0, 0, 1);
    Ref<Array> b = square(1, 0, 1);
    EXPECT_TRUE(Geometry::doPolygonsIntersect(*a, *b));
    // The third argument selects the separating-axis check and the fourth the containment check.
    // Unlike doPolygonsIntersect, this one needs a shared area, so the common edge at x = 1 is not
    // enough.
    EXPECT_FALSE(Geometry::doPolygonsOverlap(*a, *b, true, false));
    Ref<Array> corner = square(1, 1, 1);
    EXPECT_TRUE(Geometry::doPolygonsIntersect(*a, *corner)) << "a shared corner touches";
    EXPECT_FALSE(Geometry::doPolygonsOverlap(*a, *corner, true, false));
}

TEST(GeometryPolygons, SeparatedAndOverlapping) {
    struct Case {
        const char* name;
        Ref<Array> a, b;
        bool intersect, overlap;
    } cases[] = {
        {"apart", square(0, 0, 1), square(3, 0, 1), false, false},
        {"crossing", square(0, 0, 2), square(1, 1, 2), true, true},
        {"inside", square(0, 0, 10), square(2, 2, 2), true, true},
        {"diagonal gap", pointList({{0, 0}, {2, 0}, {0, 2}}), square(1.5, 1.5, 1), false, false},
        {"triangle into square", pointList({{0, 0}, {4, 0}, {0, 4}}), square(1, 1, 1), true, true},
    };
    // In "diagonal gap" the bounding boxes overlap between 1.5 and 2, so x and y alone find no
    // gap. The triangle's sloped edge supplies the axis (1, 1), along which the triangle covers 0
    // to 2 and the square starts at 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.intersect, Geometry::doPolygonsIntersect(*c.a, *c.b));
        // Swapping the polygons must not change the answer, since either one may own the
        // separating axis.
        EXPECT_EQ(c.intersect, Geometry::doPolygonsIntersect(*c.b, *c.a));
        EXPECT_EQ(c.overlap, Geometry::doPolygonsOverlap(*c.a, *c.b));
        EXPECT_EQ(c.overlap, Geometry::doPolygonsOverlap(*c.b, *c.a));
    }
}

TEST(GeometryPolygons, ContainmentAndTheTwoFlags) {
    Ref<Array> outer = square(0, 0, 10);
    Ref<Array> inner = square(2, 2, 2);
    EXPECT_TRUE(Geometry::containsPolygon(*outer, *inner));
    EXPECT_FALSE(Geometry::containsPolygon(*inner, *outer));
    // An empty polygon is not contained in anything, although it has no vertex that lies outside.
    EXPECT_FALSE(Geometry::containsPolygon(*outer, *platform::make<Array>()));
    EXPECT_TRUE(Geometry::doPolygonsOverlap(*outer, *inner, false, true));
    EXPECT_TRUE(Geometry::doPolygonsOverlap(*inner, *outer, false, true)) << "either way round";

    // Crossing squares where no vertex lies inside the other (a plus sign).
    Ref<Array> wide = pointList({{0, 4}, {10, 4}, {10, 6}, {0, 6}});
    Ref<Array> tall = pointList({{4, 0}, {6, 0}, {6, 10}, {4, 10}});
    // The shared area is the square from 4 to 6, but each corner lies in an arm beyond it, so a
    // test of vertices alone misses the crossing.
    EXPECT_FALSE(Geometry::doPolygonsOverlap(*wide, *tall, false, true));
    EXPECT_TRUE(Geometry::doPolygonsOverlap(*wide, *tall, true, false));
    EXPECT_TRUE(Geometry::doPolygonsOverlap(*wide, *tall, false, false)) << "both cleared act as both set";
}

TEST(GeometryPolygons, RepeatedVertexDoesNotHideAnOverlap) {
    // The doubled (2, 0) makes an edge of zero length. Along it both polygons project to 0 to 0,
    // which would look like a gap, so such an edge must not count as an axis.
    Ref<Array> a = pointList({{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}});
    Ref<Array> b = square(1, 1, 2);
    EXPECT_TRUE(Geometry::doPolygonsOverlap(*a, *b, true, false));
    EXPECT_FALSE(Geometry::doPolygonsOverlap(*a, *square(5, 5, 1), true, false));
}

TEST(GeometryPolygons, EmptyPolygons) {
    Ref<Bag> p = Geometry::projectPolygon(*platform::make<Point>(1, 0), *platform::make<Array>());
    // The range starts inverted, with min at the largest double and max at its negative, and stays
    // so when there is no vertex to narrow it.
    EXPECT_EQ(1.7976931348623157e+308, platform::toNumber(p->get("min")));
    EXPECT_EQ(-1.7976931348623157e+308, platform::toNumber(p->get("max")));
    EXPECT_FALSE(Geometry::overlap(*p, *Geometry::projectPolygon(*platform::make<Point>(1, 0), *square(0, 0, 1))));
    EXPECT_TRUE(Geometry::doPolygonsIntersect(*platform::make<Array>(), *square(0, 0, 1)))
        << "an unset range separates nothing";
    EXPECT_FALSE(Geometry::pointInPolygon(*platform::make<Point>(0, 0), *platform::make<Array>()));
    EXPECT_EQ(0u, Geometry::getPolygonEdges(*platform::make<Array>())->size());
}

TEST(GeometryPolygons, ProjectionsAndOverlap) {
    // With all values below zero, a maximum that started at 0 would never come down to -1.
    Ref<Bag> p = Geometry::projectPolygon(*platform::make<Point>(1, 0), *pointList({{-3, 0}, {-1, 0}}));
    EXPECT_EQ(-3, platform::toNumber(p->get("min")));
    EXPECT_EQ(-1, platform::toNumber(p->get("max")));
    // The dot products are 3, -1 and -2. The axis is not normalised, so results are scaled by its
    // length; that does no harm when both polygons use the same axis.
    Ref<Bag> diag = Geometry::projectPolygon(*platform::make<Point>(1, 1), *pointList({{1, 2}, {-1, 0}, {3, -5}}));
    EXPECT_EQ(-2, platform::toNumber(diag->get("min")));
    EXPECT_EQ(3, platform::toNumber(diag->get("max")));

    auto range = [](double lo, double hi) { return Bag::of({{"min", lo}, {"max", hi}}); };
    // Ranges that share only an end value do not overlap.
    EXPECT_FALSE(Geometry::overlap(*range(0, 1), *range(1, 2)));
    EXPECT_TRUE(Geometry::overlap(*range(0, 1.5), *range(1, 2)));
    EXPECT_TRUE(Geometry::overlap(*range(1, 2), *range(0, 1.5)));
    EXPECT_FALSE(Geometry::overlap(*range(3, 4), *range(0, 1)));
}

TEST(GeometryPolygons, Edges) {
    Ref<Array> e = Geometry::getPolygonEdges(*pointList({{0, 0}, {2, 0}, {0, 2}}));
    ASSERT_EQ(3u, e->size());
    // Each edge is the next vertex minus the current one. The last wraps round to the first
    // vertex: (0, 0) - (0, 2) = (0, -2).
    const double expected[3][2] = {{2, 0}, {-2, 2}, {0, -2}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], pointAt(*e, i)->x);
        EXPECT_EQ(expected[i][1], pointAt(*e, i)->y);
    }
}

TEST(GeometryPolygons, PointInPolygonEvenOdd) {
    // A U shape: the notch (4..6 across, 0..6 down) is outside.
    Ref<Array> u = pointList({{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        double x, y;
        bool in;
    } cases[] = {{2, 2, true},   {5, 2, false},  {8, 2, true},  {5, 8, true},
                 {11, 5, false}, {-1, 5, false}, {5, -1, false}};
    // A point is inside when a ray from it crosses the outline an odd number of times. Going right
    // from (2, 2) it meets x = 4, 6 and 10, so it is inside; from (5, 2), in the notch, it meets 6
    // and 10, so it is outside.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(c.in, Geometry::pointInPolygon(*platform::make<Point>(c.x, c.y), *u));
    }
}

TEST(GeometryHull, SquareWithCentre) {
    Ref<Array> pts = pointList({{10, 10}, {5, 5}, {0, 10}, {10, 0}, {0, 0}});
    Ref<Array> hull = Geometry::grahamScan(*pts);
    ASSERT_TRUE(hull);
    ASSERT_EQ(4u, hull->size());
    // The hull starts at the top-left point and follows the sorted angles round, without the
    // centre point.
    const double expected[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], pointAt(*hull, i)->x);
        EXPECT_EQ(expected[i][1], pointAt(*hull, i)->y);
    }
    // The hull holds the input's own points, and the input is left sorted.
    EXPECT_EQ(pointAt(*pts, 0), pointAt(*hull, 0));
    // The points are ordered by angle around (0, 0). (5, 5) and (10, 10) share an angle, so the
    // nearer comes first. A caller that needs its own order must pass a copy.
    const double sorted[5][2] = {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sorted[i][0], pointAt(*pts, i)->x);
        EXPECT_EQ(sorted[i][1], pointAt(*pts, i)->y);
    }
}

TEST(GeometryHull, DegenerateInputs) {
    Ref<Array> line = pointList({{2, 2}, {0, 0}, {1, 1}});
    Ref<Array> ends = Geometry::grahamScan(*line);
    ASSERT_TRUE(ends);
    // Three points on a line leave just the two ends, so a result may have fewer than three points
    // and enclose no area.
    ASSERT_EQ(2u, ends->size());
    EXPECT_EQ(0, pointAt(*ends, 0)->x);
    EXPECT_EQ(2, pointAt(*ends, 1)->x);

    Ref<Array> two = pointList({{0, 0}, {1, 1}});
    // Two points are too few for a scan and give null, not an empty list, so callers need to check
    // the result before using it.
    EXPECT_EQ(nullptr, Geometry::grahamScan(*two).get());

    // Top-most first, then left-most among equals; a point on an edge is dropped.
    Ref<Array> pts = pointList({{4, 3}, {0, 0}, {2, 0}, {4, 0}, {2, 5}, {-1, 3}});
    Ref<Array> hull = Geometry::grahamScan(*pts);
    ASSERT_TRUE(hull);
    // (0, 0), (2, 0) and (4, 0) tie for the top row and the left-most becomes the start. (2, 0)
    // then lies on the edge to (4, 0) and is dropped.
    const double expected[4][2] = {{0, 0}, {4, 0}, {4, 3}, {2, 5}};
    ASSERT_EQ(5u, hull->size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], pointAt(*hull, i)->x);
        EXPECT_EQ(expected[i][1], pointAt(*hull, i)->y);
    }
    // (-1, 3) lies to the left of the start, at an angle beyond 90 degrees, so it is sorted last
    // and closes the hull.
    EXPECT_EQ(-1, pointAt(*hull, 4)->x);
}
