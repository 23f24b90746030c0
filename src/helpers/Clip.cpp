/*
 * Finds, stacks, moves, measures, aligns and scales objects in a display tree. Measuring goes
 * mainly through boundsIn, where the space given decides the coordinates: the parent's, the
 * stage's, or the object's own when it is null. Positioning code turns such a rectangle into x and
 * y, which are in the parent's coordinates, so moves between parents convert through global
 * coordinates first. The arranging methods lay items out from (0, 0) and then shift the whole
 * block to its centre. Nothing is stored here between calls; several results are lists and points
 * taken from Pool.
 */
#include "helpers/Clip.h"

#include "helpers/Geometry.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace helpers {

using platform::Array;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Stage;
using platform::Value;

namespace {

// The object's bounds in a space (null: its own).
Ref<Rectangle> boundsIn(const DisplayObject* object, DisplayObject* space) { return object->getBounds(space); }

DisplayObject* parentOrNull(const DisplayObject* object) { return object->parent(); }

// From the object's parent's space to the root's (the stage's when on it);
// without a parent the coordinates already are in that space.
Ref<Point> parentToGlobal(const DisplayObject* object, double x, double y) {
    // The parent does the converting, because an object's x and y are measured in its parent's
    // space and not in its own.
    Ref<Point> p = Point::at(x, y);
    if (DisplayContainer* parent = object->parent()) return parent->localToGlobal(p);
    return p;
}

// Which coordinates an axis argument changes.
bool onX(const std::string& axis) { return axis == "x" || axis.empty(); }
bool onY(const std::string& axis) { return axis == "y" || axis.empty(); }

// An empty axis changes both coordinates, "x" or "y" only that one, and any other text leaves the
// object where it is.
void place(DisplayObject* object, double x, double y, const std::string& axis) {
    if (onX(axis)) object->setX(x);
    if (onY(axis)) object->setY(y);
}

// The scope rule of the edge getters.
Ref<Rectangle> scopeBounds(const DisplayObject* object, DisplayObject* scope) {
    if (scope) return boundsIn(object, scope);
    // An object without a parent is measured in its own coordinates, so its x and y then play no
    // part in the result.
    return boundsIn(object, parentOrNull(object));
}

// No list lets every child through, while a list that is empty or holds only null entries lets
// none through. One matching type is enough.
bool passesTypes(const DisplayObject* child, const Clip::ClassList* types) {
    if (!types) return true;
    for (const platform::ClassInfo* type : *types) {
        if (type && child->classInfo().isA(*type)) return true;
    }
    return false;
}

}  // namespace

// --- Children and names ---

Clip::ListRef Clip::getChildren(const DisplayContainer* container, const ClassList* types, const std::string& namePart,
                                bool namesOnly, bool trace, bool traceDetails) {
    ListRef out = Pool::array();
    if (!container) return out;
    for (const Ref<DisplayObject>& c : container->children()) {
        // Both filters run before anything is added or logged, so trace reports exactly the
        // children that end up in the list.
        if (!passesTypes(c.get(), types)) continue;
        if (!namePart.empty() && c->name().find(namePart) == std::string::npos) continue;
        if (namesOnly)
            out->push(c->name());
        else
            out->push(c);
        if (trace) {
            platform::logLine(c->name() + ": " + c->toText() + bounds(c.get())->toText());
            if (traceDetails) {
                platform::logLine("details:");
                Misc::propertyValueObject(c, true);
                platform::logLine("details complete");
            }
        }
    }
    return out;
}

Clip::ListRef Clip::getChildren(const DisplayContainer* container, const platform::ClassInfo& type,
                                const std::string& namePart, bool namesOnly, bool trace, bool traceDetails) {
    const ClassList types{&type};
    return getChildren(container, &types, namePart, namesOnly, trace, traceDetails);
}

// The unnamed flag is ignored: true is passed on for namesOnly, so the list holds names whatever
// the caller asks for.
Clip::ListRef Clip::getChildNames(const DisplayContainer* container, const ClassList* types,
                                  const std::string& namePart, bool, bool trace, bool traceDetails) {
    return getChildren(container, types, namePart, true, trace, traceDetails);
}

void Clip::removeChildren(DisplayContainer* container, bool destroy) {
    if (!container) return;
    // Works on a copy, because remove changes the container's own list while the loop runs. The
    // references in the copy also keep the children alive until the loop ends.
    const std::vector<Ref<DisplayObject>> children = container->children();
    for (const Ref<DisplayObject>& c : children) {
        if (destroy)
            Listen::destroy(c);
        else
            remove(c.get());
    }
}

