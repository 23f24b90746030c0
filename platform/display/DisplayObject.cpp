/*
 * Keeps a display object's placement, effects and change stamps, and answers geometry, hit test
 * and notice requests over the tree it hangs in. Setters write their fields and then call
 * placementChanged or contentChanged, which stamp this object and its ancestors from one global
 * counter, so a new setter that alters the picture has to end the same way. Measuring and hit
 * testing recurse through drawnChild, composing toParent at each level, while conversions between
 * spaces go by way of the root. Notices walk the parent chain, except the per-frame one, which
 * goes straight to a global list of weak references.
 */
#include "platform/display/DisplayObject.h"

#include "platform/core/Convert.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"
#include "platform/display/Transform.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Built on first use, and the initialiser runs once, so the frame handler is registered a single
// time however many objects listen. The references are weak: being listed does not keep an object
// alive.
std::vector<Weak<DisplayObject>>& frameListeners() {
    // The first listener brings the tree's broadcast into stage 4 of every frame.
    static std::vector<Weak<DisplayObject>> list = [] {
        // The handler has to be stored here, not run at once: broadcastEnterFrame calls
        // frameListeners, which would re-enter this static's initialisation.
        FrameLoop::instance().addStandingHandler(FramePhase::EnterFrame, [] { DisplayObject::broadcastEnterFrame(); });
        return std::vector<Weak<DisplayObject>>{};
    }();
    return list;
}
// Both counters start at 1 while an object's serials start at 0, so 0 reads as older than any
// recorded change.
uint64_t changes = 1;
uint64_t untracked = 1;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Affine Affine::of(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

PLATFORM_DEFINE_CLASS_NAMED(DisplayObject, "platform.display", "DisplayObject")

void DisplayObject::bindMembers(ClassBuilder<DisplayObject>& b) {
    b.property<&DisplayObject::name, &DisplayObject::setName>("name");
    // Entries with one accessor are bound with a getter alone; parent, stage, root, transform and
    // the pointer position are of this kind.
    b.property<&DisplayObject::parent>("parent");
    b.property<&DisplayObject::stage>("stage");
    b.property<&DisplayObject::root>("root");
    b.property<&DisplayObject::x, &DisplayObject::setX>("x");
    b.property<&DisplayObject::y, &DisplayObject::setY>("y");
    b.property<&DisplayObject::scaleX, &DisplayObject::setScaleX>("scaleX");
    b.property<&DisplayObject::scaleY, &DisplayObject::setScaleY>("scaleY");
    b.property<&DisplayObject::rotation, &DisplayObject::setRotation>("rotation");
    b.property<&DisplayObject::alpha, &DisplayObject::setAlpha>("alpha");
    b.property<&DisplayObject::visible, &DisplayObject::setVisible>("visible");
    b.property<&DisplayObject::width, &DisplayObject::setWidth>("width");
    b.property<&DisplayObject::height, &DisplayObject::setHeight>("height");
    b.property<&DisplayObject::transform>("transform");
    b.property<&DisplayObject::filters, &DisplayObject::setFilters>("filters");
    b.property<&DisplayObject::blendMode, &DisplayObject::setBlendMode>("blendMode");
    b.property<&DisplayObject::mask, &DisplayObject::setMask>("mask");
    b.property<&DisplayObject::cacheAsBitmap, &DisplayObject::setCacheAsBitmap>("cacheAsBitmap");
    b.property<&DisplayObject::opaqueBackground, &DisplayObject::setOpaqueBackground>("opaqueBackground");
    b.property<&DisplayObject::scale9Grid, &DisplayObject::setScale9Grid>("scale9Grid");
    b.property<&DisplayObject::scrollRect, &DisplayObject::setScrollRect>("scrollRect");
    b.property<&DisplayObject::mouseEnabled, &DisplayObject::setMouseEnabled>("mouseEnabled");
    b.property<&DisplayObject::doubleClickEnabled, &DisplayObject::setDoubleClickEnabled>("doubleClickEnabled");
    b.property<&DisplayObject::tabEnabled, &DisplayObject::setTabEnabled>("tabEnabled");
    b.property<&DisplayObject::tabIndex, &DisplayObject::setTabIndex>("tabIndex");
    b.property<&DisplayObject::mouseX>("mouseX");
    b.property<&DisplayObject::mouseY>("mouseY");
    b.method<&DisplayObject::getBounds>("getBounds");
    b.method<&DisplayObject::getRect>("getRect");
    b.method<&DisplayObject::localToGlobal>("localToGlobal");
    b.method<&DisplayObject::globalToLocal>("globalToLocal");
    b.method<&DisplayObject::hitTestPoint>("hitTestPoint");
    b.method<&DisplayObject::hitTestObject>("hitTestObject");
}

namespace {
int instanceCounter = 1;
}

DisplayObject::DisplayObject()
    : name_("instance" + std::to_string(instanceCounter++)), colour_(make<ColorTransform>()) {}

DisplayObject::~DisplayObject() {
    // The mask may outlive this object through other references, so its user count has to drop
    // here. mask_ itself is released only after this body, so the pointer is still valid.
    if (mask_) --mask_->maskedBy_;
}

void DisplayObject::invalidate() {
    ++changes;
    untracked = changes;
}
uint64_t DisplayObject::changeCount() { return changes; }
uint64_t DisplayObject::untrackedChange() { return untracked; }

// Above a cached object, which may be drawn in a layer of its own, its
// changes count as that layer's and not as content of the objects holding it.
void DisplayObject::contentChanged() {
    ++changes;
    bool apart = false;
    for (DisplayObject* o = this; o; o = o->parent_) {
        (apart ? o->apartSerial_ : o->contentSerial_) = changes;
        apart = apart || o->cacheAsBitmap_;
    }
}

// Differs from contentChanged in that this object gets only placementSerial_, so its own picture
// still counts as current. The ancestors are stamped as for content, starting in the apart state
// if this object is itself cached.
void DisplayObject::placementChanged() {
    ++changes;
    placementSerial_ = changes;
    bool apart = cacheAsBitmap_;
    for (DisplayObject* o = parent_; o; o = o->parent_) {
        (apart ? o->apartSerial_ : o->contentSerial_) = changes;
        apart = apart || o->cacheAsBitmap_;
    }
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (v == cacheAsBitmap_) return;
    cacheAsBitmap_ = v;
    // The flag is already switched, so the walk goes by the new value.
    contentChanged();
}

// Being in some tree is not enough: the top of the tree must be the current Stage. In a detached
// subtree root() is its topmost node, so this gives null.
Stage* DisplayObject::stage() const {
    Stage* s = Stage::current();
    return s && root() == s ? s : nullptr;
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

// Derives the four linear terms from the stored scale and rotation and leaves the translation
// alone. With scaleX 2, scaleY 1 and rotation 90 they become a=0, b=2, c=-1, d=0. Any skew held in
// m_ is lost, since it is not part of the stored values.
void DisplayObject::rebuildMatrix() {
    double r = rotation_ * kPi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // Whole quarter turns stay exact.
    if (rotation_ == 90 || rotation_ == -90 || rotation_ == 180 || rotation_ == -180 || rotation_ == 0) {
        // The cosine of 90 degrees computed from a rounded pi is about 6e-17, not 0; without
        // rounding, that trace would stay in the matrix and in the bounds made from it.
        cs = std::round(cs);
        sn = std::round(sn);
    }
    m_.a = scaleX_ * cs;
    m_.b = scaleX_ * sn;
    m_.c = -scaleY_ * sn;
    m_.d = scaleY_ * cs;
    placementChanged();
}

void DisplayObject::setX(double v) {
    m_.tx = v;
    placementChanged();
}
void DisplayObject::setY(double v) {
    m_.ty = v;
    placementChanged();
}
void DisplayObject::setScaleX(double v) {
    scaleX_ = v;
    rebuildMatrix();
}
void DisplayObject::setScaleY(double v) {
    scaleY_ = v;
    rebuildMatrix();
}

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) {
        rotation_ = degrees;
        return;
    }
    // fmod keeps the sign of its input, so the result lies between -360 and 360 and one correction
    // is enough: 270 becomes -90, -270 becomes 90 and 540 becomes 180. Both 180 and -180 stay as
    // given.
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    rotation_ = r;
    rebuildMatrix();
}

