/*
 * Turns pointer, touch, key and text input into notices on the display tree, and draws that tree
 * into a pixel buffer. A pointer move, press or release stores the position first, then refreshes
 * the object under the pointer and the button states, and only then sends its own notice.
 * Listeners run between these steps and may change the tree or the focus, so targets are looked up
 * again and held by Ref during dispatch. The focus is held strongly, while the hovered, pressed
 * and dragged objects are held weakly. A frame handler steps clips and blinks the focused field's
 * caret.
 */
#include "platform/display/Stage.h"

#include "platform/display/Clip.h"
#include "platform/display/FocusNotice.h"
#include "platform/display/KeyNotice.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/SoftKeyboardNotice.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchNotice.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>

namespace platform {

namespace {
Stage* currentStage = nullptr;
bool touchSupported = false;
constexpr double kDoubleClickMs = 500;

// Whether anything in the subtree is hit at a point of o's own space, and the
// object that takes the pointer notice for it: the deepest object hit that
// receives the pointer, else its nearest ancestor that does.
DisplayObject* findTarget(DisplayObject* o, double lx, double ly, bool& hit) {
    // hit and the result are separate answers: something can be hit while nothing in it takes the
    // pointer. That gives hit true with a null result, and the container one level up then offers
    // itself.
    hit = false;
    if (!o->visible() || o->isMask()) return nullptr;
    if (auto* b = dynamic_cast<SimpleButton*>(o)) {
        hit = b->hitsAt(lx, ly);
        return hit && b->mouseEnabled() ? b : nullptr;
    }
    if (!o->insideScroll(lx, ly)) return nullptr;
    if (auto* c = dynamic_cast<DisplayContainer*>(o)) {
        for (int i = c->numChildren() - 1; i >= 0; --i) {
            DisplayObject* k = c->getChildAt(i);
            Affine inv = k->toParent();
            // A transform without an inverse, such as a scale of 0, gives no local point to test,
            // so the child is passed over.
            if (!inv.invert()) continue;
            double kx = lx, ky = ly;
            inv.apply(kx, ky);
            bool kidHit = false;
            DisplayObject* t = findTarget(k, kx, ky, kidHit);
            // The first child hit from the top ends the search even if it yields no target, so it
            // still covers the siblings below it.
            if (!kidHit) continue;
            hit = true;
            if (t && c->mouseChildren()) return t;
            return c->mouseEnabled() ? c : nullptr;
        }
        hit = c->hitSelf(lx, ly, true);
        return hit && c->mouseEnabled() ? c : nullptr;
    }
    hit = o->hitSelf(lx, ly, true);
    return hit && o->mouseEnabled() && o->interactive() ? o : nullptr;
}
}  // namespace

PLATFORM_DEFINE_CLASS_NAMED(Stage, "platform.display", "Stage")

void Stage::bindMembers(ClassBuilder<Stage>& b) {
    b.property<&Stage::stageWidth>("stageWidth");
    b.property<&Stage::stageHeight>("stageHeight");
    b.property<&Stage::fullScreenWidth>("fullScreenWidth");
    b.property<&Stage::fullScreenHeight>("fullScreenHeight");
    b.property<&Stage::quality, &Stage::setQuality>("quality");
    b.property<&Stage::align, &Stage::setAlign>("align");
    b.property<&Stage::scaleMode, &Stage::setScaleMode>("scaleMode");
    b.property<&Stage::color, &Stage::setColor>("color");
    b.property<&Stage::focus, &Stage::setFocus>("focus");
}

Stage::Stage() {
    setName("");
    currentStage = this;
    // The handler captures this, so the destructor has to remove it before the stage is gone.
    frameHandler_ = FrameLoop::instance().addHandler(FramePhase::EnterFrame, [this] {
        Clip::advanceClipsOn(this);
        if (auto* field = dynamic_cast<TextField*>(focus_.get()))
            field->blink(FrameLoop::instance().millisecondsSinceStart());
    });
}

Stage::~Stage() {
    FrameLoop::instance().removeHandler(frameHandler_);
    // A stage made later has already taken this place, and destroying the older one must not clear
    // it.
    if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() { return currentStage; }

bool Stage::supportsTouchEvents() { return touchSupported; }
void Stage::setSupportsTouchEvents(bool v) { touchSupported = v; }

void Stage::setSize(int width, int height) {
    // The early return keeps a repeated size from sending "resize". On a real change both fields
    // are stored first, so listeners read the new size.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    invalidate();
    dispatch("resize");
}

void Stage::setFullScreenSize(int width, int height) {
    fullW_ = width;
    fullH_ = height;
}

void Stage::setQuality(const std::string& q) {
    if (q == "low" || q == "medium" || q == "high" || q == "best") {
        quality_ = q;
        invalidate();
    }
}

void Stage::setColor(uint32_t c) {
    // The top byte is dropped here because render puts its own opaque alpha there: 0x80336699 is
    // stored as 0x336699 and drawn as 0xFF336699.
    color_ = c & 0xFFFFFF;
    invalidate();
}

// Input -----------------------------------------------------------------------

DisplayObject* Stage::pointerTargetAt(double x, double y) {
    bool hit = false;
    DisplayObject* t = findTarget(this, x, y, hit);
    // The fallback to the stage means the result is never null, which sendTouch and the callers
    // below rely on.
    return t ? t : this;
}

void Stage::sendPointer(DisplayObject* target, const char* type, const Ref<DisplayObject>& related, int delta,
                        bool bubbles) {
    if (!target) return;
    // A listener may drop the last other reference to the target, so it is held until the dispatch
    // returns.
    Ref<DisplayObject> keep(target);
    auto n = make<PointerNotice>(type, bubbles);
    auto local = target->globalToLocal(Point::at(pointerX_, pointerY_));
    n->localX = local->x;
    n->localY = local->y;
    n->stageX = pointerX_;
    n->stageY = pointerY_;
    // Reports the state at the time of sending. pointerDown and pointerUp change down_ after
    // updateOver, so roll notices caused by a release still say the button is down, while
    // "mouseUp" says it is not.
    n->buttonDown = down_;
    n->relatedObject = related;
    n->delta = delta;
    target->dispatchEvent(n);
}

void Stage::setButtonStates() {
    Ref<DisplayObject> over = over_.lock();
    // Down needs the press to have begun on this same button. Pressing elsewhere and sliding onto
    // it shows Over; sliding off a pressed button and back shows Down again, since pressed_ lasts
    // until the release.
    if (auto* b = dynamic_cast<SimpleButton*>(over.get()))
        b->setState(down_ && pressed_.get() == b ? SimpleButton::State::Down : SimpleButton::State::Over);
}

void Stage::updateOver() {
    Ref<DisplayObject> now(pointerTargetAt(pointerX_, pointerY_));
    Ref<DisplayObject> old = over_.lock();
    if (now == old) return;
    // Stored before any notice goes out, so a listener that causes another update compares with
    // the new object and does not repeat these notices.
    over_ = Weak<DisplayObject>(now.get());
    if (auto* b = dynamic_cast<SimpleButton*>(old.get())) b->setState(SimpleButton::State::Up);
    // The chains from each object up to the root; the objects the pointer
    // left or entered are those on one chain and not the other.
    auto chain = [](DisplayObject* o) {
        std::vector<Ref<DisplayObject>> c;
        for (; o; o = o->parent()) c.emplace_back(o);
        return c;
    };
    // Moving from A to B, both in P, gives the chains A, P, stage and B, P, stage: only A gets
    // "rollOut" and only B "rollOver". If the old object has been destroyed its chain is empty,
    // and the whole new chain is entered.
    auto oldChain = chain(old.get()), newChain = chain(now.get());
    auto on = [](const std::vector<Ref<DisplayObject>>& c, const DisplayObject* o) {
        return std::any_of(c.begin(), c.end(), [o](const Ref<DisplayObject>& r) { return r.get() == o; });
    };
    // Listeners may change the tree; the notices go to the objects found here.
    if (old) sendPointer(old.get(), "mouseOut", now);
    for (auto& o : oldChain)
        if (!on(newChain, o.get())) sendPointer(o.get(), "rollOut", now, 0, false);
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!on(oldChain, it->get())) sendPointer(it->get(), "rollOver", old, 0, false);
    sendPointer(now.get(), "mouseOver", old);
}

namespace {
// Accepts null, for which the cast gives null and the answer is false.
bool isInputField(const DisplayObject* o) {
    auto* field = dynamic_cast<const TextField*>(o);
    return field && field->type() == "input";
}
}  // namespace

void Stage::sendSoftKeyboard(DisplayObject* o, const char* type, const Ref<DisplayObject>& related) {
    if (!isInputField(o)) return;
    auto n = make<SoftKeyboardNotice>(type);
    n->keyboardHeight = keyboardHeight_;
    n->relatedObject = related;
    o->dispatchEvent(n);
}

void Stage::setFocus(const Ref<DisplayObject>& o) {
    if (o == focus_) return;
    Ref<DisplayObject> old = focus_;
    // The new focus is in place before the listeners run, so they see it through focus(), and a
    // nested setFocus starts from it.
    focus_ = o;
    double now = FrameLoop::instance().millisecondsSinceStart();
    if (auto* field = dynamic_cast<TextField*>(old.get())) field->setFocused(false, now);
    if (auto* field = dynamic_cast<TextField*>(o.get())) field->setFocused(true, now);
    if (old) {
        auto n = make<FocusNotice>("focusOut");
        n->relatedObject = o;
        old->dispatchEvent(n);
        sendSoftKeyboard(old.get(), "softKeyboardDeactivate", o);
    }
    // A focusOut listener may have moved the focus on already.
    if (o && focus_ == o) {
        auto n = make<FocusNotice>("focusIn");
        n->relatedObject = old;
        o->dispatchEvent(n);
        // Checked again because a "focusIn" listener can also move the focus.
        if (focus_ == o) sendSoftKeyboard(o.get(), "softKeyboardActivate", old);
    }
}

Ref<Rectangle> Stage::softKeyboardRect() const {
    // With a stage 960 high and a keyboard of 300, the rectangle starts at y 660 and spans the
    // full width.
    if (!focusedInput() || keyboardHeight_ <= 0) return Rectangle::of(0, 0, 0, 0);
    return Rectangle::of(0, height_ - keyboardHeight_, width_, keyboardHeight_);
}

TextField* Stage::focusedInput() const {
    // A field can keep the focus after leaving the stage; it then gets no typing and the keyboard
    // rectangle is empty.
    if (!isInputField(focus_.get()) || focus_->stage() != this) return nullptr;
    return static_cast<TextField*>(focus_.get());
}

std::vector<DisplayObject*> Stage::tabOrder() {
    std::vector<DisplayObject*> all;
    auto walk = [&all](auto& self, DisplayObject* o) -> void {
        if (!o->visible()) return;
        if (o->tabEnabled()) all.push_back(o);
        auto* c = dynamic_cast<DisplayContainer*>(o);
        if (!c || !c->tabChildren()) return;
        for (int i = 0; i < c->numChildren(); ++i) self(self, c->getChildAt(i));
    };
    // Starts at the children, so the stage itself is never a stop. An invisible object drops its
    // whole subtree, while a container with tabChildren false can still be a stop itself.
    for (int i = 0; i < numChildren(); ++i) walk(walk, getChildAt(i));
    bool indexed = std::any_of(all.begin(), all.end(), [](DisplayObject* o) { return o->tabIndex() >= 0; });
    if (!indexed) return all;
    std::vector<DisplayObject*> order;
    std::copy_if(all.begin(), all.end(), std::back_inserter(order),
                 [](DisplayObject* o) { return o->tabIndex() >= 0; });
    // The sort is stable to keep tree order among equals: A, B, C, D with indexes -1, 2, 1, 2 give
    // C, B, D.
    std::stable_sort(order.begin(), order.end(),
                     [](DisplayObject* a, DisplayObject* b) { return a->tabIndex() < b->tabIndex(); });
    return order;
}

void Stage::moveFocus(bool backward) {
    std::vector<DisplayObject*> order = tabOrder();
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), focus_.get());
    auto n = static_cast<std::ptrdiff_t>(order.size());
    // Going backward adds n - 1 instead of subtracting 1, so the remainder is never negative: with
    // three stops, 0 goes back to (0 + 2) % 3 = 2, and 2 goes forward to (2 + 1) % 3 = 0.
    std::ptrdiff_t i = at == order.end() ? (backward ? n - 1 : 0) : ((at - order.begin()) + (backward ? n - 1 : 1)) % n;
    Ref<DisplayObject> next(order[static_cast<size_t>(i)]);
    if (auto* field = dynamic_cast<TextField*>(next.get())) field->setSelection(0, field->length());
    setFocus(next);
}

