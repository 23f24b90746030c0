/*
 * Plays a timeline of tweens against its own clock. addAt turns each request into one item, files
 * it under its start and end times, and records the first start and latest end values by target
 * name. play or reverse sets the clock and index; after that a timer tick can start the items of
 * one due time by handing them to the tween engine. At the end, tweens still running are brought
 * to their values, listeners and the completion function are told, and the timeline may repeat or
 * destroy itself. Cue times are in seconds, while the clock counts milliseconds.
 */
#include "Tools/Tweens.h"

#include "Tools/Colours.h"
#include "Tools/EventManager.h"
#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

namespace Tools {

using helpers::Animate;
using helpers::Listen;
using platform::Array;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Tweens, "com.trevalon.Tools")

void Tweens::bindMembers(platform::ClassBuilder<Tweens>& b) {
    b.field<&Tweens::autodestroy>("autodestroy");
    b.field<&Tweens::destroy_items>("destroy_items");
    b.field<&Tweens::emit_update>("emit_update");
    b.field<&Tweens::speed>("speed");
    b.field<&Tweens::reverse_default>("reverse_default");
    b.field<&Tweens::adjust_timer_on_the_fly>("adjust_timer_on_the_fly");
    b.field<&Tweens::set_end_values_on_complete>("set_end_values_on_complete");
    b.field<&Tweens::reset_values_on_complete>("reset_values_on_complete");
    b.field<&Tweens::destroyed>("destroyed");
    b.property<&Tweens::times_start, &Tweens::setTimesStart>("times_start");
    b.property<&Tweens::times_end, &Tweens::setTimesEnd>("times_end");
    b.property<&Tweens::objects, &Tweens::setObjects>("objects");
    b.property<&Tweens::cue_start, &Tweens::setCueStart>("cue_start");
    b.property<&Tweens::cue_end, &Tweens::setCueEnd>("cue_end");
    b.property<&Tweens::start, &Tweens::setStart>("start");
    b.property<&Tweens::index, &Tweens::setIndex>("index");
    b.property<&Tweens::dir, &Tweens::setDir>("dir");
    b.property<&Tweens::transition, &Tweens::setTransition>("transition");
    b.property<&Tweens::time_default, &Tweens::setTimeDefault>("time_default");
    b.property<&Tweens::tick, &Tweens::setTick>("tick");
    b.property<&Tweens::timer, &Tweens::setTimer>("timer");
    b.property<&Tweens::id, &Tweens::setId>("id");
    b.property<&Tweens::autokill, &Tweens::setAutokill>("autokill");
    b.property<&Tweens::repeat, &Tweens::setRepeat>("repeat");
    b.property<&Tweens::complete_func, &Tweens::setCompleteFunc>("complete_func");
    b.property<&Tweens::current_end, &Tweens::setCurrentEnd>("current_end");
    b.property<&Tweens::current_now, &Tweens::setCurrentNow>("current_now");
    b.property<&Tweens::end>("end");
    b.property<&Tweens::now>("now");
    b.property<&Tweens::total_time>("total_time");
    b.property<&Tweens::time>("time");
    b.property<&Tweens::complete>("complete");
    b.property<&Tweens::beginning>("beginning");
    b.property<&Tweens::percent_complete>("percent_complete");
    b.property<&Tweens::paused>("paused");
    b.property<&Tweens::is_playing>("is_playing");
    b.property<&Tweens::playing>("playing");
    b.property<&Tweens::cue>("cue");
    b.method<&Tweens::play>("play");
    b.method<&Tweens::stop>("stop");
}

const std::vector<std::string>& Tweens::SKIP_PROPS() {
    static const std::vector<std::string> p = {"onComplete",    "onCompleteParams",     "time",       "onStart",
                                               "onStartParams", "onUpdateParams",       "transition", "onUpdate",
                                               "reverse",       "reverse_from_initial", "delay"};
    return p;
}

Ref<Tweens> Tweens::create(const Fn& complete, const Ref<Array>& entries) {
    auto t = MultiEvent::create<Tweens>();
    t->complete_func_ = complete;
    if (entries) {
        for (auto& e : entries->items) {
            Bag* entry = e.asBag();
            if (!entry) continue;
            // A copy without "clip", because filing can write into the bag, as addAt does with
            // onComplete, and the caller's entry stays as it was.
            auto bag = platform::make<Bag>();
            for (auto& [k, v] : entry->entries)
                if (k != "clip") bag->set(k, v);
            t->add(entry->get("clip").asObject(), bag);
        }
        t->play();
    }
    return t;
}

