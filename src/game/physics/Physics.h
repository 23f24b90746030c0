#pragma once
// Settings shared by every physics record (gravity, side walls, ground line,
// bound style), the registry of records, and an optional per-frame driver
// that steps every registered record with the time since its last pass.
// The application never starts the driver, so seconds_this_interval stays 0.

#include "game/physics/PhysicsBase.h"

#include "platform/display/Clip.h"
#include "platform/geom/Rectangle.h"

#include <map>
#include <string>

namespace game::physics {

class Physics {
public:
    static constexpr const char* BOUNDS_FLOOR_ONLY = "bounds_floor_only";
    static constexpr const char* TICK = "tick";

    static double GRAVITY;
    // "sides" and "all" turn the walls on; any other value leaves only the ground.
    static std::string BOUND_STYLE;
    static bool control_objects;
    static bool dispatch_tick;

    // (0, 0, E.width, E.height), read when first asked for; callers may replace it.
    static platform::Ref<platform::Rectangle>& BOUNDS();
    // The height of BOUNDS until set; NaN means no ground.
    static double ground_y();
    static void setGroundY(double y);

    static double seconds_this_interval() { return seconds_this_interval_; }
    static double last_tick() { return last_tick_; }
    using Registry = std::map<int32_t, platform::Weak<PhysicsBase>>;
    static Registry& objects() { return objects_; }
    static void setObjects(Registry r) { objects_ = std::move(r); }
    static const platform::Ref<platform::Clip>& dispatch() { return dispatch_; }

    // The language's register (a reserved word here).
    static int32_t registerObject(PhysicsBase* thisObject);
    static void unregister(int32_t thisId);
    static void start(bool thisControlCycle = true, bool thisControlObjects = true);
    static void listen(const platform::Ref<platform::Function>& thisFunction);
    static void cycle();
    static void resetDynamicId() { dynamic_id_ = 0; }
    static void destroy();

    Physics() = delete;

private:
    static double seconds_this_interval_;
    static double last_tick_;
    static Registry objects_;
    static platform::Ref<platform::Clip> dispatch_;
    static int32_t dynamic_id_;
    static bool ground_set_;
    static double ground_y_;
};

}  // namespace game::physics