Ref<tool::NamedArrayFast> Clip::buildChildrenReference(const DisplayContainer* container) {
    Ref<tool::NamedArrayFast> out = tool::NamedArrayFast::create(&DisplayObject::staticClass());
    if (!container) return out;
    for (const Ref<DisplayObject>& c : container->children()) out->add(c->name(), c);
    return out;
}

DisplayObject* Clip::child(const DisplayContainer* container, const std::string& name) {
    return container ? container->getChildByName(name) : nullptr;
}

platform::TextField* Clip::field(const DisplayContainer* container, const std::string& name) {
    // Null both when no child has the name and when the child found is not a text field.
    return dynamic_cast<platform::TextField*>(child(container, name));
}

DisplayObject* Clip::getChildIfExists(const DisplayContainer* container, const std::vector<std::string>& names) {
    // The order of the names decides, not the stacking order: the first name that has a child
    // wins.
    for (const std::string& name : names) {
        if (DisplayObject* c = child(container, name)) return c;
    }
    return nullptr;
}

void Clip::setChildVisibility(const DisplayContainer* container, const std::string& name, bool visible) {
    if (DisplayObject* c = child(container, name)) c->setVisible(visible);
}

bool Clip::isChild(const DisplayObject* object, const DisplayContainer* container) {
    if (!object) return false;
    // The climb starts at the object's parent, so deeper descendants count but an object is not
    // its own child. It ends at the stage before comparing it, so a stage given as the container
    // yields false.
    for (const DisplayContainer* p = object->parent(); p && !dynamic_cast<const Stage*>(p); p = p->parent()) {
        if (p == container) return true;
    }
    return false;
}

namespace {
// The first label with the name wins. The caller picks the answer for a null clip or an unknown
// label, 0 for getFrameByLabel and -1 for getLabelFrame, so the two are not interchangeable.
int32_t labelFrame(const platform::Clip* clip, const std::string& label, int32_t none) {
    if (!clip) return none;
    for (const platform::Clip::Label& l : clip->labels()) {
        if (l.name == label) return l.frame;
    }
    return none;
}
}  // namespace

int32_t Clip::getFrameByLabel(const platform::Clip* clip, const std::string& label) {
    return labelFrame(clip, label, 0);
}

int32_t Clip::getLabelFrame(const platform::Clip* clip, const std::string& label) {
    return labelFrame(clip, label, -1);
}

int32_t Clip::end(platform::Clip* clip) {
    clip->gotoAndStop(clip->totalFrames());
    return clip->totalFrames();
}

// --- Stacking, removal, pointer input and parents ---

int32_t Clip::depth(const DisplayObject* object) {
    // Valid indices start at 0, so -1 can stand for an object that is in no stack.
    if (!object || !object->parent()) return -1;
    return object->parent()->getChildIndex(object);
}

void Clip::setDepth(DisplayObject* object, int32_t index) {
    // Adding a child to the parent it already has moves it to the index; an object without a
    // parent is left alone.
    if (DisplayContainer* parent = object->parent()) parent->addChildAt(Ref<DisplayObject>(object), index);
}

namespace {
// Whether taking the addition out of the existing object's parent first
// moves the existing object down by one.
bool belowInSameParent(const DisplayObject* addition, const DisplayObject* existing) {
    // Both callers have already returned when the existing object has no parent, so the pointer
    // can be used here without a test.
    DisplayContainer* parent = existing->parent();
    return addition->parent() == parent && parent->getChildIndex(addition) < parent->getChildIndex(existing);
}
}  // namespace

void Clip::addOver(DisplayObject* addition, DisplayObject* existing) {
    DisplayContainer* parent = existing->parent();
    if (!parent) return;
    // With children A, B, C, putting A over C gives index 2: once A is taken out C sits at 1, and
    // A lands right above it. A newcomer put over C moves nothing down, so it gets 3.
    const int32_t index = parent->getChildIndex(existing) + (belowInSameParent(addition, existing) ? 0 : 1);
    parent->addChildAt(Ref<DisplayObject>(addition), index);
}

void Clip::addUnder(DisplayObject* addition, DisplayObject* existing) {
    DisplayContainer* parent = existing->parent();
    if (!parent) return;
    int32_t index = parent->getChildIndex(existing);
    // With children A, B, C, putting A under C turns index 2 into 1: once A is taken out the rest
    // is B, C, and index 1 lies between them.
    if (belowInSameParent(addition, existing)) index = std::max(0, index - 1);
    parent->addChildAt(Ref<DisplayObject>(addition), index);
}