void DisplayObject::setAlpha(double v) {
    // Written in place: colour_ is not shared with callers, because colorTransform and
    // setColorTransform both copy.
    colour_->alphaMultiplier = v;
    placementChanged();
}
void DisplayObject::setVisible(bool v) {
    visible_ = v;
    placementChanged();
}

void DisplayObject::setLocalAffine(const Affine& m) {
    m_ = m;
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    // hypot loses signs, so a mirrored matrix shows only in its negative determinant, which is put
    // down to scaleY. A horizontal flip (a=-1, d=1) therefore reads back as scaleX 1, scaleY -1
    // and rotation 180, which rebuildMatrix turns into the same matrix.
    if (m.a * m.d - m.b * m.c < 0) scaleY_ = -scaleY_;
    rotation_ = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / kPi;
    placementChanged();
}

Ref<Matrix> DisplayObject::matrix() const { return make<Matrix>(m_.a, m_.b, m_.c, m_.d, m_.tx, m_.ty); }
void DisplayObject::setMatrix(const Ref<Matrix>& m) {
    if (m) setLocalAffine(Affine::of(*m));
}
// Each read makes a new Transform for this object; the cast is needed because this getter is const
// and the Transform takes a non-const object.
Ref<Transform> DisplayObject::transform() const { return make<Transform>(const_cast<DisplayObject*>(this)); }

