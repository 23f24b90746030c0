/*
 * Keeps the shared physics settings and a registry of weakly held records in one static block,
 * with an optional driver on top. start() stamps the clock and can hook cycle() to a clip; a pass
 * turns the time since the last stamp into seconds, steps the registered records if
 * control_objects is on, then dispatches a tick if dispatch_tick is on. listen() has an effect
 * only while that clip exists, so start() with cycle control has to come first.
 */
#include "game/physics/Physics.h"

#include "application/global/E.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>
#include <vector>

namespace game::physics {

using platform::Ref;

Physics::State Physics::state_;

Ref<platform::Rectangle>& Physics::BOUNDS() {
    static Ref<platform::Rectangle> bounds =
        platform::Rectangle::of(0, 0, application::global::E::width(), application::global::E::height());
    return bounds;
}

double Physics::ground_y() { return state_.ground_set ? state_.ground_y : BOUNDS()->height; }

void Physics::setGroundY(double y) {
    state_.ground_y = y;
    state_.ground_set = true;
}

int32_t Physics::registerObject(PhysicsBase* thisObject) {
    const int32_t id = state_.dynamic_id++;
    state_.objects[id] = platform::Weak<PhysicsBase>(thisObject);
    return id;
}

void Physics::unregister(int32_t thisId) { state_.objects.erase(thisId); }

void Physics::start(bool thisControlCycle, bool thisControlObjects) {
    control_objects = thisControlObjects;
    // Stamped here so that the first pass measures from the start: started at 5000 ms, a pass at
    // 5016 ms steps by 0.016 s.
    state_.last_tick = platform::FrameLoop::instance().millisecondsSinceStart();
    if (thisControlCycle) state_.dispatch = helpers::Misc::cycle(platform::Function::of([] { cycle(); }));
}

void Physics::listen(const Ref<platform::Function>& thisFunction) {
    if (state_.dispatch) helpers::Listen::listen(state_.dispatch.get(), TICK, thisFunction);
}

void Physics::cycle() {
    const double now = platform::FrameLoop::instance().millisecondsSinceStart();
    state_.seconds_this_interval = (now - state_.last_tick) / 1000;
    state_.last_tick = now;
    if (control_objects) {
        // A step may register or pool records: walk a snapshot.
        std::vector<Ref<PhysicsBase>> records;
        records.reserve(state_.objects.size());
        // Entries whose record is gone fail to lock and are left out.
        for (auto& [id, record] : state_.objects)
            if (Ref<PhysicsBase> r = record.lock()) records.push_back(r);
        for (auto& r : records) r->cycle(state_.seconds_this_interval);
    }
    if (dispatch_tick && state_.dispatch) state_.dispatch->dispatch(TICK);
}

// Ids do not restart here: dynamic_id keeps counting until reset() or resetDynamicId().
void Physics::destroy() {
    if (state_.dispatch) helpers::Listen::killAllListeners(platform::Value(state_.dispatch));
    state_.dispatch = nullptr;
    state_.objects.clear();
}

void Physics::reset() {
    destroy();
    // Assigned in place, so GRAVITY, BOUND_STYLE and the other references stay bound to the same
    // fields.
    state_ = State{};
}

}  // namespace game::physics