void Clip::matchPosition(DisplayObject* addition, const DisplayObject* existing) {
    // The numbers are copied as they stand, so the two objects coincide only when their parents'
    // spaces agree.
    addition->setX(existing->x());
    addition->setY(existing->y());
}

void Clip::addOverMatch(DisplayObject* addition, DisplayObject* existing) {
    // The adding comes first and gives both objects the same parent. If the existing object has no
    // parent nothing is added, but the position is still copied.
    addOver(addition, existing);
    matchPosition(addition, existing);
}

void Clip::addUnderMatch(DisplayObject* addition, DisplayObject* existing) {
    addUnder(addition, existing);
    matchPosition(addition, existing);
}

void Clip::replace(DisplayObject* addition, DisplayObject* existing, bool copyPlacement, bool destroyExisting,
                   bool copyScale, bool keepExisting) {
    if (!existing->parent()) return;
    // Holds the existing object through its own removal, which may drop the last other reference
    // to it.
    const Ref<DisplayObject> hold(existing);
    // The addition must go in before the removal, because its index is worked out from the
    // existing object's place in the parent.
    addOver(addition, existing);
    if (copyPlacement) matchPosition(addition, existing);
    if (copyScale) {
        addition->setScaleX(existing->scaleX());
        addition->setScaleY(existing->scaleY());
    }
    if (!keepExisting) remove(existing, destroyExisting);
}

int32_t Clip::bringToFront(DisplayObject* object) {
    DisplayContainer* parent = object ? object->parent() : nullptr;
    if (!parent) return -1;
    const int32_t n = parent->numChildren();
    parent->addChild(Ref<DisplayObject>(object));
    // Moving a child to the end leaves the count as it was, so with 5 children the new index is 4.
    return n - 1;
}

int32_t Clip::sendToBottom(DisplayObject* object) {
    DisplayContainer* parent = object ? object->parent() : nullptr;
    if (!parent) return -1;
    parent->addChildAt(Ref<DisplayObject>(object), 0);
    return 0;
}

// Destroying follows only a successful removal, so an object without a parent comes back untouched
// even when destroy is set. Exceptions are caught and logged, and the same reference is returned
// either way, so the result does not tell the caller whether the removal worked.
Ref<DisplayObject> Clip::remove(DisplayObject* object, bool destroy) {
    Ref<DisplayObject> kept(object);
    if (!object || !object->parent()) return kept;
    try {
        if (!object->parent()->removeChild(object))
            platform::logLine("Clip.remove error");
        else if (destroy)
            Listen::destroy(kept);
    } catch (...) {
        platform::logLine("Clip.remove error");
    }
    return kept;
}

void Clip::noMouse(DisplayObject* object) {
    if (auto* container = dynamic_cast<DisplayContainer*>(object)) container->setMouseChildren(false);
    // A stage keeps its own mouse flag, and only the flag for its children is changed. The object
    // must not be null, since it is used here without a test.
    if (!dynamic_cast<Stage*>(object)) object->setMouseEnabled(false);
}

void Clip::yesMouse(DisplayObject* object) {
    if (auto* container = dynamic_cast<DisplayContainer*>(object)) container->setMouseChildren(true);
    if (!dynamic_cast<Stage*>(object)) object->setMouseEnabled(true);
}

void Clip::moveToParent(DisplayObject* object, DisplayContainer* parent) {
    if (object->parent()) {
        // Goes through global space so that the object's position on screen stays put: at (10, 10)
        // in an unscaled parent at (100, 50) it is at (110, 60), which in a new parent at (30, 30)
        // is (80, 30). This has to happen before addChild, while the old parent is still set.
        // Scale and rotation are not converted.
        Ref<Point> p = parent->globalToLocal(parentToGlobal(object, object->x(), object->y()));
        object->setX(p->x);
        object->setY(p->y);
    }
    parent->addChild(Ref<DisplayObject>(object));
}

void Clip::moveToStage(DisplayObject* object, Stage* stage) {
    // The stage the object is already on wins over the argument, which serves objects that are on
    // none.
    Stage* target = object->stage() ? object->stage() : stage;
    if (!target) return;
    if (object->parent()) {
        Ref<Point> p = parentToGlobal(object, object->x(), object->y());
        object->setX(p->x);
        object->setY(p->y);
    }
    target->addChild(Ref<DisplayObject>(object));
}

void Clip::moveChildrenToStage(DisplayContainer* container, Stage* stage) {
    // A copy is needed here too, since moveToStage takes each child out of the container during
    // the loop.
    const std::vector<Ref<DisplayObject>> children = container->children();
    for (const Ref<DisplayObject>& c : children) moveToStage(c.get(), stage);
}

