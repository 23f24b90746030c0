#pragma once
// Trigonometry in degrees on screen axes: x to the right, y downwards, 0
// degrees along +x and 90 straight down, so a positive angle turns clockwise
// on the screen, the same sense as a display object's rotation. Quadrants 1 to
// 4 are lower right, lower left, upper left and upper right, a zero component
// counting as positive.
//
// A NaN argument counts as "not given": the right-triangle solvers pick what
// to solve for from which arguments are NaN. Functions that return points or
// lists say whether they come from the pools; the caller may hand those back.

#include "platform/core/Containers.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace helpers {

class Trig {
public:
    using PointRef = platform::Ref<platform::Point>;
    using ListRef = platform::Ref<platform::Array>;
    using BagRef = platform::Ref<platform::Bag>;

    static constexpr double PI = 3.141592653589793;
    static constexpr double PI180 = 0.017453292519943295;
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // The sine of radians behind sinDeg and sohInlineOld; callers may swap it.
    static std::function<double(double)> sin;

    // Conversions and wrapping.
    static double degreesToRadians(double degrees) { return PI180 * degrees; }
    static double radiansToDegrees(double radians) { return radians / PI180; }
    static double sinDeg(double angle);
    // [0, 360); NaN and the infinities give NaN.
    static double normaliseAngle(double angle);
    // [0, 360]: only angles outside that range are wrapped.
    static double normaliseAngleOld(double angle);
    // [-180, 180], both ends kept; NaN and the infinities give NaN.
    static double normaliseAngle180(double angle);
    static double convertAngleToSigned180(double angle, bool normalise = true);
    static double abs(double n) { return n < 0 ? -n : n; }

    // Quadrants.
    static double determineHemisphere(double distance);
    static double determineQuadrant(double horizontalSign, double verticalSign);
    static double makeQuadrantConversion(double baseAngle, double quadrant);
    // The quadrant of the opposite direction (angle + 180).
    static double determineAngleQuadrant(double angle);
    // As determineAngleQuadrant, but a positive whole turn stays 360 (quadrant 2).
    static double determineAngleQuadrantOld(double angle);

    // Right-triangle solvers: sine = opposite / hypotenuse, cosine = adjacent /
    // hypotenuse, tangent = opposite / adjacent.
    static double soh(double angle = NaN, double opposite = NaN, double hypotenuse = NaN, double quadrant = NaN);
    static double sohInline(double angle, double opposite, double hypotenuse, double quadrant);
    static double sohInlineOld(double angle, double opposite, double hypotenuse, double quadrant);
    static double cah(double angle = NaN, double adjacent = NaN, double hypotenuse = NaN, double quadrant = NaN);
    static double cahInline(double angle, double adjacent, double hypotenuse, double quadrant);
    static double cahInlineOld(double angle, double adjacent, double hypotenuse, double quadrant);
    // cahInline remembered per argument set (results of 0 or NaN are not kept).
    static double cahInlineDoomed(double angle, double adjacent, double hypotenuse, double quadrant);
    static double toa(double angle = NaN, double opposite = NaN, double adjacent = NaN, bool quadrantMethod = true);
    static double toaInline(double angle, double opposite, double adjacent, bool quadrantMethod);
    static double pythagoras(double horizontal = NaN, double vertical = NaN, double hypotenuse = NaN);
    static double pythagorasInline(double horizontal, double vertical, double hypotenuse);
    static double pythag_equalateral(double side = NaN, double hypotenuse = NaN);

    // The direction from the fulcrum to the point; 0 when it has none.
    static double angleBetweenPoints2(double fulcrumX, double fulcrumY, double x, double y, bool normalise);
    static double angleBetweenPoints(const platform::Point& fulcrum, const platform::Point& point,
                                     bool normalise = true);

    // Differences between angles.
    static double getShortAngle(double angle, double target, bool normalise);
    static int32_t getShortDirection(double angle, double target);
    // Radians; -1 when the shorter way is the positive direction.
    static int32_t shortestDirection(double first, double second);
    static double getAngleRoundOrigin(double angle, double target, bool normalise);
    static double degreesBetweenAngles(double angle, double target, double direction);
    static double rotateTowardsAngle(double angle, double target, double amount, bool normalise, int32_t direction);
    static double rotateTowardsAngleByDegrees(double angle, double target, double step = 1, bool clamp = true,
                                              bool normalise = true);
    static bool isAngleInside(double lowest, double highest, double angle);
    static double reflection(double incoming, double wall);

