/*
 * Solves right triangles, wraps and compares angles, and moves, turns and measures points and
 * keyed vectors. Angles are in degrees except in a few methods that work in radians, and cosine
 * goes with x, sine with y. A NaN argument marks the value to solve for. Rotation takes a polar
 * route: angleBetweenPoints2 finds the direction, and cahInline and sohInline turn the new
 * direction back into coordinates. Some results come from Pool, some are new objects, and some are
 * the caller's own points changed in place.
 */
#include "helpers/Trig.h"

#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "platform/core/Convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace helpers {

using platform::Array;
using platform::Bag;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

// A replaceable function object: sinDeg and sohInlineOld go through it, while the other sine calls
// here use std::sin directly and would not notice a replacement.
std::function<double(double)> Trig::sin = [](double radians) { return std::sin(radians); };

namespace {

constexpr double TWO_PI = 2 * Trig::PI;

// NaN stands for "no value", which leaves 0 usable as a real side or angle.
bool given(double v) { return !std::isnan(v); }

// The sine and cosine solvers: the angle from the ratio when it is not given
// (converted by the quadrant), else the side from the wrapped angle and the
// hypotenuse, else the hypotenuse from the side and the unwrapped angle.
template <class Arc, class Fn>
double solveSide(double angle, double side, double hypotenuse, double quadrant, Arc arc, Fn fn) {
    // The arc function alone cannot tell all four quadrants apart. For a cosine ratio of 0.5 the
    // base angle is 60, and quadrant 2 makes it 120.
    if (!given(angle)) return Trig::makeQuadrantConversion(Trig::radiansToDegrees(arc(side / hypotenuse)), quadrant);
    if (!given(side)) return fn(Trig::degreesToRadians(Trig::normaliseAngle(angle))) * hypotenuse;
    // Reached whenever both angle and side are given, so a hypotenuse passed as well is ignored.
    // For the cosine, angle 60 and side 5 give 10.
    return side / fn(Trig::degreesToRadians(angle));
}

// Gives null for an item that is not a Point. The index must be below the list's size, as nothing
// checks it here.
Point* pointAt(const Array& list, size_t i) { return list.items[i].as<Point>(); }

// Sort keys with NaN last, so a comparator stays a strict weak order.
bool keyLess(double a, double b) {
    // Testing a first makes two NaN keys equivalent. With the tests swapped, NaN would sort before
    // NaN and break the ordering rule of the sort.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// Exact argument sets for the memo of cahInlineDoomed; every NaN is one key.
using MemoKey = std::array<uint64_t, 4>;
// Comparing bits gives the map a total order, which raw doubles with NaN lack. It also keeps 0 and
// -0 as separate keys.
uint64_t keyBits(double v) { return std::isnan(v) ? 0x7ff8000000000000ull : std::bit_cast<uint64_t>(v); }

std::map<MemoKey, double>& cangles() {
    static std::map<MemoKey, double> table;
    return table;
}

// The shared zero point is handed out as const because it serves each call without a point;
// changing it would move the default origin for all of them.
const Point& orZero(const Point* p) {
    static const Ref<Point> zero = platform::make<Point>();
    return p ? *p : *zero;
}

}  // namespace

// --- Conversions and wrapping ---

double Trig::sinDeg(double angle) { return sin(degreesToRadians(angle)); }

double Trig::normaliseAngle(double angle) {
    // fmod keeps the sign of the angle, hence the correction below: -90 stays -90 and becomes 270,
    // while 450 gives 90 and 360 gives 0.
    const double r = std::fmod(angle, 360.0);
    return r < 0 ? r + 360 : r;
}

// Exactly 360 passes through unchanged here, whereas normaliseAngle turns it into 0.
double Trig::normaliseAngleOld(double angle) { return angle < 0 || angle > 360 ? normaliseAngle(angle) : angle; }

// The remainder gives what stepping by 360 would, in one step, so huge angles
// end; an infinite angle has no remainder and gives NaN.
double Trig::normaliseAngle180(double angle) {
    // Both ends, -180 and 180, count as already wrapped. Outside them, 190 becomes -170, -190
    // becomes 170 and 540 becomes 180.
    if (angle < -180) {
        const double r = std::fmod(angle, 360.0);
        return r < -180 ? r + 360 : r;
    }
    if (angle > 180) {
        const double r = std::fmod(angle, 360.0);
        return r > 180 ? r - 360 : r;
    }
    return angle;
}

double Trig::convertAngleToSigned180(double angle, bool normalise) {
    const double b = normalise ? normaliseAngle(angle) : angle;
    // Takes off at most one turn, so 270 gives -90 and 180 stays. Without normalise, the caller
    // must pass an angle already inside one turn.
    return b > 180 ? b - 360 : b;
}

// --- Quadrants ---

double Trig::determineHemisphere(double distance) { return distance == 0 ? 1 : distance / abs(distance); }

double Trig::determineQuadrant(double horizontalSign, double verticalSign) {
    // Signs of 1 or -1 add up to -2, 0 or 2. The quadrants run 1 for (+,+), 2 for (-,+), 3 for
    // (-,-) and 4 for (+,-), horizontal sign first.
    const double s = horizontalSign + verticalSign;
    if (s == -2) return 3;
    if (s == 0) return horizontalSign == -1 ? 2 : 4;
    if (s == 2) return 1;
    // Here a NaN sign has made the sum match nothing above. A NaN horizontal sign leaves the
    // vertical one to choose between 1 and 3; otherwise the horizontal one chooses between 4 and
    // 2.
    if (std::isnan(horizontalSign)) return verticalSign > 0 ? 1 : 3;
    return horizontalSign > 0 ? 4 : 2;
}

double Trig::makeQuadrantConversion(double baseAngle, double quadrant) {
    // A base angle of 30 becomes 30, 150, 210 or 330 in quadrants 1 to 4. A NaN quadrant matches
    // no test, so the base angle comes back as it is.
    if (quadrant == 4) return 360 - baseAngle;
    if (quadrant == 3) return 180 + baseAngle;
    if (quadrant == 2) return 180 - baseAngle;
    return baseAngle;
}

namespace {
// Names the quadrant that faces the angle, not the one holding it: 45 gives 3, because its
// opposite direction is 225. An angle on a boundary belongs to the next range, so 90 gives 4.
double quadrantOfOpposite(double r) {
    if (r < 90) return 3;
    if (r < 180) return 4;
    if (r < 270) return 1;
    return 2;
}
}  // namespace

double Trig::determineAngleQuadrant(double angle) { return quadrantOfOpposite(normaliseAngle(angle)); }

// Stepping by 360 brings an angle above 360 into (0, 360] and one below 0 into
// [0, 360); the remainder does the same in one step. Infinite angles give 2.
double Trig::determineAngleQuadrantOld(double angle) {
    // The two versions part at whole turns: 360 stays 360 here and gives 2, while
    // determineAngleQuadrant wraps it to 0 and gives 3.
    double r = angle;
    if (angle > 360) {
        r = std::fmod(angle, 360.0);
        if (r == 0) r = 360;
    } else if (angle < 0) {
        r = normaliseAngle(angle);
    }
    return quadrantOfOpposite(r);
}

// --- Right-triangle solvers ---

double Trig::soh(double angle, double opposite, double hypotenuse, double quadrant) {
    return sohInline(angle, opposite, hypotenuse, quadrant);
}

// Gives the vertical part of a distance when opposite is NaN, which is how the point methods below
// use it.
double Trig::sohInline(double angle, double opposite, double hypotenuse, double quadrant) {
    return solveSide(
        angle, opposite, hypotenuse, quadrant, [](double r) { return std::asin(r); },
        [](double a) { return std::sin(a); });
}

// Differs from sohInline in one thing: the sine goes through the replaceable Trig::sin.
double Trig::sohInlineOld(double angle, double opposite, double hypotenuse, double quadrant) {
    return solveSide(
        angle, opposite, hypotenuse, quadrant, [](double r) { return std::asin(r); }, [](double a) { return sin(a); });
}

double Trig::cah(double angle, double adjacent, double hypotenuse, double quadrant) {
    return cahInline(angle, adjacent, hypotenuse, quadrant);
}

double Trig::cahInline(double angle, double adjacent, double hypotenuse, double quadrant) {
    return solveSide(
        angle, adjacent, hypotenuse, quadrant, [](double r) { return std::acos(r); },
        [](double a) { return std::cos(a); });
}

double Trig::cahInlineOld(double angle, double adjacent, double hypotenuse, double quadrant) {
    return cahInline(angle, adjacent, hypotenuse, quadrant);
}

// Keyed on the four arguments exactly: a packed large id would let argument
// sets that differ in their low places share one remembered value.
double Trig::cahInlineDoomed(double angle, double adjacent, double hypotenuse, double quadrant) {
    const MemoKey key{keyBits(angle), keyBits(adjacent), keyBits(hypotenuse), keyBits(quadrant)};
    auto& table = cangles();
    auto it = table.find(key);
    // A remembered 0 or NaN does not count as a hit; it is worked out again and stored over the
    // old entry.
    if (it != table.end() && it->second != 0 && !std::isnan(it->second)) return it->second;
    const double v = cahInline(angle, adjacent, hypotenuse, quadrant);
    table[key] = v;
    return v;
}

double Trig::toa(double angle, double opposite, double adjacent, bool quadrantMethod) {
    // atan2 sees both signs and answers from -180 to 180. For opposite -1 and adjacent -1 it gives
    // -135, toaInline without the quadrant method gives 45, and the quadrant method gives 225.
    if (!given(angle) && !quadrantMethod) return radiansToDegrees(std::atan2(opposite, adjacent));
    return toaInline(angle, opposite, adjacent, quadrantMethod);
}

double Trig::toaInline(double angle, double opposite, double adjacent, bool quadrantMethod) {
    if (!given(angle)) {
        if (!quadrantMethod) return radiansToDegrees(std::atan(opposite / adjacent));
        // The base angle uses bare lengths, so it lies between 0 and 90 and the quadrant alone
        // carries the signs. Opposite -5 with adjacent 0 has base 90 and quadrant 3, which gives
        // 270. Two zero sides give NaN.
        const double base = radiansToDegrees(std::atan(abs(opposite) / abs(adjacent)));
        // A side of 0 gives a NaN sign here, which determineQuadrant resolves.
        const double quadrant = determineQuadrant(adjacent / abs(adjacent), opposite / abs(opposite));
        return makeQuadrantConversion(base, quadrant);
    }
    // With the angle known, a missing opposite is solved first; otherwise the result is the
    // adjacent side, whatever was passed for it.
    if (!given(opposite)) return std::tan(degreesToRadians(angle)) * adjacent;
    return opposite / std::tan(degreesToRadians(angle));
}

double Trig::pythagoras(double horizontal, double vertical, double hypotenuse) {
    return pythagorasInline(horizontal, vertical, hypotenuse);
}

double Trig::pythagorasInline(double horizontal, double vertical, double hypotenuse) {
    // The NaN side is the one solved: horizontal 3 and hypotenuse 5 give vertical 4. With both
    // sides given the third argument is ignored. A hypotenuse shorter than the known side gives
    // NaN.
    if (!given(horizontal)) return std::sqrt(hypotenuse * hypotenuse - vertical * vertical);
    if (!given(vertical)) return std::sqrt(hypotenuse * hypotenuse - horizontal * horizontal);
    return std::sqrt(horizontal * horizontal + vertical * vertical);
}

double Trig::pythag_equalateral(double side, double hypotenuse) {
    // The triangle meant is right-angled with two equal sides, so the hypotenuse is the side times
    // the square root of 2.
    if (!given(side)) return std::sqrt(hypotenuse * hypotenuse / 2);
    return std::sqrt(side * side * 2);
}

// --- Direction between two points ---

// Through the arc cosine of the horizontal share, converted by the quadrant:
// rotation builds on exactly this path.
double Trig::angleBetweenPoints2(double fulcrumX, double fulcrumY, double x, double y, bool normalise) {
    const double dx = x - fulcrumX;
    const double dy = y - fulcrumY;
    const double quadrant = determineQuadrant(determineHemisphere(dx), determineHemisphere(dy));
    const double hypotenuse = pythagorasInline(dx, dy, NaN);
    // The length of dx keeps the arc cosine within 0 to 90, as the quadrant already holds the
    // sign. For a point at (-1, 1) from the fulcrum, the base is 45 and quadrant 2 gives 135.
    double angle = cahInline(NaN, abs(dx), hypotenuse, quadrant);
    if (normalise) angle = normaliseAngle(angle);
    // Two equal points divide 0 by 0 above; the NaN is turned into 0 so that rotation about the
    // point itself still works.
    return std::isnan(angle) ? 0 : angle;
}

double Trig::angleBetweenPoints(const Point& fulcrum, const Point& point, bool normalise) {
    return angleBetweenPoints2(fulcrum.x, fulcrum.y, point.x, point.y, normalise);
}

// --- Differences between angles ---

double Trig::getShortAngle(double angle, double target, bool normalise) {
    if (normalise) {
        angle = normaliseAngle(angle);
        target = normaliseAngle(target);
    }
    // The difference is corrected by one turn at most, so without normalise both angles must
    // already share one turn. From 350 to 10 it is -340, which becomes 20. Exact half turns keep
    // their sign.
    const double d = target - angle;
    if (d < -180) return d + 360;
    if (d > 180) return d - 360;
    return d;
}

// Returns 1 towards growing angles, also when the two angles are equal.
int32_t Trig::getShortDirection(double angle, double target) { return getShortAngle(angle, target, true) < 0 ? -1 : 1; }

// Works in radians and with the opposite sign to getShortDirection: from 0 to 1 radian gives -1.
// Equal angles give 0, and an exact half turn gives 1.
int32_t Trig::shortestDirection(double first, double second) {
    auto wrap = [](double a) { return std::fmod(std::fmod(a, TWO_PI) + TWO_PI, TWO_PI); };
    double d = wrap(second) - wrap(first);
    if (d >= PI)
        d -= TWO_PI;
    else if (d < -PI)
        d += TWO_PI;
    if (d > 0) return -1;
    if (d < 0) return 1;
    return 0;
}

double Trig::getAngleRoundOrigin(double angle, double target, bool normalise) {
    if (normalise) {
        angle = normaliseAngle(angle);
        target = normaliseAngle(target);
    }
    const double lo = angle < target ? angle : target;
    const double hi = angle < target ? target : angle;
    // Measures the way that passes through 0, whichever angle comes first: 350 and 10 give 20, 90
    // and 100 give 350. Equal angles give a full 360.
    return lo + (360 - hi);
}

double Trig::degreesBetweenAngles(double angle, double target, double direction) {
    const double a = normaliseAngle(angle);
    const double t = normaliseAngle(target);
    // Direction 1 forces growing angles and -1 falling ones; other values take the short way. From
    // 10 to 350 the three results are 340, -20 and -20.
    if (direction == 1) return t < a ? getAngleRoundOrigin(a, t, true) : t - a;
    if (direction == -1) return t > a ? -getAngleRoundOrigin(a, t, true) : t - a;
    return getShortAngle(angle, target, true);
}

double Trig::rotateTowardsAngle(double angle, double target, double amount, bool normalise, int32_t direction) {
    // amount is a share of the way, not degrees: from 350 to 10 by the short way, 0.5 adds 10 and
    // reaches 360, or 0 once normalised.
    const double r = angle + degreesBetweenAngles(angle, target, direction) * amount;
    return normalise ? normaliseAngle(r) : r;
}

double Trig::rotateTowardsAngleByDegrees(double angle, double target, double step, bool clamp, bool normalise) {
    const double a = normalise ? normaliseAngle(angle) : angle;
    double n = normaliseAngle(a + step);
    if (clamp) {
        if (step > 0) {
            // The second case catches a step that crosses 0 and then passes the target: from 350
            // by 30 the raw result is 20, and a target of 10 holds it at 10. The target is
            // compared as given, so it should already be wrapped.
            if ((a < target && n > target) || (a > target && n > target && n < a)) n = target;
        } else {
            // Mirror of the case above: from 10 by -30 the raw result is 340, and a target of 350
            // holds it there.
            if ((a > target && n < target) || (a < target && n < target && n > a)) n = target;
        }
    }
    return n;
}

bool Trig::isAngleInside(double lowest, double highest, double angle) {
    const double lo = normaliseAngle(lowest);
    const double hi = normaliseAngle(highest);
    // A range whose end is below its start runs through 0, so 350 to 10 accepts 355 and 5. Both
    // limits are inclusive, and the angle itself is compared without wrapping.
    if (hi < lo) return angle >= lo || angle <= hi;
    return lo <= angle && angle <= hi;
}

// An incoming angle of 30 on a wall at 90 leaves at 150. The result is not wrapped: a wall at 0
// gives -30.
double Trig::reflection(double incoming, double wall) { return 2 * normaliseAngle(wall) - normaliseAngle(incoming); }

// --- Averages, curves and packed numbers ---

double Trig::getAngleAverage(const Array& angles) {
    double sumCos = 0;
    double sumSin = 0;
    for (const Value& v : angles.items) {
        // Averaging unit vectors instead of numbers handles the seam at 0: 350 and 10 average to
        // the direction of 0, not 180. An empty list gives NaN.
        const double radians = degreesToRadians(normaliseAngle(platform::toNumber(v)));
        sumCos += std::cos(radians);
        sumSin += std::sin(radians);
    }
    const double count = static_cast<double>(angles.size());
    return toa(NaN, sumSin / count, sumCos / count, true);
}

double Trig::getAngleAverageProgressive(const Array& angles) {
    double total = 0;
    double last = 0;
    bool haveLast = false;
    for (const Value& v : angles.items) {
        double s = convertAngleToSigned180(platform::toNumber(v));
        // Each angle is placed on the turn nearest to the previous one, so the order of the list
        // matters. With 170 and -170, the second becomes 190 and the average is 180.
        if (haveLast) s = last + getShortAngle(last, s, false);
        total += s;
        last = s;
        haveLast = true;
    }
    return total / static_cast<double>(angles.size());
}

double Trig::sawTooth(double p) { return p - std::floor(p + 0.5); }

// Folding the saw tooth gives 0 at whole numbers and 1 halfway between them.
double Trig::triangleWave(double p) { return 2 * abs(sawTooth(p)); }

double Trig::sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

double Trig::createLargeId(double a, double b, double c, double d) {
    // Missing parts take fixed defaults, so leaving out a, b or c gives the same id as passing 1,
    // and leaving out d the same as 0.
    if (!given(a)) a = 1;
    if (!given(b)) b = 1;
    if (!given(c)) c = 1;
    if (!given(d)) d = 0;
    double id = 1e18 * a;
    id += 1e9 * b;
    id += 1000 * c;
    id += d;
    return id;
}

double Trig::cantorPair4D(int32_t a, int32_t b, int32_t c, int32_t d) {
    // Pairing depends on order, (1, 2) giving 8 and (2, 1) giving 7. Working in double avoids
    // integer overflow, but the results are distinct only for non-negative inputs small enough to
    // stay exact.
    auto pair = [](double x, double y) { return (x + y) * (x + y + 1) / 2 + y; };
    return pair(pair(a, b), pair(c, d));
}

// --- Points along lines and angles ---

Trig::PointRef Trig::dividePointsRatio(const Point& point, const Point& target, double ratio) {
    // Ratio 0 gives the first point and 1 the target; values outside that range carry on along the
    // same line.
    return Pool::pointPopulated(point.x + (target.x - point.x) * ratio, point.y + (target.y - point.y) * ratio);
}

Trig::PointRef Trig::dividePoints(const Point& point, const Point& target, double divider) {
    return Pool::pointPopulated(point.x + (target.x - point.x) / divider, point.y + (target.y - point.y) / divider);
}

Trig::PointRef Trig::moveTowardsPointInUnits(const Point& point, const Point& target, double amount) {
    // Turns a length into a ratio: 5 units of a distance of 20 is 0.25. The points must differ, as
    // a distance of 0 leaves no direction and gives NaN coordinates. An amount above the distance
    // passes the target.
    return dividePointsRatio(point, target, amount / distanceBetweenPoints(point, target));
}

Trig::PointRef Trig::extendAlongAngle(double angle, double startX, double startY, double distance) {
    // The NaN side asks the solvers for a side; the quadrant goes unused because the angle is
    // given. Angle 0 moves along x and 90 along positive y.
    return Pool::pointPopulated(startX + cahInline(angle, NaN, distance, NaN),
                                startY + sohInline(angle, NaN, distance, NaN));
}

Trig::PointRef Trig::extendAlongAngleOld(double angle, double startX, double startY, double distance) {
    return extendAlongAngle(angle, startX, startY, distance);
}

Trig::PointRef Trig::extendAlongRandomAngle(double startX, double startY, double distance) {
    return extendAlongAngle(Numbers::getRandIntInRange(0, 359), startX, startY, distance);
}

Trig::ListRef Trig::getRandomDivisionsBetweenPoints(int32_t count, const Point& start, const Point& end,
                                                    bool includeStart, bool includeEnd, double variation) {
    ListRef ratios = Numbers::getRandDivisions(count, 0, 1, includeStart, includeEnd, variation, false);
    ListRef out = platform::make<Array>();
    if (!ratios) return out;
    for (const Value& r : ratios->items) out->push(dividePointsRatio(start, end, platform::toNumber(r)));
    // The ratios go back to the pool only after they have been read; the returned list is a new
    // one.
    Pool::setArray(ratios);
    return out;
}

// --- Rotation ---

// Through the polar form: distance, the direction by the arc cosine, then
// cosine and sine of the wrapped new direction.
Trig::PointRef Trig::rotatePoint(double angle, double fulcrumX, double fulcrumY, double x, double y) {
    PointRef p = Pool::point();
    const double r = distanceBetweenPoints2(fulcrumX, fulcrumY, x, y);
    // Turning (1, 0) by 90 about (0, 0) takes distance 1 and direction 0 + 90, and lands on (0, 1)
    // apart from rounding.
    const double turned = angleBetweenPoints2(fulcrumX, fulcrumY, x, y, true) + angle;
    p->x = fulcrumX + cahInline(turned, NaN, r, NaN);
    p->y = fulcrumY + sohInline(turned, NaN, r, NaN);
    return p;
}

Trig::PointRef Trig::rotateExistingPoint(double angle, const Point* fulcrum, const PointRef& point) {
    if (!point) return point;
    const Point& f = orZero(fulcrum);
    // Distance and direction are both taken before the point is written; reading them after x has
    // changed would turn a different point.
    const double r = distanceBetweenPoints2(f.x, f.y, point->x, point->y);
    const double turned = angleBetweenPoints2(f.x, f.y, point->x, point->y, true) + angle;
    point->x = f.x + cahInline(turned, NaN, r, NaN);
    point->y = f.y + sohInline(turned, NaN, r, NaN);
    return point;
}

namespace {

// The common body of both list rotations; `out` is the list for new points.
Trig::ListRef rotateInto(const Trig::ListRef& points, double angle, const Point* fulcrum, bool createNew,
                         Trig::ListRef out) {
    Trig::PointRef borrowed;
    if (!fulcrum) {
        borrowed = Pool::point();
        fulcrum = borrowed.get();
    }
    Trig::ListRef result = points;
    if (points) {
        if (createNew) {
            for (const Value& v : points->items) {
                // New points are collected in out and the source points stay as they were. Items
                // that are not points are left out.
                if (Point* p = v.as<Point>()) out->push(Trig::rotatePoint(angle, fulcrum->x, fulcrum->y, p->x, p->y));
            }
            result = out;
        } else {
            for (const Value& v : points->items) {
                // Changes the caller's points themselves, and the list returned is the one passed
                // in.
                if (Point* p = v.as<Point>()) Trig::rotateExistingPoint(angle, fulcrum, Trig::PointRef(p));
            }
        }
    }
    // The borrowed fulcrum is returned only after the last rotation that reads it.
    if (borrowed) Pool::setPoint(borrowed);
    return result;
}

}  // namespace

Trig::ListRef Trig::rotatePoints(const ListRef& points, double angle, const Point* fulcrum, bool createNew) {
    // A list is drawn from the pool only when it will be filled and handed back.
    return rotateInto(points, angle, fulcrum, createNew, createNew ? Pool::array() : ListRef());
}

Trig::ListRef Trig::rotatePointsVector(const ListRef& points, double angle, const Point* fulcrum, bool createNew) {
    ListRef out;
    if (createNew) {
        out = Pool::getCustom(Pool::TYPE_VECTOR_POINT).ref<Array>();
        // Owners empty their lists before giving them back; stale points would
        // otherwise come before the turned ones.
        if (out)
            out->clear();
        else
            out = platform::make<Array>();
    }
    return rotateInto(points, angle, fulcrum, createNew, out);
}

Trig::ListRef Trig::rotateRectangle(const Rectangle& rectangle, double rotation, const Point* fulcrum,
                                    bool turnInPlace) {
    ListRef corners = Pool::array();
    // The corners go round from top left through top right and bottom right to bottom left, and
    // rotation keeps that order.
    corners->push(Pool::pointPopulated(rectangle.left(), rectangle.top()));
    corners->push(Pool::pointPopulated(rectangle.right(), rectangle.top()));
    corners->push(Pool::pointPopulated(rectangle.right(), rectangle.bottom()));
    corners->push(Pool::pointPopulated(rectangle.left(), rectangle.bottom()));
    if (rotation == 0) return corners;
    return rotatePoints(corners, rotation, fulcrum, !turnInPlace);
}

// --- Lists of points ---

Trig::ListRef Trig::scalePoints(const Array& points, double scale, double verticalScale) {
    // A missing vertical scale means even scaling. Sizes are taken from the origin, so a point
    // away from it also moves.
    if (!given(verticalScale)) verticalScale = scale;
    ListRef out = Pool::array();
    for (const Value& v : points.items) {
        if (Point* p = v.as<Point>()) out->push(Pool::pointPopulated(p->x * scale, p->y * verticalScale));
    }
    return out;
}

Trig::PointRef Trig::addPoints(const Point& first, const Point& second) {
    return Pool::pointPopulated(first.x + second.x, first.y + second.y);
}

Trig::ListRef Trig::shiftPoints(const ListRef& points, const Point& shift) {
    if (!points) return points;
    // The shift is applied per list entry, so a point object listed twice moves twice.
    for (const Value& v : points->items) {
        if (Point* p = v.as<Point>()) {
            p->x += shift.x;
            p->y += shift.y;
        }
    }
    return points;
}

Trig::PointRef Trig::getCentre(const Array& points) {
    double sx = 0;
    double sy = 0;
    double n = 0;
    for (const Value& v : points.items) {
        if (Point* p = v.as<Point>()) {
            sx += p->x;
            sy += p->y;
            ++n;
        }
    }
    // Only real points are counted in n, so other items do not pull the mean. A list without
    // points gives NaN for both coordinates.
    return Point::at(sx / n, sy / n);
}

Trig::PointRef Trig::closestPoint(const Point& origin, const Array& points) {
    PointRef best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Value& v : points.items) {
        Point* p = v.as<Point>();
        if (!p) continue;
        const double d = distanceBetweenPoints(origin, *p);
        // Testing for an empty best lets a point at infinite distance win when nothing nearer
        // exists, and the check below keeps a NaN distance from blocking later ones. On a tie the
        // earlier point stays. The result is the listed object, not a copy.
        if (!best || d < bestDistance) {
            if (std::isnan(d)) continue;
            best = PointRef(p);
            bestDistance = d;
        }
    }
    return best;
}

