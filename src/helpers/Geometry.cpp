/*
 * Measures, fits and tests shapes given as rectangles, display objects or lists of points. The
 * polygon functions first reduce a list to its real points, then compare the shapes' projections
 * on the edge normals or count edge crossings. Display objects join in by turning their bounds
 * into four corners and carrying these to stage coordinates. Nearly all of it leaves its input
 * alone, but the hull scan reorders the caller's list, and the rectangle and scale functions can
 * change the object given when asked to.
 */
#include "helpers/Geometry.h"

#include "helpers/Arrays.h"
#include "helpers/Clip.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "platform/core/Convert.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace helpers {

using platform::Array;
using platform::Bag;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

namespace {

// The vertices of a polygon; elements that are not points are left out.
std::vector<const Point*> vertices(const Array& polygon) {
    // The pointers are borrowed and own nothing, so the list must keep its points for as long as
    // the result is used.
    std::vector<const Point*> out;
    out.reserve(polygon.size());
    for (const Value& v : polygon.items) {
        if (const Point* p = v.as<Point>()) out.push_back(p);
    }
    return out;
}

// Starts inside out so that the first point projected replaces both ends. A range that met no
// point keeps min above max and overlaps no ordinary range.
struct Range {
    double min = DBL_MAX;
    double max = -DBL_MAX;
};

Range project(double ax, double ay, const std::vector<const Point*>& polygon) {
    Range r;
    for (const Point* p : polygon) {
        const double d = p->x * ax + p->y * ay;
        if (d < r.min) r.min = d;
        if (d > r.max) r.max = d;
    }
    return r;
}

bool overlaps(const Range& a, const Range& b) { return a.max > b.min && b.max > a.min; }

// Vertex (i + 1) mod n minus vertex i, for each i.
std::vector<std::pair<double, double>> edges(const std::vector<const Point*>& polygon) {
    std::vector<std::pair<double, double>> out;
    const size_t n = polygon.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Point* a = polygon[i];
        // The modulo joins the last vertex to the first. A single vertex therefore yields one edge
        // of length 0, and two vertices yield the same edge there and back.
        const Point* b = polygon[(i + 1) % n];
        out.emplace_back(b->x - a->x, b->y - a->y);
    }
    return out;
}

// Stands in for the environment record's device test until that record is
// built: a device is any platform that is not a desktop one.
bool onDevice() {
    const std::string version = platform::Runtime::instance().versionText();
    std::string word = version.substr(0, version.find(' '));
    // The cast to unsigned char is required: tolower is undefined for negative char values other
    // than EOF.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word != "win" && word != "mac" && word != "lnx";
}

struct Size {
    double width, height;
};

// A stage request falls back to the current stage when the target is null or some other object.
// With nothing to measure the size is 0 by 0, which makes the fit scale 0 for an object that has a
// size.
Size targetSize(platform::DisplayObject* target, bool targetIsStage) {
    if (targetIsStage) {
        const platform::Stage* stage = dynamic_cast<platform::Stage*>(target);
        if (!stage) stage = platform::Stage::current();
        if (!stage) return {0, 0};
        if (onDevice()) return {double(stage->fullScreenWidth()), double(stage->fullScreenHeight())};
        return {double(stage->stageWidth()), double(stage->stageHeight())};
    }
    if (!target) return {0, 0};
    return {target->width(), target->height()};
}

}  // namespace

// --- Scale fits ---

double Geometry::scaleMax(platform::DisplayObject* target, const platform::DisplayObject* object, bool targetIsStage) {
    const Size t = targetSize(target, targetIsStage);
    // A 200 x 100 target and a 100 x 100 object give ratios 2 and 1: covering takes the larger, 2,
    // and scaleMin takes the smaller, 1.
    return std::max(t.width / object->width(), t.height / object->height());
}

