#pragma once
// A timeline of tweens and timed calls, each placed at a start time in
// seconds and played by a clock of the timeline's own, which a repeating
// 10 ms timer inspects. Forward play starts each item at its start time and
// moves its target to the item's end values; backward play starts each item
// at its end time and moves the target back to its start values. At most one
// cue starts per tick, and completion depends on the clock alone.
//
// The timeline records the first value of every member it touches, per target
// name (targets that share a name share a record), so it can put its targets
// back (reset) or into their end state (toEnd). "tweens_complete" and
// "update" go by name only. An empty timeline completes at its first tick.

#include "tool/MultiEvent.h"

#include "platform/display/DisplayObject.h"
#include "platform/loop/Timer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tools {

class Tweens : public tool::MultiEvent {
    PLATFORM_CLASS(Tweens, tool::MultiEvent)
public:
    static constexpr const char* TWEENS_COMPLETE = "tweens_complete";
    static constexpr const char* UPDATE = "update";
    static const std::vector<std::string>& SKIP_PROPS();

    using Fn = platform::Ref<platform::Function>;
    using Obj = platform::Object;

    ~Tweens() override;
    // complete: called after each completion; entries: bags whose `clip` names
    // the target, added in order and then played at once.
    static platform::Ref<Tweens> create(const Fn& complete = nullptr,
                                        const platform::Ref<platform::Array>& entries = nullptr);

    bool autodestroy = false;
    bool destroy_items = false;
    bool emit_update = false;
    double speed = 1;
    bool reverse_default = false;
    bool adjust_timer_on_the_fly = false;
    bool set_end_values_on_complete = true;
    bool reset_values_on_complete = false;
    bool destroyed = false;

    void addAt(Obj* target, double start, const platform::Ref<platform::Bag>& bag, const Fn& complete = nullptr,
               const std::string& nameOverride = "");
    void add(Obj* target, const platform::Ref<platform::Bag>& bag, const Fn& complete = nullptr,
             const std::string& nameOverride = "") {
        addAt(target, end(), bag, complete, nameOverride);
    }
    void addNow(Obj* target, const platform::Ref<platform::Bag>& bag, const Fn& complete = nullptr,
                const std::string& nameOverride = "") {
        addAt(target, now(), bag, complete, nameOverride);
    }
    void addDelay(Obj* target, double delay, const platform::Ref<platform::Bag>& bag, const Fn& complete = nullptr) {
        addAt(target, end() + delay, bag, complete);
    }
    void wait(double delay = 1, const Fn& fn = nullptr);
    void addEvent(const Fn& fn, const platform::Ref<platform::Array>& params = nullptr);
    void addEventNow(const Fn& fn, const platform::Ref<platform::Array>& params = nullptr);
    void addEventDelay(double delay, const Fn& fn, const platform::Ref<platform::Array>& params = nullptr);
    void addEventAt(const Fn& fn, double start, const platform::Ref<platform::Array>& params = nullptr);
    void addEventLength(const Fn& fn = nullptr, double length = 1,
                        const platform::Ref<platform::Array>& params = nullptr, double delay = 0);
    void addEventLengthDelay(double delay, const Fn& fn, double length = 1,
                             const platform::Ref<platform::Array>& params = nullptr) {
        addEventLength(fn, length, params, delay);
    }
    void addEventIdle(const Fn& fn = nullptr, const platform::Ref<platform::Array>& params = nullptr,
                      double delay = 0);
    void addEventIdleAt(const Fn& fn, double start, const platform::Ref<platform::Array>& params = nullptr);
    void addIdle() { addEventIdle(); }

    void play();
    void reverse();
    void stop();
    void stopTweens();
    void pause();
    void unPause();
    void reset();
    void toEnd();
    void doNext();
    void destroy() override;

    static void doNothing(const platform::Value& = platform::Value()) {}
    // Tints the target by its own `tint_amount` member.
    static void tint(platform::DisplayObject* target, double colour);

    // Accessors.
    double start() const { return _start; }
    int32_t index() const { return _index; }
    int32_t dir() const { return _dir; }
    const std::string& transition() const { return _transition; }
    void setTransition(const std::string& t) { _transition = t; }
    double time_default() const { return _time_default; }
    void setTimeDefault(double t) { _time_default = t; }
    double tick() const { return _tick; }
    void setTick(double ms) { _tick = ms; }
    int32_t id() const { return _id; }
    bool autokill() const { return _autokill; }
    void setAutokill(bool v) { _autokill = v; }
    bool repeat() const { return _repeat; }
    void setRepeat(bool v) { _repeat = v; }
    Fn complete_func() const { return _complete_func; }
    void setCompleteFunc(const Fn& f) { _complete_func = f; }
    double end() const { return _current_end; }
    double now() const { return _current_now; }
    double total_time() const { return end() * 1000; }
    double time() const;
    bool complete() const;
    bool beginning() const;
    double time_left() const { return total_time() - time(); }
    double percent_complete() const { return time() / total_time(); }
    const std::vector<double>& times() const { return _dir == 1 ? _times_start : _times_end; }
    bool indexes_complete() const;
    double next_time() const;
    bool next_passed();
    bool paused() const { return _pause_time != 0; }
    bool is_playing() const { return _playing && !paused(); }
    bool playing() const { return _playing; }
    const std::vector<platform::Ref<Obj>>& tweened_items() const { return _tweened_items; }

protected:
    Tweens() = default;
    void afterBase() override;

private:
    struct Item {
        platform::Ref<platform::Bag> tween_props;
        platform::Ref<Obj> clip;
        double start = 0;
        double end = 0;
        std::vector<std::string> clip_props;
        std::map<std::string, double> startValues;
        std::map<std::string, double> endValues;
    };
    struct Target {
        std::string name;
        platform::Ref<Obj> clip;
        // First values (a number, or null when none was recorded) and end values.
        std::vector<std::pair<std::string, platform::Value>> first;
        std::map<std::string, double> ends;
    };

    void onTick();
    // The engine's bag for an item moving the given members over time seconds.
    platform::Ref<platform::Bag> engineBag(const Item& item, double time,
                                           const std::vector<std::string>& members) const;
    void startItem(const Item& item);
    void finishStarted();
    void ensureTimer();
    double nowMs() const;
    Target* findTarget(const std::string& name);
    double lookupStart(Obj& target, const std::string& member, bool initial, const std::string& name);
    void record(Obj& target, const std::string& name, const std::string& member, double startValue,
                double endValue);
    void writeValues(bool ends);
    void tearDownHandle();
    static std::string targetName(const Obj& target);

    std::map<double, std::vector<Item*>> _cue_start;
    std::map<double, std::vector<Item*>> _cue_end;
    std::vector<std::unique_ptr<Item>> _items;
    double _start = 0;
    int32_t _index = 0;
    double _time_default = 1;
    std::string _transition = "easeInOutCubic";
    double _current_end = 0;
    double _current_now = 0;
    double _tick = 10;
    double _pause_time = 0;
    platform::Ref<platform::Timer> _timer;
    Fn _tickFn;
    int32_t _dir = 1;
    std::vector<Target> _objects;
    int32_t _id = 0;
    bool _repeat = false;
    bool _autokill = false;
    Fn _complete_func;
    std::vector<platform::Ref<Obj>> _tweened_items;
    std::vector<platform::Ref<Obj>> _paused_items;
    std::vector<double> _times_start;
    std::vector<double> _times_end;
    bool _playing = false;
    platform::Ref<platform::Bag> _event_object;
    platform::Ref<platform::Bag> _repeat_wait;
    platform::Ref<platform::Bag> _wait_object;
};

}  // namespace Tools