Tweens::~Tweens() {
    if (timer_) timer_->stop();
}

void Tweens::afterBase() {
    MultiEvent::afterBase();
    Animate::installTeardownHook();
    times_start_ = helpers::Pool::array();
    times_end_ = helpers::Pool::array();
    id_ = helpers::Numbers::getDynamicId();
    // Plain bags for timing without a visible target: events and waits are filed as tweens of an x
    // on them, and the pause before a repeat uses the second as its handle.
    event_object_ = Bag::of({{"x", 0}});
    repeat_wait_ = Bag::of({{"x", 0}});
    wait_object_ = Bag::of({{"x", 0}});
}

double Tweens::nowMs() const { return platform::FrameLoop::instance().millisecondsSinceStart(); }

std::string Tweens::targetName(const Obj& target) {
    if (!platform::hasMember(target, "name")) return "";
    Value n = platform::getMember(target, "name");
    return n.isNullish() ? std::string() : platform::toText(n);
}

// Times become text keys, so filing and lookup must both come through here, or a cue would not be
// found again.
std::string Tweens::cueKey(double time) { return platform::toText(Value(time)); }

const Array* Tweens::cueAt(double time) const { return cue()->get(cueKey(time)).as<Array>(); }

// Records go by name: targets that share a name share one record, which keeps the clip that came
// first. An override name keeps them apart.
Bag* Tweens::findTarget(const std::string& name) const { return objects_->get(name).as<Bag>(); }

double Tweens::lookupStart(Obj& target, const std::string& member, bool initial, const std::string& name) {
    Value raw = platform::getMember(target, member);
    double current = raw.isNumber() ? raw.asNumber() : 0;
    // Once the member has a recorded number, the first recorded start is returned, or the live
    // value if initial is set. Without a record it is the live value, with 0 for anything that is
    // not a number.
    if (Bag* rec = findTarget(name)) {
        Value first = rec->get(member);
        if (rec->has(member) && first.isNumber()) return initial ? platform::toNumber(raw) : first.asNumber();
    }
    return current;
}

void Tweens::record(Obj& target, const std::string& name, const std::string& member, double startValue,
                    double endValue) {
    Bag* rec = findTarget(name);
    if (!rec) {
        auto fresh = platform::make<Bag>();
        fresh->set("clip", Value(Ref<Obj>(&target)));
        fresh->set(member, startValue);
        fresh->set(member + "_end", endValue);
        objects_->set(name, Value(fresh));
        return;
    }
    // The first start stays, while each later call replaces the end, so a member that goes from 0
    // to 100 and then to 40 is recorded as 0 and 40. writeValues uses the pair to put a target
    // back or take it to its end.
    Value first = rec->get(member);
    if (!rec->has(member) || first.isNullish() || (first.isString() && first.asString().empty()))
        rec->set(member, startValue);
    rec->set(member + "_end", endValue);
}