void Stage::beginDrag(Sprite* sprite, bool lockCenter, const Ref<Rectangle>& bounds) {
    // Clearing first drops the previous drag's offset and bounds, and makes a null sprite simply
    // end the drag.
    drag_ = Drag{};
    if (!sprite) return;
    drag_.sprite = Weak<Sprite>(sprite);
    if (bounds) {
        Box b;
        b.add(bounds->x, bounds->y);
        b.add(bounds->x + bounds->width, bounds->y + bounds->height);
        drag_.bounds = b;
    }
    if (!lockCenter) {
        auto p = pointerInParent(*sprite);
        // The offset is in the parent's space: a sprite at x 100 grabbed at 130 gets -30, so a
        // pointer at 150 puts it at 120. With lockCenter the offsets stay 0.
        drag_.offsetX = sprite->x() - p.first;
        drag_.offsetY = sprite->y() - p.second;
    }
    // Applied at once, so centring and bounds take effect before the pointer next moves.
    followDrag();
}

void Stage::endDrag() { drag_ = Drag{}; }

std::pair<double, double> Stage::pointerInParent(const DisplayObject& o) const {
    // Without a parent there is no other space to convert to, so stage coordinates are used.
    if (!o.parent()) return {pointerX_, pointerY_};
    auto p = o.parent()->globalToLocal(Point::at(pointerX_, pointerY_));
    return {p->x, p->y};
}