Affine DisplayObject::toParent() const {
    if (!scroll_) return m_;
    // The shift has to come first, in own units, so that scale and rotation apply to it too. With
    // a window starting at x 10 and tx 100, own x 10 goes to 0 and then to 100.
    return Affine{1, 0, 0, 1, -scroll_->x0, -scroll_->y0}.then(m_);
}

Affine DisplayObject::concatenatedAffine() const {
    Affine m = toParent();
    // The root's own matrix is included, so the result is in the space the root itself is placed
    // in.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = m.then(p->toParent());
    return m;
}

double DisplayObject::width() const { return boundsIn(toParent(), true).width(); }
double DisplayObject::height() const { return boundsIn(toParent(), true).height(); }

Ref<Rectangle> DisplayObject::scrollRect() const {
    if (!scroll_) return nullptr;
    return Rectangle::of(scroll_->x0, scroll_->y0, scroll_->width(), scroll_->height());
}

void DisplayObject::setScrollRect(const Ref<Rectangle>& r) {
    // One non-finite member removes the window altogether, just as null does, while a negative
    // size is cut to 0 and leaves an empty window.
    if (r && std::isfinite(r->x) && std::isfinite(r->y) && std::isfinite(r->width) && std::isfinite(r->height))
        scroll_ = Box::of(r->x, r->y, std::max(0.0, r->width), std::max(0.0, r->height));
    else
        scroll_.reset();
    contentChanged();
}

bool DisplayObject::insideScroll(double lx, double ly) const {
    // Left and top edges are inside, right and bottom are not: a window from 0 to 100 takes 0 and
    // refuses 100.
    return !scroll_ || (lx >= scroll_->x0 && lx < scroll_->x1 && ly >= scroll_->y0 && ly < scroll_->y1);
}

// Width and height of the own bounds box under the matrix are linear in the
// scale along each axis: solve for the scale that gives the asked size.
void DisplayObject::setWidth(double w) {
    // Measured under the identity, so the box is free of this object's scale and rotation but
    // still honours a scroll window.
    Box own = boundsIn(Affine{}, true);
    if (own.empty() || !std::isfinite(w)) return;
    double r = rotation_ * kPi / 180.0, cs = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
    // For a 100 by 50 box at 30 degrees with scaleY 1, along is 86.6 and across is 25, so asking
    // for 200 gives a scale of 175 / 86.6, about 2.02.
    double along = own.width() * cs, across = own.height() * std::abs(scaleY_) * sn;
    // Near a quarter turn the cosine is almost 0 and scaleX hardly affects the width, so dividing
    // would give a huge scale. The negated test also turns away NaN.
    if (!(along > 1e-12)) return;
    double s = std::max(0.0, (w - across) / along);
    // The solved scale is a size without sign; a flipped object stays flipped.
    setScaleX(scaleX_ < 0 ? -s : s);
}