void Tweens::addAt(Obj* target, double start, const Ref<Bag>& given, const Fn& complete,
                   const std::string& nameOverride) {
    if (!target || !given) return;
    Value rev = given->get("reverse");
    bool reverse = rev.isNullish() ? reverse_default : platform::toBoolean(rev);
    bool fromInitial = platform::toBoolean(given->get("reverse_from_initial"));
    bool relative = platform::toBoolean(given->get("relative"));
    // Writes into the caller's bag, so a bag used for two adds keeps the first function given. One
    // already in the bag wins over the argument.
    if (given->get("onComplete").isNullish()) given->set("onComplete", Value(complete));

    auto props = Bag::of({{"transition", transition_},
                          {"time", time_default_},
                          {"onComplete", Value::null()},
                          {"onUpdate", Value::null()},
                          {"onStart", Value::null()}});
    for (auto& [k, v] : given->entries) props->set(k, v);

    std::string name = platform::toText(props->get("override_name"));
    // The name comes from the bag first, then from the argument, and last from the target itself.
    if (props->get("override_name").isNullish()) name = nameOverride;
    if (name.empty()) name = targetName(*target);

    const double end = start + platform::toNumber(props->get("time"));
    auto clipProps = platform::make<Array>();
    // The same item is filed under both its start and its end time, so that play in either
    // direction can find it.
    auto item = Bag::of({{"tween_props", Value(props)},
                         {"clip", Value(Ref<Obj>(target))},
                         {"start", start},
                         {"end", end},
                         {"clip_props", Value(clipProps)}});

    auto& skip = SKIP_PROPS();
    for (auto& [key, raw] : props->entries) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        if (key == "relative" || key == "override_name") continue;
        Value value = raw;
        if (relative && value.isNumber())
            value = Value(value.asNumber() + platform::toNumber(platform::getMember(*target, key)));
        double v = platform::toNumber(value);
        double startValue = reverse ? v : lookupStart(*target, key, false, name);
        // Reverse swaps the two sides: x at 30 with 100 given runs from 100 back to 30. The live
        // value must be read here, before the member is moved below.
        double endValue = reverse ? lookupStart(*target, key, fromInitial, name) : v;
        clipProps->push(Value(key));
        // The engine is given just the values to reach, so the member has to stand at its start
        // already.
        if (reverse && !fromInitial) platform::setMember(*target, key, Value(startValue));
        item->set(key + "_start", startValue);
        item->set(key + "_end", endValue);
        record(*target, name, key, startValue, endValue);
    }

    // Items with the same time share one list, and the time enters the array once, when the list
    // is made. One index step therefore covers all items of that time.
    auto cue = [](Bag& cues, Array& times, double t, const Ref<Bag>& it) {
        const std::string key = cueKey(t);
        Array* list = cues.get(key).as<Array>();
        if (!list) {
            Ref<Array> fresh = helpers::Pool::array();
            cues.set(key, Value(fresh));
            list = fresh.get();
            times.push(Value(t));
        }
        list->push(Value(it));
    };
    cue(*cue_start_, *times_start_, start, item);
    cue(*cue_end_, *times_end_, end, item);
    // Taking the larger value keeps these marks from falling back when an item is filed before
    // them.
    current_now_ = std::max(current_now_, start);
    current_end_ = std::max(current_end_, end);
    auto ascending = [](const Value& a, const Value& b) { return platform::toNumber(a) < platform::toNumber(b); };
    // onTick walks these arrays by index and waits for each time in turn, so they must ascend.
    std::stable_sort(times_start_->items.begin(), times_start_->items.end(), ascending);
    std::stable_sort(times_end_->items.begin(), times_end_->items.end(), ascending);
    Ref<Obj> clip(target);
    if (std::find(tweened_items_.begin(), tweened_items_.end(), clip) == tweened_items_.end())
        tweened_items_.push_back(clip);
}

void Tweens::wait(double delay, const Fn& fn) {
    // A wait is a tween of the given length whose end calls fn. The random x gives the item a
    // member to move, which it needs because finishStarted looks for running tweens by member.
    add(wait_object_.get(), Bag::of({{"x", platform::random01()}, {"time", delay}}), fn);
}

// With a time of 0 the call comes as the completion of a tween that starts and ends at one moment.
// The other zero-length event methods differ just in where they place it.
void Tweens::addEvent(const Fn& fn, const Ref<Array>& params) {
    add(event_object_.get(), Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}),
        fn);
}