void Stage::followDrag() {
    Ref<Sprite> s = drag_.sprite.lock();
    // The drag does not keep its sprite alive; once it is destroyed, moves do nothing here.
    if (!s) return;
    auto p = pointerInParent(*s);
    double nx = p.first + drag_.offsetX, ny = p.second + drag_.offsetY;
    if (drag_.bounds) {
        nx = std::clamp(nx, drag_.bounds->x0, drag_.bounds->x1);
        ny = std::clamp(ny, drag_.bounds->y0, drag_.bounds->y1);
    }
    s->setX(nx);
    s->setY(ny);
}

void Stage::pointerMove(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
    // The sprite moves before the hit test, so the target is found with the sprite in its new
    // place.
    followDrag();
    updateOver();
    setButtonStates();
    sendPointer(pointerTargetAt(x, y), "mouseMove");
}

void Stage::pointerDown(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
    updateOver();
    down_ = true;
    DisplayObject* t = pointerTargetAt(x, y);
    pressed_ = Weak<DisplayObject>(t);
    setButtonStates();
    Ref<DisplayObject> keep(t);
    sendPointer(t, "mouseDown");
    // Tested after "mouseDown" because a listener may have taken the field off the stage.
    if (isInputField(t) && t->stage() == this) {
        auto* field = static_cast<TextField*>(t);
        auto local = field->globalToLocal(Point::at(x, y));
        // The caret index is found before setFocus, whose listeners could change the field.
        int at = field->caretIndexAtPoint(local->x, local->y);
        setFocus(keep);
        field->setSelection(at, at);
    }
}

