#include "Tools/Tweens.h"

#include "Tools/Colours.h"
#include "Tools/EventManager.h"
#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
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

PLATFORM_DEFINE_CLASS(Tweens, "com.trevalon.Tools",
    b.field<&Tweens::autodestroy>("autodestroy");
    b.field<&Tweens::destroy_items>("destroy_items");
    b.field<&Tweens::emit_update>("emit_update");
    b.field<&Tweens::speed>("speed");
    b.field<&Tweens::reverse_default>("reverse_default");
    b.field<&Tweens::adjust_timer_on_the_fly>("adjust_timer_on_the_fly");
    b.field<&Tweens::set_end_values_on_complete>("set_end_values_on_complete");
    b.field<&Tweens::reset_values_on_complete>("reset_values_on_complete");
    b.field<&Tweens::destroyed>("destroyed");
    b.property<&Tweens::start>("start");
    b.property<&Tweens::index>("index");
    b.property<&Tweens::dir>("dir");
    b.property<&Tweens::transition, &Tweens::setTransition>("transition");
    b.property<&Tweens::time_default, &Tweens::setTimeDefault>("time_default");
    b.property<&Tweens::tick, &Tweens::setTick>("tick");
    b.property<&Tweens::id>("id");
    b.property<&Tweens::autokill, &Tweens::setAutokill>("autokill");
    b.property<&Tweens::repeat, &Tweens::setRepeat>("repeat");
    b.property<&Tweens::complete_func, &Tweens::setCompleteFunc>("complete_func");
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
    b.method<&Tweens::play>("play");
    b.method<&Tweens::stop>("stop");
)

const std::vector<std::string>& Tweens::SKIP_PROPS() {
    static const std::vector<std::string> p = {"onComplete", "onCompleteParams", "time",      "onStart",
                                               "onStartParams", "onUpdateParams", "transition", "onUpdate",
                                               "reverse",    "reverse_from_initial", "delay"};
    return p;
}

