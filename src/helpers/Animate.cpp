/*
 * Turns animation requests into bags of settings and hands them to the tween engine. Typically
 * basic() supplies completion, time and ease, the method adds its target values, and add()
 * registers the tween. Tweens are stopped by the object they were registered on; for wait and
 * tint2 that is the object they return.
 */
#include "helpers/Animate.h"

#include "helpers/Colours.h"
#include "helpers/Listen.h"
#include "helpers/Pool.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweener.h"

#include <cmath>

namespace helpers {

using platform::Array;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Tweener;
using platform::Value;

namespace {

// Common exit of the tween-building methods. The hook goes in before the tween is added; a null
// target starts nothing, so its completion never runs.
void add(Animate::Obj* target, const Ref<Bag>& bag) {
    Animate::installTeardownHook();
    if (target) Tweener::addTween(target, bag.get());
}

// Lays the non-null entries of props over the bag.
void overlay(const Ref<Bag>& bag, const Ref<Bag>& props, bool includeNulls) {
    if (!props) return;
    // Entries already in the bag are replaced, so a caller's props can override time, ease or
    // callbacks. With includeNulls off, a null entry leaves the bag's own setting standing.
    for (auto& [k, v] : props->entries)
        if (includeNulls || !v.isNull()) bag->set(k, v);
}

Ref<Bag> basic(const Animate::Fn& complete, double time, const std::string& ease) {
    return Bag::of({{"onComplete", Value(complete)}, {"time", time}, {"transition", ease}});
}

const Ref<Function>& autoVisibleFn() {
    static Ref<Function> f = Function::of([](Animate::Obj* t, double v) { Animate::autoVisible(t, v); });
    return f;
}

}  // namespace

void Animate::installTeardownHook() {
    if (Listen::tweenKiller()) return;
    Listen::tweenKiller() = [](platform::Object* o) { Animate::killAllTweens(o); };
    Colours::installTweenProperties();
}

// With no completion given and autoVis on, autoVisible is called at the start with 1, which shows
// the target, and at the end with the final alpha: fading to 0 ends hidden, fading to 0.5 ends
// visible. A caller's own completion switches this off, so a fade to 0 then leaves the target
// visible.
void Animate::fade(Obj* target, double alpha, const Fn& complete, double time, const std::string& ease, bool autoVis,
                   const Ref<Bag>& props) {
    bool useAuto = !complete && autoVis;
    auto bag = Bag::of({{"alpha", alpha}, {"time", time}, {"transition", ease}});
    if (useAuto) {
        bag->set("onComplete", Value(autoVisibleFn()));
        bag->set("onCompleteParams", Array::of({Value(target), alpha}));
        bag->set("onStart", Value(autoVisibleFn()));
        bag->set("onStartParams", Array::of({Value(target), 1}));
    } else {
        bag->set("onComplete", Value(complete));
        bag->set("onCompleteParams", platform::make<Array>());
        bag->set("onStartParams", platform::make<Array>());
    }
    if (target && platform::hasMember(*target, "visible")) platform::setMember(*target, "visible", true);
    overlay(bag, props, false);
    add(target, bag);
}

void Animate::blur(platform::DisplayObject* target, double amount, const Fn& complete, double time,
                   const std::string& ease) {
    auto bag = basic(complete, time, ease);
    bag->set("_Blur_blurX", amount);
    bag->set("_Blur_blurY", amount);
    add(target, bag);
}

void Animate::tint(platform::DisplayObject* target, double colour, const Fn& complete, double time,
                   const std::string& ease) {
    auto bag = basic(complete, time, ease);
    bag->set("_color", colour);
    add(target, bag);
}

void Animate::rotate(Obj* target, double rotation, const Fn& complete, double time, const std::string& ease) {
    auto bag = basic(complete, time, ease);
    bag->set("rotation", rotation);
    add(target, bag);
}

void Animate::slide(Obj* target, double value, const std::string& property, const Fn& complete, double time,
                    const std::string& ease, const Ref<Bag>& props) {
    auto bag = basic(complete, time, ease);
    bag->set(property, value);
    overlay(bag, props, false);
    add(target, bag);
}

void Animate::scale(Obj* target, double x, double y, const Fn& complete, double time, const std::string& ease) {
    auto bag = basic(complete, time, ease);
    bag->set("scaleX", x);
    // NaN stands for "same as x": scale(t, 2) heads for 2 by 2.
    bag->set("scaleY", std::isnan(y) ? x : y);
    add(target, bag);
}

void Animate::scaleAround(platform::DisplayObject* target, double scaleX, double scaleY, double originX, double originY,
                          const Fn& complete, double time, const std::string& ease) {
    if (std::isnan(scaleY)) scaleY = scaleX;
    auto bag = basic(complete, time, ease);
    bag->set("scaleX", scaleX);
    bag->set("scaleY", scaleY);
    if (target) {
        // Worked out from the target's present scale and place. The point is a pool loan, so its
        // numbers go into the bag before it is given back.
        Ref<platform::Point> p = getScaleAroundPos(target, scaleX, scaleY, originX, originY);
        bag->set("x", p->x);
        bag->set("y", p->y);
        Pool::setPoint(p);
    }
    add(target, bag);
}

void Animate::move(Obj* target, double x, double y, const Fn& complete, double time, const std::string& ease) {
    auto bag = basic(complete, time, ease);
    bag->set("x", x);
    bag->set("y", y);
    add(target, bag);
}

void Animate::tweenProp(Obj* target, const std::string& property, const Value& value, const Value& functions,
                        double time, const std::string& ease) {
    auto bag = Bag::of({{property, value}});
    if (functions.isFunction())
        bag->set("onComplete", functions);
    else if (Bag* more = functions.asBag())
        for (auto& [k, v] : more->entries) bag->set(k, v);
    // Set after the further settings, so a time or transition among them loses to the arguments.
    bag->set("time", time);
    bag->set("transition", ease);
    add(target, bag);
}

void Animate::tween(Obj* target, const Ref<Bag>& props, double time, const std::string& ease, const Fn& complete,
                    bool passTarget) {
    auto bag = basic(complete, time, ease);
    if (complete && passTarget)
        bag->set("onCompleteParams", Array::of({Value(target)}));
    else
        bag->set("onCompleteParams", Value::null());
    // Props come last and nulls count: a null onComplete in props cancels the complete argument,
    // and a time there beats the parameter.
    overlay(bag, props, true);
    add(target, bag);
}

void Animate::tweenFrames(platform::Clip* clip, int32_t endFrame, const Fn& complete, double startFrame, bool useFrames,
                          double time, const std::string& ease) {
    if (!clip) return;
    if (!std::isnan(startFrame)) clip->gotoAndStop(Value(startFrame));
    // Measured after the jump to startFrame. In frame mode the time is the number of frames to go,
    // 20 from frame 5 to 25, and the time argument is ignored. Otherwise an unset time means 0.75.
    double t = useFrames ? static_cast<double>(endFrame - clip->currentFrame()) : (std::isnan(time) ? 0.75 : time);
    auto bag = Bag::of({{"_frame", endFrame},
                        {"useFrames", useFrames},
                        {"time", t},
                        {"onComplete", Value(complete)},
                        {"transition", ease}});
    add(clip, bag);
}

// The delay is a tween of the handle's x to 1, with fn run by its completion. The handle returned
// is the tween's target, which is what killWait needs.
Ref<Animate::Obj> Animate::wait(const Fn& fn, double seconds, const Ref<Obj>& given) {
    Ref<Obj> handle = given;
    if (!handle) handle = Bag::of({{"x", 0}});
    // The completion holds the handle, so a wait whose handle nobody keeps
    // still runs; ending or killing the wait lets both go.
    Fn body = fn;
    Fn complete = Function::of([handle, body] {
        if (body) body->call();
    });
    tween(handle.get(), Bag::of({{"x", 1}, {"onComplete", Value(complete)}}), seconds);
    return handle;
}

// The null check matters: killTweens(nullptr) would clear the whole application's tweens.
void Animate::killWait(Obj* handle) {
    if (handle) killTweens(handle);
}

// A null target, also the default argument, logs a banner and removes every tween in the
// application, waits included.
void Animate::killTweens(Obj* target) {
    if (target) {
        Tweener::removeTweens(target);
        return;
    }
    std::string stars(28, '*');
    platform::logLine(stars);
    platform::logLine(
        "*  RED ALERT - kill tweens called with a null argument - deleting tweens from entire application");
    platform::logLine(stars);
    Tweener::removeAllTweens();
}

// Goes depth first, so tweens of nested children are removed before the container's own. Null
// children are skipped, and a null target does nothing.
void Animate::killAllTweens(Obj* target, bool self, bool children, bool recursive) {
    if (!target) return;
    if (children)
        if (auto* c = dynamic_cast<platform::DisplayContainer*>(target); c && recursive)
            for (int i = c->numChildren() - 1; i >= 0; --i)
                if (auto* child = c->getChildAt(i)) killAllTweens(child, self, children, recursive);
    if (self && Tweener::isTweening(target)) Tweener::removeTweens(target);
}

void Animate::autoVisible(Obj* target, double value) {
    if (auto* d = dynamic_cast<platform::DisplayObject*>(target)) d->setVisible(value > 0);
}

// Scales the target's offset from the origin by new scale over current scale. With originX 10, x
// 30 and scaleX 1, going to 2 gives 10 + 20 / 1 * 2 = 50. The point comes from the pool, and a
// null target gets it as the pool supplied it.
Ref<platform::Point> Animate::getScaleAroundPos(platform::DisplayObject* target, double scaleX, double scaleY,
                                                double originX, double originY) {
    if (std::isnan(scaleY)) scaleY = scaleX;
    Ref<platform::Point> p = Pool::point();
    if (!target) return p;
    p->x = originX + (target->x() - originX) / target->scaleX() * scaleX;
    p->y = originY + (target->y() - originY) / target->scaleY() * scaleY;
    return p;
}

}  // namespace helpers