Trig::PointRef Trig::farthestPoint(const Point& origin, const Array& points) {
    PointRef best;
    // The start is the smallest positive double, so a point lying on the origin is not chosen. If
    // no distance exceeds it, the result is null.
    double bestDistance = std::numeric_limits<double>::denorm_min();
    for (const Value& v : points.items) {
        Point* p = v.as<Point>();
        if (!p) continue;
        const double d = distanceBetweenPoints(origin, *p);
        if (d > bestDistance) {
            best = PointRef(p);
            bestDistance = d;
        }
    }
    return best;
}

// Sorts the caller's own list by angle about the origin and reports its two ends. An empty list
// gives a bag without either key.
Trig::BagRef Trig::findMinMaxAnglePoints(Array& points, const Point* origin) {
    const Point& o = orZero(origin);
    std::vector<std::pair<double, Value>> keyed;
    keyed.reserve(points.size());
    for (const Value& v : points.items) {
        double key = NaN;
        if (Point* p = v.as<Point>()) {
            key = std::atan2(p->y - o.y, p->x - o.x);
            // atan2 answers from -PI to PI; moving the negative half up makes the order start at
            // 0, so straight down the negative y axis counts as 3/4 of a turn.
            if (key < 0) key += TWO_PI;
        }
        keyed.emplace_back(key, v);
    }
    // The stable sort keeps points at the same angle in their previous order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i) points.items[i] = keyed[i].second;
    BagRef out = platform::make<Bag>();
    if (!points.empty()) {
        out->set("min", points.items.front());
        out->set("max", points.items.back());
    }
    return out;
}

