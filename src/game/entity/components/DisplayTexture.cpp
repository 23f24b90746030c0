/*
 * Plays frame cycles from a texture atlas and writes the shown frame as one textured quad of four
 * vertices. setAnimation resolves a name to a cycle and caches its sequence, length and loop
 * index; animate or renderFast then moves current_frame_index, and updateFrameProps turns that
 * into _frame, which the quad writers read. The hit rectangle is worked out apart from the quad,
 * from the cycle's hitter rectangle, position, scale and rotation. Points and rectangles are
 * borrowed from shared pools, so init has to run before a display is placed, scaled or drawn, and
 * pool or destroy hands them back.
 */
#include "game/entity/components/DisplayTexture.h"

#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/Trig.h"
#include "platform/loop/FrameLoop.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace game::entity::components {

using game::display::AnimationAtlas;
using game::display::AnimationCycle;
using game::display::AnimationFrame;
using helpers::Pool;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

namespace {
double hitterNow() { return platform::FrameLoop::instance().millisecondsSinceStart(); }
}  // namespace

PLATFORM_DEFINE_CLASS(DisplayTexture, "com.trevalon.game.entity.components")

void DisplayTexture::bindMembers(platform::ClassBuilder<DisplayTexture>& b) {
    b.field<&DisplayTexture::_frame>("_frame");
    b.field<&DisplayTexture::atlas>("atlas");
    b.field<&DisplayTexture::_hitter>("_hitter");
    b.field<&DisplayTexture::entity_name>("entity_name");
    b.field<&DisplayTexture::current_sequence>("current_sequence");
    b.field<&DisplayTexture::_current_variation>("_current_variation");
    b.field<&DisplayTexture::_animation>("_animation");
    b.field<&DisplayTexture::start_animation>("start_animation");
    b.field<&DisplayTexture::last_frame_index>("last_frame_index");
    b.field<&DisplayTexture::current_frame_index>("current_frame_index");
    b.field<&DisplayTexture::x>("x");
    b.field<&DisplayTexture::y>("y");
    b.field<&DisplayTexture::last_x>("last_x");
    b.field<&DisplayTexture::last_y>("last_y");
    b.field<&DisplayTexture::scale_x>("scale_x");
    b.field<&DisplayTexture::scale_y>("scale_y");
    b.field<&DisplayTexture::_last_scale_x>("_last_scale_x");
    b.field<&DisplayTexture::_last_scale_y>("_last_scale_y");
    b.field<&DisplayTexture::rotation>("rotation");
    b.field<&DisplayTexture::rotation_last_rendered>("rotation_last_rendered");
    b.field<&DisplayTexture::dir>("dir");
    b.field<&DisplayTexture::fps_ratio>("fps_ratio");
    b.field<&DisplayTexture::loop>("loop");
    b.field<&DisplayTexture::use_z>("use_z");
    b.field<&DisplayTexture::time_step>("time_step");
    b.field<&DisplayTexture::dispatch_loop>("dispatch_loop");
    b.field<&DisplayTexture::create_hitter>("create_hitter");
    b.field<&DisplayTexture::add_mouse_events>("add_mouse_events");
    b.field<&DisplayTexture::reverse>("reverse");
    b.field<&DisplayTexture::tile>("tile");
    b.field<&DisplayTexture::hitter_offset_bounds>("hitter_offset_bounds");
    b.field<&DisplayTexture::hitter_rect>("hitter_rect");
    b.field<&DisplayTexture::hitter_rotate>("hitter_rotate");
    b.field<&DisplayTexture::_loop_index>("_loop_index");
    b.field<&DisplayTexture::_texture_index>("_texture_index");
    b.field<&DisplayTexture::_reg_hyp>("_reg_hyp");
    b.field<&DisplayTexture::fps>("fps");
    b.field<&DisplayTexture::hitter_created>("hitter_created");
    b.field<&DisplayTexture::_hitter_offset>("_hitter_offset");
    b.field<&DisplayTexture::_offset>("_offset");
    b.field<&DisplayTexture::_offset_scale>("_offset_scale");
    b.field<&DisplayTexture::_last_scale_offset>("_last_scale_offset");
    b.property<&DisplayTexture::animation, &DisplayTexture::setAnimation>("animation");
    b.property<&DisplayTexture::cycle>("cycle");
    b.property<&DisplayTexture::sequence_length>("sequence_length");
    b.property<&DisplayTexture::loop_index>("loop_index");
    b.property<&DisplayTexture::frame>("frame");
    b.property<&DisplayTexture::texture_index>("texture_index");
    b.property<&DisplayTexture::end_frame_reached>("end_frame_reached");
    b.property<&DisplayTexture::chardirection>("chardirection");
    b.property<&DisplayTexture::hitter_rect_raw>("hitter_rect_raw");
    b.property<&DisplayTexture::offset, &DisplayTexture::setOffset>("offset");
    b.property<&DisplayTexture::offset_scale, &DisplayTexture::setOffsetScale>("offset_scale");
    b.property<&DisplayTexture::reg_point>("reg_point");
    b.property<&DisplayTexture::display>("display");
    b.property<&DisplayTexture::class_name>("class_name");
    b.method<&DisplayTexture::next_index>("next_index");
    b.method<&DisplayTexture::reset>("reset");
    b.method<&DisplayTexture::pool>("pool");
    b.method<&DisplayTexture::destroy>("destroy");
    b.method<&DisplayTexture::play>("play");
    b.method<&DisplayTexture::animate>("animate");
    b.method<&DisplayTexture::updateFrameProps>("updateFrameProps");
    b.method<&DisplayTexture::updateHitter>("updateHitter");
}