    // Averages, curves and packed numbers. Lists hold numbers.
    static double getAngleAverage(const platform::Array& angles);
    static double getAngleAverageProgressive(const platform::Array& angles);
    static double sawTooth(double p);
    static double triangleWave(double p);
    static double sigmoid(double x);
    static double createLargeId(double a = NaN, double b = NaN, double c = NaN, double d = NaN);
    static double cantorPair4D(int32_t a, int32_t b, int32_t c, int32_t d);

    // Points along lines and angles (pooled points).
    static PointRef dividePointsRatio(const platform::Point& point, const platform::Point& target, double ratio);
    static PointRef dividePoints(const platform::Point& point, const platform::Point& target, double divider);
    static PointRef moveTowardsPointInUnits(const platform::Point& point, const platform::Point& target, double amount);
    static PointRef extendAlongAngle(double angle, double startX, double startY, double distance);
    static PointRef extendAlongAngleOld(double angle, double startX, double startY, double distance);
    static PointRef extendAlongRandomAngle(double startX, double startY, double distance);
    // A new list of pooled points at random ratios along the segment.
    static ListRef getRandomDivisionsBetweenPoints(int32_t count, const platform::Point& start,
                                                   const platform::Point& end, bool includeStart = false,
                                                   bool includeEnd = false, double variation = 0.9);

    // Rotation about a fulcrum; a missing fulcrum is (0, 0). Elements of a
    // list that are not points are left out.
    static PointRef rotatePoint(double angle, double fulcrumX, double fulcrumY, double x, double y);
    static PointRef rotateExistingPoint(double angle, const platform::Point* fulcrum, const PointRef& point);
    static ListRef rotatePoints(const ListRef& points, double angle, const platform::Point* fulcrum = nullptr,
                                bool createNew = true);
    // The same for the typed point lists that the custom pool "type_vector_point" keeps.
    static ListRef rotatePointsVector(const ListRef& points, double angle, const platform::Point* fulcrum = nullptr,
                                      bool createNew = true);
    static ListRef rotateRectangle(const platform::Rectangle& rectangle, double rotation,
                                   const platform::Point* fulcrum = nullptr, bool turnInPlace = true);

    // Lists of points.
    static ListRef scalePoints(const platform::Array& points, double scale, double verticalScale = NaN);
    static PointRef addPoints(const platform::Point& first, const platform::Point& second);
    static ListRef shiftPoints(const ListRef& points, const platform::Point& shift);
    // A new point (not pooled); NaN coordinates for an empty list.
    static PointRef getCentre(const platform::Array& points);
    // Null for an empty list.
    static PointRef closestPoint(const platform::Point& origin, const platform::Array& points);
    // Null for an empty list or when every point lies on the origin.
    static PointRef farthestPoint(const platform::Point& origin, const platform::Array& points);
    // Sorts the list in place by angle from the origin; "min" and "max" are its
    // first and last points (both absent for an empty list).
    static BagRef findMinMaxAnglePoints(platform::Array& points, const platform::Point* origin = nullptr);
    // "min" the clockwise and "max" the anticlockwise extreme around the
    // direction to the list's centre; null on a side with no point.
    static BagRef findFarthestAnglePoints(const platform::Array& points, const platform::Point* origin = nullptr);
    static BagRef findFarthestAnglePointsRadians(const platform::Array& points,
                                                 const platform::Point* origin = nullptr);
    // Edges count as inside.
    static bool isPointInRect(const platform::Point& point, const platform::Rectangle& rectangle);

    // Distances.
    static double distanceBetweenPoints(const platform::Point& fulcrum, const platform::Point& point);
    static double distanceBetweenPointsOld(const platform::Point& fulcrum, const platform::Point& point);
    static double distanceBetweenPoints2(double fulcrumX, double fulcrumY, double x, double y);
    // From the centre to the edge; this angle alone is measured clockwise from straight up.
    static double rectangleRadialLength(double width, double height, double angle);

    // Vectors: bags of numeric components, visited in the first argument's key order.
    static BagRef duplicateObject(const platform::Bag& bag);
    static double dotProduct(const platform::Bag& first, const platform::Bag& second);
    static double getVectorMagnitude(const platform::Bag& vector);
    static BagRef normaliseVector(const platform::Bag& vector);
    static BagRef addVector(const platform::Bag& vector, const platform::Bag& addition);
    static BagRef subtractVector(const platform::Bag& vector, const platform::Bag& subtraction);
    static double angleBetweenVectors(const platform::Bag& first, const platform::Bag& second);

    Trig() = delete;
};

}  // namespace helpers
