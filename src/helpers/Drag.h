#pragma once
// One pointer drag of a sprite at a time, for the whole program: the sprite
// follows the pointer until the next release anywhere on the stage, with an
// optional callback on every pointer move and one at release. While a drag
// runs the stage takes every pointer notice itself (nothing under it gets one).
//
// A new drag while one runs ends the first one's listening (its release
// callback is not called) and takes over the display layer's drag.

#include "platform/core/Function.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace helpers {

class Drag {
public:
    using Fn = platform::Ref<platform::Function>;

    // The sprite of the running drag; null once it ended or was forgotten.
    static platform::Ref<platform::Sprite> last_clip;
    // True from doDrag until the drag ends.
    static bool active;

    // Snapping puts the sprite's origin on the pointer; bounds limit its
    // position in its parent. The monitor receives every pointer move on the
    // stage (the given one, else the sprite's); released is called with no
    // arguments when the drag ends.
    static void doDrag(platform::Sprite* clip, bool snap = false,
                       const platform::Ref<platform::Rectangle>& bounds = nullptr, const Fn& monitor = nullptr,
                       const Fn& released = nullptr, platform::Stage* stage = nullptr);
    // The release handler; may also be called directly.
    static void stopDrag(platform::Notice* notice = nullptr);
    // Drags the remembered sprite again, without snapping or bounds.
    static void setDrag(platform::Notice* notice = nullptr);
    // The release still ends the drag, but no longer stops the sprite's.
    static void forget_last();

private:
    static Fn releaseHandler();
    static void unlisten();
};

}  // namespace helpers
