/*
 * Advances one number by a time step. cycle stores the step length, lets acceleration, gravity and
 * friction change pps in that order, and then moves value by the resulting speed. The steps share
 * seconds_this_tick, which is NaN until the first cycle, so calling one of them alone beforehand
 * can spoil pps or value. They also share pps_ratio_reached, which acceleration records and
 * friction reads once accelerate is off. Recorded samples feed only the momentum getters, not the
 * motion.
 */
#include "game/physics/MovementAxis.h"

#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "platform/core/Convert.h"

#include <algorithm>
#include <cmath>

namespace game::physics {

using platform::Bag;
using platform::Ref;

PLATFORM_DEFINE_CLASS(MovementAxis, "com.trevalon.game.physics")

void MovementAxis::bindMembers(platform::ClassBuilder<MovementAxis>& b) {
    b.field<&MovementAxis::value>("value");
    b.field<&MovementAxis::pps>("pps");
    b.field<&MovementAxis::max_pps>("max_pps");
    b.field<&MovementAxis::min_pps>("min_pps");
    b.field<&MovementAxis::friction>("friction");
    b.field<&MovementAxis::acceleration>("acceleration");
    b.field<&MovementAxis::gravity>("gravity");
    b.field<&MovementAxis::adir>("adir");
    b.field<&MovementAxis::accelerate>("accelerate");
    b.field<&MovementAxis::use_gravity>("use_gravity");
    b.field<&MovementAxis::use_friction>("use_friction");
    b.field<&MovementAxis::use_grip>("use_grip");
    b.field<&MovementAxis::simple_friction>("simple_friction");
    b.field<&MovementAxis::auto_update_samples>("auto_update_samples");
    b.field<&MovementAxis::scale_factor>("scale_factor");
    b.field<&MovementAxis::pps_ratio_reached>("pps_ratio_reached");
    b.field<&MovementAxis::seconds_this_tick>("seconds_this_tick");
    b.field<&MovementAxis::samples>("samples");
    b.property<&MovementAxis::friction_per_second>("friction_per_second");
    b.property<&MovementAxis::acceleration_per_second>("acceleration_per_second");
    b.property<&MovementAxis::friction_ratio_to_apply>("friction_ratio_to_apply");
    b.property<&MovementAxis::grip_ratio>("grip_ratio");
    b.property<&MovementAxis::current_pps_ratio_of_max>("current_pps_ratio_of_max");
    b.property<&MovementAxis::movement_dir>("movement_dir");
    b.property<&MovementAxis::momentum>("momentum");
    b.property<&MovementAxis::last>("last");
    b.property<&MovementAxis::previous>("previous");
    b.method<&MovementAxis::cycle>("cycle");
    b.method<&MovementAxis::updateSamples>("updateSamples");
    b.method<&MovementAxis::pool>("pool");
    b.method<&MovementAxis::destroy>("destroy");
}

MovementAxis::MovementAxis(double thisValue, const Ref<Bag>& thisProps) {
    init(thisProps);
    // Set after init because defaults() zeroes value; the argument therefore also wins over a
    // value in the bag.
    value = thisValue;
}

void MovementAxis::init(const Ref<Bag>& thisProps) {
    defaults();
    helpers::Objects::addPropsInline(this, thisProps.get(), false, false, false);
    // Gravity is scaled once, here, after the bag has had its say: 35 with a scale_factor of 2
    // becomes 70. max_pps is scaled at each use instead, so changing scale_factor later moves the
    // top speed but not gravity.
    gravity *= scale_factor;
    if (!samples) samples = helpers::Pool::array();
}

void MovementAxis::defaults() {
    max_pps = 1200;
    friction = 0.2;
    acceleration = 1;
    gravity = 35;
    value = 0;
    adir = 1;
    pps_ratio_reached = 0;
    pps = 0;
    use_friction = true;
    use_grip = true;
    scale_factor = 1;
}

void MovementAxis::cycle(double thisSeconds) {
    seconds_this_tick = thisSeconds;
    doAccelerate();
    doGravity();
    doFriction();
    doMove();
    if (auto_update_samples) updateSamples();
}

void MovementAxis::doAccelerate() {
    if (accelerate) {
        const double target = adir * max_pps * scale_factor;
        const double gap = target - pps;
        // No clamp at the target: the step may overshoot it, and a speed past
        // it is neither accelerated further nor braked back.
        if (gap * adir > 0) {
            pps += gap * acceleration_per_second() * seconds_this_tick * grip_ratio();
            pps_ratio_reached = current_pps_ratio_of_max();
        }
    } else if (pps != 0) {
        // While coasting the ratio keeps its peak, so the friction divisor does not shrink as the
        // speed drops.
        pps_ratio_reached = std::max(pps_ratio_reached, current_pps_ratio_of_max());
    }
}

void MovementAxis::doGravity() {
    if (use_gravity) pps += gravity * seconds_this_tick;
}

void MovementAxis::doFriction() {
    if (accelerate || !use_friction || pps == 0) return;
    // A larger friction brakes more slowly. With friction 0.2 and min_pps 0.1, a 0.016 second step
    // takes 8% of the speed after a full-speed run (divisor 0.2), but 80% when the ratio is 0
    // (divisor 0.02). The cap at 1 stops a long step from reversing the motion.
    const double divisor = simple_friction ? friction : friction * friction_ratio_to_apply();
    pps -= pps * std::min(1.0, seconds_this_tick / divisor);
    // Proportional braking only approaches zero, so small speeds are cut off, and the peak is
    // cleared for the next run.
    if (std::abs(pps) <= 1) {
        pps = 0;
        pps_ratio_reached = 0;
    }
}

void MovementAxis::doMove() {
    if (pps != 0) value += pps * seconds_this_tick;
}

void MovementAxis::updateSamples() {
    if (!samples) samples = helpers::Pool::array();
    auto& items = samples->items;
    // Dropping the oldest first keeps at most three: 1, 2, 3 followed by 4 leaves 2, 3, 4.
    if (items.size() >= MAX_SAMPLES) items.erase(items.begin());
    samples->push(value);
}

void MovementAxis::changeLastSampleToCurrent() {
    if (samples && !samples->empty()) samples->items.back() = value;
}

// Making both samples equal brings momentum to 0, so a jump in value does not read as speed;
// changing only the last one would count the jump as momentum.
void MovementAxis::changeLastTwoSamplesToCurrent() {
    if (!samples || samples->size() < 2) return;
    auto& items = samples->items;
    items[items.size() - 1] = value;
    items[items.size() - 2] = value;
}

// Full grip between 0.1 and 0.5, falling in a straight line to 0.3 at friction 0 and at 0.7 or
// more; 0.05 and 0.6 both give 0.65.
double MovementAxis::grip_ratio() const {
    if (!use_grip) return 1;
    const double f = friction;
    if (f < 0.1) return 0.3 + 0.7 * (f / 0.1);
    if (f > 0.5) return 0.3 + 0.7 * (1 - (std::min(f, 0.7) - 0.5) / 0.2);
    return 1;
}

// The direction factor cancels the sign, so -600 of 1200 gives 0.5. The ratio can pass 1, as
// neither gravity nor an overshoot is clamped.
double MovementAxis::current_pps_ratio_of_max() const { return pps / (max_pps * scale_factor) * movement_dir(); }

double MovementAxis::sampleAt(size_t i) const { return platform::toNumber(samples->at(i)); }

double MovementAxis::momentum() const {
    if (!samples || samples->size() < 2) return 0;
    return last() - previous();
}

// Falls back to the live value without samples; with them it can lag behind value until
// updateSamples runs.
double MovementAxis::last() const {
    if (!samples || samples->empty()) return value;
    return sampleAt(samples->size() - 1);
}

double MovementAxis::previous() const {
    if (!samples || samples->size() < 2) return last();
    return sampleAt(samples->size() - 2);
}

// Empties the array but keeps it for the next use, because init does not clear old samples.
void MovementAxis::pool() {
    if (samples) samples->clear();
}

void MovementAxis::destroy() {
    helpers::Pool::setArray(samples);
    // The array now belongs to the helper pool, so the reference is dropped; init or updateSamples
    // fetches another when needed.
    samples = nullptr;
}

}  // namespace game::physics
