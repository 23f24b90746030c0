#pragma once
// The tweening engine: moves numeric members of any object (display objects,
// bags, entities, sound channels) from their value when a tween starts to the
// value in its settings bag, along a named easing curve, once a frame.
//
// Settings keys: `time` (seconds, or frames with `useFrames`), `delay`,
// `transition` (curve name, any letter case; unknown names ease linearly),
// `onStart` / `onUpdate` / `onComplete` with `onStartParams` /
// `onUpdateParams` / `onCompleteParams` (a list; null means no arguments).
// Every other key is a special property (see registerSpecialProperty) or a
// member of the target reached by name through reflection.
//
// Rules:
// - A tween of time 0 without delay applies its end values and calls onStart,
//   onUpdate and onComplete inside addTween.
// - When a tween starts running (after its delay), it takes the members it
//   shares with the target's tweens that are already running; a tween left
//   with no members ends without its completion. So a return tween and a
//   delayed tween of the same member run one after the other.
// - Targets are held weakly: the tweens of a freed target are dropped without
//   callbacks. Removal never calls callbacks.
// - Callbacks may add and remove tweens while the engine is updating.
//
// Built-in special properties (a later layer may replace any of them):
// `_color` (tint on the colour transform), `_Blur_blurX` / `_Blur_blurY` (a
// blur filter in the filter list), `_sound_volume` (the volume of the
// `soundTransform`), `_frame` (gotoAndStop). `_saturation` is installed by
// the colour helpers.

#include "platform/core/Containers.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Tweener {
public:
    // A special property is read and written through these instead of a member;
    // `parameters` is the value given at registration.
    using Getter = std::function<double(Object& target, const Value& parameters)>;
    using Setter = std::function<void(Object& target, double value, const Value& parameters)>;
    // A splitter turns one settings value into several properties (a colour into
    // its channel multipliers and offsets, say), each then tweened on its own.
    using Splitter = std::function<std::vector<std::pair<std::string, Value>>(Object& target, const Value& value)>;

    // Registering a name again replaces the earlier registration.
    static void registerSpecialProperty(const std::string& name, Getter getter, Setter setter,
                                        Value parameters = Value());
    static void registerSpecialPropertySplitter(const std::string& name, Splitter splitter);
    static bool isSpecialProperty(std::string_view name);

    // Starts a tween; false (with a log line) for a missing target or settings.
    static bool addTween(Object* target, const Bag* settings);
    static bool addTween(const Ref<Object>& target, const Ref<Bag>& settings) {
        return addTween(target.get(), settings.get());
    }

    // Removes the named members from the target's tweens (every tween of the
    // target when no name is given). Answers whether anything was removed.
    static bool removeTweens(const Object* target, const std::vector<std::string>& names = {});
    static bool removeAllTweens();
    static bool isTweening(const Object* target);
    // Answers whether any tween of the target was paused (or resumed).
    static bool pauseTweens(const Object* target);
    static bool resumeTweens(const Object* target);
    // Live tweens of the target, or of every target when none is given.
    static int getTweenCount(const Object* target = nullptr);

    // The progress along a named curve at t in [0, 1] (unknown names: linear).
    static double ease(std::string_view transition, double t);

    // One step at the frame loop's clock; the main loop calls it once a frame.
    static void update();
};

}  // namespace platform