const std::string& DisplayTexture::CLASS_NAME() { return staticQualifiedName(); }

// Makes a new object, where take tries the pool first. With thisInitialise false, as with take,
// the pooled points are not borrowed yet and init must still be called.
Ref<DisplayTexture> DisplayTexture::create(const AtlasRef& thisAtlas, const BagRef& thisProps, bool thisInitialise) {
    Ref<DisplayTexture> d = MultiEvent::create<DisplayTexture>();
    d->reset();
    if (thisInitialise) d->init(thisAtlas, thisProps);
    return d;
}

Ref<DisplayTexture> DisplayTexture::take() {
    Ref<DisplayTexture> d = Pool::getCustom(CLASS_NAME()).ref<DisplayTexture>();
    if (!d) d = MultiEvent::create<DisplayTexture>();
    d->reset();
    return d;
}

void DisplayTexture::setVariables() { create_event = false; }

void DisplayTexture::takeFromPools() {
    if (!hitter_rect) hitter_rect = Pool::rectangle();
    if (!_hitter_offset) _hitter_offset = Pool::point();
    if (!corners_) {
        // destroy empties the list before pooling it, so four points are added below; prepareQuad
        // reads items 0 to 3 unchecked.
        corners_ = Pool::getCustom(Pool::TYPE_VECTOR_POINT).ref<platform::Array>();
        if (!corners_) corners_ = platform::make<platform::Array>();
    }
    while (corners_->size() < 4) corners_->push(Pool::point());
    if (!_offset) _offset = Pool::point();
    if (!_offset_scale) _offset_scale = Pool::point();
    if (!pivot_) pivot_ = Pool::point();
    if (!_last_scale_offset) _last_scale_offset = Pool::point();
    if (!hitter_offset_bounds) hitter_offset_bounds = Pool::rectangle();
}

void DisplayTexture::init(const AtlasRef& thisAtlas, const BagRef& thisProps) {
    atlas = thisAtlas;
    takeFromPools();
    // Kinds are not compared: a display's bag is written by the engine itself.
    helpers::Objects::addPropsInline(this, thisProps.get(), false, false, true);
    // Done after the bag, which may have supplied start_animation; this also replaces a name the
    // bag put in _animation.
    setAnimation(start_animation);
    updateHitter(true);
}

