#pragma once
// One axis of motion: a value, a speed in units per second, and a step that
// applies acceleration (with grip), gravity and friction over a given time.
// The last three values recorded are kept, oldest first, so callers can read
// momentum as a distance per step.
//
// Axes are pooled under CLASS_NAME and reused by their physics record;
// init() resets only what defaults() lists and what the bag sets, so min_pps,
// accelerate, use_gravity, simple_friction and auto_update_samples survive a
// reuse unless a bag sets them.

#include "platform/core/Containers.h"

#include <limits>
#include <string>

namespace game::physics {

class MovementAxis : public platform::Object {
    PLATFORM_CLASS(MovementAxis, platform::Object)
public:
    static constexpr const char* CLASS_NAME = "movement_axis";
    static constexpr size_t MAX_SAMPLES = 3;

    explicit MovementAxis(double thisValue = 0, const platform::Ref<platform::Bag>& thisProps = nullptr);

    double value = 0;
    double pps = 0;
    double max_pps = 1200;
    double min_pps = 0.1;
    double friction = 0.2;
    double acceleration = 1;
    double gravity = 35;
    int32_t adir = 1;
    bool accelerate = false;
    bool use_gravity = false;
    bool use_friction = true;
    bool use_grip = true;
    bool simple_friction = false;
    bool auto_update_samples = false;
    double scale_factor = 1;
    double pps_ratio_reached = 0;
    double seconds_this_tick = std::numeric_limits<double>::quiet_NaN();
    platform::Ref<platform::Array> samples;

    void init(const platform::Ref<platform::Bag>& thisProps = nullptr);
    void defaults();
    void cycle(double thisSeconds);
    void doAccelerate();
    void doGravity();
    void doFriction();
    void doMove();

    void updateSamples();
    void changeLastSampleToCurrent();
    void changeLastTwoSamplesToCurrent();

    double friction_per_second() const { return 1 / friction; }
    double acceleration_per_second() const { return 1 / acceleration; }
    // The share of the friction divisor: small when little of the top speed was reached.
    double friction_ratio_to_apply() const { return min_pps + (1 - min_pps) * pps_ratio_reached; }
    // Acceleration is weaker on very slippery or very sticky ground.
    double grip_ratio() const;
    double current_pps_ratio_of_max() const;
    int32_t movement_dir() const { return pps < 0 ? -1 : 1; }
    double momentum() const;
    double last() const;
    double previous() const;

    void pool();
    void destroy();

private:
    double sampleAt(size_t i) const;
};

}  // namespace game::physics
