#pragma once
// What an entity calls on its display component. Both implementations are
// event dispatchers; notifier() gives that side of the component, so an
// entity can listen for "loop_complete" on whichever it holds.
//
// A number argument given as NaN counts as not given.

#include "game/entity/components/interfaces/ITimeline.h"

#include "platform/core/Notifier.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Point.h"

#include <limits>

namespace game::entity::components::interfaces {

class IEntityDisplay : public ITimeline {
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // The offset-rotation default is each implementation's own; callers pass it.
    virtual void place(double thisX, double thisY, double thisZ, bool thisOffsetRotation) = 0;
    virtual void setScale(double thisScaleX, double thisScaleY = NaN, bool thisRebuildHitter = true,
                          bool thisForce = false) = 0;
    virtual void destroy() = 0;
    virtual void pool() = 0;

    // The display object shown, if any.
    virtual platform::Ref<platform::DisplayObject> display() const = 0;
    // The hit object on the display tree, if any (an implementation may make it when asked).
    virtual platform::Ref<platform::DisplayObject> hitter() = 0;
    // Added to the entity's position when the quad is drawn.
    virtual platform::Ref<platform::Point> offset() const = 0;
    // Added to the scale when the quad is built.
    virtual platform::Ref<platform::Point> offset_scale() const = 0;
    virtual bool end_frame_reached() const = 0;

    virtual platform::Notifier& notifier() = 0;
};

}  // namespace game::entity::components::interfaces