double Geometry::scaleMin(platform::DisplayObject* target, platform::DisplayObject* object, bool targetIsStage,
                          bool apply) {
    const Size t = targetSize(target, targetIsStage);
    const double s = std::min(t.width / object->width(), t.height / object->height());
    // Applied only after both sides are measured, because the ratios come from the displayed size,
    // which a new scale changes.
    if (apply) {
        object->setScaleX(s);
        object->setScaleY(s);
    }
    return s;
}

double Geometry::scaleMaxRect(const Rectangle& target, const platform::DisplayObject* object) {
    return std::max(target.width / object->width(), target.height / object->height());
}

double Geometry::scaleMinRect(const Rectangle& target, const platform::DisplayObject* object) {
    return std::min(target.width / object->width(), target.height / object->height());
}

// --- Rectangles ---

double Geometry::deviationFromSquare(double sideA, double sideB) {
    // 0 for equal sides, rising towards 1 as they differ: 50 and 100 give 0.5. Two sides of 0 give
    // NaN.
    return 1 - std::min(sideA, sideB) / std::max(sideA, sideB);
}

bool Geometry::withinRect(const Rectangle& r, const Point& p) {
    return p.x > r.left() && p.x < r.left() + r.width && p.y > r.top() && p.y < r.top() + r.height;
}

Ref<Rectangle> Geometry::absoluteRectangle(const Ref<Rectangle>& rectangle, bool expand, bool copy) {
    if (!rectangle) return rectangle;
    // The far edges must be read before x and y change, since they follow from them and, without
    // copy, r is the caller's own rectangle.
    const double right = rectangle->right();
    const double bottom = rectangle->bottom();
    Ref<Rectangle> r = copy ? rectangle->clone() : rectangle;
    if (expand) {
        r->x = std::floor(r->x);
        r->y = std::floor(r->y);
        // Sizes come from the snapped edges rather than from rounding the width itself. With x 1.6
        // and width 2.2 the right edge is 3.8: expanding gives x 1 and width 3, rounding gives x 2
        // and width 2.
        r->width = std::ceil(right) - r->x;
        r->height = std::ceil(bottom) - r->y;
    } else {
        r->x = Numbers::round(r->x);
        r->y = Numbers::round(r->y);
        r->width = Numbers::round(right) - r->x;
        r->height = Numbers::round(bottom) - r->y;
    }
    return r;
}

// --- Random points and angles ---

Geometry::PointRef Geometry::getPointOnRectPerimeter(const Rectangle& r) {
    static const Ref<Array> sides = Array::of({"top", "bottom", "left", "right"});
    // The side is drawn first, from four equal entries, so the lengths of the sides do not affect
    // the draw.
    const std::string side = platform::toText(Arrays::getRandItem(sides.get()));
    if (side == "top" || side == "bottom") {
        const int32_t along = Numbers::getRandIntInRange(0, platform::toInt32(r.width));
        return Pool::pointPopulated(r.x + along, side == "top" ? r.top() : r.bottom());
    }
    const int32_t along = Numbers::getRandIntInRange(0, platform::toInt32(r.height));
    return Pool::pointPopulated(side == "left" ? r.left() : r.right(), r.y + along);
}

double Geometry::randomAngle() { return Numbers::random() * 360; }

// Neighbours in this list must be neighbours on the outline, because the polygon functions join
// each point to the next; swapping two corners would make a crossed shape.
Geometry::ListRef Geometry::rectToPoints(const Rectangle& r) {
    ListRef out = platform::make<Array>();
    out->push(Point::at(r.left(), r.top()));
    out->push(Pool::pointPopulated(r.right(), r.top()));
    out->push(Point::at(r.right(), r.bottom()));
    out->push(Pool::pointPopulated(r.left(), r.bottom()));
    return out;
}

Geometry::ListRef Geometry::localToGlobalPoints(const Array& points, const platform::DisplayObject& object) {
    // Elements that are not points are dropped, so the result can be shorter than the input.
    ListRef out = platform::make<Array>();
    for (const Point* p : vertices(points)) out->push(object.localToGlobal(Point::at(p->x, p->y)));
    return out;
}

// --- Polygons ---