namespace {

// Steps 3 to 6 of the angular extremes, given each point's signed offset from the base.
Trig::BagRef pickAngleExtremes(const Array& points, const std::vector<double>& offsets) {
    Value clockwise = Value::null();
    Value anticlockwise = Value::null();
    double most = 0;
    double least = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const double d = offsets[i];
        // Offsets must line up with the list by index. Offsets 10, -30 and 25 put the third point
        // under "min" and the second under "max". An offset of 0 or NaN passes neither test, and a
        // side without points stays null.
        if (d > 0 && (clockwise.isNull() || d > most)) {
            clockwise = points.items[i];
            most = d;
        } else if (d < 0 && (anticlockwise.isNull() || d < least)) {
            anticlockwise = points.items[i];
            least = d;
        }
    }
    Trig::BagRef out = platform::make<Bag>();
    out->set("min", clockwise);
    out->set("max", anticlockwise);
    return out;
}

}  // namespace

Trig::BagRef Trig::findFarthestAnglePoints(const Array& points, const Point* origin) {
    const Point& o = orZero(origin);
    PointRef centre = getCentre(points);
    // The direction to the centre of the points is the zero line, so a group lying across angle 0
    // is not split there.
    const double base = angleBetweenPoints2(o.x, o.y, centre->x, centre->y, true);
    std::vector<double> offsets(points.size(), NaN);
    for (size_t i = 0; i < points.size(); ++i) {
        if (Point* p = pointAt(points, i))
            offsets[i] = getShortAngle(base, angleBetweenPoints2(o.x, o.y, p->x, p->y, true), false);
    }
    return pickAngleExtremes(points, offsets);
}