// Puts plain values back to their defaults and drops the atlas and hit object, but leaves borrowed
// points, rectangles and corners_ alone, so pool and destroy have to deal with those.
void DisplayTexture::reset() {
    entity_name = "";
    current_sequence = _current_variation = _animation = start_animation = "default";
    last_frame_index = current_frame_index = 0;
    scale_x = scale_y = 1;
    rotation = 0;
    dir = 1;
    fps_ratio = 1;
    loop = false;
    use_z = true;
    time_step = dispatch_loop = create_hitter = add_mouse_events = reverse = tile = false;
    hitter_rotate = true;
    sequence_length_ = 1;
    _loop_index = _texture_index = -1;
    _reg_hyp = NaN;
    fps = 40;
    step_clock_ = step_position_ = 0;
    // A last scale of 0 differs from the default scale of 1, so the first quad after a reset
    // rebuilds its corners instead of reusing those of an earlier life.
    _last_scale_x = _last_scale_y = hitter_created = 0;
    // Pixels to screen units, where the full width or height spans 2: at a width of 800 one pixel
    // is 0.0025. Taken once per reset.
    w2_ = 2 / application::global::E::width();
    h2_ = 2 / application::global::E::height();
    last_x = last_y = x = y = 0;
    atlas = nullptr;
    _frame = nullptr;
    _sequence = nullptr;
    cycle_list_ = nullptr;
    cycle_ = nullptr;
    if (_hitter) helpers::Listen::destroy(Value(_hitter));
    _hitter = nullptr;
}

void DisplayTexture::pool() {
    reset();
    MultiEvent::destroy();
    // Reflection keeps these underscored members out of the base teardown;
    // they go back as the public ones did, so init starts from zeroed points.
    for (Ref<Point>* p : {&_hitter_offset, &_offset, &_offset_scale, &_last_scale_offset}) {
        Pool::setPoint(*p);
        *p = nullptr;
    }
    // Comes last, since from here on take may hand this object to a new owner.
    Pool::poolCustom(Value(this), CLASS_NAME());
}

void DisplayTexture::destroy() {
    Ref<DisplayTexture> keep(this);
    atlas = nullptr;
    _frame = nullptr;
    _sequence = nullptr;
    cycle_list_ = nullptr;
    cycle_ = nullptr;
    if (_hitter) helpers::Listen::destroy(Value(_hitter));
    _hitter = nullptr;
    if (corners_) {
        // The points go back one by one before the list does, and the list is emptied; otherwise
        // two displays could share the same corner points.
        for (const Value& v : corners_->items) Pool::setPoint(v.ref<Point>());
        corners_->clear();
        Pool::poolCustom(Value(corners_), Pool::TYPE_VECTOR_POINT);
        corners_ = nullptr;
    }
    displacements_ = {};
    last_frame_rect_ = {};
    for (Ref<Point>* p : {&_offset, &_offset_scale, &pivot_, &_last_scale_offset, &_hitter_offset}) {
        Pool::setPoint(*p);
        *p = nullptr;
    }
    for (Ref<Rectangle>* r : {&hitter_offset_bounds, &hitter_rect}) {
        Pool::setRectangle(*r);
        *r = nullptr;
    }
    MultiEvent::destroy();
}

// --- Cycles and caches ---

Ref<AnimationCycle> DisplayTexture::cycle() const {
    if (!atlas) return nullptr;
    // What a search finds depends on the atlas's list of cycles and the name only.
    if (atlas->cycles != cycle_list_ || _animation != cycle_animation_ || !cycle_) {
        cycle_ = findCycle();
        cycle_list_ = atlas->cycles;
        cycle_animation_ = _animation;
    }
    return cycle_;
}

// Falls back from the asked name to "default" and then to the first cycle: an atlas holding just
// "walk" answers "jump" with "walk". Needs a non-null atlas, which cycle checks.
Ref<AnimationCycle> DisplayTexture::findCycle() const {
    if (Ref<AnimationCycle> c = atlas->cycle(_animation)) return c;
    if (Ref<AnimationCycle> c = atlas->cycle("default")) return c;
    if (atlas->cycles && atlas->cycles->length() > 0) return atlas->cycles->getItemAt(0).ref<AnimationCycle>();
    return nullptr;
}

AnimationCycle::Sequence DisplayTexture::sequence() const {
    Ref<AnimationCycle> c = cycle();
    return c ? c->sequence : nullptr;
}

int32_t DisplayTexture::loop_index() const {
    Ref<AnimationCycle> c = cycle();
    return c ? c->loop_index : 0;
}

