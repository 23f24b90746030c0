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

    using Registry = std::map<int32_t, platform::Weak<PhysicsBase>>;

    // Every value that a reset brings back, with its default written once
    // here; the settings are reached by the names below, the rest by the
    // getters.
    struct State {
        double GRAVITY = 2400;
        // "sides" and "all" turn the walls on; any other value leaves only the ground.
        std::string BOUND_STYLE = "sides";
        bool control_objects = false;
        bool dispatch_tick = false;
        double seconds_this_interval = 0;
        double last_tick = 0;
        Registry objects;
        platform::Ref<platform::Clip> dispatch;
        int32_t dynamic_id = 0;
        bool ground_set = false;
        double ground_y = 0;
    };

private:
    static State state_;

public:
    static inline auto& GRAVITY = state_.GRAVITY;
    static inline auto& BOUND_STYLE = state_.BOUND_STYLE;
    static inline auto& control_objects = state_.control_objects;
    static inline auto& dispatch_tick = state_.dispatch_tick;

    // (0, 0, E.width, E.height), read when first asked for; callers may replace it.
    static platform::Ref<platform::Rectangle>& BOUNDS();
    // The height of BOUNDS until set; NaN means no ground.
    static double ground_y();
    static void setGroundY(double y);

    static double seconds_this_interval() { return state_.seconds_this_interval; }
    static double last_tick() { return state_.last_tick; }
    static Registry& objects() { return state_.objects; }
    static void setObjects(Registry r) { state_.objects = std::move(r); }
    static const platform::Ref<platform::Clip>& dispatch() { return state_.dispatch; }

    // The language's register (a reserved word here).
    static int32_t registerObject(PhysicsBase* thisObject);
    static void unregister(int32_t thisId);
    static void start(bool thisControlCycle = true, bool thisControlObjects = true);
    static void listen(const platform::Ref<platform::Function>& thisFunction);
    static void cycle();
    static void resetDynamicId() { state_.dynamic_id = 0; }
    static void destroy();
    // Torn down as by destroy, then every value back to its default (tests).
    // BOUNDS stays as it was last set.
    static void reset();

    Physics() = delete;
};

}  // namespace game::physics
