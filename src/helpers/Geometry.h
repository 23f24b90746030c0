#pragma once
// Plane geometry on screen coordinates (x to the right, y downwards):
// whole-pixel rectangles, scale fits, point and polygon tests by separating
// axes, convex hulls and random points.
//
// A polygon is a list of points, closed (the last vertex joins the first). A
// projection is a bag with "min" and "max". Results are new unless a function
// says they come from the pools.

#include "platform/core/Containers.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class DisplayObject;
}

namespace helpers {

class Geometry {
public:
    using PointRef = platform::Ref<platform::Point>;
    using ListRef = platform::Ref<platform::Array>;
    using BagRef = platform::Ref<platform::Bag>;

    // Rectangles.
    static double deviationFromSquare(double sideA, double sideB);
    // Points on an edge are outside.
    static bool withinRect(const platform::Rectangle& rectangle, const platform::Point& point);
    // The smallest whole-pixel rectangle holding it (expand), or its edges
    // rounded half up; a new rectangle when copy is set, else the one given.
    static platform::Ref<platform::Rectangle> absoluteRectangle(const platform::Ref<platform::Rectangle>& rectangle,
                                                                bool expand = true, bool copy = true);

    // Scale fits: the uniform scale at which the object covers (max) or fits
    // inside (min) the target, from the object's current displayed size. A
    // stage target is measured by its full-screen size on a device.
    static double scaleMax(platform::DisplayObject* target, const platform::DisplayObject* object,
                           bool targetIsStage = false);
    // With apply, both of the object's scales are set to the result.
    static double scaleMin(platform::DisplayObject* target, platform::DisplayObject* object, bool targetIsStage = false,
                           bool apply = false);
    static double scaleMaxRect(const platform::Rectangle& target, const platform::DisplayObject* object);
    static double scaleMinRect(const platform::Rectangle& target, const platform::DisplayObject* object);

    // Random points and angles.
    // A pooled point on a random side, at a whole-number offset along it.
    static PointRef getPointOnRectPerimeter(const platform::Rectangle& rectangle);
    static double randomAngle();
    // Corners clockwise on screen from the top-left.
    static ListRef rectToPoints(const platform::Rectangle& rectangle);

    // New points carried from the object's own space to the stage.
    static ListRef localToGlobalPoints(const platform::Array& points, const platform::DisplayObject& object);

    // Polygons. Touching counts as intersecting here...
    static bool doPolygonsIntersect(const platform::Array& first, const platform::Array& second);
    // ...but not here, where containment can count instead.
    static bool doPolygonsOverlap(const platform::Array& first, const platform::Array& second,
                                  bool checkIntersection = true, bool checkContainment = true);
    // The objects' own bounds, carried to the stage as four corners each,
    // overlap or one holds a corner of the other.
    static bool doClipsIntersect(const platform::DisplayObject& first, const platform::DisplayObject& second);
    // At least one vertex of the second lies inside the first.
    static bool containsPolygon(const platform::Array& first, const platform::Array& second);
    // Even-odd rule.
    static bool pointInPolygon(const platform::Point& point, const platform::Array& polygon);
    static ListRef getPolygonEdges(const platform::Array& polygon);
    static BagRef projectPolygon(const platform::Point& axis, const platform::Array& polygon);
    // Intervals that only touch do not overlap.
    static bool overlap(const platform::Bag& first, const platform::Bag& second);
    // The hull of the input's own points from the top-most (then left-most),
    // clockwise on screen; null for fewer than 3 points. Sorts the list given.
    static ListRef grahamScan(platform::Array& points);

    Geometry() = delete;
};

}  // namespace helpers