// Sequence entries count atlas frames from 1: with sequence 3, 4 and index 1 the number is 4,
// found at frames[3]. An index or number out of range gives null, and the quad writers then write
// nothing.
Ref<AnimationFrame> DisplayTexture::frame() const {
    if (!atlas || !_sequence || current_frame_index < 0 ||
        static_cast<size_t>(current_frame_index) >= _sequence->size())
        return nullptr;
    const int32_t number = (*_sequence)[static_cast<size_t>(current_frame_index)];
    if (number < 1 || static_cast<size_t>(number) > atlas->frames.size()) return nullptr;
    return atlas->frames[static_cast<size_t>(number) - 1];
}

Ref<Rectangle> DisplayTexture::hitter_rect_raw() const {
    Ref<AnimationCycle> c = cycle();
    return c ? c->hitter : nullptr;
}

void DisplayTexture::refreshCaches() {
    cycle_ = nullptr;
    Ref<AnimationCycle> c = cycle();
    _sequence = c ? c->sequence : nullptr;
    // Without a cycle the length is 1, which keeps animate from stepping. The sequence has to be
    // stored before updateFrameProps, which reads it through frame.
    sequence_length_ = c ? c->length() : 1;
    _loop_index = c ? c->loop_index : 0;
    updateFrameProps();
}

// Keeps current_frame_index, so a switch can continue at the same position; play is the way to
// start from 0. In a shorter cycle the kept index may lie past the end, and frame then gives null.
void DisplayTexture::setAnimation(const std::string& thisName) {
    _animation = thisName;
    refreshCaches();
}

void DisplayTexture::updateFrameProps() {
    _frame = frame();
    _texture_index = _frame ? _frame->_texture_index : -1;
}

// Moves the shown frame but not step_position_, from which next_index continues.
void DisplayTexture::setFrame(int32_t thisIndex) {
    current_frame_index = thisIndex;
    updateFrameProps();
}

void DisplayTexture::play(const std::string& thisName, bool thisRebuildHitter) {
    current_frame_index = 0;
    step_position_ = 0;
    // Decided before current_sequence takes the new name; afterwards the two would always be
    // equal.
    const bool rebuild = thisRebuildHitter && thisName != current_sequence;
    setAnimation(thisName);
    current_sequence = thisName;
    if (create_hitter && rebuild) updateHitter(true);
    refreshCaches();
}

// --- Stepping ---

void DisplayTexture::animate(bool thisAnimate, bool, bool) {
    if (!thisAnimate || sequence_length_ <= 1) return;
    if (!dispatch_loop) {
        stepQuietly();
        return;
    }
    Ref<DisplayTexture> keep(this);
    const std::string noted = _animation;
    const int32_t notedIndex = current_frame_index;
    current_frame_index = next_index();
    // The name is compared too, as a loop listener may switch the cycle while the index ends up
    // the same.
    if (_animation != noted || current_frame_index != notedIndex) updateFrameProps();
}

// Without loop notices no listener runs inside the step, so neither the
// display nor its animation can change under it.
void DisplayTexture::stepQuietly() {
    const int32_t noted = current_frame_index;
    current_frame_index = next_index();
    if (current_frame_index != noted) updateFrameProps();
}