Ref<Tweens> Tweens::create(const Fn& complete, const Ref<Array>& entries) {
    auto t = MultiEvent::create<Tweens>();
    t->complete_func_ = complete;
    if (entries) {
        for (auto& e : entries->items) {
            Bag* entry = e.asBag();
            if (!entry) continue;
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
    id_ = helpers::Numbers::getDynamicId();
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

Tweens::Target* Tweens::findTarget(const std::string& name) {
    for (auto& t : objects_)
        if (t.name == name) return &t;
    return nullptr;
}

double Tweens::lookupStart(Obj& target, const std::string& member, bool initial, const std::string& name) {
    Value raw = platform::getMember(target, member);
    double current = raw.isNumber() ? raw.asNumber() : 0;
    if (Target* rec = findTarget(name)) {
        for (auto& [k, v] : rec->first)
            if (k == member && v.isNumber()) return initial ? platform::toNumber(raw) : v.asNumber();
    }
    return current;
}

void Tweens::record(Obj& target, const std::string& name, const std::string& member, double startValue,
                    double endValue) {
    Target* rec = findTarget(name);
    if (!rec) {
        objects_.push_back(Target{name, Ref<Obj>(&target), {}, {}});
        rec = &objects_.back();
        rec->first.emplace_back(member, startValue);
        rec->ends[member] = endValue;
        return;
    }
    bool found = false;
    for (auto& [k, v] : rec->first)
        if (k == member) {
            found = true;
            if (v.isNullish() || (v.isString() && v.asString().empty())) v = startValue;
        }
    if (!found) rec->first.emplace_back(member, startValue);
    rec->ends[member] = endValue;
}

void Tweens::addAt(Obj* target, double start, const Ref<Bag>& given, const Fn& complete,
                   const std::string& nameOverride) {
    if (!target || !given) return;
    Value rev = given->get("reverse");
    bool reverse = rev.isNullish() ? reverse_default : platform::toBoolean(rev);
    bool fromInitial = platform::toBoolean(given->get("reverse_from_initial"));
    bool relative = platform::toBoolean(given->get("relative"));
    if (given->get("onComplete").isNullish()) given->set("onComplete", Value(complete));

    auto props = Bag::of({{"transition", transition_},
                          {"time", time_default_},
                          {"onComplete", Value::null()},
                          {"onUpdate", Value::null()},
                          {"onStart", Value::null()}});
    for (auto& [k, v] : given->entries) props->set(k, v);

    std::string name = platform::toText(props->get("override_name"));
    if (props->get("override_name").isNullish()) name = nameOverride;
    if (name.empty()) name = targetName(*target);

    auto item = std::make_unique<Item>();
    item->tween_props = props;
    item->clip = Ref<Obj>(target);
    item->start = start;
    item->end = start + platform::toNumber(props->get("time"));

    auto& skip = SKIP_PROPS();
    for (auto& [key, raw] : props->entries) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        if (key == "relative" || key == "override_name") continue;
        Value value = raw;
        if (relative && value.isNumber()) value = Value(value.asNumber() + platform::toNumber(platform::getMember(*target, key)));
        double v = platform::toNumber(value);
        double startValue = reverse ? v : lookupStart(*target, key, false, name);
        double endValue = reverse ? lookupStart(*target, key, fromInitial, name) : v;
        item->clip_props.push_back(key);
        if (reverse && !fromInitial) platform::setMember(*target, key, Value(startValue));
        item->startValues[key] = startValue;
        item->endValues[key] = endValue;
        record(*target, name, key, startValue, endValue);
    }

    Item* raw = item.get();
    items_.push_back(std::move(item));
    auto cue = [](std::map<double, std::vector<Item*>>& cues, std::vector<double>& times, double t, Item* it) {
        auto& list = cues[t];
        if (list.empty()) times.push_back(t);
        list.push_back(it);
    };
    cue(cue_start_, times_start_, raw->start, raw);
    cue(cue_end_, times_end_, raw->end, raw);
    current_now_ = std::max(current_now_, raw->start);
    current_end_ = std::max(current_end_, raw->end);
    std::sort(times_start_.begin(), times_start_.end());
    std::sort(times_end_.begin(), times_end_.end());
    if (std::find(tweened_items_.begin(), tweened_items_.end(), raw->clip) == tweened_items_.end())
        tweened_items_.push_back(raw->clip);
}

void Tweens::wait(double delay, const Fn& fn) {
    add(wait_object_.get(), Bag::of({{"x", platform::random01()}, {"time", delay}}), fn);
}

void Tweens::addEvent(const Fn& fn, const Ref<Array>& params) {
    add(event_object_.get(), Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

void Tweens::addEventNow(const Fn& fn, const Ref<Array>& params) {
    addNow(event_object_.get(), Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}),
           fn);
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
    addAt(event_object_.get(), end() + delay,
          Bag::of({{"x", platform::random01()},
                   {"time", length},
                   {"onStart", Value(fn ? fn : nothing())},
                   {"onStartParams", params ? Value(params) : Value(platform::make<Array>())}}));
}

void Tweens::addEventIdle(const Fn& fn, const Ref<Array>& params, double delay) {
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
    if (!timer_) {
        timer_ = platform::make<platform::Timer>(tick_);
        tickFn_ = Function::bind(this, &Tweens::onTick);
        Listen::listen(timer_.get(), "timer", tickFn_);
    }
    timer_->start();
}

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
    index_ = static_cast<int32_t>(times_end_.size()) - 1;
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

void Tweens::stopTweens() {
    for (auto& t : objects_)
        if (t.clip) Animate::killAllTweens(t.clip.get());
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
    if (paused()) start_ += nowMs() - pause_time_;
    pause_time_ = 0;
    for (auto& item : paused_items_) platform::Tweener::resumeTweens(item.get());
    paused_items_.clear();
}

void Tweens::writeValues(bool ends) {
    for (auto& t : objects_) {
        if (!t.clip) continue;
        for (auto& [member, first] : t.first) {
            if (!platform::hasMember(*t.clip, member)) continue;
            if (ends) {
                auto it = t.ends.find(member);
                if (it != t.ends.end()) platform::setMember(*t.clip, member, Value(it->second));
            } else {
                platform::setMember(*t.clip, member, first);
            }
        }
    }
}

void Tweens::reset() { writeValues(false); }

void Tweens::toEnd() { writeValues(dir_ == 1); }

void Tweens::doNext() { start_ = nowMs() - next_time() * 1000; }

double Tweens::time() const {
    double elapsed = (nowMs() - start_) * speed;
    return dir_ == 1 ? elapsed : total_time() - elapsed;
}

bool Tweens::complete() const { return dir_ == 1 ? time() >= total_time() : time() <= 0; }

bool Tweens::beginning() const { return dir_ == 1 ? time() <= 0 : time() >= total_time(); }

bool Tweens::indexes_complete() const {
    if (dir_ == -1) return index_ < 0;
    if (dir_ == 1) return index_ >= static_cast<int32_t>(times().size());
    return false;
}

double Tweens::next_time() const {
    const auto& t = times();
    if (index_ < 0 || index_ >= static_cast<int32_t>(t.size())) return std::nan("");
    return t[static_cast<size_t>(index_)];
}

bool Tweens::next_passed() {
    double t = next_time() * 1000;
    bool passed = dir_ == 1 ? time() >= t : time() <= t;
    if (passed && adjust_timer_on_the_fly) start_ = nowMs() - t;
    return passed;
}

Ref<Bag> Tweens::engineBag(const Item& item, double time, const std::vector<std::string>& members) const {
    auto& p = *item.tween_props;
    auto bag = Bag::of({{"time", time},
                        {"transition", p.get("transition")},
                        {"onComplete", p.get("onComplete")},
                        {"onCompleteParams", p.get("onCompleteParams")},
                        {"onUpdate", p.get("onUpdate")},
                        {"onUpdateParams", p.get("onUpdateParams")}});
    auto& values = dir_ == 1 ? item.endValues : item.startValues;
    for (auto& name : members) bag->set(name, values.at(name));
    return bag;
}

void Tweens::startItem(const Item& item) {
    auto& p = *item.tween_props;
    auto bag = engineBag(item, platform::toNumber(p.get("time")) / speed, item.clip_props);
    bag->set("onStart", p.get("onStart"));
    bag->set("onStartParams", p.get("onStartParams"));
    platform::Tweener::addTween(item.clip.get(), bag.get());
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
    auto collect = [&](const std::vector<Item*>& items) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const Item& item = **it;
            std::vector<std::string> live;
            for (auto& m : item.clip_props)
                if (platform::Tweener::removeTweens(item.clip.get(), {m})) live.push_back(m);
            if (!live.empty()) late.push_back({item.clip, engineBag(item, 0, live)});
        }
    };
    const auto& times = this->times();
    const auto& cues = dir_ == 1 ? cue_start_ : cue_end_;
    auto cueAt = [&](int32_t i) -> const std::vector<Item*>* {
        auto it = cues.find(times[static_cast<size_t>(i)]);
        return it == cues.end() ? nullptr : &it->second;
    };
    int32_t n = static_cast<int32_t>(times.size());
    if (dir_ == 1) {
        for (int32_t i = std::min(index_, n) - 1; i >= 0; --i)
            if (auto* c = cueAt(i)) collect(*c);
    } else {
        for (int32_t i = std::max(index_ + 1, 0); i < n; ++i)
            if (auto* c = cueAt(i)) collect(*c);
    }
    // In the order they started, as the engine would have ended them.
    for (auto it = late.rbegin(); it != late.rend() && !destroyed; ++it) platform::Tweener::addTween(it->clip, it->bag);
}