void DisplayObject::setHeight(double h) {
    Box own = boundsIn(Affine{}, true);
    if (own.empty() || !std::isfinite(h)) return;
    double r = rotation_ * kPi / 180.0, cs = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
    double along = own.height() * cs, across = own.width() * std::abs(scaleX_) * sn;
    if (!(along > 1e-12)) return;
    // The same box at 30 degrees with scaleX 1 has an across part of 50, so a height of 40 cannot
    // be reached and the scale stops at 0.
    double s = std::max(0.0, (h - across) / along);
    setScaleY(scaleY_ < 0 ? -s : s);
}

Ref<ColorTransform> DisplayObject::colorTransform() const { return colour_->clone(); }
void DisplayObject::setColorTransform(const Ref<ColorTransform>& ct) {
    // alpha() and colorTransformRef() read colour_ without a check, so null is replaced by a fresh
    // transform and never stored.
    colour_ = ct ? ct->clone() : make<ColorTransform>();
    placementChanged();
}

Ref<Array> DisplayObject::filters() const {
    auto list = make<Array>();
    for (auto& f : filters_) list->push(Value(f->cloneFilter()));
    return list;
}

void DisplayObject::setFilters(const Ref<Array>& list) {
    std::vector<Ref<BitmapFilter>> copies;
    // Entries that are not filters are skipped, and a null list leaves no filters.
    if (list)
        for (auto& v : list->items)
            if (auto* f = v.as<BitmapFilter>()) copies.push_back(f->cloneFilter());
    setFilterList(std::move(copies));
}

void DisplayObject::setFilterList(std::vector<Ref<BitmapFilter>> list) {
    filters_ = std::move(list);
    contentChanged();
}

void DisplayObject::setBlendMode(const std::string& mode) {
    static const char* known[] = {"normal", "layer",      "add",     "multiply",  "screen", "lighten",
                                  "darken", "difference", "overlay", "hardlight", "erase",  "alpha"};
    blendMode_ = "normal";
    for (const char* k : known)
        if (mode == k) blendMode_ = mode;
    contentChanged();
}

void DisplayObject::setMask(const Ref<DisplayObject>& m) {
    if (m.get() == this) return;
    // maskedBy_ counts the objects using a mask, since one mask may serve several and isMask must
    // hold until the last lets go. Setting the same mask again lowers and raises the count,
    // leaving it unchanged.
    if (mask_) --mask_->maskedBy_;
    mask_ = m;
    if (mask_) ++mask_->maskedBy_;
    contentChanged();
}

Value DisplayObject::opaqueBackground() const {
    if (!opaqueBackground_) return Value::null();
    return Value(*opaqueBackground_);
}
void DisplayObject::setOpaqueBackground(const Value& v) {
    if (v.isNullish())
        opaqueBackground_.reset();
    else
        opaqueBackground_ = toUint32(v) & 0xFFFFFF;
    contentChanged();
}

Ref<Rectangle> DisplayObject::scale9Grid() const {
    if (!scale9_) return nullptr;
    return Rectangle::of(scale9_->x0, scale9_->y0, scale9_->width(), scale9_->height());
}

bool DisplayObject::setScale9Grid(const Ref<Rectangle>& grid) {
    if (!grid) {
        scale9_.reset();
        contentChanged();
        return true;
    }
    if (!std::isfinite(grid->x) || !std::isfinite(grid->y) || !std::isfinite(grid->width) ||
        !std::isfinite(grid->height) || !(grid->width > 0) || !(grid->height > 0))
        return false;
    scale9_ = Box::of(grid->x, grid->y, grid->width, grid->height);
    contentChanged();
    return true;
}