// step_position_ holds the fraction that current_frame_index drops: with fps_ratio 0.5 it runs
// 0.5, 1, 1.5 and shows 0, 1, 1. n is the length and k the index a loop returns to, so a cycle may
// play an opening once and then repeat from k.
int32_t DisplayTexture::next_index() {
    const double n = sequence_length_;
    const double k = _loop_index;
    double next;
    bool wrapped = false;
    if (!time_step) {
        next = dir == -1 ? step_position_ - fps_ratio : step_position_ + fps_ratio;
        if (next >= n) {
            wrapped = true;
            // Keeps the fraction alone: with n 4 and k 1, 4.25 becomes 1.25.
            next = k + (next - std::floor(next));
        } else if (dir == -1 && next < k) {
            wrapped = true;
            // Backwards, the loop restarts on the last frame: with n 4 and k 1, stepping 1 back
            // from 1 gives 0, which becomes 3.
            next = n - 1;
        }
    } else {
        const double now = platform::FrameLoop::instance().millisecondsSinceStart();
        const double seconds = (now - step_clock_) / 1000;
        step_clock_ = now;
        next = step_position_ + fps * seconds * fps_ratio * dir;
        const double span = n - k;
        if (next >= n) {
            wrapped = true;
            // A long gap may cover several loops, so the overshoot is folded: with n 10 and k 4,
            // 23 overshoots by 13, and 13 mod 6 is 1, giving 5. An empty span falls back to k, as
            // fmod by 0 would give NaN.
            next = span > 0 ? k + std::fmod(next - n, span) : k;
        } else if (dir == -1 && next < k) {
            wrapped = true;
            if (span > 0) {
                double r = std::fmod(next - k, span);
                // fmod keeps the sign of its first argument, so a negative rest is lifted into the
                // span: with n 10 and k 4, position 1 gives -3, then 3, and lands on 7.
                if (r < 0) r += span;
                next = k + r;
            } else {
                next = k;
            }
        }
    }
    // Stored before the notice goes out, so a listener that calls play keeps its reset to 0.
    step_position_ = next;
    const auto result = static_cast<int32_t>(std::floor(next));
    if (wrapped && dispatch_loop) {
        const int32_t before = current_frame_index;
        dispatch(LOOP_COMPLETE);
        // A listener that moved the position (by playing a cycle) wins.
        if (current_frame_index != before) return current_frame_index;
    }
    return result;
}

int32_t DisplayTexture::getNextIndex() const {
    const int32_t next = current_frame_index + 1;
    return next >= sequence_length_ ? _loop_index : next;
}

void DisplayTexture::renderFast(bool, bool, bool) {
    // One frame forward whatever dir and fps_ratio say, with no loop notice: index 3 of a length
    // of 4 goes to _loop_index. step_position_ is left where it was.
    const int32_t next = current_frame_index + 1;
    current_frame_index = next >= sequence_length_ ? _loop_index : next;
    updateFrameProps();
}

// --- Hit rectangle ---

void DisplayTexture::updateOffsetBounds() {
    Ref<Rectangle> raw = hitter_rect_raw();
    const double w = raw ? raw->width : 0;
    const double h = raw ? raw->height : 0;
    hitter_offset_bounds->x = _hitter_offset->x * scale_x;
    hitter_offset_bounds->y = _hitter_offset->y * scale_y;
    hitter_offset_bounds->width = w * scale_x;
    hitter_offset_bounds->height = h * scale_y;
}

// Works in place on hitter_rect. A quarter turn swaps width and height, so position and scale are
// to be worked out in the same call; otherwise a rectangle already turned is turned again.
void DisplayTexture::updateHitterRect(bool thisPosition, bool thisScale, bool thisRotate, bool thisForceRotation) {
    Rectangle& r = *hitter_rect;
    if (thisPosition) {
        const double d = reverse ? -1 : 1;
        // Reversed, the box is mirrored about x: with x 100, offset -10, scale 1 and r.width 30
        // its left edge is 80 instead of 90.
        r.x = x + _hitter_offset->x * scale_x * d;
        if (d == -1) r.x -= r.width;
        r.y = y + _hitter_offset->y * scale_y;
    }
    if (thisScale) {
        Ref<Rectangle> raw = hitter_rect_raw();
        r.width = (raw ? raw->width : 0) * scale_x;
        if (scale_x < 0) r.width = -r.width;
        r.height = (raw ? raw->height : 0) * scale_y;
    }
    if (thisForceRotation || (rotation != 0 && rotation != 360 && thisRotate && hitter_rotate)) {
        // Quarter turns about the rectangle's top-left corner are handled; other angles leave it
        // upright. At 90 a box 20 wide and 40 high moves left by 40 and becomes 40 wide and 20
        // high. A mirrored display turns the other way, hence the changed sign.
        const double a = std::round(helpers::Trig::normaliseAngle(scale_x < 0 ? -rotation : rotation));
        const double w = r.width;
        const double h = r.height;
        if (a == 90) {
            r.x -= h;
            r.width = h;
            r.height = w;
        } else if (a == 180) {
            r.x -= w;
            r.y -= h;
        } else if (a == 270) {
            r.y -= w;
            r.width = h;
            r.height = w;
        }
    }
}

