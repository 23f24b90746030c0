/*
 * Attaches and removes event listeners through EventManager, gives display objects button
 * behaviour with simple visual feedback, and tears objects down. The pointer methods meet in one
 * helper that first makes the object a button and then adds the listener. Over and out handlers
 * are settled when they are attached: the caller's, else the shared default, else the built-in
 * one. Teardown runs an object's own destroy member first, then works through children, tweens,
 * parent link, pixels and listeners, and ends the object's life last.
 */
#include "helpers/Listen.h"

#include "Tools/EventManager.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "tool/NamedArrayFast.h"

namespace helpers {

using platform::Clip;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Notice;
using platform::Ref;
using platform::Value;
using Tools::EventManager;

// Shared by addActions and addActionsMobile and empty until set. They are read when listeners are
// attached, so a later change does not reach buttons already made.
Listen::Fn Listen::default_button_over;
Listen::Fn Listen::default_button_out;

void Listen::listen(Notifier* dispatcher, const std::string& type, const Fn& listener) {
    // false and 0 are the capture and priority arguments that addPointer lets its callers choose.
    EventManager::addEventListener(dispatcher, type, listener, false, 0, true);
}

void Listen::removeListener(Notifier* dispatcher, const std::string& type, const Function* listener) {
    if (!dispatcher) return;
    EventManager::removeEventListener(dispatcher, type, listener);
}

void Listen::killListener(Notice* notice, const Fn& listener) {
    if (!notice) return;
    // currentTarget is the object whose listeners are being run, so a handler can take itself off
    // there even when the notice started at a child.
    removeListener(notice->currentTarget(), notice->type, listener.get());
}

void Listen::killAllListeners(const Value& object) {
    if (auto* n = object.as<Notifier>()) EventManager::removeAllListeners(n);
}

void Listen::removeAll(Notifier* dispatcher) { EventManager::removeAllListeners(dispatcher); }

namespace {
// Clears listeners from the container's children, and from deeper levels when recursive, but not
// from the container itself; killListeners handles that.
void killChildren(DisplayContainer* container, bool recursive) {
    for (int i = container->numChildren() - 1; i >= 0; --i) {
        DisplayObject* child = container->getChildAt(i);
        if (!child) continue;
        // Keeps the child alive through the recursion below, even if dropping its listeners
        // releases other references to it.
        Ref<DisplayObject> keep(child);
        EventManager::removeAllListeners(child);
        if (recursive)
            if (auto* c = dynamic_cast<DisplayContainer*>(child)) killChildren(c, true);
    }
}
}  // namespace

void Listen::killListeners(DisplayContainer* container, bool self, bool children, bool recursive) {
    if (!container) return;
    Ref<DisplayContainer> keep(container);
    // recursive has an effect only together with children.
    if (children) killChildren(container, recursive);
    if (self) EventManager::removeAllListeners(container);
}

void Listen::addCycle(DisplayObject* object, const Fn& fn, const Value&) { listen(object, "enterFrame", fn); }

void Listen::killCycle(DisplayObject* object, const Fn& fn) { removeListener(object, "enterFrame", fn); }

void Listen::makeButton(DisplayObject* object, bool children, bool handCursor) {
    if (!object) return;
    // A stage misses only this step; the container settings below do not exclude it.
    if (!dynamic_cast<platform::Stage*>(object)) object->setMouseEnabled(true);
    if (auto* c = dynamic_cast<DisplayContainer*>(object)) {
        c->setButtonMode(true);
        c->setUseHandCursor(handCursor);
        c->setMouseChildren(children);
    }
}

namespace {
void addPointer(DisplayObject* o, const char* type, const Listen::Fn& l, bool children, bool hand, bool capture,
                int priority) {
    if (!o) return;
    // Runs on every add, so the children and hand cursor settings of the latest listener added
    // replace those of earlier ones.
    Listen::makeButton(o, children, hand);
    EventManager::addEventListener(o, type, l, capture, priority);
}
}  // namespace

// Here and in the methods that follow, the short parameters are passed on in order as children,
// hand cursor, capture and priority. A null object is ignored.
void Listen::addClick(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "click", l, c, h, cap, p);
}
void Listen::addDouble(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "doubleClick", l, c, h, cap, p);
    // The null test is repeated because addPointer returns quietly on null and this line would
    // still run.
    if (o) o->setDoubleClickEnabled(true);
}
void Listen::addUp(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "mouseUp", l, c, h, cap, p);
}
void Listen::addUpOutside(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "releaseOutside", l, c, h, cap, p);
}
void Listen::addDown(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "mouseDown", l, c, h, cap, p);
}
void Listen::addOver(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "mouseOver", l, c, h, cap, p);
}
void Listen::addOut(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "mouseOut", l, c, h, cap, p);
}
void Listen::addTap(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "touchTap", l, c, h, cap, p);
}
void Listen::addTouchBegin(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "touchBegin", l, c, h, cap, p);
}
void Listen::addTouchEnd(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "touchEnd", l, c, h, cap, p);
}
void Listen::addTouchMove(DisplayObject* o, const Fn& l, bool c, bool h, bool cap, int p) {
    addPointer(o, "touchMove", l, c, h, cap, p);
}

Listen::Fn Listen::simpleOver() {
    // One function object serves every call, so the handler that was attached can be handed to
    // removeListener later.
    static Fn f = Function::of([](Notice* n) { Listen::doSimpleOver(n); });
    return f;
}

Listen::Fn Listen::simpleOut() {
    static Fn f = Function::of([](Notice* n) { Listen::doSimpleOut(n); });
    return f;
}

