#pragma once
// The door to the tweening engine: fades, slides, scales, tints, blurs, frame
// tweens, any set of properties, and `wait`, the framework's delay.
//
// A complete function is called without arguments unless an operation says
// otherwise. `wait` keeps its handle alive until the wait ends or is killed,
// so a delay made without a handle of the caller's still fires.

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"
#include "platform/geom/Point.h"

#include <string>

namespace helpers {

class Animate {
public:
    using Fn = platform::Ref<platform::Function>;
    using Obj = platform::Object;
    static constexpr double NaN = __builtin_nan("");

    static void fade(Obj* target, double alpha = 0, const Fn& complete = nullptr, double time = 0.75,
                     const std::string& ease = "linear", bool autoVisible = true,
                     const platform::Ref<platform::Bag>& props = nullptr);
    static void blur(platform::DisplayObject* target, double amount = 0, const Fn& complete = nullptr,
                     double time = 0.75, const std::string& ease = "linear");
    static void tint(platform::DisplayObject* target, double colour, const Fn& complete = nullptr, double time = 0.75,
                     const std::string& ease = "linear");
    // Tweens a proxy's amount and tints the object with it after each change.
    static platform::Ref<platform::Bag> tint2(platform::DisplayObject* target, double colour, double startAmount = 0,
                                              double amount = 1, const Fn& complete = nullptr, double time = 0.3,
                                              const std::string& ease = "linear");
    static void rotate(Obj* target, double rotation = 0, const Fn& complete = nullptr, double time = 0.75,
                       const std::string& ease = "linear");
    static void slide(Obj* target, double value, const std::string& property = "x", const Fn& complete = nullptr,
                      double time = 0.75, const std::string& ease = "easeInOutCubic",
                      const platform::Ref<platform::Bag>& props = nullptr);
    static void scale(Obj* target, double x = 1, double y = NaN, const Fn& complete = nullptr, double time = 0.75,
                      const std::string& ease = "easeInOutCubic");
    static void scaleAround(platform::DisplayObject* target, double scaleX = 1, double scaleY = NaN, double originX = 0,
                            double originY = 0, const Fn& complete = nullptr, double time = 0.75,
                            const std::string& ease = "easeInOutCubic");
    static void move(Obj* target, double x, double y, const Fn& complete = nullptr, double time = 0.75,
                     const std::string& ease = "easeInOutCubic");
    // `functions` is a complete function or a bag of further settings.
    static void tweenProp(Obj* target, const std::string& property, const platform::Value& value,
                          const platform::Value& functions = platform::Value::null(), double time = 0.75,
                          const std::string& ease = "easeInOutCubic");
    static void tween(Obj* target, const platform::Ref<platform::Bag>& props, double time = 0.75,
                      const std::string& ease = "easeInOutCubic", const Fn& complete = nullptr, bool passTarget = true);
    static void tweenFrames(platform::Clip* clip, int32_t endFrame, const Fn& complete = nullptr,
                            double startFrame = NaN, bool useFrames = true, double time = NaN,
                            const std::string& ease = "linear");
    static platform::Ref<Obj> wait(const Fn& fn, double seconds = 1, const platform::Ref<Obj>& handle = nullptr);
    static void killWait(Obj* handle);
    static void killTweens(Obj* target = nullptr);
    static void killAllTweens(Obj* target, bool self = true, bool children = true, bool recursive = true);
    static void autoVisible(Obj* target, double value);
    static platform::Ref<platform::Point> getScaleAroundPos(platform::DisplayObject* target, double scaleX = 1,
                                                            double scaleY = NaN, double originX = 0,
                                                            double originY = 0);

    // Makes the listener registry's teardown kill tweens through this facade.
    static void installTeardownHook();
};

}  // namespace helpers
