/*
 * Plays a there-and-back tween on one target by building a single two-tween timeline and replaying
 * it. create leads to afterBase, which applies the props and calls buildPass; that wires the
 * listeners and, with auto_start, begins playing. Each finished pass reaches passComplete, which
 * ends the run or goes on to nextRepition, directly or after a wait. destroy drops the timeline,
 * and a null tweens_ is what makes late calls to the playback methods harmless no-ops.
 */
#include "tool/Pulse.h"

#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace tool {

using helpers::Listen;
using platform::Bag;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Pulse, "com.trevalon.tool")

void Pulse::bindMembers(platform::ClassBuilder<Pulse>& b) {
    // The presets pass these same strings as props keys, so a bound name and the keys that use it
    // have to change together.
    b.field<&Pulse::repititions>("repititions");
    b.field<&Pulse::on_length>("on_length");
    b.field<&Pulse::off_length>("off_length");
    b.field<&Pulse::transition_speed_multiplier>("transition_speed_multiplier");
    b.field<&Pulse::on_transition>("on_transition");
    b.field<&Pulse::off_transition>("off_transition");
    b.field<&Pulse::repitition_delay>("repitition_delay");
    b.field<&Pulse::random_delay>("random_delay");
    b.field<&Pulse::auto_start>("auto_start");
    b.field<&Pulse::send_update>("send_update");
    b.field<&Pulse::set_end_values_on_complete>("set_end_values_on_complete");
    b.field<&Pulse::reset_values_on_complete>("reset_values_on_complete");
    b.field<&Pulse::auto_destroy>("auto_destroy");
    b.field<&Pulse::auto_kill_items>("auto_kill_items");
    b.field<&Pulse::transition>("transition");
    b.field<&Pulse::destroy_on_remove>("destroy_on_remove");
    b.field<&Pulse::wait_object>("wait_object");
    b.field<&Pulse::_current_count>("_current_count");
    b.field<&Pulse::_complete>("_complete");
    b.property<&Pulse::clip, &Pulse::setClip>("clip");
    b.property<&Pulse::is_paused>("is_paused");
    b.property<&Pulse::percent_complete>("percent_complete");
    b.property<&Pulse::percent_complete_normalised>("percent_complete_normalised");
    b.method<&Pulse::start>("start");
    b.method<&Pulse::reverse>("reverse");
    b.method<&Pulse::nextRepition>("nextRepition");
    b.method<&Pulse::pause>("pause");
    b.method<&Pulse::unPause>("unPause");
}

Ref<Pulse> Pulse::create(Obj* target, const BagRef& tweenProperties, const BagRef& props, const Fn& complete) {
    return MultiEvent::create<Pulse>(nullptr, nullptr, target, tweenProperties, props, complete);
}

// The timeline is made before anything else of the pulse; the rest waits for
// the event base (afterBase).
Pulse::Pulse(Obj* target, BagRef tweenProperties, BagRef props, Fn complete)
    : _complete(std::move(complete)),
      clip_(target),
      props_(std::move(props)),
      tween_properties_(tweenProperties ? std::move(tweenProperties) : Bag::of({{"alpha", 0}})),
      tweens_(Tools::Tweens::create()) {}

// The order matters: props first, then the multiplier, then buildPass, which reads the final
// values. The multiplier scales durations, so an on_transition of 0.25 with a multiplier of 2
// lasts 0.5 seconds.
void Pulse::afterBase() {
    MultiEvent::afterBase();
    if (props_) helpers::Objects::addProps(this, props_.get());
    on_transition *= transition_speed_multiplier;
    off_transition *= transition_speed_multiplier;
    tweens_->destroy_items = auto_kill_items;
    buildPass();
    if (destroy_on_remove)
        if (auto* n = dynamic_cast<platform::Notifier*>(clip_.get()))
            Listen::listen(n, "removedFromStage", platform::Function::bind(this, &Pulse::removedFromStage));
}

void Pulse::buildPass() {
    tweens_->set_end_values_on_complete = set_end_values_on_complete;
    tweens_->reset_values_on_complete = reset_values_on_complete;
    // Colour properties are built into the engine: nothing to switch on.
    auto on = Bag::of({{"time", on_transition}, {"transition", transition}});
    // The way back gets the same properties as the way out; the two reverse flags turn it into a
    // return to the initial values.
    auto off = Bag::of(
        {{"reverse", true}, {"reverse_from_initial", true}, {"time", off_transition}, {"transition", transition}});
    for (auto& [key, value] : tween_properties_->entries) {
        if (value.isNullish()) continue;
        // Set after time and transition, so a tween property with either name replaces the pulse's
        // own setting, in both directions.
        on->set(key, value);
        off->set(key, value);
    }
    // Each rest comes before its tween. With the default lengths a pass is 0.1 off, 0.125 out, 0.1
    // on and 0.125 back, 0.45 seconds in all.
    tweens_->addDelay(clip_.get(), off_length, on);
    tweens_->addDelay(clip_.get(), on_length, off);
    if (send_update) {
        tweens_->emit_update = true;
        tweens_->addEventListener(Tools::Tweens::UPDATE, platform::Function::bind(this, &Pulse::sendUpdate));
    }
    // Listeners have to be in place before start below, which may set the timeline going while
    // create is still running.
    Listen::listen(tweens_.get(), Tools::Tweens::TWEENS_COMPLETE, platform::Function::bind(this, &Pulse::passComplete));
    if (auto_start) start();
}

