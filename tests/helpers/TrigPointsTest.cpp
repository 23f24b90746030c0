// Degree trigonometry on points: placing, rotating, list operations,
// distances, the rectangle's radius and vector bags.
#include "helpers/Pool.h"
#include "helpers/Trig.h"
#include "platform/core/Containers.h"

#include "support/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using helpers::Pool;
using helpers::Trig;
using platform::Array;
using platform::Bag;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using testsupport::pointAt;
using testsupport::pointList;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Takes the expected values first. A tolerance of 0 demands exact equality. The null check leaves
// only this helper, so the calling test runs on after a failure.
void expectPoint(double x, double y, const Point* p, double tolerance = 1e-9) {
    ASSERT_NE(nullptr, p);
    EXPECT_NEAR(x, p->x, tolerance);
    EXPECT_NEAR(y, p->y, tolerance);
}

class TrigPoints : public ::testing::Test {
protected:
    // The pool is shared by all tests; points left in it would change which object a call returns
    // and how many are free.
    void SetUp() override { Pool::clear(); }
};

}  // namespace

// With y growing downwards, a positive angle turns clockwise to the eye: 90 degrees take (10, 0)
// to (0, 10).
TEST_F(TrigPoints, RotatePointTurnsClockwiseOnScreen) {
    const double g = 8;
    struct Case {
        // The columns are the angle, the fulcrum, the point to turn and the expected result. A
        // point on its own fulcrum stays put, and a million extra full turns change nothing.
        double angle, fx, fy, x, y, ex, ey;
    } cases[] = {
        {90, 0, 0, 10, 0, 0, 10},
        {30, 0, 0, g, 0, 0.8660254037844386 * g, 0.5 * g},
        {150, 0, 0, g, 0, -0.8660254037844386 * g, 0.5 * g},
        {270, 0, 0, g, 0, 0, -g},
        {45, 5, 5, 5, 5, 5, 5},
        {-90, 0, 0, 10, 0, 0, -10},
        {90, 10, 10, 20, 10, 10, 20},
        {360 * 1e6 + 90, 0, 0, 10, 0, 0, 10},
        {180, 0, 0, 0, -10, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about (" << c.fx << ", " << c.fy << ")");
        expectPoint(c.ex, c.ey, Trig::rotatePoint(c.angle, c.fx, c.fy, c.x, c.y).get());
    }
}

TEST_F(TrigPoints, RotatePointEndsForInfiniteAngles) {
    for (double angle : {Inf, -Inf, NaN}) {
        // Sine and cosine have no value at infinity, so both coordinates become NaN instead of the
        // call failing.
        Ref<Point> p = Trig::rotatePoint(angle, 0, 0, 10, 0);
        EXPECT_TRUE(std::isnan(p->x) && std::isnan(p->y)) << angle;
    }
    Ref<Point> huge = Trig::rotatePoint(1e300, 0, 0, 10, 0);
    // The direction for so large an angle is not pinned, only that the point stays on its circle
    // of radius 10.
    EXPECT_NEAR(10, std::hypot(huge->x, huge->y), 1e-9) << "a huge angle still keeps the distance";
}

TEST_F(TrigPoints, RotatePointComesFromThePool) {
    Ref<Point> given = Point::at(3, 4);
    // Hands the point to the pool. The next rotatePoint takes this same object and overwrites its
    // (3, 4) with the result, so a holder of a pooled point must not rely on its values.
    Pool::setPoint(given);
    Ref<Point> p = Trig::rotatePoint(90, 0, 0, 10, 0);
    EXPECT_EQ(given.get(), p.get());
    expectPoint(0, 10, p.get());
}

TEST_F(TrigPoints, RotateExistingPointWritesIntoThePoint) {
    Ref<Point> p = Point::at(10, 0);
    // A null fulcrum means the origin, and the returned point is the one passed in.
    Ref<Point> r = Trig::rotateExistingPoint(90, nullptr, p);
    EXPECT_EQ(p.get(), r.get());
    expectPoint(0, 10, p.get());
    const auto fulcrumRef = platform::make<Point>(10, 10);
    Point& fulcrum = *fulcrumRef;
    // The point is now (0, 10), which is (-10, 0) from the fulcrum; half a turn makes that (10,
    // 0), so it lands on (20, 10).
    Trig::rotateExistingPoint(180, &fulcrum, p);
    expectPoint(20, 10, p.get());
}

TEST_F(TrigPoints, RotatePointsNewOrInPlace) {
    Ref<Array> list = pointList({{10, 0}, {0, 10}});
    // Holding a reference keeps the object alive, so the later identity check cannot match a new
    // point at a reused address.
    Ref<Point> first(pointAt(*list, 0));

    // By default new points go into a new list. A quarter turn maps (x, y) to (-y, x), so (0, 10)
    // becomes (-10, 0).
    Ref<Array> copies = Trig::rotatePoints(list, 90);
    ASSERT_NE(list.get(), copies.get());
    ASSERT_EQ(2u, copies->size());
    expectPoint(0, 10, pointAt(*copies, 0));
    expectPoint(-10, 0, pointAt(*copies, 1));
    SCOPED_TRACE("the source list is untouched");
    expectPoint(10, 0, pointAt(*list, 0));

    // The last argument false turns the points themselves, and callers that share them see the
    // change.
    Ref<Array> same = Trig::rotatePoints(list, 90, nullptr, false);
    EXPECT_EQ(list.get(), same.get());
    EXPECT_EQ(first.get(), pointAt(*list, 0)) << "same point objects";
    expectPoint(0, 10, pointAt(*list, 0));
    expectPoint(-10, 0, pointAt(*list, 1));

    const auto fulcrumRef = platform::make<Point>(0, 10);
    Point& fulcrum = *fulcrumRef;
    // The second point (-10, 0) is (-10, -10) from the fulcrum (0, 10). A quarter turn makes that
    // (10, -10), which is (10, 0) again.
    Trig::rotatePoints(list, 90, &fulcrum, false);
    SCOPED_TRACE("a point on the fulcrum stays");
    expectPoint(0, 10, pointAt(*list, 0));
    expectPoint(10, 0, pointAt(*list, 1));
}

TEST_F(TrigPoints, RotatePointsGivesTheBorrowedOriginBack) {
    Ref<Array> list = pointList({{10, 0}});
    const size_t before = Pool::freePoints();
    Trig::rotatePoints(list, 90, nullptr, false);
    // The pool has no free point to lend after the clearing in SetUp, so the origin used for a
    // null fulcrum is a new point. Handing it in afterwards raises the count by one.
    EXPECT_EQ(before + 1, Pool::freePoints());
}

TEST_F(TrigPoints, RotatePointsVectorTakesItsListFromTheCustomPool) {
    Ref<Array> pooled = platform::make<Array>();
    // Files the list under the key that rotatePointsVector looks up; only then can the call below
    // return this object.
    Pool::poolCustom(pooled, Pool::TYPE_VECTOR_POINT);
    Ref<Array> list = pointList({{10, 0}, {0, -10}});
    Ref<Array> out = Trig::rotatePointsVector(list, 90);
    EXPECT_EQ(pooled.get(), out.get());
    ASSERT_EQ(2u, out->size());
    expectPoint(0, 10, pointAt(*out, 0));
    expectPoint(10, 0, pointAt(*out, 1));

    // The pooled list went out with the previous call and has not been handed back.
    Ref<Array> fresh = Trig::rotatePointsVector(list, 90);
    EXPECT_NE(pooled.get(), fresh.get()) << "an empty pool makes a new list";
    EXPECT_EQ(2u, fresh->size());

    // Turning in place returns the source list and takes none from the pool.
    EXPECT_EQ(list.get(), Trig::rotatePointsVector(list, 90, nullptr, false).get());
    expectPoint(0, 10, pointAt(*list, 0));
}

TEST_F(TrigPoints, RotateRectangle) {
    const auto rRef = platform::make<Rectangle>(0, 0, 10, 20);
    Rectangle& r = *rRef;
    Ref<Array> corners = Trig::rotateRectangle(r, 0);
    ASSERT_EQ(4u, corners->size());
    // The corners run clockwise on screen from the top left, and this order is kept after turning.
    const double unturned[4][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    for (size_t i = 0; i < 4; ++i) expectPoint(unturned[i][0], unturned[i][1], pointAt(*corners, i), 0);

    const auto squareRef = platform::make<Rectangle>(0, 0, 10, 10);
    Rectangle& square = *squareRef;
    // The turn is about (0, 0), here both the origin and the top left corner, not about the centre
    // (5, 5). So (10, 0) goes to (0, 10) and (10, 10) to (-10, 10).
    const double turned[4][2] = {{0, 0}, {0, 10}, {-10, 10}, {-10, 0}};
    Ref<Array> inPlace = Trig::rotateRectangle(square, 90);
    // The last flag must not affect the coordinates, so both lists are checked against the same
    // table.
    Ref<Array> copies = Trig::rotateRectangle(square, 90, nullptr, false);
    ASSERT_EQ(4u, inPlace->size());
    ASSERT_EQ(4u, copies->size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectPoint(turned[i][0], turned[i][1], pointAt(*inPlace, i));
        expectPoint(turned[i][0], turned[i][1], pointAt(*copies, i));
    }
}

TEST_F(TrigPoints, PointsAlongLines) {
    const auto aRef = platform::make<Point>(0, 0);
    Point& a = *aRef;
    const auto bRef = platform::make<Point>(10, 0);
    Point& b = *bRef;
    const auto cRef = platform::make<Point>(2, 4);
    Point& c = *cRef;
    expectPoint(5, 0, Trig::dividePoints(a, b, 2).get(), 0);
    // A ratio of 0.25 goes a quarter of the way from the first point to the second, while the call
    // above takes a divisor.
    expectPoint(2.5, 0, Trig::dividePointsRatio(a, b, 0.25).get(), 0);
    expectPoint(6, 2, Trig::dividePoints(b, c, 2).get(), 0);
    struct Case {
        double amount, x;
    } moves[] = {{3, 3}, {15, 15}, {-2, -2}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.amount);
        expectPoint(m.x, 0, Trig::moveTowardsPointInUnits(a, b, m.amount).get(), 1e-12);
    }
    // From a point to itself the distance is 0, so there is no direction and the result is NaN,
    // not the starting point.
    Ref<Point> onTarget = Trig::moveTowardsPointInUnits(a, a, 3);
    EXPECT_TRUE(std::isnan(onTarget->x) && std::isnan(onTarget->y));
    expectPoint(0, 10, Trig::extendAlongAngle(90, 0, 0, 10).get());
    // 450 degrees act as 90, so the 10 units go straight down from (1, 2).
    expectPoint(1, 12, Trig::extendAlongAngle(450, 1, 2, 10).get());
    expectPoint(-9, 2, Trig::extendAlongAngleOld(180, 1, 2, 10).get());
    Ref<Point> random = Trig::extendAlongRandomAngle(1, 2, 10);
    // The angle is random, so only the distance from the start can be checked.
    EXPECT_NEAR(10, std::hypot(random->x - 1, random->y - 2), 1e-9);
}

TEST_F(TrigPoints, RandomDivisionsLieOnTheSegmentInOrder) {
    const auto aRef = platform::make<Point>(0, 0);
    Point& a = *aRef;
    const auto bRef = platform::make<Point>(100, 50);
    Point& b = *bRef;
    // With the last argument 0 the points are not scattered. Leaving the start out and taking the
    // end in gives steps of a quarter: x 25, 50, 75 and 100.
    Ref<Array> even = Trig::getRandomDivisionsBetweenPoints(4, a, b, false, true, 0);
    ASSERT_EQ(4u, even->size());
    const double xs[] = {25, 50, 75, 100};
    for (size_t i = 0; i < 4; ++i) expectPoint(xs[i], xs[i] / 2, pointAt(*even, i));

    Ref<Array> random = Trig::getRandomDivisionsBetweenPoints(6, a, b, true, false);
    ASSERT_EQ(6u, random->size()) << "start in, end out";
    SCOPED_TRACE("the start is included");
    expectPoint(0, 0, pointAt(*random, 0));
    double lastX = -1;
    for (size_t i = 0; i < random->size(); ++i) {
        Point* p = pointAt(*random, i);
        ASSERT_NE(nullptr, p);
        // The segment runs from (0, 0) to (100, 50), so each point on it has a y of half its x.
        EXPECT_NEAR(p->x / 2, p->y, 1e-9);
        // Starts from -1 so that the first point at 0 passes; neighbours may coincide, but none
        // may step back.
        EXPECT_GE(p->x, lastX);
        EXPECT_LE(p->x, 100);
        lastX = p->x;
    }
}

TEST_F(TrigPoints, ScaleAddShiftAndCentre) {
    Ref<Array> list = pointList({{1, 2}, {3, -4}});
    // One factor scales both axes, while a second one is for y alone: (3, -4) with 2 and 0.5 gives
    // (6, -2).
    Ref<Array> scaled = Trig::scalePoints(*list, 2);
    expectPoint(2, 4, pointAt(*scaled, 0), 0);
    expectPoint(6, -8, pointAt(*scaled, 1), 0);
    Ref<Array> stretched = Trig::scalePoints(*list, 2, 0.5);
    expectPoint(6, -2, pointAt(*stretched, 1), 0);

    const auto pRef = platform::make<Point>(1, 2);
    Point& p = *pRef;
    const auto qRef = platform::make<Point>(10, 20);
    Point& q = *qRef;
    expectPoint(11, 22, Trig::addPoints(p, q).get(), 0);

    Ref<Point> first(pointAt(*list, 0));
    // Unlike scalePoints, which left the list as it was, this moves the points in place and
    // returns the same list.
    EXPECT_EQ(list.get(), Trig::shiftPoints(list, *platform::make<Point>(1, 1)).get());
    EXPECT_EQ(first.get(), pointAt(*list, 0));
    expectPoint(2, 3, pointAt(*list, 0), 0);
    expectPoint(4, -3, pointAt(*list, 1), 0);

    // The mean of the shifted points (2, 3) and (4, -3). For an empty list the division by a count
    // of 0 gives NaN, so a caller gets a point but no usable position.
    expectPoint(3, 0, Trig::getCentre(*list).get(), 0);
    Ref<Point> none = Trig::getCentre(*platform::make<Array>());
    EXPECT_TRUE(std::isnan(none->x) && std::isnan(none->y));
}

TEST_F(TrigPoints, CentreIsANewPointNotFromThePool) {
    Ref<Point> given = Point::at(0, 0);
    Pool::setPoint(given);
    // A free point waits in the pool, yet the centre is another object.
    Ref<Point> c = Trig::getCentre(*pointList({{1, 1}}));
    EXPECT_NE(given.get(), c.get());
}

TEST_F(TrigPoints, ClosestAndFarthest) {
    const auto originRef = platform::make<Point>(0, 0);
    Point& origin = *originRef;
    Ref<Array> tie = pointList({{0, 5}, {5, 0}, {10, 0}});
    // The first two points are both 5 away; a later point must be strictly nearer to replace an
    // earlier one.
    EXPECT_EQ(pointAt(*tie, 0), Trig::closestPoint(origin, *tie).get()) << "the earliest of equals";
    EXPECT_EQ(pointAt(*tie, 2), Trig::farthestPoint(origin, *tie).get());
    EXPECT_EQ(nullptr, Trig::closestPoint(origin, *platform::make<Array>()).get());
    EXPECT_EQ(nullptr, Trig::farthestPoint(origin, *platform::make<Array>()).get());

    Ref<Array> onOrigin = pointList({{0, 0}});
    // A point must be farther than 0 to count, so a list lying wholly on the origin gives null
    // although it is not empty. The nearest search has no such limit.
    EXPECT_EQ(nullptr, Trig::farthestPoint(origin, *onOrigin).get());
    EXPECT_EQ(pointAt(*onOrigin, 0), Trig::closestPoint(origin, *onOrigin).get());
    Ref<Array> two = pointList({{0, 0}, {1, 0}});
    EXPECT_EQ(pointAt(*two, 1), Trig::farthestPoint(origin, *two).get());
    Ref<Array> farTie = pointList({{0, 7}, {7, 0}});
    EXPECT_EQ(pointAt(*farTie, 0), Trig::farthestPoint(origin, *farTie).get());
}

TEST_F(TrigPoints, MinMaxAnglePointsSortTheList) {
    Ref<Array> list = pointList({{0, -1}, {1, 0}, {0, 1}});
    // Keeps the points by address before the call, because sorting changes their positions in the
    // list.
    Point* up = pointAt(*list, 0);
    Point* right = pointAt(*list, 1);
    Point* down = pointAt(*list, 2);
    Ref<Bag> r = Trig::findMinMaxAnglePoints(*list);
    // Angles run from 0 to below 360, so right is 0, down is 90 and up is 270, not -90. The list
    // ends up in that order.
    EXPECT_EQ(right, r->get("min").as<Point>());
    EXPECT_EQ(up, r->get("max").as<Point>());
    EXPECT_EQ(right, pointAt(*list, 0));
    EXPECT_EQ(down, pointAt(*list, 1));
    EXPECT_EQ(up, pointAt(*list, 2));

    const auto originRef = platform::make<Point>(10, 10);
    Point& origin = *originRef;
    Ref<Array> around = pointList({{10, 0}, {20, 10}, {0, 10}});
    // Seen from (10, 10), the points lie up at 270, right at 0 and left at 180.
    Ref<Bag> o = Trig::findMinMaxAnglePoints(*around, &origin);
    expectPoint(20, 10, o->get("min").as<Point>(), 0);
    expectPoint(10, 0, o->get("max").as<Point>(), 0);

    const auto emptyRef = platform::make<Array>();
    Array& empty = *emptyRef;
    Ref<Bag> e = Trig::findMinMaxAnglePoints(empty);
    // An empty list returns a bag without either key, so callers should ask with has or expect no
    // point.
    EXPECT_FALSE(e->has("min"));
    EXPECT_FALSE(e->has("max"));
}

TEST_F(TrigPoints, FarthestAnglePointsAroundTheCentreDirection) {
    Ref<Array> list = pointList({{10, -1}, {10, 0}, {10, 1}});
    for (bool radians : {false, true}) {
        SCOPED_TRACE(radians ? "radians" : "degrees");
        Ref<Bag> r = radians ? Trig::findFarthestAnglePointsRadians(*list) : Trig::findFarthestAnglePoints(*list);
        // The mean (10, 0) gives the base direction 0. The point farthest clockwise from it on
        // screen, (10, 1), is filed under min, and the one farthest the other way under max.
        EXPECT_EQ(pointAt(*list, 2), r->get("min").as<Point>());
        EXPECT_EQ(pointAt(*list, 0), r->get("max").as<Point>());
    }
    Ref<Array> wide = pointList({{10, -1}, {10, 3}, {10, 5}, {10, -2}});
    // The centre (10, 1.25) lies at about 7.1 degrees. From there (10, 5) is 19.4 clockwise and
    // (10, -2) is 18.4 the other way, each beyond its neighbour on that side.
    Ref<Bag> w = Trig::findFarthestAnglePoints(*wide);
    EXPECT_EQ(pointAt(*wide, 2), w->get("min").as<Point>());
    EXPECT_EQ(pointAt(*wide, 3), w->get("max").as<Point>());

    Ref<Array> single = pointList({{10, 0}});
    // A lone point is its own centre, so its difference from the base is 0 and it falls on neither
    // side.
    Ref<Bag> s = Trig::findFarthestAnglePoints(*single);
    EXPECT_TRUE(s->get("min").isNull()) << "a point on the base direction takes no part";
    EXPECT_TRUE(s->get("max").isNull());
    Ref<Bag> empty = Trig::findFarthestAnglePointsRadians(*platform::make<Array>());
    EXPECT_TRUE(empty->get("min").isNull());
    EXPECT_TRUE(empty->get("max").isNull());
}

TEST_F(TrigPoints, OppositePointSidesDifferBetweenDegreesAndRadians) {
    // The centre lies on +x, so the base direction is 0 and (-10, 0) lies exactly opposite it.
    Ref<Array> list = pointList({{10, 1}, {-10, 0}, {25, -1}});
    // The other two points lie about 5.7 degrees clockwise and 2.3 the other way, so the opposite
    // point wins whichever side it is counted on.
    Ref<Bag> deg = Trig::findFarthestAnglePoints(*list);
    Ref<Bag> rad = Trig::findFarthestAnglePointsRadians(*list);
    EXPECT_EQ(pointAt(*list, 1), deg->get("min").as<Point>()) << "180 stays clockwise in degrees";
    EXPECT_EQ(pointAt(*list, 2), deg->get("max").as<Point>());
    EXPECT_EQ(pointAt(*list, 0), rad->get("min").as<Point>());
    EXPECT_EQ(pointAt(*list, 1), rad->get("max").as<Point>()) << "a half turn counts as -pi";
}

TEST_F(TrigPoints, PointInRectCountsEdgesInside) {
    const auto rRef = platform::make<Rectangle>(0, 0, 10, 20);
    Rectangle& r = *rRef;
    // Points exactly on any of the four edges count as inside; a step of 0.01 beyond is enough to
    // be out.
    struct Case {
        double x, y;
        bool in;
    } cases[] = {{10, 20, true},    {0, 0, true},      {10, 5, true},    {5, 20, true},
                 {10.01, 5, false}, {-0.01, 5, false}, {5, 20.5, false}, {5, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(c.in, Trig::isPointInRect(*platform::make<Point>(c.x, c.y), r));
    }
}

TEST_F(TrigPoints, Distances) {
    const auto aRef = platform::make<Point>(1, 1);
    Point& a = *aRef;
    const auto bRef = platform::make<Point>(4, 5);
    Point& b = *bRef;
    // The offsets are 3 and 4, so the distance is exactly 5 and needs no tolerance.
    EXPECT_EQ(5, Trig::distanceBetweenPoints(a, b));
    EXPECT_EQ(5, Trig::distanceBetweenPointsOld(a, b));
    EXPECT_EQ(5, Trig::distanceBetweenPoints2(1, 1, 4, 5));
    EXPECT_EQ(0, Trig::distanceBetweenPoints2(2, 2, 2, 2));
}

TEST_F(TrigPoints, RectangleRadialLengthFromStraightUp) {
    // NaN marks the value to be worked out: the angle whose opposite side is 5 and adjacent side
    // 10, which points from the centre of a 10 by 20 rectangle to its corner.
    const double corner = Trig::toa(NaN, 5, 10);
    EXPECT_NEAR(26.565, corner, 1e-3);
    // The length runs from the centre to the edge, with 0 pointing up. At 45 degrees the ray is
    // past the corner at 26.565 and meets the side, so it is 5 / sin 45, about 7.07. A NaN angle
    // gives the corner's length, about 11.18.
    struct Case {
        double angle, length;
    } cases[] = {{0, 10},
                 {90, 5},
                 {180, 10},
                 {270, 5},
                 {corner, std::sqrt(125.0)},
                 {360, 10},
                 {-90, 5},
                 {45, 5 / std::sin(Trig::degreesToRadians(45))},
                 {NaN, std::sqrt(125.0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(c.length, Trig::rectangleRadialLength(10, 20, c.angle), 1e-9);
    }
    // A width of 0 puts every angle on the top face.
    EXPECT_NEAR(-10, Trig::rectangleRadialLength(0, 20, 180), 1e-9);
}

TEST(TrigVectors, BagArithmetic) {
    Ref<Bag> a = Bag::of({{"x", 1}, {"y", 2}});
    Ref<Bag> b = Bag::of({{"x", 3}, {"y", 4}});
    EXPECT_EQ(11, Trig::dotProduct(*a, *b));
    // A component absent from one bag makes the whole product NaN instead of counting as 0.
    EXPECT_TRUE(std::isnan(Trig::dotProduct(*a, *Bag::of({{"x", 3}})))) << "a missing key";
    EXPECT_EQ(5, Trig::getVectorMagnitude(*b));

    Ref<Bag> copy = Trig::duplicateObject(*a);
    EXPECT_NE(a.get(), copy.get());
    copy->set("x", 9);
    // Changing the copy must not reach the source bag.
    EXPECT_EQ(1, platform::toNumber(a->get("x")));

    Ref<Bag> unit = Trig::normaliseVector(*b);
    EXPECT_DOUBLE_EQ(0.6, platform::toNumber(unit->get("x")));
    EXPECT_DOUBLE_EQ(0.8, platform::toNumber(unit->get("y")));
    Ref<Bag> zero = Trig::normaliseVector(*Bag::of({{"x", 0}, {"y", 0}}));
    // A vector of length 0 has no direction, and 0 / 0 gives NaN rather than a zero vector.
    EXPECT_TRUE(std::isnan(platform::toNumber(zero->get("x"))));

    Ref<Bag> sum = Trig::addVector(*a, *b);
    Ref<Bag> diff = Trig::subtractVector(*a, *b);
    EXPECT_EQ(4, platform::toNumber(sum->get("x")));
    EXPECT_EQ(6, platform::toNumber(sum->get("y")));
    EXPECT_EQ(-2, platform::toNumber(diff->get("x")));
    EXPECT_EQ(-2, platform::toNumber(diff->get("y")));
    EXPECT_EQ(1, platform::toNumber(a->get("x"))) << "the first vector is not changed";

    EXPECT_NEAR(90, Trig::angleBetweenVectors(*Bag::of({{"x", 1}, {"y", 0}}), *Bag::of({{"x", 0}, {"y", 1}})), 1e-12);
    // Lengths do not matter: the product -2 over the lengths 1 * 2 is -1, which is 180 degrees.
    EXPECT_NEAR(180, Trig::angleBetweenVectors(*Bag::of({{"x", 1}, {"y", 0}}), *Bag::of({{"x", -2}, {"y", 0}})), 1e-12);
    // The z components count as well: 1 / (1 * sqrt 2) is about 0.707, hence 45. Without z the two
    // vectors would be equal and the angle 0.
    EXPECT_NEAR(
        45,
        Trig::angleBetweenVectors(*Bag::of({{"x", 1}, {"y", 0}, {"z", 0}}), *Bag::of({{"x", 1}, {"y", 0}, {"z", 1}})),
        1e-12)
        << "any set of components";
}
