#pragma once
// A button of four state objects: up, over and down are shown as the pointer
// moves and presses, the hit state (never drawn) decides where the button is
// hit. The states are not children; the button draws, measures and hit
// tests through the current one.

#include "platform/display/DisplayObject.h"

namespace platform {

class SimpleButton : public DisplayObject {
    PLATFORM_CLASS(SimpleButton, DisplayObject)
public:
    SimpleButton(const Ref<DisplayObject>& up = nullptr, const Ref<DisplayObject>& over = nullptr,
                 const Ref<DisplayObject>& down = nullptr, const Ref<DisplayObject>& hit = nullptr);

    DisplayObject* upState() const { return up_.get(); }
    void setUpState(const Ref<DisplayObject>& o);
    DisplayObject* overState() const { return over_.get(); }
    void setOverState(const Ref<DisplayObject>& o);
    DisplayObject* downState() const { return down_.get(); }
    void setDownState(const Ref<DisplayObject>& o);
    DisplayObject* hitTestState() const { return hit_.get(); }
    void setHitTestState(const Ref<DisplayObject>& o);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    enum class State : uint8_t { Up, Over, Down };
    State state() const { return state_; }
    // Set by the stage's pointer routing.
    void setState(State s);
    DisplayObject* currentState() const;

    bool tabEnabledByDefault() const override { return true; }
    int drawnChildCount() const override { return currentState() ? 1 : 0; }
    DisplayObject* drawnChild(int) const override { return currentState(); }
    // Hit through the hit state (in the button's space).
    bool hitsAt(double localX, double localY) const;

private:
    Ref<DisplayObject> up_, over_, down_, hit_;
    State state_ = State::Up;
    bool enabled_ = true;
    bool useHandCursor_ = true;
};

}  // namespace platform