// Unscaled edge normals; ranges left unset by an empty polygon separate nothing.
bool Geometry::doPolygonsIntersect(const Array& first, const Array& second) {
    const std::vector<const Point*> a = vertices(first);
    const std::vector<const Point*> b = vertices(second);
    // Needed before the loop: an empty polygon's max of -DBL_MAX lies below any ordinary min, so
    // the tests below would report a gap.
    if (a.empty() || b.empty()) return true;
    for (const auto* polygon : {&a, &b}) {
        const size_t n = polygon->size();
        for (size_t i = 0; i < n; ++i) {
            const Point* p1 = (*polygon)[i];
            const Point* p2 = (*polygon)[(i + 1) % n];
            const double nx = p2->y - p1->y;
            const double ny = p1->x - p2->x;
            // The normal need not have length 1, since both ranges are stretched by the same
            // factor and their order stays the same. A repeated vertex gives the normal (0, 0),
            // which projects everything to 0 and finds no gap.
            const Range ra = project(nx, ny, a);
            const Range rb = project(nx, ny, b);
            // One axis with a gap proves the shapes apart. Finding none proves contact only for
            // convex shapes; a concave one is in effect tested as its hull.
            if (ra.max < rb.min || rb.max < ra.min) return false;
        }
    }
    return true;
}

// Unit axes and a strict overlap; an edge of length 0 has no direction and is
// skipped, since it can separate nothing.
bool Geometry::doPolygonsOverlap(const Array& first, const Array& second, bool checkIntersection,
                                 bool checkContainment) {
    const std::vector<const Point*> a = vertices(first);
    const std::vector<const Point*> b = vertices(second);
    std::vector<std::pair<double, double>> all = edges(a);
    const std::vector<std::pair<double, double>> more = edges(b);
    all.insert(all.end(), more.begin(), more.end());
    // Stays true until some axis separates the two, and so also when no edge has a length and no
    // axis is tested.
    bool intersecting = true;
    for (const auto& [ex, ey] : all) {
        const double length = std::sqrt(ex * ex + ey * ey);
        if (length == 0) continue;
        const double ax = -ey / length;
        const double ay = ex / length;
        if (!overlaps(project(ax, ay, a), project(ax, ay, b))) {
            intersecting = false;
            break;
        }
    }
    if (checkIntersection && !checkContainment) return intersecting;
    // Containment is tried both ways round, since either shape may hold a corner of the other.
    // With both flags set, or neither, one of the two results is enough.
    const bool contained = containsPolygon(first, second) || containsPolygon(second, first);
    if (checkContainment && !checkIntersection) return contained;
    return intersecting || contained;
}

bool Geometry::doClipsIntersect(const platform::DisplayObject& first, const platform::DisplayObject& second) {
    // Carrying the four corners over one by one keeps a rotated object's tilted outline, where a
    // new upright box would claim extra area.
    ListRef a = localToGlobalPoints(*rectToPoints(*Clip::boundsSelf(&first)), first);
    ListRef b = localToGlobalPoints(*rectToPoints(*Clip::boundsSelf(&second)), second);
    return doPolygonsOverlap(*a, *b, true, true);
}

bool Geometry::containsPolygon(const Array& first, const Array& second) {
    // One vertex inside is enough, yet two bars crossed like a plus sign give false, as neither
    // has a corner in the other.
    for (const Point* p : vertices(second)) {
        if (pointInPolygon(*p, first)) return true;
    }
    return false;
}

bool Geometry::pointInPolygon(const Point& point, const Array& polygon) {
    const std::vector<const Point*> v = vertices(polygon);
    const size_t n = v.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const Point* a = v[i];
        const Point* b = v[(i + 1) % n];
        // Counts the edges that a ray to the right of the point crosses. The first test also skips
        // level edges, which would divide by 0. Comparing with a strict > on both ends counts a
        // shared vertex once, and puts the left and top sides of an upright square inside and its
        // right and bottom sides outside.
        if ((a->y > point.y) != (b->y > point.y) && point.x < (b->x - a->x) * (point.y - a->y) / (b->y - a->y) + a->x)
            inside = !inside;
    }
    return inside;
}