namespace helpers {

// The tween runs on the proxy, not the clip, so stopping it takes the returned proxy; killTweens
// on the clip doesn't reach it. With the default amounts, time and ease, the tint amount is about
// 0.5 after 0.15 seconds.
Ref<Bag> Animate::tint2(platform::DisplayObject* target, double colour, double startAmount, double amount,
                        const Fn& complete, double time, const std::string& ease) {
    auto proxy = Bag::of({{"clip", Value(target)}, {"colour", colour}, {"amount", startAmount}});
    platform::Weak<Bag> weakProxy(proxy.get());
    // Held weakly, so the update alone doesn't keep the proxy alive, and it does nothing once the
    // proxy is gone.
    auto update = Function::of([weakProxy] {
        Bag* p = weakProxy.get();
        if (!p) return;
        Colours::tintClip(p->get("clip").as<platform::DisplayObject>(), platform::toNumber(p->get("colour")),
                          platform::toNumber(p->get("amount")));
    });
    // The completion holds the proxy so the tint runs to its end even when the
    // caller keeps no reference to it.
    auto done = Function::of([proxy, complete] {
        if (complete) complete->call();
    });
    auto bag = Bag::of({{"amount", amount},
                        {"time", time},
                        {"transition", ease},
                        {"onUpdate", Value(update)},
                        {"onComplete", Value(done)}});
    add(proxy.get(), bag);
    return proxy;
}

}  // namespace helpers