// --- Bounds and positions ---

namespace {
Ref<Rectangle> traced(Ref<Rectangle> r, bool trace) {
    if (trace) platform::logLine("Bounds = " + r->toText());
    return r;
}
}  // namespace

Clip::RectRef Clip::bounds(const DisplayObject* object, bool trace) {
    return traced(boundsIn(object, parentOrNull(object)), trace);
}

Clip::RectRef Clip::boundsStage(const DisplayObject* object, Stage* stage, bool trace) {
    // With no stage given and an object that is on none, the space is null and the bounds come in
    // the object's own coordinates.
    return traced(boundsIn(object, stage ? stage : object->stage()), trace);
}

Clip::RectRef Clip::boundsSelf(const DisplayObject* object, bool trace, bool pixels) {
    // Measuring pixels draws the object, which lends it rotation 0 and alpha 1 for the drawing.
    if (pixels) return traced(getLocalVisibleBounds(const_cast<DisplayObject*>(object)), trace);
    return traced(boundsIn(object, nullptr), trace);
}

Clip::ListRef Clip::getChildBounds(const DisplayContainer* container, bool trace) {
    ListRef out = Pool::array();
    for (const Ref<DisplayObject>& c : container->children()) {
        Ref<Rectangle> r = bounds(c.get());
        if (trace) platform::logLine(c->name() + " bounds = " + r->toText());
        out->push(r);
    }
    return out;
}

Clip::ListRef Clip::childRects(const DisplayContainer* container, bool trace) {
    ListRef out = platform::make<Array>();
    int index = 0;
    for (const Ref<DisplayObject>& c : container->children()) {
        Ref<Rectangle> r = c->getRect(const_cast<DisplayContainer*>(container));
        if (trace) platform::logLine(std::to_string(index) + ": " + c->name() + " - " + r->toText());
        out->push(r);
        ++index;
    }
    return out;
}

Clip::RectRef Clip::stageRect(const DisplayObject* object, bool allowForScale) {
    Ref<Rectangle> b = bounds(object);
    Ref<Point> topLeft = parentToGlobal(object, b->x, b->y);
    // Only the corner is converted here; the size stays in the parent's units. For a parent at the
    // origin scaled by 2 and bounds of 50 x 20 at (10, 10) this gives 50 x 20 at (20, 20), while
    // the scaled form below gives 100 x 40.
    if (!allowForScale) return Rectangle::of(topLeft->x, topLeft->y, b->width, b->height);
    // Two corners are enough as long as no parent is rotated.
    Ref<Point> bottomRight = parentToGlobal(object, b->right(), b->bottom());
    return Rectangle::of(topLeft->x, topLeft->y, bottomRight->x - topLeft->x, bottomRight->y - topLeft->y);
}

Clip::PointRef Clip::getRelativePosition(const DisplayObject* target, const DisplayObject* container,
                                         const Point* point) {
    // The point is read in the space of the target's parent, the same one as the target's x and y
    // that stand in for it.
    const double x = point ? point->x : target->x();
    const double y = point ? point->y : target->y();
    return container->globalToLocal(parentToGlobal(target, x, y));
}

double Clip::relativeStageScale(const DisplayObject* object, Stage* stage, const std::string& axis) {
    Ref<Rectangle> onStage = boundsIn(object, stage ? stage : object->stage());
    Ref<Rectangle> own = boundsSelf(object);
    platform::logLine(object->toText() + ": BOUNDS SELF  = " + own->toText());
    // An own width of 50 that covers 100 on the stage gives 2. An axis other than "x" means the
    // height. An own size of 0 makes this floating-point division give infinity or NaN.
    return axis == "x" ? onStage->width / own->width : onStage->height / own->height;
}

bool Clip::withinBounds(const DisplayObject* object, DisplayObject* space) {
    // The pointer has to be read in the same space as the bounds, which is the object's own when
    // space is null; comparing across two spaces would mean nothing.
    const DisplayObject* measure = space ? space : object;
    return Geometry::withinRect(*boundsIn(object, space), *Point::at(measure->mouseX(), measure->mouseY()));
}

// --- Edges ---

double Clip::top(const DisplayObject* object, DisplayObject* scope) { return scopeBounds(object, scope)->top(); }

double Clip::left(const DisplayObject* object, DisplayObject* scope) { return scopeBounds(object, scope)->left(); }

double Clip::right(const DisplayObject* object, DisplayObject* scope) { return scopeBounds(object, scope)->right(); }

