// The unit's content scrolling: the set-up that the units call once their
// content is laid out, and the resize that follows the unit's size. The
// scrolled object's window is (0, 0, width, height); a resize returns the
// content to its start.

#include "units/UnitBase.h"

namespace units {

void UnitBase::addScrollBehaviour(const DisplayRef& object) { pScrollObject = object; }

void UnitBase::updateScrollRectDimensions(double width, double height) {
    if (!pScrollObject) return;
    pScrollObject->setScrollRect(
        platform::Rectangle::of(0, 0, width == -1 ? pWidth : width, height == -1 ? pHeight : height));
}

void UnitBase::destroyScrolling() { pScrollObject = nullptr; }

}  // namespace units
