#pragma once
// The physics record of one entity: four axes (x, y, depth z and rotation r
// in degrees), a step that advances all four, keeps the entity above the
// ground line and between the side walls of Physics, optionally turns it
// towards its direction of motion, and sends "floor", "wall" and "tick".
//
// Records are pooled under CLASS_NAME and keep their four axes while pooled;
// the next init() re-initialises the same axes and registers again under a
// new id.

#include "game/physics/MovementAxis.h"
#include "tool/MultiEvent.h"

#include "platform/display/DisplayObject.h"

#include <limits>
#include <string>

namespace game::entity {
class Entity;
}

namespace game::physics {

class PhysicsBase : public tool::MultiEvent {
    PLATFORM_CLASS(PhysicsBase, tool::MultiEvent)
public:
    static constexpr const char* WALL = "wall";
    static constexpr const char* FLOOR = "floor";
    static constexpr const char* TICK = "tick";
    static const std::string& CLASS_NAME();

    // The role bags every init reuses; init writes scale_factor into the x
    // and y bags, and use_gravity and gravity into the y bag, before each use.
    static platform::Ref<platform::Bag>& DEFAULT_X_PROPS();
    static platform::Ref<platform::Bag>& DEFAULT_Y_PROPS();
    static platform::Ref<platform::Bag>& DEFAULT_Z_PROPS();
    static platform::Ref<platform::Bag>& DEFAULT_R_PROPS();

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // A record from the pool, or a new one.
    static platform::Ref<PhysicsBase> take();

    platform::Ref<MovementAxis> x_axis;
    platform::Ref<MovementAxis> y_axis;
    platform::Ref<MovementAxis> z_axis;
    platform::Ref<MovementAxis> r_axis;
    // Weak: the entity owns its record, never the other way round.
    platform::Weak<entity::Entity> clip;
    double scale_multiplier = 1;
    bool stick_to_bounds = true;
    bool dispatch_floor = false;
    bool dispatch_wall = false;
    bool dispatch_tick = false;
    bool auto_rotate = false;

    int32_t id() const { return id_; }

    virtual void init(entity::Entity* thisClip = nullptr, double thisX = NaN, double thisY = NaN,
                      bool thisRegister = false, const platform::Ref<platform::Bag>& thisProps = nullptr);
    virtual void freeze();
    virtual void noFriction();
    // thisUseGravity does not change the step: the y axis's own use_gravity decides.
    virtual void cycle(double thisSeconds = 1, bool thisUseGravity = true);
    virtual void updateSamples();
    void clearSamples();
    virtual void pool();
    void destroy() override;

    // Axis values and speeds; without axes (before the first init) reads give
    // 0 and writes are dropped.
    double x() const { return x_axis ? x_axis->value : 0; }
    void setX(double v) {
        if (x_axis) x_axis->value = v;
    }
    double y() const { return y_axis ? y_axis->value : 0; }
    void setY(double v) {
        if (y_axis) y_axis->value = v;
    }
    double z() const { return z_axis ? z_axis->value : 0; }
    void setZ(double v) {
        if (z_axis) z_axis->value = v;
    }
    double rotation() const { return r_axis ? r_axis->value : 0; }
    void setRotation(double v) {
        if (r_axis) r_axis->value = v;
    }
    double dx() const { return x_axis ? x_axis->pps : 0; }
    void setDx(double v) {
        if (x_axis) x_axis->pps = v;
    }
    double dy() const { return y_axis ? y_axis->pps : 0; }
    void setDy(double v) {
        if (y_axis) y_axis->pps = v;
    }
    double dz() const { return z_axis ? z_axis->pps : 0; }
    void setDz(double v) {
        if (z_axis) z_axis->pps = v;
    }
    double dr() const { return r_axis ? r_axis->pps : 0; }
    void setDr(double v) {
        if (r_axis) r_axis->pps = v;
    }
    double gravity() const { return y_axis ? y_axis->gravity : 0; }
    void setGravity(double v) {
        if (y_axis) y_axis->gravity = v;
    }

    bool moving() const;
    platform::Ref<platform::DisplayObject> hitter() const;
    // Edges of the owner's hit rectangle relative to its position; 0 for an
    // owner without a textured display (its position is its hit point).
    double hitter_bottom() const;
    double hitter_left() const;
    double hitter_right() const;
    double ground_y_for_hitter() const;
    double left_x_for_hitter() const;
    double right_x_for_hitter() const;
    bool on_or_below_ground() const;

protected:
    PhysicsBase() = default;
    void setVariables() override;

private:
    static platform::Ref<MovementAxis> takeAxis(const platform::Ref<MovementAxis>& own);
    const platform::Rectangle* ownerOffsetBounds() const;
    void leaveRegistry();
    int32_t id_ = 0;
    bool registered_ = false;
};

}  // namespace game::physics