double Clip::bottom(const DisplayObject* object, DisplayObject* scope) {
    // A height of 0 answers with y and skips the bounds, whatever the scope.
    if (object->height() == 0) return object->y();
    return scopeBounds(object, scope)->bottom();
}

namespace {
// Returns the coordinate even when it is not applied, so a caller can ask where the object would
// go without moving it.
double assignY(DisplayObject* object, double y, bool set) {
    if (set) object->setY(y);
    return y;
}
double assignX(DisplayObject* object, double x, bool set) {
    if (set) object->setX(x);
    return x;
}
}  // namespace

double Clip::setTop(DisplayObject* object, double value, bool set, bool pixels) {
    Ref<Rectangle> own = boundsSelf(object);
    platform::logLine("my standard ounds = " + own->toText());
    if (pixels) own = getLocalVisibleBounds(object);
    // The own top times the scale is the distance from y to the edge in the parent's units. With
    // an own top of -10 and scale 2, a wanted edge of 100 gives y 120, and 120 - 20 is 100 again.
    // This holds for objects that are not rotated.
    return assignY(object, value - own->top() * object->scaleY(), set);
}

double Clip::setBottom(DisplayObject* object, double value, bool set) {
    return assignY(object, value - boundsSelf(object)->bottom() * object->scaleY(), set);
}

double Clip::setLeft(DisplayObject* object, double value, bool set) {
    // Without a parent, bounds would come in the object's own coordinates, and taking x from them
    // would mix two spaces, so the formula based on the scale is used instead.
    if (!object->parent()) return setLeftOld(object, value, set);
    // The offset from x to the edge does not change when the object moves: at x 30 with its left
    // edge at 20 it is -10, so a wanted edge of 100 gives x 110. Rotation is covered, because
    // these bounds are measured in the parent.
    return assignX(object, value - (bounds(object)->left() - object->x()), set);
}

double Clip::setRight(DisplayObject* object, double value, bool set) {
    if (!object->parent()) return setRightOld(object, value, set);
    // At x 30 with the right edge at 80 the offset is 50, so a wanted edge of 200 gives x 150.
    return assignX(object, value - (bounds(object)->right() - object->x()), set);
}

double Clip::setLeftOld(DisplayObject* object, double value, bool set) {
    // Scales the own edge by hand, so unlike the main path of setLeft it does not take rotation
    // into account.
    return assignX(object, value - boundsSelf(object)->left() * object->scaleX(), set);
}

double Clip::setRightOld(DisplayObject* object, double value, bool set) {
    return assignX(object, value - boundsSelf(object)->right() * object->scaleX(), set);
}

// --- Centres ---

Clip::PointRef Clip::middle(const DisplayObject* object, bool own) {
    Ref<Rectangle> b = own ? boundsSelf(object) : scopeBounds(object, nullptr);
    // The point comes from Pool, and the setters that call this hand it to Pool::setPoint when
    // they are done with it.
    return Pool::pointPopulated((b->left() + b->right()) / 2, (b->top() + b->bottom()) / 2);
}

double Clip::setMiddleX(DisplayObject* object, double value, bool set, bool own) {
    Ref<Point> m = middle(object, own);
    // The coordinate is worked out before the point goes to Pool::setPoint, and the point must not
    // be read after that.
    const double x = value - m->x;
    Pool::setPoint(m);
    return assignX(object, x, set);
}

double Clip::setMiddleY(DisplayObject* object, double value, bool set, bool own) {
    Ref<Point> m = middle(object, own);
    const double y = value - m->y;
    Pool::setPoint(m);
    return assignY(object, y, set);
}

void Clip::setMiddle(DisplayObject* object, const Point& point, bool set, bool own) {
    Ref<Point> m = middle(object, own);
    const double x = point.x - m->x;
    const double y = point.y - m->y;
    Pool::setPoint(m);
    // With set false the call changes nothing, and unlike the setters for one axis it does not
    // return the result.
    if (set) {
        object->setX(x);
        object->setY(y);
    }
}

void Clip::centreAroundPoint(DisplayObject* object, double x, double y) {
    Ref<Rectangle> b = bounds(object);
    const double cx = b->x + b->width / 2;
    const double cy = b->y + b->height / 2;
    // Keeps the distance between x and the centre of the bounds: at x 10 with the centre at 60 it
    // is -50, so a wanted centre of 200 gives x 150. Because the bounds are measured in the
    // parent, scale and rotation are already in them.
    object->setX(x + (object->x() - cx));
    object->setY(y + (object->y() - cy));
}