void DisplayTexture::updateHitter(bool thisForce) {
    Ref<DisplayTexture> keep(this);
    Ref<platform::DisplayContainer> parent;
    int32_t depth = 0;
    double hx = 0, hy = 0;
    // Parent, depth and position are read before the old hit object is destroyed, so the new one
    // can take its place among its siblings.
    if (_hitter) {
        parent = Ref<platform::DisplayContainer>(_hitter->parent());
        if (parent) depth = helpers::Clip::depth(_hitter.get());
        hx = _hitter->x();
        hy = _hitter->y();
    }
    if (thisForce && create_hitter) {
        if (_hitter) helpers::Listen::destroy(Value(_hitter));
        _hitter = nullptr;
        if (Ref<platform::DisplayObject> made = hitter()) {
            made->setX(hx);
            made->setY(hy);
        }
        hitter_created = hitterNow();
    }
    updateHitterRect();
    Ref<Rectangle> raw = hitter_rect_raw();
    _hitter_offset->x = raw ? raw->x : 0;
    _hitter_offset->y = raw ? raw->y : 0;
    updateOffsetBounds();
    if (_hitter && parent && thisForce) parent->addChildAt(_hitter, depth);
    if (_hitter) _hitter->setName(entity_name);
}

void DisplayTexture::forwardPointer(platform::Notice* thisNotice) {
    if (thisNotice) send(thisNotice->type);
}

Ref<platform::DisplayObject> DisplayTexture::hitter() {
    if (!_hitter && create_hitter) {
        Ref<Rectangle> raw = hitter_rect_raw();
        Ref<platform::DisplayObject> square =
            helpers::Create::square(0xFFFFFF, raw ? raw->width : 0, raw ? raw->height : 0);
        square->setAlpha(0);
        helpers::Clip::scale(square.get(), scale_x, scale_y);
        square->setName("hitter_" + entity_name);
        // Stored before NEW_HITTER is sent, so a listener that asks for hitter gets this square
        // instead of making another.
        _hitter = square;
        if (add_mouse_events) {
            // One forwarder per pointer notice, so a release is sent once.
            auto forward = platform::Function::bind(this, &DisplayTexture::forwardPointer);
            helpers::Listen::addClick(square.get(), forward);
            helpers::Listen::addOver(square.get(), forward);
            helpers::Listen::addOut(square.get(), forward);
            helpers::Listen::addDown(square.get(), forward);
            helpers::Listen::addUp(square.get(), forward);
            send(NEW_HITTER);
        } else {
            helpers::Clip::noMouse(square.get());
        }
    }
    return _hitter;
}

// --- Position and scale ---

void DisplayTexture::place(double thisX, double thisY, double, bool thisOffsetRotation) {
    // NaN leaves an axis unchanged. last_x and last_y take the position before this move, even
    // when neither axis changes.
    last_x = x;
    last_y = y;
    if (!std::isnan(thisX)) x = thisX;
    if (!std::isnan(thisY)) y = thisY;
    updateHitterRect();
    if (!_hitter) return;
    _hitter->setX(hitter_rect->x);
    _hitter->setY(hitter_rect->y);
    if (thisOffsetRotation) {
        Ref<Point> q = helpers::Trig::rotatePoint(_hitter->rotation(), _hitter_offset->x * scale_x,
                                                  _hitter_offset->y * scale_y, 0, 0);
        _hitter->setX(_hitter->x() - q->x * scale_x);
        _hitter->setY(_hitter->y() - q->y * scale_y);
        Pool::setPoint(q);
    }
}

void DisplayTexture::setScale(double thisScaleX, double thisScaleY, bool, bool thisForce) {
    // Compared before scale_x and scale_y are overwritten. NaN for thisScaleY keeps scale_y.
    const bool changed = thisScaleX != scale_x || (!std::isnan(thisScaleY) && thisScaleY != scale_y);
    scale_x = thisScaleX;
    if (!std::isnan(thisScaleY)) scale_y = thisScaleY;
    if (!changed && !thisForce) return;
    updateHitterRect();
    if (_hitter) {
        helpers::Clip::scale(_hitter.get(), scale_x, scale_y);
        updateHitter(false);
    }
    updateOffsetBounds();
}