void Pulse::sendUpdate() { sendEvent(EVENT_UPDATE); }

// Counts finished passes. With repititions at 3 the third one ends the run; zero or a negative
// value repeats without end.
void Pulse::passComplete() {
    ++_current_count;
    if (repititions > 0 && _current_count >= repititions) {
        dispatch(EVENT_COMPLETE);
        // Lets a pulse that outlives its run, with auto_destroy off, be started again for a full
        // set of passes.
        _current_count = 0;
        // Taken after the event and before the teardown: destroy clears _complete, so this copy
        // lets the callback run last. A listener that destroys the pulse during the event also
        // cancels the callback.
        Fn complete = _complete;
        if (auto_destroy) {
            _complete = nullptr;
            if (tweens_) {
                tweens_->reset();
                tweens_->destroy();
                // Cleared so that destroy, called next, finds no timeline and does not tear it
                // down twice.
                tweens_ = nullptr;
            }
            Listen::callDestroy(Value(this));
        }
        if (complete) complete->call();
        return;
    }
    // The delay falls after every second pass only. With a delay of 2, pass 2 follows pass 1 at
    // once, and the wait comes before pass 3.
    if (repitition_delay <= 0 || _current_count % 2 == 1) {
        nextRepition();
        return;
    }
    // With random_delay the setting is an upper bound: a draw of 0.4 on a delay of 5 waits 2.
    double delay = random_delay ? platform::random01() * repitition_delay : repitition_delay;
    wait_object = helpers::Animate::wait(platform::Function::bind(this, &Pulse::nextRepition), delay, wait_object);
}

void Pulse::start() {
    if (!tweens_) return;
    platform::trace("play");
    tweens_->play();
}

void Pulse::reverse() {
    if (tweens_) tweens_->reverse();
}

// Repeats in the direction the timeline last ran, so a pulse started with reverse stays reversed.
// It may be called by a wait, hence the check for a dropped timeline.
void Pulse::nextRepition() {
    if (!tweens_) return;
    if (tweens_->dir() == 1)
        tweens_->play();
    else
        tweens_->reverse();
}

void Pulse::pause() {
    // destroyed_ is set before tweens_ is cleared, so the flag also turns away calls that arrive
    // in the middle of destroy.
    if (tweens_ && !destroyed_) tweens_->pause();
}

void Pulse::unPause() {
    if (tweens_ && !destroyed_) tweens_->unPause();
}

bool Pulse::is_paused() const { return tweens_ && !destroyed_ && tweens_->paused(); }

double Pulse::percent_complete() const { return tweens_ ? tweens_->percent_complete() : 0; }

// Gives the strength of the effect, not the progress of the pass: 0 at rest, rising to 1, held,
// then falling. With default lengths, 0.1625 seconds gives 0.0625 / 0.125 = 0.5 on the way out,
// 0.25 gives 1, and 0.3875 gives 0.5 on the way back.
double Pulse::percent_complete_normalised() const {
    // The timeline's time is divided by 1000 to match the lengths, which are in seconds.
    double t = tweens_ ? tweens_->time() / 1000 : 0;
    if (t < off_length) return 0;
    t -= off_length;
    // A zero on_transition never gets to this division, because t is not below zero here.
    if (t < on_transition) return t / on_transition;
    t -= on_transition;
    if (t < on_length) return 1;
    t -= on_length;
    return 1 - t / off_transition;
}

void Pulse::removedFromStage() {
    // Taken first because destroy empties clip_; it also keeps the target alive past that call.
    Ref<Obj> target = clip_;
    destroy();
    if (auto* n = dynamic_cast<platform::Notifier*>(target.get()))
        Listen::removeListener(n, "removedFromStage", platform::Function::bind(this, &Pulse::removedFromStage));
}