void Listen::addActions(DisplayObject* object, const Fn& click, const Fn& over, const Fn& out, bool upInsteadOfClick) {
    if (click) {
        // The action is attached before the feedback. With upInsteadOfClick the object gets two
        // mouseUp listeners, the action and the out handler added at the end.
        if (upInsteadOfClick)
            addUp(object, click);
        else
            addClick(object, click);
    }
    Fn overFn = over ? over : default_button_over ? default_button_over : simpleOver();
    Fn outFn = out ? out : default_button_out ? default_button_out : simpleOut();
    addOver(object, overFn);
    addOut(object, outFn);
    // The out handler also answers mouseUp, so the over look ends on release even while the
    // pointer stays on the object.
    addUp(object, outFn);
}

void Listen::addActionsMobile(DisplayObject* object, const Fn& click, const Fn& down, const Fn& up,
                              bool upOutsideOnly) {
    if (click) addClick(object, click);
    Fn downFn = down ? down : default_button_over ? default_button_over : simpleOver();
    Fn upFn = up ? up : default_button_out ? default_button_out : simpleOut();
    addDown(object, downFn);
    // With upOutsideOnly a release on the object itself does not run the up handler; only a
    // release outside does.
    if (!upOutsideOnly) addUp(object, upFn);
    addUpOutside(object, upFn);
}

namespace {
// Shows a state by frame when the target is a clip with more than one frame, which ensures that
// frame 2 exists, and by transparency otherwise. It acts on currentTarget, the object carrying the
// listener, not on a child under the pointer.
void simpleFeedback(Notice* notice, int frame, double alpha) {
    if (!notice) return;
    auto* target = dynamic_cast<DisplayObject*>(notice->currentTarget());
    if (!target) return;
    if (auto* clip = dynamic_cast<Clip*>(target); clip && clip->totalFrames() > 1)
        clip->gotoAndStop(frame);
    else
        target->setAlpha(alpha);
}
}  // namespace

void Listen::doSimpleOver(Notice* notice) { simpleFeedback(notice, 2, 0.7); }
// Alpha is set to 1 outright; the value from before the over state is not remembered.
void Listen::doSimpleOut(Notice* notice) { simpleFeedback(notice, 1, 1); }

void Listen::addMouseAbsorb(DisplayObject* object, bool handCursor) {
    static Fn absorb = Function::of([](Notice* n) { Listen::absorbMouse(n); });
    // Passes false for children, so this also turns off mouse input for the object's children,
    // besides stopping its clicks from travelling on.
    addClick(object, absorb, false, handCursor);
}

void Listen::absorbMouse(Notice* notice) {
    if (notice) notice->stopPropagation();
}

void Listen::addKey(Notifier* dispatcher, const Fn& listener) { listen(dispatcher, "keyDown", listener); }
void Listen::addKeyUp(Notifier* dispatcher, const Fn& listener) { listen(dispatcher, "keyUp", listener); }

void Listen::callDestroy(const Value& given, bool fast) {
    // A copy: the caller's value may sit in a list that the teardown changes.
    const Value object = given;
    platform::Object* o = object.asObject();
    if (!o) return;
    // Holds the object through both stages, since its own destroy may release the last other
    // reference.
    Ref<platform::Object> keep(o);
    // A named collection torn down slowly passes the slow mode on to its items.
    if (auto* collection = dynamic_cast<tool::NamedArrayFast*>(o); collection && !fast) {
        collection->destroy(false, true);
    } else if (const platform::Member* m = o->classInfo().find("destroy"); m && m->call) {
        platform::callMember(*o, "destroy");
    }
    // The general teardown follows whichever branch ran, and also when neither did.
    destroy(object);
}

// The reference is read again near the end to drop the listeners, so the Value behind it must
// outlive the teardown; callDestroy ensures this by passing its own copy.
void Listen::destroy(const Value& object) {
    platform::Object* o = object.asObject();
    if (!o) return;
    Ref<platform::Object> keep(o);
    // 1. Children, last first, without their own destroy.
    if (auto* container = dynamic_cast<DisplayContainer*>(o)) {
        // Each child's teardown takes it off this container, so counting down keeps the remaining
        // indexes valid. A null child ends the loop and leaves those before it in place, but the
        // steps below still run.
        for (int i = container->numChildren() - 1; i >= 0; --i) {
            DisplayObject* child = container->getChildAt(i);
            if (!child) {
                platform::logLine("destroy error -  Could be a sandbox issue");
                break;
            }
            destroy(Value(child));
        }
    }
    // 2. Tweens of the object are killed by the animation facade's hook.
    if (tweenKiller()) tweenKiller()(o);
    // 3. A clip with frames stops.
    if (auto* clip = dynamic_cast<Clip*>(o)) clip->stop();
    // 4. Off its parent; a parent clip's member of its name is cleared.
    if (auto* display = dynamic_cast<DisplayObject*>(o)) {
        if (DisplayContainer* parent = display->parent()) {
            Ref<DisplayContainer> keepParent(parent);
            // Listeners are dropped only in step 7, so they are still attached while the object
            // leaves its parent.
            parent->removeChild(display);
            if (auto* parentClip = dynamic_cast<Clip*>(parent); parentClip && parentClip->hasDynamic(display->name()))
                parentClip->setDynamic(display->name(), Value::null());
        }
    }
    // 6. A bitmap lets go of its pixels. Other holders of the same buffer
    // keep theirs: the memory goes with the last of them.
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(o)) bitmap->setBitmapData(nullptr);
    // 7. Every listener recorded on it.
    killAllListeners(object);
    // Callbacks bound to this object in its life so far do nothing from now on.
    o->endLife();
}

// Returns a reference so that the animation code can install its function by assignment. Being
// local to the function, the hook is created on first use and can be set during another file's
// static start-up.
Listen::Hook& Listen::tweenKiller() {
    static Hook h;
    return h;
}

}  // namespace helpers