// --- Quad ---

void DisplayTexture::cornerOf(int i, double& cx, double& cy) const {
    // Corners run top-left, bottom-left, bottom-right, top-right; corners_ and displacements_
    // share this order.
    const Box& f = last_frame_rect_;
    cx = (i == 0 || i == 1) ? f.x : f.x + f.width;
    cy = (i == 0 || i == 3) ? f.y : f.y + f.height;
}

// Brings displacements_ up to date and returns the shift of the whole quad in ox and oy. An
// unchanged frame, scale and rotation skips both corner loops, leaving just the position to work
// out. Needs a frame with a rectangle, which the callers check, and the four points from
// takeFromPools.
void DisplayTexture::prepareQuad(double thisX, double thisY, double thisRotation, double turnBase, bool turnedMirror,
                                 double& ox, double& oy) {
    const Rectangle& f = *_frame->_frame_rect;
    Box& last = last_frame_rect_;
    const double sx = scale_x + _offset_scale->x;
    const double sy = scale_y + _offset_scale->y;
    const bool frameChanged = f.x != last.x || f.y != last.y || f.width != last.width || f.height != last.height;
    // Compared with the scale of the last build, not flagged by setScale, because scale_x and the
    // offset points can be written directly.
    const bool scaleChanged = scale_x != _last_scale_x || scale_y != _last_scale_y ||
                              _offset_scale->x != _last_scale_offset->x || _offset_scale->y != _last_scale_offset->y;
    if (frameChanged) {
        last.x = f.x;
        last.y = f.y;
        last.width = f.width;
        last.height = f.height;
    }
    const bool rebuilt = frameChanged || scaleChanged;
    if (rebuilt) {
        for (int i = 0; i < 4; ++i) {
            double cx, cy;
            cornerOf(i, cx, cy);
            Point* p = corners_->items[static_cast<size_t>(i)].as<Point>();
            p->x = cx * sx;
            p->y = cy * sy;
        }
    }
    const bool turn = (rebuilt && thisRotation != 0) || thisRotation != rotation_last_rendered;
    if (turn) {
        // Rebuilt corners are unturned and take the full angle; kept corners are turned on from
        // turnBase by the difference. Going from 30 to 45 turns them by 15, or by 45 after a
        // rebuild.
        const double angle = rebuilt ? thisRotation : thisRotation - (std::isnan(turnBase) ? 0 : turnBase);
        if (angle != 0) helpers::Trig::rotatePointsVector(corners_, angle, pivot_.get(), false);
        rotation_last_rendered = thisRotation;
        rotation = thisRotation;
    }
    if (rebuilt || turn) {
        for (int i = 0; i < 4; ++i) {
            double cx, cy;
            cornerOf(i, cx, cy);
            const Point* p = corners_->items[static_cast<size_t>(i)].as<Point>();
            // How far the corner moved from its unscaled, unturned place, in screen units: x 10 at
            // scale 2 moves 10 pixels, 0.025 at a width of 800. y is negated, as pixels run down
            // and screen units up.
            displacements_[static_cast<size_t>(i)].x = (p->x - cx) * w2_;
            displacements_[static_cast<size_t>(i)].y = -(p->y - cy) * h2_;
        }
    }
    ox = thisX * w2_;
    oy = -thisY * h2_;
    // Mirroring swaps the texture sides in buildQuad and moves the quad here: at scale 1 and no
    // rotation, a frame from -10 to 30 shifts by 20 to lie from -30 to 10.
    if (reverse && turnedMirror) {
        // Along the turned horizontal axis: cos and sin of the rotation.
        const double across = (f.left() + f.right()) * sx;
        ox -= across * helpers::Trig::sinDeg(90 - thisRotation) * w2_;
        oy += across * helpers::Trig::sinDeg(thisRotation) * h2_;
    } else if (reverse) {
        ox -= (f.left() + f.right()) * w2_;
    }
}

