/*
 * A button that shows one of three display objects, picked by its state, and tests hits against a
 * fourth that is never returned as the current one. Replacing a shown state's object or switching
 * state reports a content change; replacing the hit object does not, as it alters nothing drawn.
 */
#include "platform/display/SimpleButton.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(SimpleButton, "platform.display", "SimpleButton")

void SimpleButton::bindMembers(ClassBuilder<SimpleButton>& b) {
    b.property<&SimpleButton::upState, &SimpleButton::setUpState>("upState");
    b.property<&SimpleButton::overState, &SimpleButton::setOverState>("overState");
    b.property<&SimpleButton::downState, &SimpleButton::setDownState>("downState");
    b.property<&SimpleButton::hitTestState, &SimpleButton::setHitTestState>("hitTestState");
    b.property<&SimpleButton::enabled, &SimpleButton::setEnabled>("enabled");
    b.property<&SimpleButton::useHandCursor, &SimpleButton::setUseHandCursor>("useHandCursor");
}

SimpleButton::SimpleButton(const Ref<DisplayObject>& up, const Ref<DisplayObject>& over, const Ref<DisplayObject>& down,
                           const Ref<DisplayObject>& hit)
    : up_(up), over_(over), down_(down), hit_(hit) {}

void SimpleButton::setUpState(const Ref<DisplayObject>& o) {
    up_ = o;
    contentChanged();
}
void SimpleButton::setOverState(const Ref<DisplayObject>& o) {
    over_ = o;
    contentChanged();
}
void SimpleButton::setDownState(const Ref<DisplayObject>& o) {
    down_ = o;
    contentChanged();
}
void SimpleButton::setHitTestState(const Ref<DisplayObject>& o) { hit_ = o; }

void SimpleButton::setState(State s) {
    if (s == state_) return;
    state_ = s;
    contentChanged();
}

// The result is not owned and is null when that state was given no object.
DisplayObject* SimpleButton::currentState() const {
    switch (state_) {
        case State::Over:
            return over_.get();
        case State::Down:
            return down_.get();
        default:
            return up_.get();
    }
}

// Takes a point in the button's space and turns it into the hit object's: with that object at (10,
// 5), the point (12, 9) becomes (2, 4). A matrix without an inverse, such as a scale of zero, is
// never hit.
bool SimpleButton::hitsAt(double lx, double ly) const {
    if (!hit_) return false;
    Affine inv = hit_->toParent();
    if (!inv.invert()) return false;
    inv.apply(lx, ly);
    return hit_->hitTestLocal(lx, ly);
}

}  // namespace platform
