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
    void addEventIdle(const Fn& fn = nullptr, const platform::Ref<platform::Array>& params = nullptr, double delay = 0);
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

    // Accessors. The timeline works from these very fields, so what is
    // written here is where it continues from: a new index or direction picks
    // the next cue, new time lists or cue maps are the ones it plays, new
    // target records are what reset and toEnd write, and a new timer drives it.
    //
    // times_start / times_end: the distinct start and end times, ascending.
    // cue_start / cue_end: per time (as text), the list of item records that
    // start or end there; a record holds `tween_props`, `clip`, `start`, `end`,
    // `clip_props` and, for each moved member p, p + "_start" and p + "_end".
    // objects: per target name, `clip` and, for each member p ever moved, its
    // first value p and its latest end value p + "_end".
    const platform::Ref<platform::Array>& times_start() const { return times_start_; }
    void setTimesStart(const platform::Ref<platform::Array>& v) { times_start_ = orEmpty(v); }
    const platform::Ref<platform::Array>& times_end() const { return times_end_; }
    void setTimesEnd(const platform::Ref<platform::Array>& v) { times_end_ = orEmpty(v); }
    const platform::Ref<platform::Bag>& objects() const { return objects_; }
    void setObjects(const platform::Ref<platform::Bag>& v) { objects_ = orEmpty(v); }
    const platform::Ref<platform::Bag>& cue_start() const { return cue_start_; }
    void setCueStart(const platform::Ref<platform::Bag>& v) { cue_start_ = orEmpty(v); }
    const platform::Ref<platform::Bag>& cue_end() const { return cue_end_; }
    void setCueEnd(const platform::Ref<platform::Bag>& v) { cue_end_ = orEmpty(v); }
    // The clock's zero mark in ms.
    double start() const { return start_; }
    void setStart(double ms) { start_ = ms; }
    int32_t index() const { return index_; }
    void setIndex(int32_t i) { index_ = i; }
    int32_t dir() const { return dir_; }
    void setDir(int32_t d) { dir_ = d; }
    const std::string& transition() const { return transition_; }
    void setTransition(const std::string& t) { transition_ = t; }
    double time_default() const { return time_default_; }
    void setTimeDefault(double t) { time_default_ = t; }
    double tick() const { return tick_; }
    void setTick(double ms) { tick_ = ms; }
    const platform::Ref<platform::Timer>& timer() const { return timer_; }
    // The tick moves from the old timer, which stops, to the new one.
    void setTimer(const platform::Ref<platform::Timer>& t);
    int32_t id() const { return id_; }
    void setId(int32_t i) { id_ = i; }
    bool autokill() const { return autokill_; }
    void setAutokill(bool v) { autokill_ = v; }
    bool repeat() const { return repeat_; }
    void setRepeat(bool v) { repeat_ = v; }
    Fn complete_func() const { return complete_func_; }
    void setCompleteFunc(const Fn& f) { complete_func_ = f; }
    double current_end() const { return current_end_; }
    void setCurrentEnd(double t) { current_end_ = t; }
    double current_now() const { return current_now_; }
    void setCurrentNow(double t) { current_now_ = t; }
    double end() const { return current_end_; }
    double now() const { return current_now_; }
    double total_time() const { return end() * 1000; }
    double time() const;
    bool complete() const;
    bool beginning() const;
    double time_left() const { return total_time() - time(); }
    double percent_complete() const { return time() / total_time(); }
    const platform::Ref<platform::Array>& times() const { return dir_ == 1 ? times_start_ : times_end_; }
    const platform::Ref<platform::Bag>& cue() const { return dir_ == 1 ? cue_start_ : cue_end_; }
    bool indexes_complete() const;
    double next_time() const;
    bool next_passed();
    bool paused() const { return pause_time_ != 0; }
    bool is_playing() const { return playing_ && !paused(); }
    bool playing() const { return playing_; }
    const std::vector<platform::Ref<Obj>>& tweened_items() const { return tweened_items_; }

protected:
    Tweens() = default;
    void afterBase() override;

private:
    template <class T>
    static platform::Ref<T> orEmpty(const platform::Ref<T>& v) {
        return v ? v : platform::make<T>();
    }
    // The key of a time in the cue maps.
    static std::string cueKey(double time);
    const platform::Array* cueAt(double time) const;

    void onTick();
    // The engine's bag for an item moving the given members over time seconds.
    platform::Ref<platform::Bag> engineBag(const platform::Bag& item, double time,
                                           const std::vector<std::string>& members) const;
    void startItem(const platform::Bag& item);
    void finishStarted();
    void ensureTimer();
    double nowMs() const;
    platform::Bag* findTarget(const std::string& name) const;
    double lookupStart(Obj& target, const std::string& member, bool initial, const std::string& name);
    void record(Obj& target, const std::string& name, const std::string& member, double startValue, double endValue);
    void writeValues(bool ends);
    void tearDownHandle();
    static std::string targetName(const Obj& target);

    platform::Ref<platform::Bag> cue_start_ = platform::make<platform::Bag>();
    platform::Ref<platform::Bag> cue_end_ = platform::make<platform::Bag>();
    double start_ = 0;
    int32_t index_ = 0;
    double time_default_ = 1;
    std::string transition_ = "easeInOutCubic";
    double current_end_ = 0;
    double current_now_ = 0;
    double tick_ = 10;
    double pause_time_ = 0;
    platform::Ref<platform::Timer> timer_;
    Fn tickFn_;
    int32_t dir_ = 1;
    platform::Ref<platform::Bag> objects_ = platform::make<platform::Bag>();
    int32_t id_ = 0;
    bool repeat_ = false;
    bool autokill_ = false;
    Fn complete_func_;
    std::vector<platform::Ref<Obj>> tweened_items_;
    std::vector<platform::Ref<Obj>> paused_items_;
    platform::Ref<platform::Array> times_start_;
    platform::Ref<platform::Array> times_end_;
    bool playing_ = false;
    platform::Ref<platform::Bag> event_object_;
    platform::Ref<platform::Bag> repeat_wait_;
    platform::Ref<platform::Bag> wait_object_;
};

}  // namespace Tools