void Tweens::addEventNow(const Fn& fn, const Ref<Array>& params) {
    addNow(event_object_.get(),
           Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

void Tweens::addEventDelay(double delay, const Fn& fn, const Ref<Array>& params) {
    addAt(event_object_.get(), end() + delay,
          Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

void Tweens::addEventAt(const Fn& fn, double start, const Ref<Array>& params) {
    addAt(event_object_.get(), start,
          Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

namespace {
const Ref<Function>& nothing() {
    static Ref<Function> f = Function::of([] {});
    return f;
}
}  // namespace

void Tweens::addEventLength(const Fn& fn, double length, const Ref<Array>& params, double delay) {
    // Here fn runs at the start, and the length then holds its place in the timeline. A null fn
    // still takes up the time, through a shared function that does nothing.
    addAt(event_object_.get(), end() + delay,
          Bag::of({{"x", platform::random01()},
                   {"time", length},
                   {"onStart", Value(fn ? fn : nothing())},
                   {"onStartParams", params ? Value(params) : Value(platform::make<Array>())}}));
}

void Tweens::addEventIdle(const Fn& fn, const Ref<Array>& params, double delay) {
    // 100000 seconds is nearly 28 hours at normal speed, so in practice the timeline stays open
    // until it is stopped or destroyed.
    addEventLength(fn, 100000, params, delay);
}

void Tweens::addEventIdleAt(const Fn& fn, double start, const Ref<Array>& params) {
    addAt(event_object_.get(), start,
          Bag::of({{"x", platform::random01()},
                   {"time", 100000},
                   {"onStart", Value(fn ? fn : nothing())},
                   {"onStartParams", params ? Value(params) : Value(platform::make<Array>())}}));
}

void Tweens::ensureTimer() {
    if (!timer_) setTimer(platform::make<platform::Timer>(tick_));
    timer_->start();
}

// Starts from the beginning each time; unPause is what carries on from where play was held.
void Tweens::play() {
    if (destroyed) return;
    playing_ = true;
    dir_ = 1;
    index_ = 0;
    start_ = nowMs();
    ensureTimer();
}

void Tweens::reverse() {
    if (destroyed) return;
    dir_ = -1;
    // Starts at the last end time and counts down, while time() falls from the total towards 0.
    index_ = static_cast<int32_t>(times_end_->size()) - 1;
    start_ = nowMs();
    ensureTimer();
}

void Tweens::stop() {
    playing_ = false;
    if (timer_) timer_->stop();
    stopTweens();
}

void Tweens::tearDownHandle() {
    if (repeat_wait_) Listen::destroy(Value(repeat_wait_));
}

void Tweens::setTimer(const Ref<platform::Timer>& t) {
    if (t == timer_) return;
    if (timer_ && tickFn_) {
        // The old timer must lose its listener, or two timers would drive onTick. tickFn_ is made
        // once and reused, so the function removed is the one that was added.
        EventManager::removeEventListener(timer_.get(), "timer", tickFn_.get());
        timer_->stop();
    }
    timer_ = t;
    if (timer_) {
        if (!tickFn_) tickFn_ = Function::bind(this, &Tweens::onTick);
        Listen::listen(timer_.get(), "timer", tickFn_);
    }
}

void Tweens::stopTweens() {
    Ref<Bag> records = objects_;
    for (auto& [name, rec] : records->entries)
        if (Bag* r = rec.as<Bag>())
            if (Obj* clip = r->get("clip").asObject()) Animate::killAllTweens(clip);
    tearDownHandle();
}

void Tweens::pause() {
    pause_time_ = nowMs();
    for (auto& item : tweened_items_) {
        if (!platform::Tweener::isTweening(item.get())) continue;
        if (!platform::Tweener::pauseTweens(item.get())) platform::logLine("fail");
        paused_items_.push_back(item);
    }
    tearDownHandle();
}

void Tweens::unPause() {
    // Moves the start by the length of the pause, so the clock carries on where it was: started at
    // 1000, paused at 3000 and resumed at 8000, the start becomes 6000 and the elapsed time is
    // still 2000. Must come before pause_time_ is cleared.
    if (paused()) start_ += nowMs() - pause_time_;
    pause_time_ = 0;
    for (auto& item : paused_items_) platform::Tweener::resumeTweens(item.get());
    paused_items_.clear();
}

void Tweens::writeValues(bool ends) {
    Ref<Bag> records = objects_;
    for (auto& [name, value] : records->entries) {
        Ref<Bag> rec(value.as<Bag>());
        if (!rec) continue;
        Ref<Obj> clip(rec->get("clip").asObject());
        if (!clip) continue;
        for (const std::string& member : rec->keys()) {
            // The record also has keys such as "x_end"; a target without a member of that name
            // skips them here.
            if (member == "clip" || !platform::hasMember(*clip, member)) continue;
            if (!ends) {
                platform::setMember(*clip, member, rec->get(member));
            } else if (rec->has(member + "_end")) {
                platform::setMember(*clip, member, rec->get(member + "_end"));
            }
        }
    }
}

void Tweens::reset() { writeValues(false); }

void Tweens::toEnd() { writeValues(dir_ == 1); }

void Tweens::doNext() { start_ = nowMs() - next_time() * 1000; }

double Tweens::time() const {
    // Speed stretches the clock: 500 ms at speed 2 count as 1000. In reverse with a total of 3000
    // that reads 2000.
    double elapsed = (nowMs() - start_) * speed;
    return dir_ == 1 ? elapsed : total_time() - elapsed;
}

bool Tweens::complete() const { return dir_ == 1 ? time() >= total_time() : time() <= 0; }

bool Tweens::beginning() const { return dir_ == 1 ? time() <= 0 : time() >= total_time(); }

bool Tweens::indexes_complete() const {
    if (dir_ == -1) return index_ < 0;
    if (dir_ == 1) return index_ >= times()->length();
    return false;
}

double Tweens::next_time() const {
    const Array& t = *times();
    // NaN makes both comparisons in next_passed false, so no cue is due past either end.
    if (index_ < 0 || index_ >= t.length()) return std::nan("");
    return platform::toNumber(t.at(static_cast<size_t>(index_)));
}

bool Tweens::next_passed() {
    double t = next_time() * 1000;
    bool passed = dir_ == 1 ? time() >= t : time() <= t;
    // Sets the clock back to the cue's own time, so that a late tick delays what follows instead
    // of shortening the gap: forward at speed 1, a cue for 1000 met at 1040 leaves the clock at
    // 1000.
    if (passed && adjust_timer_on_the_fly) start_ = nowMs() - t;
    return passed;
}

// Leaves out onStart, which startItem adds, so finishStarted can use the same bag without calling
// onStart a second time.
Ref<Bag> Tweens::engineBag(const Bag& item, double time, const std::vector<std::string>& members) const {
    Ref<Bag> props(item.get("tween_props").as<Bag>());
    if (!props) props = platform::make<Bag>();
    auto& p = *props;
    auto bag = Bag::of({{"time", time},
                        {"transition", p.get("transition")},
                        {"onComplete", p.get("onComplete")},
                        {"onCompleteParams", p.get("onCompleteParams")},
                        {"onUpdate", p.get("onUpdate")},
                        {"onUpdateParams", p.get("onUpdateParams")}});
    const char* side = dir_ == 1 ? "_end" : "_start";
    for (auto& name : members) bag->set(name, platform::toNumber(item.get(name + side)));
    return bag;
}

namespace {
std::vector<std::string> membersOf(const Bag& item) {
    std::vector<std::string> names;
    if (Array* props = item.get("clip_props").as<Array>())
        for (auto& n : props->items) names.push_back(platform::toText(n));
    return names;
}
}  // namespace

void Tweens::startItem(const Bag& item) {
    Obj* clip = item.get("clip").asObject();
    Bag* p = item.get("tween_props").as<Bag>();
    if (!clip || !p) return;
    // The engine runs in real time, so the length is divided by speed to match the scaled clock: 2
    // seconds at speed 2 last 1.
    auto bag = engineBag(item, platform::toNumber(p->get("time")) / speed, membersOf(item));
    bag->set("onStart", p->get("onStart"));
    bag->set("onStartParams", p->get("onStartParams"));
    platform::Tweener::addTween(clip, bag.get());
}

// The clock runs ahead of the engine: a cue starts at the first tick after its
// time and its tween first moves a frame later, while completion follows the
// clock and stops every tween. So a tween of this play still running at the
// end is behind its own timing, and is taken to its values at once, with its
// update and completion calls, rather than left short. Cues that never
// started stay unstarted.
void Tweens::finishStarted() {
    struct Late {
        Ref<Obj> clip;
        Ref<Bag> bag;
    };
    std::vector<Late> late;
    // Latest first: of the items that shared a member, the latest took it.
    auto collect = [&](const Array& items) {
        for (auto it = items.items.rbegin(); it != items.items.rend(); ++it) {
            Bag* item = it->as<Bag>();
            Ref<Obj> clip(item ? item->get("clip").asObject() : nullptr);
            if (!clip) continue;
            std::vector<std::string> live;
            // The result tells whether the member was still moving, and taking its tween out means
            // that an earlier item with the same member no longer finds it.
            for (auto& m : membersOf(*item))
                if (platform::Tweener::removeTweens(clip.get(), {m})) live.push_back(m);
            if (!live.empty()) late.push_back({clip, engineBag(*item, 0, live)});
        }
    };
    Ref<Array> times = this->times();
    auto cueOf = [&](int32_t i) { return cueAt(platform::toNumber(times->at(static_cast<size_t>(i)))); };
    int32_t n = times->length();
    if (dir_ == 1) {
        // index_ is the next cue, so the started ones lie below it and are walked from the latest:
        // an index of 3 gives 2, 1, 0.
        for (int32_t i = std::min(index_, n) - 1; i >= 0; --i)
            if (auto* c = cueOf(i)) collect(*c);
    } else {
        // index_ has moved down past the started cues, which now lie above it; the lowest of them
        // started last.
        for (int32_t i = std::max(index_ + 1, 0); i < n; ++i)
            if (auto* c = cueOf(i)) collect(*c);
    }
    // In the order they started, as the engine would have ended them.
    for (auto it = late.rbegin(); it != late.rend() && !destroyed; ++it) platform::Tweener::addTween(it->clip, it->bag);
}

void Tweens::onTick() {
    if (!paused() && !destroyed) {
        if (!indexes_complete() && next_passed()) {
            const Array* list = cueAt(next_time());
            // A copy, since calls made while items start may change the list. The cue is looked up
            // before the index moves, as next_time() depends on it.
            std::vector<Value> items = list ? list->items : std::vector<Value>();
            index_ += dir_;
            for (const Value& item : items)
                if (Ref<Bag> record{item.as<Bag>()}) startItem(*record);
        }
        if (destroyed) return;
        if (emit_update) dispatch(UPDATE);
        if (complete()) {
            playing_ = false;
            finishStarted();
            if (destroyed) return;
            // Comes after finishStarted, because stop kills the tweens that it has to find still
            // running.
            stop();
            if (set_end_values_on_complete)
                toEnd();
            else if (reset_values_on_complete)
                reset();
            dispatch(TWEENS_COMPLETE);
            if (complete_func_) complete_func_->call();
            if (destroyed) return;
            // Done after the completion notice, so that listeners still get that one.
            if (autokill_) EventManager::removeAllListeners(this);
            if (repeat_) {
                // Weak, so a waiting repeat does not keep the timeline alive. The wait of one
                // tick, turned from milliseconds into seconds, lets this tick end before play sets
                // the clock again.
                platform::Weak<Tweens> self(this);
                Animate::wait(Function::of([self] {
                                  if (Tweens* t = self.get()) {
                                      t->tearDownHandle();
                                      t->reset();
                                      t->play();
                                  }
                              }),
                              tick_ / 1000, repeat_wait_);
            }
        }
    }
    // Asked afresh, because a completion call may have started play again and reset the clock;
    // such a timeline is kept. Otherwise autodestroy wins over a waiting repeat, since destroy
    // tears down its wait.
    if (complete() && autodestroy && !destroyed) destroy();
}

void Tweens::tint(platform::DisplayObject* target, double colour) {
    if (!target) return;
    Colours::tintClip(target, colour, platform::toNumber(platform::getMember(*target, "tint_amount")));
}

void Tweens::destroy() {
    if (destroyed) {
        MultiEvent::destroy();
        return;
    }
    // Clearing listeners and callbacks may drop the last other reference while this runs.
    Ref<Tweens> keep(this);
    // Set before anything is torn down, since onTick and finishStarted test it after calls that
    // may end up here.
    destroyed = true;
    tweened_items_.clear();
    paused_items_.clear();
    // The arrays go back to the pool, so new ones take their place below: another owner may get
    // the old ones next.
    helpers::Pool::setArray(times_start_);
    helpers::Pool::setArray(times_end_);
    times_start_ = platform::make<Array>();
    times_end_ = platform::make<Array>();
    complete_func_ = nullptr;
    emit_update = false;
    tearDownHandle();
    if (timer_) {
        EventManager::removeAllListeners(timer_.get());
        timer_->stop();
        timer_ = nullptr;
    }
    Ref<Bag> records = objects_;
    for (auto& [name, rec] : records->entries) {
        Bag* r = rec.as<Bag>();
        Ref<Obj> clip(r ? r->get("clip").asObject() : nullptr);
        if (!clip) continue;
        platform::Tweener::removeTweens(clip.get());
        if (destroy_items) Listen::callDestroy(Value(clip), fast_destroy);
    }
    event_object_ = nullptr;
    // Empty tables rather than null, so a later call finds nothing to do instead of a null to
    // follow.
    cue_start_ = platform::make<Bag>();
    cue_end_ = platform::make<Bag>();
    objects_ = platform::make<Bag>();
    MultiEvent::destroy();
}

}  // namespace Tools