void Pulse::destroy() {
    if (destroyed_) return;
    Ref<Pulse> keep(this);
    // Set before any teardown, so a call that comes back here through a listener or the target
    // returns at once.
    destroyed_ = true;
    if (tweens_) {
        tweens_->reset();
        tweens_->destroy();
        tweens_ = nullptr;
    }
    props_ = nullptr;
    tween_properties_ = nullptr;
    _complete = nullptr;
    Ref<Obj> target = std::move(clip_);
    // Unhooked before the target may be destroyed below, so its removal from the stage does not
    // call back into this pulse.
    if (auto* n = dynamic_cast<platform::Notifier*>(target.get()))
        Listen::removeListener(n, "removedFromStage", platform::Function::bind(this, &Pulse::removedFromStage));
    if (auto_kill_items && target) Listen::callDestroy(Value(target), false);
    target = nullptr;
    // A wait between passes may still be pending and would otherwise call nextRepition on a
    // finished pulse.
    if (wait_object) {
        helpers::Animate::killWait(wait_object.get());
        Listen::destroy(Value(wait_object));
    }
    MultiEvent::destroy();
}

namespace {
// A null object reads as 0, which lets the presets work out their values without a check of their
// own.
double member(platform::Object* o, const std::string& name) {
    return o ? platform::toNumber(platform::getMember(*o, name)) : 0;
}
}  // namespace

// The end angle is fixed from the rotation at the time of the call: 30 with 90 degrees tweens to
// -60 and back, 5 seconds each way with no rests.
Ref<Pulse> Pulse::rotateFade(platform::DisplayObject* target, double degrees, double alpha) {
    auto tween = Bag::of({{"rotation", member(target, "rotation") - degrees}, {"alpha", alpha}});
    auto props = Bag::of({{"destroy_on_remove", true},
                          {"on_transition", 5},
                          {"off_transition", 5},
                          {"on_length", 0},
                          {"off_length", 0},
                          {"transition", "easeInOutBack"}});
    return create(target, tween, props);
}

// The scale is an absolute end value, not a factor on the target's current scale.
Ref<Pulse> Pulse::scale(Obj* target, double scale) {
    auto tween = Bag::of({{"scaleX", scale}, {"scaleY", scale}});
    auto props = Bag::of({{"destroy_on_remove", true},
                          {"on_transition", 2.5},
                          {"off_transition", 2.5},
                          {"on_length", 0},
                          {"off_length", 0}});
    return create(target, tween, props);
}

// Shifts one numeric member down by 3 per unit of multiplier: a y of 100 with multiplier 2 moves
// to 94 and back.
Ref<Pulse> Pulse::bob(Obj* target, double multiplier, const std::string& memberName) {
    auto tween = Bag::of({{memberName, member(target, memberName) - 3 * multiplier}});
    return create(target, tween, Bag::of({{"destroy_on_remove", true}}));
}

Ref<Pulse> Pulse::wobble(Obj* target, double multiplier, double repetitions, const Fn& complete, double delay,
                         bool randomDelay) {
    double rotation = member(target, "rotation");
    // Moved to one extreme before create, because the pulse returns to the value it finds when
    // built. A rotation of 10 with multiplier 1 starts at 8 and swings to 12 and back, so the
    // swing is centred on 10.
    if (target) platform::setMember(*target, "rotation", rotation - 2 * multiplier);
    auto tween = Bag::of({{"rotation", rotation + 2 * multiplier}});
    auto props = Bag::of({{"set_end_values_on_complete", false},
                          {"reset_values_on_complete", true},
                          {"destroy_on_remove", true},
                          {"on_length", 0},
                          {"off_length", 0},
                          {"on_transition", 0.15},
                          {"off_transition", 0.15},
                          {"transition", "easeInOutSine"},
                          {"repititions", repetitions},
                          {"repitition_delay", delay},
                          {"random_delay", randomDelay}});
    return create(target, tween, props, complete);
}

// Endless, with the pause drawn anew each time. At the default delay of 0 there is no pause, so
// nothing is random.
Ref<Pulse> Pulse::wobbleRandom(Obj* target, double multiplier, double delay) {
    return wobble(target, multiplier, -1, nullptr, delay, true);
}

// Rises to full alpha and returns to the starting one, so it shows only on a target that begins
// below 1.
Ref<Pulse> Pulse::fadeReverse(Obj* target) {
    return create(target, Bag::of({{"alpha", 1}}), Bag::of({{"destroy_on_remove", true}}));
}

Ref<Pulse> Pulse::buttonPulse(Obj* target) {
    // Set before create, so the hidden state is what the pulse returns to. A pass is 0.25 hidden,
    // 0.25 fading in, 1 shown and 0.25 fading out, 1.75 seconds in all.
    if (target) platform::setMember(*target, "alpha", 0);
    // Unlike the other presets this one leaves destroy_on_remove off, so taking the target off the
    // stage does not end the pulse.
    auto props = Bag::of({{"on_transition", 0.25}, {"off_transition", 0.25}, {"off_length", 0.25}, {"on_length", 1}});
    return create(target, Bag::of({{"alpha", 1}}), props);
}

}  // namespace tool
