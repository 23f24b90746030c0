// Degree trigonometry on screen axes: wrapping, quadrants, solvers, directions,
// angle differences, averages and packed numbers.
#include "helpers/Trig.h"

#include "helpers/Pool.h"
#include "platform/core/Containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using helpers::Trig;
using platform::Array;

namespace {

// NaN plays two parts in these tests: a bad input, and in the solver calls the place of the value
// to be found. For instance soh(NaN, 1, 2) yields an angle, while soh(30, NaN, 2) yields a side.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Equal as numbers, NaN matching NaN.
void expectSame(double expected, double actual, double tolerance = 0) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << "got " << actual;
    } else if (tolerance == 0) {
        EXPECT_EQ(expected, actual);
    } else {
        EXPECT_NEAR(expected, actual, tolerance);
    }
}

struct Unary {
    double in;
    double out;
};

}  // namespace

TEST(TrigWrapping, NormaliseAngle) {
    // The result can reach 360 although 360 itself wraps to 0: -1e-20 + 360 rounds to exactly 360
    // in a double. Infinity has no remainder, so both infinities give NaN.
    const Unary cases[] = {{-90, 270},     {720, 0}, {-360, 0},  {-1e-20, 360}, {NaN, NaN},
                           {359.5, 359.5}, {360, 0}, {Inf, NaN}, {-Inf, NaN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        expectSame(c.out, Trig::normaliseAngle(c.in));
    }
    // The table row for -360 passes with either zero, so the sign is checked apart.
    EXPECT_TRUE(std::signbit(Trig::normaliseAngle(-360))) << "-360 gives -0";
    const double huge = Trig::normaliseAngle(1e300);
    EXPECT_TRUE(huge >= 0 && huge < 360) << huge;
}

TEST(TrigWrapping, NormaliseAngleOldKeepsAWholeTurn) {
    // Unlike normaliseAngle, which turns 360 into 0, this one leaves 360 as it is, while 370 still
    // comes down to 10.
    const Unary cases[] = {{360, 360}, {0, 0}, {-90, 270}, {370, 10}, {180, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        expectSame(c.out, Trig::normaliseAngleOld(c.in));
    }
}

TEST(TrigWrapping, NormaliseAngle180KeepsBothEnds) {
    // Whole turns are taken off without moving one end to the other: 540 - 360 stays 180 and -540
    // + 360 stays -180. The NaN in the 1e300 row is never compared, since the loop checks that
    // input by range and goes on. A NaN result would fail both range checks.
    const Unary cases[] = {{540, 180}, {-180, -180}, {-181, 179}, {180, 180}, {181, -179}, {-540, -180},
                           {720, 0},   {100, 100},   {NaN, NaN},  {Inf, NaN}, {-Inf, NaN}, {1e300, NaN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.in == 1e300) {
            // A huge angle ends and lands in range.
            const double r = Trig::normaliseAngle180(c.in);
            EXPECT_GE(r, -180);
            EXPECT_LE(r, 180);
            continue;
        }
        expectSame(c.out, Trig::normaliseAngle180(c.in));
    }
}

TEST(TrigWrapping, ConvertAngleToSigned180) {
    expectSame(-90, Trig::convertAngleToSigned180(270));
    expectSame(180, Trig::convertAngleToSigned180(180));
    expectSame(-179, Trig::convertAngleToSigned180(181));
    // Without wrapping, one turn at most comes off: 1000 - 360 = 640. With it, 1000 first becomes
    // 280 and then 280 - 360 = -80.
    expectSame(640, Trig::convertAngleToSigned180(1000, false));
    expectSame(-80, Trig::convertAngleToSigned180(1000));
}

TEST(TrigWrapping, ConversionsAndAbs) {
    EXPECT_DOUBLE_EQ(Trig::PI, Trig::degreesToRadians(180));
    EXPECT_DOUBLE_EQ(90, Trig::radiansToDegrees(Trig::PI / 2));
    EXPECT_EQ(0.017453292519943295, Trig::PI180);
    EXPECT_TRUE(std::signbit(Trig::abs(-0.0))) << "-0 comes back unchanged";
    EXPECT_EQ(3, Trig::abs(-3));
    EXPECT_TRUE(std::isnan(Trig::abs(NaN)));
}

TEST(TrigWrapping, ReplaceableSine) {
    // Trig::sin is shared by the whole program, so it has to be put back before the test ends. The
    // checks in between are EXPECTs, which carry on after a failure and so still reach the line
    // that restores it.
    auto saved = Trig::sin;
    Trig::sin = [](double) { return 0.25; };
    EXPECT_EQ(0.25, Trig::sinDeg(30));
    // With the sine fixed at 0.25 the opposite side is 0.25 * 2 = 0.5, and on the next line the
    // hypotenuse is 1 / 0.25 = 4. A real sine of 30 degrees would give 1 and 2.
    EXPECT_EQ(0.5, Trig::sohInlineOld(30, NaN, 2, NaN)) << "mode 2 uses the replaced sine";
    EXPECT_EQ(4, Trig::sohInlineOld(30, 1, NaN, NaN)) << "mode 3 uses the replaced sine";
    EXPECT_NEAR(1, Trig::soh(30, NaN, 2), 1e-12) << "soh keeps the standard sine";
    Trig::sin = saved;
    EXPECT_NEAR(0.5, Trig::sinDeg(30), 1e-15);
}

TEST(TrigQuadrants, DetermineQuadrant) {
    // The NaN rows pin what is left when a sign test cannot succeed. Every ordered comparison with
    // NaN is false, so these answers can change if the sign tests are reordered or inverted, even
    // though the four plain rows still pass.
    struct Case {
        double h, v, q;
    } cases[] = {{1, 1, 1},    {-1, 1, 2},    {-1, -1, 3}, {1, -1, 4},  {NaN, 1, 1},
                 {NaN, -1, 3}, {NaN, NaN, 3}, {1, NaN, 4}, {-1, NaN, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
        EXPECT_EQ(c.q, Trig::determineQuadrant(c.h, c.v));
    }
}

TEST(TrigQuadrants, HemisphereCountsZeroAsPositive) {
    EXPECT_EQ(1, Trig::determineHemisphere(0));
    EXPECT_EQ(1, Trig::determineHemisphere(7));
    EXPECT_EQ(-1, Trig::determineHemisphere(-0.5));
    // Infinity is not counted as a positive number here: it gives NaN, like NaN itself.
    EXPECT_TRUE(std::isnan(Trig::determineHemisphere(Inf)));
    EXPECT_TRUE(std::isnan(Trig::determineHemisphere(NaN)));
}

TEST(TrigQuadrants, QuadrantConversion) {
    struct Case {
        // Each quadrant places the same 30 degrees differently: 30, 180 - 30 = 150, 180 + 30 = 210
        // and 360 - 30 = 330. An unknown quadrant, NaN or 7, leaves the angle alone.
        double q, out;
    } cases[] = {{1, 30}, {2, 150}, {3, 210}, {4, 330}, {NaN, 30}, {7, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        EXPECT_EQ(c.out, Trig::makeQuadrantConversion(30, c.q));
    }
}

TEST(TrigQuadrants, AngleQuadrantIsThatOfTheOppositeDirection) {
    // 45 points into quadrant 1, its opposite 225 into quadrant 3, so 3 is expected. NaN and
    // infinity come out as 2 rather than as NaN. The 0 for 1e300 is never compared; that input
    // only has to give some quadrant from 1 to 4.
    const Unary cases[] = {{45, 3}, {135, 4}, {225, 1}, {315, 2}, {360, 3}, {-45, 2}, {NaN, 2}, {Inf, 2}, {1e300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.in == 1e300) {
            const double q = Trig::determineAngleQuadrant(c.in);
            EXPECT_TRUE(q >= 1 && q <= 4);
            continue;
        }
        EXPECT_EQ(c.out, Trig::determineAngleQuadrant(c.in));
    }
}

TEST(TrigQuadrants, AngleQuadrantOldKeepsWholeTurnsAt360) {
    // 360 and 720 give 2 here, where -360 gives 3 and the newer function gives 3 for 360. The row
    // for -1e-20 goes with 360, the value it rounds to once a turn is added.
    const Unary cases[] = {{360, 2},  {720, 2},    {45, 3},  {405, 3},  {-315, 3},
                           {-360, 3}, {-1e-20, 2}, {Inf, 2}, {-Inf, 2}, {NaN, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Trig::determineAngleQuadrantOld(c.in));
    }
    const double q = Trig::determineAngleQuadrantOld(1e300);
    EXPECT_TRUE(q >= 1 && q <= 4);
}

TEST(TrigSolvers, SineFamily) {
    // The last argument picks the quadrant of a solved angle: asin(1 / 2) is 30, and quadrant 2
    // turns it into 180 - 30 = 150.
    expectSame(150, Trig::soh(NaN, 1, 2, 2), 1e-12);
    expectSame(30, Trig::soh(NaN, 1, 2), 1e-12);
    expectSame(1, Trig::soh(30, NaN, 2), 1e-12);
    expectSame(2, Trig::soh(30, 1), 1e-12);
    expectSame(NaN, Trig::soh(NaN, 3, 2));  // ratio outside [-1, 1]
    // Mode 2 wraps the angle before converting.
    EXPECT_EQ(Trig::soh(30, NaN, 2), Trig::soh(390, NaN, 2));
    EXPECT_EQ(Trig::soh(NaN, 1, 2, 2), Trig::sohInline(NaN, 1, 2, 2));
}

TEST(TrigSolvers, CosineFamily) {
    expectSame(60, Trig::cah(NaN, 1, 2), 1e-12);
    expectSame(120, Trig::cah(NaN, -1, 2), 1e-12);  // acos reaches past 90
    // Quadrant 4 turns the 60 of acos(1 / 2) into 360 - 60 = 300.
    expectSame(300, Trig::cah(NaN, 1, 2, 4), 1e-12);
    expectSame(1, Trig::cah(60, NaN, 2), 1e-12);
    expectSame(2, Trig::cah(60, 1), 1e-12);
    EXPECT_EQ(Trig::cah(60, NaN, 2), Trig::cahInlineOld(60, NaN, 2, NaN));
    // The cosine of 90 degrees comes out near 6e-17 in doubles, not 0, so the quotient is huge but
    // finite. Only its size is checked, not its sign.
    EXPECT_GT(std::abs(Trig::cah(90, 1)), 1e15) << "division by cos 90";
}

TEST(TrigSolvers, CosineMemoIsKeyedOnEveryArgument) {
    // Argument sets that differ only in low places must not share a result.
    const double a = Trig::cahInlineDoomed(NaN, 1, 2, 1);
    const double b = Trig::cahInlineDoomed(NaN, 1, 2, 4);
    EXPECT_NEAR(60, a, 1e-12);
    EXPECT_NEAR(300, b, 1e-12);
    // Asked again after the quadrant 4 result was stored, the first set must still give its own
    // 60. A key that dropped the quadrant would hand back 300 for one of the two calls.
    EXPECT_EQ(a, Trig::cahInlineDoomed(NaN, 1, 2, 1));
    EXPECT_NEAR(2, Trig::cahInlineDoomed(60, 1, NaN, NaN), 1e-12);
    EXPECT_NEAR(1, Trig::cahInlineDoomed(60, NaN, 2, NaN), 1e-12);
}

TEST(TrigSolvers, TangentQuadrantMethodGivesScreenDirections) {
    struct Case {
        // A zero opposite side with a positive adjacent one gives 360, not 0, so callers comparing
        // directions must expect either form. With both sides zero there is no direction and the
        // result is NaN.
        double opposite, adjacent, out;
    } cases[] = {{0, 5, 360},  {5, 0, 90}, {-5, 0, 270},  {0, -5, 180}, {0, 0, NaN},
                 {1, -1, 135}, {1, 1, 45}, {-1, -1, 225}, {-1, 1, 315}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opposite << ", " << c.adjacent);
        expectSame(c.out, Trig::toa(NaN, c.opposite, c.adjacent), 1e-12);
    }
}

TEST(TrigSolvers, TangentWithoutQuadrantMethod) {
    // toa keeps the signs of both sides and finds 135. toaInline sees only their ratio, 1 / -1,
    // and so gives -45 for the same input.
    expectSame(135, Trig::toa(NaN, 1, -1, false), 1e-12);
    expectSame(-45, Trig::toaInline(NaN, 1, -1, false), 1e-12);
    expectSame(180, Trig::toa(NaN, 0, -5, false), 1e-12);
    expectSame(5, Trig::toa(45, NaN, 5), 1e-12);
    expectSame(5, Trig::toa(45, 5), 1e-12);
    expectSame(5, Trig::toa(405, NaN, 5), 1e-12);
}

TEST(TrigSolvers, Pythagoras) {
    EXPECT_EQ(5, Trig::pythagoras(3, 4));
    EXPECT_EQ(5, Trig::pythagoras(3, 4, 100)) << "hypotenuse ignored when both sides are given";
    // A NaN side is solved from the other two: sqrt(25 - 9) = 4. Two lines down, a side longer
    // than the hypotenuse leaves sqrt(25 - 36), which is NaN.
    EXPECT_EQ(4, Trig::pythagoras(NaN, 3, 5));
    EXPECT_EQ(3, Trig::pythagoras(4, NaN, 5));
    EXPECT_TRUE(std::isnan(Trig::pythagoras(NaN, 6, 5)));
    EXPECT_DOUBLE_EQ(std::sqrt(2.0) * 3, Trig::pythag_equalateral(3));
    EXPECT_DOUBLE_EQ(3, Trig::pythag_equalateral(NaN, std::sqrt(18.0)));
}

TEST(TrigDirection, AngleBetweenPoints2FromTheOrigin) {
    struct Case {
        // With y growing downwards, 90 is straight down and 270 straight up. Two equal points, and
        // a NaN coordinate, give 0 rather than NaN.
        double x, y, out;
    } cases[] = {{10, 0, 0},   {0, 10, 90},    {-10, 0, 180},   {0, -10, 270},  {0, 0, 0},
                 {10, 10, 45}, {-10, 10, 135}, {-10, -10, 225}, {10, -10, 315}, {NaN, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        expectSame(c.out, Trig::angleBetweenPoints2(0, 0, c.x, c.y, true), 1e-12);
    }
}

TEST(TrigDirection, UnwrappedDirectionCanReach360) {
    // dy negative but too small to move the arc cosine off 0.
    EXPECT_EQ(360, Trig::angleBetweenPoints2(0, 0, 1, -1e-20, false));
    EXPECT_EQ(0, Trig::angleBetweenPoints2(0, 0, 1, -1e-20, true));
    // The Refs own the points and must outlive the plain references taken from them.
    const auto fRef = platform::make<platform::Point>(5, 5);
    platform::Point& f = *fRef;
    const auto pRef = platform::make<platform::Point>(5, 15);
    platform::Point& p = *pRef;
    EXPECT_NEAR(90, Trig::angleBetweenPoints(f, p), 1e-12);
}

TEST(TrigDifferences, ShortAngle) {
    struct Case {
        double a, t;
        bool wrap;
        // The difference is target minus start, brought back by a turn: 10 - 350 = -340, and -340
        // + 360 = 20. An exact half turn keeps the sign of the raw difference, hence 180 one way
        // and -180 the other. Without wrapping a single turn is not enough for 710: 10 - 710 + 360
        // = -340.
        double out;
    } cases[] = {{350, 10, true, 20}, {10, 350, true, -20}, {0, 180, true, 180},    {180, 0, true, -180},
                 {-10, 10, true, 20}, {710, 10, true, 20},  {710, 10, false, -340}, {0, 0, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.t);
        EXPECT_EQ(c.out, Trig::getShortAngle(c.a, c.t, c.wrap));
    }
    EXPECT_EQ(1, Trig::getShortDirection(0, 180));
    EXPECT_EQ(-1, Trig::getShortDirection(10, 350));
    // Equal angles still give a direction of 1, never 0.
    EXPECT_EQ(1, Trig::getShortDirection(40, 40));
}

TEST(TrigDifferences, ShortestDirectionInRadians) {
    struct Case {
        double a, b;
        int out;
    } cases[] = {{0, 1, -1}, {1, 0, 1}, {6, 0.5, -1}, {0, Trig::PI, 1}, {2, 2, 0}, {-1, 0, -1}, {100, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(c.out, Trig::shortestDirection(c.a, c.b));
    }
}

TEST(TrigDifferences, DegreesBetweenAngles) {
    struct Case {
        // A direction of 1 or -1 forces the way round, so 10 to 350 is 340 one way and -20 the
        // other; 0 takes the shorter way. Equal angles give 0, not a full turn.
        double a, t, dir, out;
    } cases[] = {{350, 10, 1, 20}, {10, 350, 1, 340}, {10, 350, -1, -20}, {350, 10, -1, -340},
                 {350, 10, 0, 20}, {30, 30, 1, 0},    {30, 30, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.t << " dir " << c.dir);
        EXPECT_EQ(c.out, Trig::degreesBetweenAngles(c.a, c.t, c.dir));
    }
    EXPECT_EQ(20, Trig::getAngleRoundOrigin(350, 10, true));
    EXPECT_EQ(20, Trig::getAngleRoundOrigin(-10, 10, true));
    // The other way round is the rest of the turn, 360 - 20 = 340, and stays positive, unlike the
    // -340 of degreesBetweenAngles.
    EXPECT_EQ(340, Trig::getAngleRoundOrigin(-10, 10, false));
}

TEST(TrigDifferences, RotateTowards) {
    // Half of the 20 degrees from 350 to 10 lands on 360, which wrapping turns into 0. Forced the
    // other way, half of -340 gives 350 - 170 = 180.
    EXPECT_EQ(0, Trig::rotateTowardsAngle(350, 10, 0.5, true, 1));
    EXPECT_EQ(360, Trig::rotateTowardsAngle(350, 10, 0.5, false, 1));
    EXPECT_EQ(180, Trig::rotateTowardsAngle(350, 10, 0.5, true, -1));
    struct Case {
        double a, t, step;
        bool clamp;
        double out;
    } cases[] = {{355, 2, 10, true, 2},   {0, 90, 10, true, 10}, {80, 85, 10, true, 85},   {350, 355, 10, true, 0},
                 {80, 85, 10, false, 90}, {10, 5, -10, true, 5}, {5, 358, -10, true, 358}, {10, 20, -15, true, 355}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.t << " by " << c.step);
        EXPECT_EQ(c.out, Trig::rotateTowardsAngleByDegrees(c.a, c.t, c.step, c.clamp));
    }
    EXPECT_EQ(1, Trig::rotateTowardsAngleByDegrees(0, 90)) << "one degree by default";
}

TEST(TrigDifferences, IsAngleInsideAndReflection) {
    struct Case {
        // Both ends belong to the range, and a low end above the high one means a range across 0.
        // The low end is wrapped, as -10 to 10 holds 350, but the tested angle is not: 370 is
        // outside 10 to 20 although it points the same way as 10.
        double lo, hi, a;
        bool in;
    } cases[] = {{350, 10, 5, true}, {350, 10, 355, true}, {350, 10, 180, false}, {10, 20, 20, true},
                 {10, 20, 10, true}, {10, 20, 370, false}, {-10, 10, 350, true},  {10, 20, 9.99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " : " << c.a);
        EXPECT_EQ(c.in, Trig::isAngleInside(c.lo, c.hi, c.a));
    }
    EXPECT_EQ(-30, Trig::reflection(30, 0));
    EXPECT_EQ(150, Trig::reflection(30, 90));
    // The inputs are wrapped first, to 30 and 10; unwrapped they would give 740 - 390 = 350. The
    // result itself is not wrapped and may be negative.
    EXPECT_EQ(2 * 10 - 30, Trig::reflection(390, 370));
}

TEST(TrigAverages, AngleAverage) {
    // A lone 0 averages to 360, the same form toa gives for that direction.
    EXPECT_EQ(360, Trig::getAngleAverage(*Array::of({0})));
    EXPECT_NEAR(45, Trig::getAngleAverage(*Array::of({0, 90})), 1e-12);
    const double across = Trig::getAngleAverage(*Array::of({350, 10}));
    // The average may fall just above 0 or just below 360, so the distance to the nearer end is
    // compared. A plain mean of the two numbers would be 180.
    EXPECT_LT(std::min(across, 360 - across), 1e-9) << "averages across 0 by vectors, got " << across;
    EXPECT_TRUE(std::isnan(Trig::getAngleAverage(*platform::make<Array>())));
}

TEST(TrigAverages, ProgressiveAverageUnwrapsEachAgainstTheLast) {
    // Each angle is brought within half a turn of the one before: 350, 370, 390. Their mean is
    // 370, which wraps to 10.
    EXPECT_NEAR(10, Trig::getAngleAverageProgressive(*Array::of({350, 10, 30})), 1e-12);
    EXPECT_NEAR(180, Trig::getAngleAverageProgressive(*Array::of({170, 190})), 1e-12);
    EXPECT_TRUE(std::isnan(Trig::getAngleAverageProgressive(*platform::make<Array>())));
}

TEST(TrigCurves, WavesAndSigmoid) {
    // The value is the distance to the nearest whole number, with halves going up: 0.5 - 1 = -0.5
    // and 1.75 - 2 = -0.25. All inputs are exact in binary, so the results can be compared
    // exactly.
    const Unary saw[] = {{0.5, -0.5}, {0.25, 0.25}, {0, 0}, {1.75, -0.25}, {-0.25, -0.25}};
    for (const auto& c : saw) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Trig::sawTooth(c.in));
    }
    const Unary tri[] = {{0.5, 1}, {1, 0}, {0.25, 0.5}, {2.5, 1}};
    for (const auto& c : tri) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Trig::triangleWave(c.in));
    }
    EXPECT_EQ(0.5, Trig::sigmoid(0));
    EXPECT_NEAR(1 / (1 + std::exp(-2.0)), Trig::sigmoid(2), 1e-15);
}