void Clip::centreAroundClip(DisplayObject* object, const DisplayObject* reference) {
    // This centre is in the space of the reference's parent, so the object should have the same
    // parent for the two to line up.
    Ref<Rectangle> b = bounds(reference);
    centreAroundPoint(object, b->x + b->width / 2, b->y + b->height / 2);
}

void Clip::centreAroundPointOld(DisplayObject* object, double x, double y, bool own) {
    setMiddleX(object, x, true, own);
    setMiddleY(object, y, true, own);
}

Clip::PointRef Clip::centre(DisplayObject* object, DisplayObject* reference, const std::string& axis, bool rectangles,
                            bool global) {
    // The parent stands in for a missing reference. With neither, the object stays where it is and
    // its present position is returned.
    DisplayObject* ref = reference ? reference : object->parent();
    if (ref) {
        double x, y;
        if (!rectangles) {
            const Stage* stage = dynamic_cast<const Stage*>(ref);
            const double rw = stage ? stage->stageWidth() : ref->width();
            const double rh = stage ? stage->stageHeight() : ref->height();
            // Uses sizes only, so it fits objects whose registration point is their top left
            // corner: 200 wide on a stage of 800 gives x 300.
            x = (rw - object->width()) / 2;
            y = (rh - object->height()) / 2;
        } else {
            Ref<Rectangle> rb = boundsSelf(ref);
            Ref<Rectangle> ob = boundsSelf(object);
            // Works from the own bounds, so a registration point away from the corner is allowed
            // for. With scales of 1, a reference 100 wide from 0 has its centre at 50, and an
            // object reaching from -20 to 20 has its centre at 0, which gives x 50.
            x = (rb->width * 0.5 + rb->x) * ref->scaleX() - (ob->width * 0.5 + ob->x) * object->scaleX();
            y = (rb->height * 0.5 + rb->y) * ref->scaleY() - (ob->height * 0.5 + ob->y) * object->scaleY();
        }
        place(object, x, y, axis);
        // A stage has no parent, so this step is left out for one. Otherwise x and y are read as
        // coordinates in the reference's parent and carried through global space into the object's
        // parent, replacing the first placement.
        if (global && object->stage() && ref->stage() && ref->parent()) {
            Ref<Point> p = ref->parent()->localToGlobal(Point::at(x, y));
            if (DisplayContainer* parent = object->parent()) p = parent->globalToLocal(p);
            place(object, p->x, p->y, axis);
        }
    }
    return Pool::pointPopulated(object->x(), object->y());
}

Clip::PointRef Clip::centreRect(DisplayObject* object, DisplayObject* reference, const std::string& axis, bool global) {
    return centre(object, reference, axis, true, global);
}

Clip::PointRef Clip::centreStage(DisplayObject* object, bool rectangle, const std::string& axis, Stage* stage,
                                 DisplayObject* parent, bool doPlace) {
    if (!stage) stage = object->stage();
    if (!parent) parent = object->parent();
    if (!stage) {
        platform::logLine("ERROR - centreStage - no Stage specified");
        return nullptr;
    }
    Ref<Point> c = Pool::pointPopulated(stage->stageWidth() / 2.0, stage->stageHeight() / 2.0);
    // The object's x and y will be in the parent's units, so the stage's centre has to be
    // converted first, unless the parent is the stage itself.
    if (parent && parent != stage) {
        Ref<Point> local = parent->globalToLocal(c);
        c->x = local->x;
        c->y = local->y;
    }
    Ref<Point> location = Pool::pointPopulated(c->x, c->y);
    if (rectangle) {
        Ref<Rectangle> own = boundsSelf(object);
        // Puts the centre of the own bounds on the point and not the registration point: for a
        // centre at 300 and bounds 50 wide from 0, x becomes 275.
        location->x = c->x - own->width / 2 - own->x;
        location->y = c->y - own->height / 2 - own->y;
    }
    if (doPlace) place(object, location->x, location->y, axis);
    // The caller gets a point of its own, because the two working points go to Pool::setPoint
    // right after this.
    Ref<Point> result = Pool::pointPopulated(location->x, location->y);
    Pool::setPoint(c);
    Pool::setPoint(location);
    return result;
}

Clip::PointRef Clip::centreOnStageInParent(DisplayObject* object, DisplayObject* parent, Stage* stage,
                                           const std::string&, bool) {
    if (!stage && parent) stage = parent->stage();
    if (!stage) return nullptr;
    // The given parent comes first, then the object's own parent, and the stage for an object that
    // has neither.
    DisplayObject* space = parent ? parent : object->parent() ? static_cast<DisplayObject*>(object->parent()) : stage;
    Ref<Point> p = space->globalToLocal(Point::at(stage->width() / 2, stage->height() / 2));
    centreAroundPoint(object, p->x, p->y);
    // This is the centre aimed for, in the chosen space, and not the object's new x and y.
    return p;
}

