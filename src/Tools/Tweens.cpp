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
    t->_complete_func = complete;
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
    if (_timer) _timer->stop();
}

void Tweens::afterBase() {
    MultiEvent::afterBase();
    Animate::installTeardownHook();
    _id = helpers::Numbers::getDynamicId();
    _event_object = Bag::of({{"x", 0}});
    _repeat_wait = Bag::of({{"x", 0}});
    _wait_object = Bag::of({{"x", 0}});
}

double Tweens::nowMs() const { return platform::FrameLoop::instance().millisecondsSinceStart(); }

std::string Tweens::targetName(const Obj& target) {
    if (!platform::hasMember(target, "name")) return "";
    Value n = platform::getMember(target, "name");
    return n.isNullish() ? std::string() : platform::toText(n);
}

Tweens::Target* Tweens::findTarget(const std::string& name) {
    for (auto& t : _objects)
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
        _objects.push_back(Target{name, Ref<Obj>(&target), {}, {}});
        rec = &_objects.back();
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

    auto props = Bag::of({{"transition", _transition},
                          {"time", _time_default},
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
    _items.push_back(std::move(item));
    auto cue = [](std::map<double, std::vector<Item*>>& cues, std::vector<double>& times, double t, Item* it) {
        auto& list = cues[t];
        if (list.empty()) times.push_back(t);
        list.push_back(it);
    };
    cue(_cue_start, _times_start, raw->start, raw);
    cue(_cue_end, _times_end, raw->end, raw);
    _current_now = std::max(_current_now, raw->start);
    _current_end = std::max(_current_end, raw->end);
    std::sort(_times_start.begin(), _times_start.end());
    std::sort(_times_end.begin(), _times_end.end());
    if (std::find(_tweened_items.begin(), _tweened_items.end(), raw->clip) == _tweened_items.end())
        _tweened_items.push_back(raw->clip);
}

void Tweens::wait(double delay, const Fn& fn) {
    add(_wait_object.get(), Bag::of({{"x", platform::random01()}, {"time", delay}}), fn);
}

void Tweens::addEvent(const Fn& fn, const Ref<Array>& params) {
    add(_event_object.get(), Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

void Tweens::addEventNow(const Fn& fn, const Ref<Array>& params) {
    addNow(_event_object.get(), Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}),
           fn);
}

void Tweens::addEventDelay(double delay, const Fn& fn, const Ref<Array>& params) {
    addAt(_event_object.get(), end() + delay,
          Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

void Tweens::addEventAt(const Fn& fn, double start, const Ref<Array>& params) {
    addAt(_event_object.get(), start,
          Bag::of({{"x", platform::random01()}, {"time", 0}, {"onCompleteParams", Value(params)}}), fn);
}

namespace {
const Ref<Function>& nothing() {
    static Ref<Function> f = Function::of([] {});
    return f;
}
}  // namespace

void Tweens::addEventLength(const Fn& fn, double length, const Ref<Array>& params, double delay) {
    addAt(_event_object.get(), end() + delay,
          Bag::of({{"x", platform::random01()},
                   {"time", length},
                   {"onStart", Value(fn ? fn : nothing())},
                   {"onStartParams", params ? Value(params) : Value(platform::make<Array>())}}));
}

void Tweens::addEventIdle(const Fn& fn, const Ref<Array>& params, double delay) {
    addEventLength(fn, 100000, params, delay);
}

void Tweens::addEventIdleAt(const Fn& fn, double start, const Ref<Array>& params) {
    addAt(_event_object.get(), start,
          Bag::of({{"x", platform::random01()},
                   {"time", 100000},
                   {"onStart", Value(fn ? fn : nothing())},
                   {"onStartParams", params ? Value(params) : Value(platform::make<Array>())}}));
}

void Tweens::ensureTimer() {
    if (!_timer) {
        _timer = platform::make<platform::Timer>(_tick);
        _tickFn = Function::bind(this, &Tweens::onTick);
        Listen::listen(_timer.get(), "timer", _tickFn);
    }
    _timer->start();
}

void Tweens::play() {
    if (destroyed) return;
    _playing = true;
    _dir = 1;
    _index = 0;
    _start = nowMs();
    ensureTimer();
}

void Tweens::reverse() {
    if (destroyed) return;
    _dir = -1;
    _index = static_cast<int32_t>(_times_end.size()) - 1;
    _start = nowMs();
    ensureTimer();
}

void Tweens::stop() {
    _playing = false;
    if (_timer) _timer->stop();
    stopTweens();
}

void Tweens::tearDownHandle() {
    if (_repeat_wait) Listen::destroy(Value(_repeat_wait));
}

void Tweens::stopTweens() {
    for (auto& t : _objects)
        if (t.clip) Animate::killAllTweens(t.clip.get());
    tearDownHandle();
}

void Tweens::pause() {
    _pause_time = nowMs();
    for (auto& item : _tweened_items) {
        if (!platform::Tweener::isTweening(item.get())) continue;
        if (!platform::Tweener::pauseTweens(item.get())) platform::logLine("fail");
        _paused_items.push_back(item);
    }
    tearDownHandle();
}

void Tweens::unPause() {
    if (paused()) _start += nowMs() - _pause_time;
    _pause_time = 0;
    for (auto& item : _paused_items) platform::Tweener::resumeTweens(item.get());
    _paused_items.clear();
}

void Tweens::writeValues(bool ends) {
    for (auto& t : _objects) {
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

void Tweens::toEnd() { writeValues(_dir == 1); }

void Tweens::doNext() { _start = nowMs() - next_time() * 1000; }

double Tweens::time() const {
    double elapsed = (nowMs() - _start) * speed;
    return _dir == 1 ? elapsed : total_time() - elapsed;
}

bool Tweens::complete() const { return _dir == 1 ? time() >= total_time() : time() <= 0; }

bool Tweens::beginning() const { return _dir == 1 ? time() <= 0 : time() >= total_time(); }

bool Tweens::indexes_complete() const {
    if (_dir == -1) return _index < 0;
    if (_dir == 1) return _index >= static_cast<int32_t>(times().size());
    return false;
}

double Tweens::next_time() const {
    const auto& t = times();
    if (_index < 0 || _index >= static_cast<int32_t>(t.size())) return std::nan("");
    return t[static_cast<size_t>(_index)];
}

bool Tweens::next_passed() {
    double t = next_time() * 1000;
    bool passed = _dir == 1 ? time() >= t : time() <= t;
    if (passed && adjust_timer_on_the_fly) _start = nowMs() - t;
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
    auto& values = _dir == 1 ? item.endValues : item.startValues;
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
    const auto& cues = _dir == 1 ? _cue_start : _cue_end;
    auto cueAt = [&](int32_t i) -> const std::vector<Item*>* {
        auto it = cues.find(times[static_cast<size_t>(i)]);
        return it == cues.end() ? nullptr : &it->second;
    };
    int32_t n = static_cast<int32_t>(times.size());
    if (_dir == 1) {
        for (int32_t i = std::min(_index, n) - 1; i >= 0; --i)
            if (auto* c = cueAt(i)) collect(*c);
    } else {
        for (int32_t i = std::max(_index + 1, 0); i < n; ++i)
            if (auto* c = cueAt(i)) collect(*c);
    }
    // In the order they started, as the engine would have ended them.
    for (auto it = late.rbegin(); it != late.rend() && !destroyed; ++it) platform::Tweener::addTween(it->clip, it->bag);
}

void Tweens::onTick() {
    Ref<Tweens> keep(this);
    if (!paused() && !destroyed) {
        if (!indexes_complete() && next_passed()) {
            auto& cues = _dir == 1 ? _cue_start : _cue_end;
            auto it = cues.find(next_time());
            _index += _dir;
            if (it != cues.end()) {
                auto items = it->second;
                for (Item* item : items) startItem(*item);
            }
        }
        if (destroyed) return;
        if (emit_update) dispatch(UPDATE);
        if (complete()) {
            _playing = false;
            finishStarted();
            if (destroyed) return;
            stop();
            if (set_end_values_on_complete) toEnd();
            else if (reset_values_on_complete) reset();
            dispatch(TWEENS_COMPLETE);
            if (_complete_func) _complete_func->call();
            if (destroyed) return;
            if (_autokill) EventManager::removeAllListeners(this);
            if (_repeat) {
                platform::Weak<Tweens> self(this);
                Animate::wait(Function::of([self] {
                                  if (Tweens* t = self.get()) {
                                      t->tearDownHandle();
                                      t->reset();
                                      t->play();
                                  }
                              }),
                              _tick / 1000, _repeat_wait);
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
    _tweened_items.clear();
    _paused_items.clear();
    _times_start.clear();
    _times_end.clear();
    _complete_func = nullptr;
    emit_update = false;
    tearDownHandle();
    if (_timer) {
        EventManager::removeAllListeners(_timer.get());
        _timer->stop();
        _timer = nullptr;
    }
    for (auto& t : _objects) {
        if (!t.clip) continue;
        platform::Tweener::removeTweens(t.clip.get());
        if (destroy_items) Listen::callDestroy(Value(t.clip), fast_destroy);
    }
    _event_object = nullptr;
    _cue_start.clear();
    _cue_end.clear();
    _objects.clear();
    _items.clear();
    MultiEvent::destroy();
}

}  // namespace Tools