TEST(TrigPacked, LargeIdAndCantorPairs) {
    EXPECT_EQ(1e18 + 1e9 + 1000, Trig::createLargeId());
    EXPECT_EQ(2e9 + 3000 + 4, Trig::createLargeId(0, 2, 3, 4));
    // Near 1e18 neighbouring doubles are 128 apart, so a last part of 4 or 5 rounds away to the
    // same id.
    EXPECT_EQ(Trig::createLargeId(1, 2, 3, 4), Trig::createLargeId(1, 2, 3, 5)) << "low places lost once a >= 1";
    // pair(1, 2) = 3 * 4 / 2 + 2 = 8 and pair(0, 0) = 0, so pair(8, 0) = 8 * 9 / 2 = 36.
    EXPECT_EQ(36, Trig::cantorPair4D(1, 2, 0, 0));
    // pair(0, 0) = 0 and pair(0, 1) = 2, so pair(0, 2) = 2 * 3 / 2 + 2 = 5.
    EXPECT_EQ(5, Trig::cantorPair4D(0, 0, 0, 1));
    // The order of the arguments counts: the first gives pair(1, 0) = 1, the second pair(2, 0) =
    // 3.
    EXPECT_NE(Trig::cantorPair4D(1, 0, 0, 0), Trig::cantorPair4D(0, 1, 0, 0));
}