double DisplayObject::mouseX() const {
    Stage* s = Stage::current();
    if (!s) return 0;
    auto p = globalToLocal(Point::at(s->pointerX(), s->pointerY()));
    return p->x;
}
double DisplayObject::mouseY() const {
    Stage* s = Stage::current();
    if (!s) return 0;
    auto p = globalToLocal(Point::at(s->pointerX(), s->pointerY()));
    return p->y;
}

// Geometry ------------------------------------------------------------------

Box DisplayObject::contentBounds(bool) const { return Box{}; }

// The base version ignores the shape flag and takes the content box, strokes included, with all
// four edges inside. Without content of its own an object is not hit here.
bool DisplayObject::hitSelf(double lx, double ly, bool) const {
    Box b = contentBounds(true);
    return !b.empty() && lx >= b.x0 && lx <= b.x1 && ly >= b.y0 && ly <= b.y1;
}

Box DisplayObject::boundsIn(const Affine& toTarget, bool withStrokes) const {
    // A scroll window is the whole extent of what shows.
    if (scroll_) return scroll_->transformed(toTarget);
    Box r = contentBounds(withStrokes).transformed(toTarget);
    for (int i = 0, n = drawnChildCount(); i < n; ++i) {
        const DisplayObject* c = drawnChild(i);
        // Each child's box is carried to the target by one combined matrix instead of boxing it in
        // every space on the way, which would make it grow. A 10 by 10 square turned 45 degrees in
        // a parent turned -45 measures 10 wide this way, but 20 if boxed twice.
        r.add(c->boundsIn(c->toParent().then(toTarget), withStrokes));
    }
    return r;
}

Affine DisplayObject::affineTo(const DisplayObject* target) const {
    if (!target) return Affine{};
    // Besides saving work, this keeps an object scaled to 0 measurable in its own space, where the
    // inversion below would fail.
    if (target == this) return Affine{};
    Affine back = target->concatenatedAffine();
    // A target with no inverse, such as one scaled to 0, has no usable space, so everything
    // collapses to its origin.
    if (!back.invert()) return Affine{0, 0, 0, 0, 0, 0};
    return concatenatedAffine().then(back);
}