void Stage::pointerUp(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
    updateOver();
    down_ = false;
    Ref<DisplayObject> t(pointerTargetAt(x, y));
    Ref<DisplayObject> pressed = pressed_.lock();
    // Cleared before the button states are set and the notices sent, so the press is over for
    // listeners; the local Ref still holds the object for the checks below.
    pressed_ = Weak<DisplayObject>();
    setButtonStates();
    sendPointer(t.get(), "mouseUp");
    if (!pressed) return;
    if (pressed != t) {
        sendPointer(pressed.get(), "releaseOutside");
        return;
    }
    double now = FrameLoop::instance().millisecondsSinceStart();
    if (t->doubleClickEnabled() && lastClick_.get() == t.get() && now - lastClickMs_ <= kDoubleClickMs) {
        // Forgetting the click makes a third one start afresh: at 0, 400 and 700 ms the object
        // gets "click", "doubleClick", "click".
        lastClick_ = Weak<DisplayObject>();
        sendPointer(t.get(), "doubleClick");
        return;
    }
    lastClick_ = Weak<DisplayObject>(t.get());
    lastClickMs_ = now;
    sendPointer(t.get(), "click");
}

void Stage::pointerWheel(int delta) {
    sendPointer(pointerTargetAt(pointerX_, pointerY_), "mouseWheel", nullptr, delta);
}