void Tweens::onTick() {
    Ref<Tweens> keep(this);
    if (!paused() && !destroyed) {
        if (!indexes_complete() && next_passed()) {
            auto& cues = dir_ == 1 ? cue_start_ : cue_end_;
            auto it = cues.find(next_time());
            index_ += dir_;
            if (it != cues.end()) {
                auto items = it->second;
                for (Item* item : items) startItem(*item);
            }
        }
        if (destroyed) return;
        if (emit_update) dispatch(UPDATE);
        if (complete()) {
            playing_ = false;
            finishStarted();
            if (destroyed) return;
            stop();
            if (set_end_values_on_complete) toEnd();
            else if (reset_values_on_complete) reset();
            dispatch(TWEENS_COMPLETE);
            if (complete_func_) complete_func_->call();
            if (destroyed) return;
            if (autokill_) EventManager::removeAllListeners(this);
            if (repeat_) {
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
    Ref<Tweens> keep(this);
    destroyed = true;
    tweened_items_.clear();
    paused_items_.clear();
    times_start_.clear();
    times_end_.clear();
    complete_func_ = nullptr;
    emit_update = false;
    tearDownHandle();
    if (timer_) {
        EventManager::removeAllListeners(timer_.get());
        timer_->stop();
        timer_ = nullptr;
    }
    for (auto& t : objects_) {
        if (!t.clip) continue;
        platform::Tweener::removeTweens(t.clip.get());
        if (destroy_items) Listen::callDestroy(Value(t.clip), fast_destroy);
    }
    event_object_ = nullptr;
    cue_start_.clear();
    cue_end_.clear();
    objects_.clear();
    items_.clear();
    MultiEvent::destroy();
}

}  // namespace Tools
