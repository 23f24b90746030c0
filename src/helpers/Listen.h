#pragma once
// The usual way listeners are added and removed (through the registry, so an
// object's teardown removes them all), pointer helpers that make a display
// object behave as a button, key and per-frame helpers, and teardown.

#include "platform/core/Notifier.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Stage.h"

#include <string>

namespace helpers {

class Listen {
public:
    using Fn = platform::Ref<platform::Function>;
    using Notifier = platform::Notifier;
    using DisplayObject = platform::DisplayObject;

    // Application-wide pointer-over and pointer-out feedback for addActions.
    static Fn default_button_over;
    static Fn default_button_out;

    static void listen(Notifier* dispatcher, const std::string& type, const Fn& listener);
    static void removeListener(Notifier* dispatcher, const std::string& type, const platform::Function* listener);
    static void removeListener(Notifier* dispatcher, const std::string& type, const Fn& listener) {
        removeListener(dispatcher, type, listener.get());
    }
    static void remove(Notifier* dispatcher, const std::string& type, const Fn& listener) {
        removeListener(dispatcher, type, listener);
    }
    // Removes the listener from the notice's current target for its type.
    static void killListener(platform::Notice* notice, const Fn& listener);
    static void killAllListeners(const platform::Value& object);
    // A null dispatcher clears the whole registry.
    static void removeAll(Notifier* dispatcher);
    static void killListeners(platform::DisplayContainer* container, bool self = true, bool children = true,
                              bool recursive = true);

    static void addCycle(DisplayObject* object, const Fn& fn, const platform::Value& ignored = {});
    static void killCycle(DisplayObject* object, const Fn& fn);

    static void makeButton(DisplayObject* object, bool children = false, bool handCursor = true);
    static void addClick(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                         int priority = 0);
    static void addDouble(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                          int priority = 0);
    static void addUp(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                      int priority = 0);
    static void addUpOutside(DisplayObject* o, const Fn& l, bool children = false, bool hand = true,
                             bool capture = false, int priority = 0);
    static void addDown(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                        int priority = 0);
    static void addOver(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                        int priority = 0);
    static void addOut(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                       int priority = 0);
    static void addTap(DisplayObject* o, const Fn& l, bool children = false, bool hand = true, bool capture = false,
                       int priority = 0);
    static void addTouchBegin(DisplayObject* o, const Fn& l, bool children = false, bool hand = true,
                              bool capture = false, int priority = 0);
    static void addTouchEnd(DisplayObject* o, const Fn& l, bool children = false, bool hand = true,
                            bool capture = false, int priority = 0);
    static void addTouchMove(DisplayObject* o, const Fn& l, bool children = false, bool hand = true,
                             bool capture = false, int priority = 0);

    static void addActions(DisplayObject* object, const Fn& click = nullptr, const Fn& over = nullptr,
                           const Fn& out = nullptr, bool upInsteadOfClick = false);
    static void addActionsMobile(DisplayObject* object, const Fn& click = nullptr, const Fn& down = nullptr,
                                 const Fn& up = nullptr, bool upOutsideOnly = true);
    static void doSimpleOver(platform::Notice* notice);
    static void doSimpleOut(platform::Notice* notice);
    static void addMouseAbsorb(DisplayObject* object, bool handCursor = false);
    static void absorbMouse(platform::Notice* notice);
    static void addKey(Notifier* dispatcher, const Fn& listener);
    static void addKeyUp(Notifier* dispatcher, const Fn& listener);

    // The object's own destroy (when it has one), then Listen::destroy.
    static void callDestroy(const platform::Value& object, bool fast = true);
    // Teardown of any object: children last first, tweens killed, clip
    // stopped, taken off its parent, pixels released, listeners removed.
    static void destroy(const platform::Value& object);

    // The teardown step that belongs to the animation facade: it kills the
    // tweens of an object and its children (installed by the facade).
    using Hook = void (*)(platform::Object*);
    static Hook& tweenKiller();

    // The simple feedback functions as listener values.
    static Fn simpleOver();
    static Fn simpleOut();
};

}  // namespace helpers
