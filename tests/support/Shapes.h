#pragma once
// Display objects with known content for measuring tests.

#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace testsupport {

// A shape filled from (x, y) over w by h in its own space, without a stroke.
inline platform::Ref<platform::Shape> filledRect(double x, double y, double w, double h) {
    platform::Ref<platform::Shape> s = platform::make<platform::Shape>();
    s->graphics()->beginFill(0x336699);
    s->graphics()->drawRect(x, y, w, h);
    s->graphics()->endFill();
    return s;
}

}  // namespace testsupport