void DisplayTexture::buildQuad(double thisX, double thisY, double thisZ, double thisRotation, double thisAlpha,
                               double turnBase, bool turnedMirror, double (&out)[24]) {
    double ox, oy;
    prepareQuad(thisX, thisY, thisRotation, turnBase, turnedMirror, ox, oy);
    const auto& raw = *_frame->_raw_vertex;
    // Raw vertices are four groups of x, y, u, v, so 2 and 10 are the left and right u, 3 and 7
    // the bottom and top v.
    double leftU = raw[2], rightU = raw[10];
    if (reverse) std::swap(leftU, rightU);
    const double topV = raw[7], bottomV = raw[3];
    // Drawn bottom-left, top-left, top-right, bottom-right; the displacements
    // are kept top-left, bottom-left, bottom-right, top-right.
    static constexpr int CORNER_OF_VERTEX[4] = {1, 0, 3, 2};
    static constexpr int RAW_OF_VERTEX[4] = {0, 4, 8, 12};
    for (int v = 0; v < 4; ++v) {
        const Displacement& d = displacements_[CORNER_OF_VERTEX[v]];
        // Six values a vertex: x, y, z, u, v, alpha. The raw position already includes the frame's
        // own corner, so adding the common shift and that corner's displacement gives the final
        // place.
        double* o = out + v * 6;
        o[0] = raw[RAW_OF_VERTEX[v]] + ox + d.x;
        o[1] = raw[RAW_OF_VERTEX[v] + 1] + oy + d.y;
        o[2] = thisZ;
        o[3] = v < 2 ? leftU : rightU;
        o[4] = v == 1 || v == 2 ? topV : bottomV;
        o[5] = thisAlpha;
    }
    // Saved after prepareQuad has compared them; earlier, a change of scale would go unseen.
    _last_scale_x = scale_x;
    _last_scale_y = scale_y;
    _last_scale_offset->x = _offset_scale->x;
    _last_scale_offset->y = _offset_scale->y;
    rotation = thisRotation;
}

void DisplayTexture::getBytesInline(platform::ByteArray* thisMemory, uint32_t thisOffset, double thisX, double thisY,
                                    double thisZ, double thisRotation, double thisAlpha) {
    if (!_frame || !_frame->_raw_vertex || !_frame->_frame_rect) return;
    // Widened to 64 bits, as an offset such as 4294967290 plus the quad would wrap to a small
    // number and pass the check.
    if (!thisMemory || uint64_t{thisOffset} + QUAD_BYTES > thisMemory->length()) return;
    double values[24];
    buildQuad(thisX, thisY, thisZ, thisRotation, thisAlpha, rotation_last_rendered, true, values);
    float quad[24];
    for (size_t i = 0; i < 24; ++i) quad[i] = static_cast<float>(values[i]);
    uint8_t* at = thisMemory->data() + thisOffset;
    // The buffer holds little-endian floats whatever the machine: 1.0 is written as the bytes 00
    // 00 80 3F.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, quad, sizeof quad);
    } else {
        for (size_t i = 0; i < 24; ++i) {
            const auto bits = std::bit_cast<uint32_t>(quad[i]);
            for (size_t k = 0; k < 4; ++k) at[i * 4 + k] = static_cast<uint8_t>(bits >> (8 * k));
        }
    }
}

void DisplayTexture::getBytes(platform::ByteArray* thisMemory, uint32_t thisOffset, double thisX, double thisY,
                              double thisZ, double thisRotation, double thisAlpha) {
    getBytesInline(thisMemory, thisOffset, thisX, thisY, thisZ, thisRotation, thisAlpha);
}

void DisplayTexture::getVertexes(platform::Array* thisList, uint32_t thisOffset, double thisX, double thisY,
                                 double thisZ, double thisRotation, double thisAlpha) {
    if (!thisList || !_frame || !_frame->_raw_vertex || !_frame->_frame_rect) return;
    // This older writer mirrors by the frame's width in pixels, unscaled and
    // unturned, and measures a change of rotation from `rotation`.
    double values[24];
    buildQuad(thisX, thisY, thisZ, thisRotation, thisAlpha, rotation, false, values);
    // thisOffset counts list elements here, not bytes: 24 fills elements 24 to 47.
    for (size_t i = 0; i < 24; ++i) thisList->set(thisOffset + i, values[i]);
}

}  // namespace game::entity::components