// --- Scaling, sizing, layout and outline ---

void Clip::scale(DisplayObject* object, double horizontal, double vertical) {
    object->setScaleX(horizontal);
    // NaN stands for a vertical scale that was not given, since 0 and negative numbers are usable
    // scales.
    object->setScaleY(std::isnan(vertical) ? horizontal : vertical);
}

void Clip::scaleAgain(DisplayObject* object, double x, double y) {
    object->setScaleX(object->scaleX() * x);
    object->setScaleY(object->scaleY() * (std::isnan(y) ? x : y));
}

// Returns the scales the child had before, so passing that point to a second call undoes the
// first. Without a point both scales become 0, which makes the child vanish without removing it.
Clip::PointRef Clip::scaleChild(const DisplayContainer* container, const std::string& name, const Point* to) {
    DisplayObject* c = child(container, name);
    if (!c) return nullptr;
    Ref<Point> before = Point::at(c->scaleX(), c->scaleY());
    c->setScaleX(to ? to->x : 0);
    c->setScaleY(to ? to->y : 0);
    return before;
}

void Clip::width(DisplayObject* object, double w) {
    // Setting the width changes the horizontal scale, which is then copied to the vertical one to
    // keep the proportions. The order matters, as the copy must read the new scale.
    object->setWidth(w);
    object->setScaleY(object->scaleX());
}

void Clip::height(DisplayObject* object, double h) {
    object->setHeight(h);
    object->setScaleX(object->scaleY());
}

void Clip::size(DisplayObject* object, const std::string& sizing, double w, double h) {
    std::string mode = sizing;
    // When just one of the sizes is non-zero it overrides the mode asked for, and the other side
    // follows in proportion.
    if (w != 0 && h == 0)
        mode = "sizing_width";
    else if (h != 0 && w == 0)
        mode = "sizing_height";
    const double rw = w / object->width();
    const double rh = h / object->height();
    scale(object, 1, 1);
    if (mode == "absolute") {
        object->setWidth(w);
        object->setHeight(h);
    } else if (mode == "scale_min") {
        // For an object of 100 x 50 at scale 1 and a wanted 200 x 200 the ratios are 2 and 4: the
        // smaller fits it inside as 200 x 100, the larger covers the area as 400 x 200.
        scale(object, std::min(rw, rh));
    } else if (mode == "scale_max") {
        scale(object, std::max(rw, rh));
    } else if (mode == "sizing_width") {
        width(object, w);
    } else if (mode == "sizing_height") {
        height(object, h);
    }
}

namespace {

// Lays the items out line by line from (0, 0) and gives the lines (as item
// index ranges) and the extents.
struct Layout {
    std::vector<std::pair<size_t, size_t>> lines;  // first item, one past the last
    // The furthest right and bottom edges reached so far; they start at 0 and only grow.
    double maxX = 0, maxY = 0;
};

// Values that are not display objects are dropped, so the line ranges of a Layout index this list
// and not the caller's array.
std::vector<DisplayObject*> displayItems(const Array& items) {
    std::vector<DisplayObject*> out;
    for (const Value& v : items.items) {
        if (DisplayObject* o = v.as<DisplayObject>()) out.push_back(o);
    }
    return out;
}

Layout layOut(const std::vector<DisplayObject*>& items, double gap, bool horizontal, const Array* lineCounts) {
    std::vector<int32_t> counts;
    if (lineCounts && !lineCounts->empty()) {
        for (const Value& v : lineCounts->items) counts.push_back(platform::toInt32(v));
    } else {
        // Without counts the lines hold the rounded square root of the number of items, for a
        // roughly square block: 10 items go 3, 3, 3, 1.
        counts.push_back(platform::toInt32(Numbers::round(std::sqrt(static_cast<double>(items.size())))));
    }
    Layout l;
    double x = 0, y = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        DisplayObject* item = items[i];
        item->setX(x);
        item->setY(y);
        if (horizontal)
            x += item->width() + gap;
        else
            y += item->height() + gap;
        // The edges are measured after the item has been placed, so they include its new position.
        l.maxX = std::max(l.maxX, Clip::right(item));
        l.maxY = std::max(l.maxY, Clip::bottom(item));
        // The last count serves all further lines: counts of 2 and 3 split 9 items into 2, 3, 3,
        // 1. The list is not empty at this point, so the index is valid.
        const int32_t count = counts[std::min(l.lines.size(), counts.size() - 1)];
        // The test comes after the item is placed, so a line holds at least one item even for a
        // count of 0 or less.
        if (static_cast<int32_t>(i + 1 - lineStart) >= count) {
            l.lines.emplace_back(lineStart, i + 1);
            lineStart = i + 1;
            if (horizontal) {
                x = 0;
                // A new line starts beyond the furthest edge of all items so far, so a tall item
                // in an earlier line still pushes it down.
                y = l.maxY + gap;
            } else {
                x = l.maxX + gap;
                y = 0;
            }
        }
    }
    // Records the last line when the items ran out before it was full.
    if (lineStart < items.size()) l.lines.emplace_back(lineStart, items.size());
    return l;
}