Trig::BagRef Trig::findFarthestAnglePointsRadians(const Array& points, const Point* origin) {
    const Point& o = orZero(origin);
    PointRef centre = getCentre(points);
    const double base = std::atan2(centre->y - o.y, centre->x - o.x);
    std::vector<double> offsets(points.size(), NaN);
    for (size_t i = 0; i < points.size(); ++i) {
        if (Point* p = pointAt(points, i)) {
            double d = std::atan2(p->y - o.y, p->x - o.x) - base;
            // Two atan2 results differ by less than two turns' half, so one correction is enough.
            // An exact half turn becomes -PI and counts towards "max", while the degree version
            // keeps 180 and counts it towards "min".
            if (d >= PI)
                d -= TWO_PI;
            else if (d < -PI)
                d += TWO_PI;
            offsets[i] = d;
        }
    }
    return pickAngleExtremes(points, offsets);
}

bool Trig::isPointInRect(const Point& point, const Rectangle& r) {
    // All four edges count as inside.
    return r.left() <= point.x && point.x <= r.right() && r.top() <= point.y && point.y <= r.bottom();
}

// --- Distances ---

double Trig::distanceBetweenPoints(const Point& fulcrum, const Point& point) { return Point::distance(fulcrum, point); }

double Trig::distanceBetweenPointsOld(const Point& fulcrum, const Point& point) {
    return pythagorasInline(point.x - fulcrum.x, point.y - fulcrum.y, NaN);
}