Geometry::ListRef Geometry::getPolygonEdges(const Array& polygon) {
    ListRef out = platform::make<Array>();
    for (const auto& [x, y] : edges(vertices(polygon))) out->push(Point::at(x, y));
    return out;
}

Geometry::BagRef Geometry::projectPolygon(const Point& axis, const Array& polygon) {
    // The axis is used at its given length, so ranges are comparable only when projected on the
    // same axis. A polygon without points gives min above max.
    const Range r = project(axis.x, axis.y, vertices(polygon));
    return Bag::of({{"min", r.min}, {"max", r.max}});
}

bool Geometry::overlap(const Bag& first, const Bag& second) {
    const Range a{platform::toNumber(first.get("min")), platform::toNumber(first.get("max"))};
    const Range b{platform::toNumber(second.get("min")), platform::toNumber(second.get("max"))};
    return overlaps(a, b);
}

Geometry::ListRef Geometry::grahamScan(Array& points) {
    if (points.size() < 3) return nullptr;

    // Anchor: the top-most point on screen, the left-most of those.
    const Point* anchor = nullptr;
    for (const Value& v : points.items) {
        const Point* p = v.as<Point>();
        if (!p) continue;
        if (!anchor || p->y < anchor->y || (p->y == anchor->y && p->x < anchor->x)) anchor = p;
    }
    if (!anchor) return nullptr;

    // Sort the caller's list by angle from the anchor, nearer first on equal
    // angles; anything that is no point, or has no angle, goes last.
    struct Keyed {
        double angle, distance;
        Value item;
        bool ok;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(points.size());
    for (const Value& v : points.items) {
        const Point* p = v.as<Point>();
        if (!p) {
            keyed.push_back({0, 0, v, false});
            continue;
        }
        const double dx = p->x - anchor->x;
        const double dy = p->y - anchor->y;
        const double angle = std::atan2(dy, dx);
        const double distance = dx * dx + dy * dy;
        // A NaN key is marked as not ok because comparing it would break the strict ordering that
        // the sort relies on.
        keyed.push_back({angle, distance, v, !std::isnan(angle) && !std::isnan(distance)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.ok != b.ok) return a.ok;
        // Items without a usable key count as equal to each other, so the stable sort leaves them
        // in their original order.
        if (!a.ok) return false;
        if (a.angle != b.angle) return a.angle < b.angle;
        return a.distance < b.distance;
    });
    // keyed holds its own copy of each value, so the slots can be overwritten in any order without
    // losing an item.
    for (size_t i = 0; i < keyed.size(); ++i) points.items[i] = keyed[i].item;

    auto cross = [](const Point* a, const Point* b, const Point* c) {
        // Positive when a, b, c turn clockwise on screen, 0 when they lie on one line: (0,0),
        // (10,0), (10,10) gives 100.
        return (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
    };
    std::vector<const Point*> sorted;
    for (const Keyed& k : keyed) {
        if (k.ok) sorted.push_back(k.item.as<Point>());
    }
    ListRef hull = platform::make<Array>();
    if (sorted.size() < 2) {
        for (const Point* p : sorted) hull->push(p);
        return hull;
    }
    // With finite coordinates the anchor is sorted[0]: no point lies above it, so angles start at
    // 0, and its own distance is 0.
    std::vector<const Point*> h{sorted[0], sorted[1]};
    // A point that does not turn clockwise is dropped, including one in the middle of a straight
    // side. After (0,0), (10,0), (5,5), the point (10,10) gives -50 and removes (5,5). The size
    // test is needed because points on one line can shrink h to a single entry.
    for (size_t i = 2; i < sorted.size(); ++i) {
        while (h.size() >= 2 && cross(h[h.size() - 2], h.back(), sorted[i]) <= 0) h.pop_back();
        h.push_back(sorted[i]);
    }
    for (const Point* p : h) hull->push(p);
    return hull;
}

}  // namespace helpers
