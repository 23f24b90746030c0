#pragma once
// A there-and-back effect on one target, repeated: rest, tween to the given
// values, rest, tween back to where the target was when the pulse was built;
// endlessly or a number of passes, with an optional pause after every second
// pass. One timeline holds the two tweens of a pass and is replayed after
// each completion.
//
// "event_complete" goes by name only; "event_update" goes through sendEvent
// (the generic channel and its own name). Like its timeline, a pulse runs
// only while its owner holds it.

#include "Tools/Tweens.h"
#include "tool/MultiEvent.h"

#include "platform/core/Containers.h"

#include <string>

namespace tool {

class Pulse : public MultiEvent {
    PLATFORM_CLASS(Pulse, MultiEvent)
public:
    static constexpr const char* EVENT_COMPLETE = "event_complete";
    static constexpr const char* EVENT_UPDATE = "event_update";

    using Fn = platform::Ref<platform::Function>;
    using Obj = platform::Object;
    using BagRef = platform::Ref<platform::Bag>;

    // tweenProperties defaults to {alpha: 0}; props set public members by name.
    static platform::Ref<Pulse> create(Obj* target, const BagRef& tweenProperties = nullptr,
                                       const BagRef& props = nullptr, const Fn& complete = nullptr);

protected:
    Pulse(Obj* target, BagRef tweenProperties, BagRef props, Fn complete);

public:
    double repititions = -1;
    double on_length = 0.1;
    double off_length = 0.1;
    double transition_speed_multiplier = 1;
    double on_transition = 0.125;
    double off_transition = 0.125;
    double repitition_delay = 0;
    bool random_delay = false;
    bool auto_start = true;
    bool send_update = false;
    bool set_end_values_on_complete = false;
    bool reset_values_on_complete = false;
    bool auto_destroy = true;
    bool auto_kill_items = false;
    std::string transition = "linear";
    bool destroy_on_remove = false;
    platform::Ref<Obj> wait_object;
    int32_t _current_count = 0;
    Fn _complete;

    void start();
    void reverse();
    void nextRepition();
    void pause();
    void unPause();
    bool is_paused() const;
    double percent_complete() const;
    double percent_complete_normalised() const;
    Obj* clip() const { return clip_.get(); }
    void setClip(Obj* target) { clip_ = platform::Ref<Obj>(target); }
    const platform::Ref<Tools::Tweens>& tweens() const { return tweens_; }
    bool destroyed() const { return destroyed_; }
    void destroy() override;

    // Presets; each pulse starts at once.
    static platform::Ref<Pulse> rotateFade(platform::DisplayObject* target, double degrees = 90, double alpha = 0.5);
    static platform::Ref<Pulse> scale(Obj* target, double scale = 1.15);
    static platform::Ref<Pulse> bob(Obj* target, double multiplier = 1, const std::string& member = "y");
    static platform::Ref<Pulse> wobble(Obj* target, double multiplier = 1, double repetitions = -1,
                                       const Fn& complete = nullptr, double delay = 0, bool randomDelay = false);
    static platform::Ref<Pulse> wobbleRandom(Obj* target, double multiplier = 1, double delay = 0);
    static platform::Ref<Pulse> fadeReverse(Obj* target);
    static platform::Ref<Pulse> buttonPulse(Obj* target);

protected:
    void afterBase() override;

private:
    void buildPass();
    void passComplete();
    void sendUpdate();
    void removedFromStage();

    platform::Ref<Obj> clip_;
    BagRef props_;
    BagRef tween_properties_;
    platform::Ref<Tools::Tweens> tweens_;
    bool destroyed_ = false;
};

}  // namespace tool