double Trig::distanceBetweenPoints2(double fulcrumX, double fulcrumY, double x, double y) {
    return pythagorasInline(x - fulcrumX, y - fulcrumY, NaN);
}

double Trig::rectangleRadialLength(double width, double height, double angle) {
    const double halfW = width / 2;
    const double halfH = height / 2;
    // The angle is measured from the height axis, and c is the one that points at a corner. For 6
    // by 8 the halves are 3 and 4, so c is about 36.87; angle 0 gives 4 and angle 90 gives 3.
    const double c = toa(NaN, halfW, halfH);
    const double n = normaliseAngle(angle);
    if (n > 360 - c || n < c) return cah(angle, halfH);
    if (c < n && n < 180 - c) return soh(angle, halfW);
    // Cosine is negative on this side, as sine is in the next case, so the minus keeps the length
    // positive.
    if (180 - c < n && n < 180 + c) return -cah(angle, halfH);
    if (180 + c < n && n < 360 - c) return -soh(angle, halfW);
    // What remains for a finite angle is an exact corner direction, where the length is the half
    // diagonal, 5 in the example.
    return pythagoras(halfW, halfH);
}

// --- Vectors ---

Trig::BagRef Trig::duplicateObject(const Bag& bag) {
    BagRef copy = platform::make<Bag>();
    copy->assign(bag.entries);
    return copy;
}