// Takes the block as reaching from 0 to the extents and puts its middle on the centre, or on (0,
// 0) without one: an extent of 300 and a centre at 400 move the items by 250.
void moveAll(const std::vector<DisplayObject*>& items, const Point* centre, const Layout& l) {
    const double cx = centre ? centre->x : 0;
    const double cy = centre ? centre->y : 0;
    for (DisplayObject* item : items) {
        item->setX(item->x() + (cx - l.maxX / 2));
        item->setY(item->y() + (cy - l.maxY / 2));
    }
}

}  // namespace

void Clip::arrangeSquare(const Array& items, const Point* centre, double gap, const std::string& orientation,
                         const Array* lineCounts) {
    const std::vector<DisplayObject*> list = displayItems(items);
    // Any orientation other than "horizontal" makes the lines run downwards.
    const Layout l = layOut(list, gap, orientation == "horizontal", lineCounts);
    moveAll(list, centre, l);
}

void Clip::arrangeSquareCentred(const Array& items, const Point* centre, double gap, const std::string& orientation,
                                const Array* lineCounts) {
    const std::vector<DisplayObject*> list = displayItems(items);
    const Layout l = layOut(list, gap, orientation == "horizontal", lineCounts);
    for (size_t n = 1; n < l.lines.size(); ++n) {
        DisplayObject* previousLast = list[l.lines[n - 1].second - 1];
        DisplayObject* ownLast = list[l.lines[n].second - 1];
        // Half the difference of the right edges: a line ending at 100 after one ending at 300
        // moves by 100. The line before has already had its own shift, and the first stays put.
        // Lines are never empty, so both last items exist.
        const double shift = (right(previousLast) - right(ownLast)) / 2;
        for (size_t i = l.lines[n].first; i < l.lines[n].second; ++i) list[i]->setX(list[i]->x() + shift);
    }
    // Runs last with the extents from layOut, which the shifts above do not update.
    moveAll(list, centre, l);
}

void Clip::zeroRegistration(DisplayContainer* container) {
    Ref<Rectangle> own = boundsSelf(container);
    for (const Ref<DisplayObject>& c : container->children()) {
        c->setX(c->x() + own->x);
        c->setY(c->y() + own->y);
    }
}

Clip::ListRef Clip::getCorners(DisplayObject* object) {
    Ref<Rectangle> b = boundsSelf(object);
    // The conversion drops fractions, so a width of 10.7 gives 10 pixel columns.
    const int w = platform::toInt32(b->width);
    const int h = platform::toInt32(b->height);
    // Tested before the buffer is made; an object with no usable size gives null, which callers
    // must expect.
    if (!platform::PixelBuffer::validSize(w, h)) return nullptr;
    auto buffer = platform::make<platform::PixelBuffer>(w, h, true, 0);
    auto shift = platform::make<platform::Matrix>();
    // Moves the top left of the bounds to pixel (0, 0), as parts at negative coordinates would
    // otherwise fall outside the buffer.
    shift->translate(-b->x, -b->y);
    buffer->draw(Ref<platform::Object>(object), shift);
    auto drawn = platform::make<Array>();
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // A pixel that is not 0 was drawn on. Adding the bounds' origin undoes the shift: with
            // bounds from (-20, -10), pixel (0, 0) becomes the point (-20, -10) in the object's
            // own coordinates. One point is made for each drawn pixel, so large objects are
            // costly.
            if (buffer->getPixel32(col, row) != 0) drawn->push(Point::at(col + b->x, row + b->y));
        }
    }
    // A Graham scan keeps just the corners of the convex hull, so hollows in the outline do not
    // show in the result.
    return Geometry::grahamScan(*drawn);
}

}  // namespace helpers