namespace {
Ref<Rectangle> boxToRect(const Box& b, const Affine& t) {
    // An object with nothing to measure still reports a position: the point where its own origin
    // lands in the target space.
    if (b.empty()) return Rectangle::of(t.tx, t.ty, 0, 0);
    return Rectangle::of(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}
}  // namespace

Ref<Rectangle> DisplayObject::getBounds(DisplayObject* targetSpace) const {
    Affine t = affineTo(targetSpace ? targetSpace : this);
    return boxToRect(boundsIn(t, true), t);
}

Ref<Rectangle> DisplayObject::getRect(DisplayObject* targetSpace) const {
    Affine t = affineTo(targetSpace ? targetSpace : this);
    return boxToRect(boundsIn(t, false), t);
}

Ref<Point> DisplayObject::localToGlobal(const Ref<Point>& p) const {
    double x = p ? p->x : 0, y = p ? p->y : 0;
    concatenatedAffine().apply(x, y);
    return Point::at(x, y);
}

Ref<Point> DisplayObject::globalToLocal(const Ref<Point>& p) const {
    double x = p ? p->x : 0, y = p ? p->y : 0;
    Affine inv = concatenatedAffine();
    // Without an inverse no single own point matches, so the answer is fixed at the origin.
    if (!inv.invert()) return Point::at(0, 0);
    inv.apply(x, y);
    return Point::at(x, y);
}

bool DisplayObject::hitTestLocal(double lx, double ly) const {
    if (!insideScroll(lx, ly)) return false;
    if (hitSelf(lx, ly, true)) return true;
    // Children are tried from the top down, after this object's own content, and the first hit
    // ends the search. Visibility plays no part.
    for (int i = drawnChildCount() - 1; i >= 0; --i) {
        const DisplayObject* c = drawnChild(i);
        Affine inv = c->toParent();
        if (!inv.invert()) continue;
        // apply overwrites its arguments, so each child gets a fresh copy of the point in this
        // object's space.
        double cx = lx, cy = ly;
        inv.apply(cx, cy);
        if (c->hitTestLocal(cx, cy)) return true;
    }
    return false;
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    Affine toRoot = concatenatedAffine();
    if (!shapeFlag) {
        Box b = boundsIn(toRoot, true);
        return !b.empty() && x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
    }
    // invert works in place: from here on toRoot maps root space to own space, and x and y are
    // rewritten into it as well.
    if (!toRoot.invert()) return false;
    toRoot.apply(x, y);
    return hitTestLocal(x, y);
}

bool DisplayObject::hitTestObject(DisplayObject* other) const {
    if (!other) return false;
    Box a = boundsIn(concatenatedAffine(), true);
    Box b = other->boundsIn(other->concatenatedAffine(), true);
    if (a.empty() || b.empty()) return false;
    // Compares bounding boxes, not drawn shapes, and the strict tests make touching edges a miss:
    // spans 0 to 10 and 10 to 20 do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Notices --------------------------------------------------------------------

bool DisplayObject::dispatchEvent(const Ref<Notice>& given) {
    if (!given) return false;
    // Held here: a listener may let go of the sender's reference.
    const Ref<Notice> notice(given);
    Ref<DisplayObject> keep(this);
    std::vector<Ref<DisplayObject>> path;  // parent first, root last
    // Strong references fix the route before any listener runs, so a listener that moves or
    // removes objects neither changes who is called nor leaves a dangling pointer. For root, panel
    // and button the order is root, panel, button, then panel and root again if the notice
    // bubbles.
    for (DisplayObject* p = parent_; p; p = p->parent_) path.emplace_back(p);
    notice->beginDelivery(this);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        notice->setCurrent(it->get(), NoticePhase::Capturing);
        (*it)->deliverHere(*notice, true);
        // Stopping during capture means the target is not reached. The result still reports only
        // whether the default was prevented, not that delivery was cut short.
        if (notice->propagationStopped()) return !notice->defaultPrevented();
    }
    notice->setCurrent(this, NoticePhase::AtTarget);
    deliverHere(*notice, false);
    if (notice->bubbles && !notice->propagationStopped()) {
        for (auto& p : path) {
            notice->setCurrent(p.get(), NoticePhase::Bubbling);
            p->deliverHere(*notice, false);
            if (notice->propagationStopped()) break;
        }
    }
    return !notice->defaultPrevented();
}

bool DisplayObject::willTrigger(std::string_view type) const {
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p->hasEventListener(type)) return true;
    return false;
}

void DisplayObject::listenersChanged(std::string_view type, bool hasAny) {
    if (type != "enterFrame") return;
    auto& list = frameListeners();
    if (hasAny) {
        list.push_back(Weak<DisplayObject>(this));
    } else {
        // Expired entries are swept out along with this object's own.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Weak<DisplayObject>& w) { return w.get() == this || w.expired(); }),
                   list.end());
    }
}

void DisplayObject::broadcastEnterFrame() {
    // A copy is walked because listeners may add or remove entries meanwhile, which would
    // invalidate iterators into the real list. Objects added during the broadcast wait for the
    // next one.
    auto snapshot = frameListeners();
    for (auto& w : snapshot) {
        // The lock skips objects destroyed earlier in this broadcast and keeps the current one
        // alive while its listeners run.
        if (Ref<DisplayObject> o = w.lock()) {
            // A new notice for each object, so nothing one listener sets on it carries over to the
            // next. It goes to that object alone, without capture or bubbling.
            auto n = make<Notice>("enterFrame");
            n->beginDelivery(o.get());
            o->deliverHere(*n, false);
        }
    }
    auto& list = frameListeners();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Weak<DisplayObject>& w) { return w.expired(); }),
               list.end());
}

std::string DisplayObject::toText() const { return "[object " + classInfo().name + "]"; }

}  // namespace platform