double Trig::dotProduct(const Bag& first, const Bag& second) {
    double sum = 0;
    for (const auto& [key, value] : first.entries)
        sum += platform::toNumber(value) * platform::toNumber(second.get(key));
    return sum;
}

double Trig::getVectorMagnitude(const Bag& vector) {
    double sum = 0;
    for (const auto& entry : vector.entries) {
        const double c = platform::toNumber(entry.second);
        sum += c * c;
    }
    return std::sqrt(sum);
}

Trig::BagRef Trig::normaliseVector(const Bag& vector) {
    const double magnitude = getVectorMagnitude(vector);
    BagRef out = duplicateObject(vector);
    // Components 3 and 4 become 0.6 and 0.8. A vector of zeros has magnitude 0 and turns into NaN
    // components.
    for (size_t i = 0; i < out->size(); ++i) out->setAt(i, platform::toNumber(out->entries[i].second) / magnitude);
    return out;
}

Trig::BagRef Trig::addVector(const Bag& vector, const Bag& addition) {
    BagRef out = duplicateObject(vector);
    for (size_t i = 0; i < out->size(); ++i) {
        const auto& [key, value] = out->entries[i];
        // The result has the keys of the first vector, and the inputs stay unchanged because the
        // sums go into the copy.
        out->setAt(i, platform::toNumber(value) + platform::toNumber(addition.get(key)));
    }
    return out;
}

Trig::BagRef Trig::subtractVector(const Bag& vector, const Bag& subtraction) {
    BagRef out = duplicateObject(vector);
    for (size_t i = 0; i < out->size(); ++i) {
        const auto& [key, value] = out->entries[i];
        out->setAt(i, platform::toNumber(value) - platform::toNumber(subtraction.get(key)));
    }
    return out;
}

double Trig::angleBetweenVectors(const Bag& first, const Bag& second) {
    // For unit vectors the dot product is the cosine of the angle between them. The result runs
    // from 0 to 180 and does not tell which vector comes first: (1, 0) and (0, 1) give 90 either
    // way.
    return radiansToDegrees(std::acos(dotProduct(*normaliseVector(first), *normaliseVector(second))));
}

}  // namespace helpers
