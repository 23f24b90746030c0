#include "game/physics/Physics.h"

#include "application/global/E.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>
#include <vector>

namespace game::physics {

using platform::Ref;

double Physics::GRAVITY = 2400;
std::string Physics::BOUND_STYLE = "sides";
bool Physics::control_objects = false;
bool Physics::dispatch_tick = false;
double Physics::seconds_this_interval_ = 0;
double Physics::last_tick_ = 0;
Physics::Registry Physics::objects_;
Ref<platform::Clip> Physics::dispatch_;
int32_t Physics::dynamic_id_ = 0;
bool Physics::ground_set_ = false;
double Physics::ground_y_ = 0;

Ref<platform::Rectangle>& Physics::BOUNDS() {
    static Ref<platform::Rectangle> bounds =
        platform::Rectangle::of(0, 0, application::global::E::width(), application::global::E::height());
    return bounds;
}

double Physics::ground_y() { return ground_set_ ? ground_y_ : BOUNDS()->height; }

void Physics::setGroundY(double y) {
    ground_y_ = y;
    ground_set_ = true;
}

int32_t Physics::registerObject(PhysicsBase* thisObject) {
    const int32_t id = dynamic_id_++;
    objects_[id] = platform::Weak<PhysicsBase>(thisObject);
    return id;
}

void Physics::unregister(int32_t thisId) { objects_.erase(thisId); }

void Physics::start(bool thisControlCycle, bool thisControlObjects) {
    control_objects = thisControlObjects;
    last_tick_ = platform::FrameLoop::instance().millisecondsSinceStart();
    if (thisControlCycle) dispatch_ = helpers::Misc::cycle(platform::Function::of([] { cycle(); }));
}

void Physics::listen(const Ref<platform::Function>& thisFunction) {
    if (dispatch_) helpers::Listen::listen(dispatch_.get(), TICK, thisFunction);
}

void Physics::cycle() {
    const double now = platform::FrameLoop::instance().millisecondsSinceStart();
    seconds_this_interval_ = (now - last_tick_) / 1000;
    last_tick_ = now;
    if (control_objects) {
        // A step may register or pool records: walk a snapshot.
        std::vector<Ref<PhysicsBase>> records;
        records.reserve(objects_.size());
        for (auto& [id, record] : objects_)
            if (Ref<PhysicsBase> r = record.lock()) records.push_back(r);
        for (auto& r : records) r->cycle(seconds_this_interval_);
    }
    if (dispatch_tick && dispatch_) dispatch_->dispatch(TICK);
}

void Physics::destroy() {
    if (dispatch_) helpers::Listen::killAllListeners(platform::Value(dispatch_));
    dispatch_ = nullptr;
    objects_.clear();
}

}  // namespace game::physics