void Stage::sendTouch(DisplayObject* target, const char* type, int id, double x, double y) {
    Ref<DisplayObject> keep(target);
    auto n = make<TouchNotice>(type);
    auto local = target->globalToLocal(Point::at(x, y));
    n->touchPointID = id;
    auto it = touches_.find(id);
    n->isPrimaryTouchPoint = it != touches_.end() && it->second.primary;
    n->localX = local->x;
    n->localY = local->y;
    n->stageX = x;
    n->stageY = y;
    target->dispatchEvent(n);
}

void Stage::touchBegin(int id, double x, double y) {
    DisplayObject* t = pointerTargetAt(x, y);
    bool primary = true;
    for (auto& [k, v] : touches_)
        if (v.primary) primary = false;
    // Recorded before sending, since sendTouch reads the primary flag from this map. If the
    // primary touch lifts while another stays down, the next one to begin becomes primary; the one
    // still down is not promoted.
    touches_[id] = Touch{Weak<DisplayObject>(t), primary};
    sendTouch(t, "touchBegin", id, x, y);
}

void Stage::touchMove(int id, double x, double y) {
    // A move for an id that never began, or has ended, is ignored.
    if (!touches_.count(id)) return;
    sendTouch(pointerTargetAt(x, y), "touchMove", id, x, y);
}

void Stage::touchEnd(int id, double x, double y) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Ref<DisplayObject> t(pointerTargetAt(x, y));
    Ref<DisplayObject> began = it->second.began.lock();
    sendTouch(t.get(), "touchEnd", id, x, y);
    if (began == t) sendTouch(t.get(), "touchTap", id, x, y);
    // Erased only after both notices, so they still carry the primary flag, and by id because
    // listeners may have changed the map and made the iterator stale.
    touches_.erase(id);
}

Ref<KeyNotice> Stage::sendKey(const char* type, uint32_t keyCode, uint32_t charCode, bool shift) {
    // A focus object that is off this stage is passed over, and the stage gets the key.
    Ref<DisplayObject> t(focus_ && focus_->stage() == this ? focus_.get() : this);
    auto n = make<KeyNotice>(type, true);
    n->keyCode = keyCode;
    n->charCode = charCode;
    n->shiftKey = shift;
    t->dispatchEvent(n);
    return n;
}

void Stage::keyDown(uint32_t keyCode, uint32_t charCode, bool shift) {
    Ref<KeyNotice> n = sendKey("keyDown", keyCode, charCode, shift);
    if (n->defaultPrevented()) return;
    if (keyCode == 9) {
        moveFocus(shift);
        return;
    }
    // Looked up after the dispatch, so a listener that moved the focus also redirects the edit.
    if (TextField* field = focusedInput()) {
        Ref<TextField> hold(field);
        field->editKey(keyCode, shift);
    }
}

void Stage::keyUp(uint32_t keyCode, uint32_t charCode, bool shift) { sendKey("keyUp", keyCode, charCode, shift); }

void Stage::textInput(const std::string& utf8) {
    if (TextField* field = focusedInput()) {
        Ref<TextField> hold(field);
        field->typeText(utf8);
    }
}

// Drawing ---------------------------------------------------------------------

void Stage::render(Ref<PixelBuffer>& target) {
    uint32_t bg = 0xFF000000u | color_;
    // A buffer is reused only if it is opaque and of the stage's size; filling it with the
    // background wipes the previous frame.
    if (!target || target->width() != width_ || target->height() != height_ || target->transparent()) {
        target = make<PixelBuffer>(width_, height_, false, bg);
    } else {
        target->fillRect(target->rect(), bg);
    }
    target->draw(Ref<Object>(this), nullptr, nullptr, "normal", nullptr, false, quality_);
    renderedInto_ = target.get();
    renderedChange_ = changeCount();
}

bool Stage::renderIfChanged(Ref<PixelBuffer>& target) {
    // The buffer's address is only compared, never followed. A replaced buffer is therefore drawn
    // even when the tree has not changed.
    if (target && target.get() == renderedInto_ && target->width() == width_ && target->height() == height_ &&
        changeCount() == renderedChange_)
        return false;
    render(target);
    return true;
}

}  // namespace platform
