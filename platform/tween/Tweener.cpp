#include "platform/tween/Tweener.h"

#include "platform/core/Log.h"
#include "platform/display/BlurFilter.h"
#include "platform/geom/ColorTransform.h"
#include "platform/loop/FrameLoop.h"
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

namespace platform {

namespace {

// Accumulated frame times are not exact (60 x 1000/60 may fall just short of
// 1000), so a tween counts as due this close to its time.
constexpr double kTimeSlack = 1e-6;

struct Special {
    Tweener::Getter get;
    Tweener::Setter set;
    Value parameters;
};

struct Property {
    std::string name;
    std::shared_ptr<const Special> special;  // null: a member of the target
    // Looked up once when the tween is made; null (and no special): a dynamic key.
    const Member* member = nullptr;
    size_t slot = SIZE_MAX;  // a plain bag target's entry of this key, as last found
    double start = 0;
    double end = 0;
    // 0 while the tween holds the member; else the removal's stamp. Removed
    // members stay in place until the engine is between updates, so a pass
    // over them is never disturbed by what a setter or callback removes.
    uint64_t removedAt = 0;
};

struct Callbacks {
    Value onStart, onUpdate, onComplete;
    Value onStartParams, onUpdateParams, onCompleteParams;
};

// A key of a plain bag as the in-place frame sets it: its value in the
// bag's entries, valid while the bag's change count stands, and the two ends.
// Kept in the tween itself, so that frame reads no block of the tween's own.
struct PackedKey {
    Value* value = nullptr;
    double start = 0;
    double end = 0;
};

// Kept by value in one vector: a callback may append to it and move a tween,
// so code that calls out finds its tween again by index. A tween's members
// and callbacks live on the heap and stay put. What the in-place frame reads
// comes first, starting a cache line, so that frame reads two lines of it.
struct alignas(64) Tween {
    static constexpr size_t kPacked = 2;

    double startTime = 0;
    double endTime = 0;
    EasingFunction easing = nullptr;
    // Bag::rewrites() when the packed keys were last known good: while it
    // stands no bag was rewritten or freed, so the usual frame reads neither
    // the target's weak link nor its bag.
    uint64_t rewrites = 0;
    PackedKey keys[kPacked];
    bool useFrames = false;
    // How many keys the in-place frame sets; 0 sends the tween to the full
    // step. Only a running, unpaused tween of a plain bag's keys holding every
    // member is packed, and anything that changes that unpacks it.
    uint8_t packed = 0;

    Weak<Object> target;
    const Object* key = nullptr;  // identity for lookups; never dereferenced
    // The target and its change count when the keys were packed: once some
    // bag was rewritten or freed, the bag is read only when the target is
    // known to live, and the keys' values only while its count stands.
    Bag* bag = nullptr;
    uint64_t bagChanges = 0;

    std::vector<Property> properties;
    size_t held = 0;                       // members not removed
    std::unique_ptr<Callbacks> callbacks;  // null: none given
    bool hadProperties = false;
    bool plainBag = false;     // the target is a Bag itself: its entries are set directly
    bool bagKeysOnly = false;  // a plain bag, no callbacks, every member one of its keys
    bool running = false;      // past its delay: holds its members against later tweens
    bool valuesRead = false;
    bool paused = false;
    bool dead = false;
    double pausedAt = 0;
};

const std::set<std::string, std::less<>> kControlKeys = {
    "time",     "delay",      "transition",    "useFrames",      "onStart",
    "onUpdate", "onComplete", "onStartParams", "onUpdateParams", "onCompleteParams",
};

// The colour transform of a display object, as its own member or under `transform`.
Ref<ColorTransform> colorTransformOf(Object& target) {
    if (auto ct = getMember(target, "colorTransform").ref<ColorTransform>()) return ct->clone();
    if (Ref<Object> transform = getMember(target, "transform").objectRef())
        if (auto ct = getMember(*transform, "colorTransform").ref<ColorTransform>()) return ct->clone();
    return make<ColorTransform>();
}

void setColorTransform(Object& target, const Ref<ColorTransform>& ct) {
    if (setMember(target, "colorTransform", Value(ct)) == SetResult::Ok) return;
    if (Ref<Object> transform = getMember(target, "transform").objectRef())
        setMember(*transform, "colorTransform", Value(ct));
}

double* colorField(ColorTransform& ct, const std::string& field) {
    if (field == "redMultiplier") return &ct.redMultiplier;
    if (field == "greenMultiplier") return &ct.greenMultiplier;
    if (field == "blueMultiplier") return &ct.blueMultiplier;
    if (field == "redOffset") return &ct.redOffset;
    if (field == "greenOffset") return &ct.greenOffset;
    if (field == "blueOffset") return &ct.blueOffset;
    return nullptr;
}

struct Engine {
    std::vector<Tween> tweens;
    std::map<std::string, std::shared_ptr<const Special>, std::less<>> specials;
    std::map<std::string, Tweener::Splitter, std::less<>> splitters;
    std::set<std::string, std::less<>> unknownTransitions;
    uint64_t handler = 0;
    bool installed = false;
    bool hookAdded = false;
    int updating = 0;
    double frames = 0;
    uint64_t removals = 0;  // the last removal stamp given
    bool untidy = false;    // dead tweens or removed members wait for compact()
    // The clock as read once at the top of an update; tweens added during the
    // update count from it too.
    bool clockHeld = false;
    double heldMs = 0;
    struct Eased {
        EasingFunction easing = nullptr;
        double now = 0, startTime = 0, endTime = 0, k = 0;
    } lastEased;

    Engine() { installDefaults(); }

    void installDefaults();
    void ensureInstalled();
    double now(bool useFrames) const {
        if (useFrames) return frames;
        return clockHeld ? heldMs : FrameLoop::instance().millisecondsSinceStart();
    }
    void kill(Tween& t) {
        t.dead = true;
        t.packed = 0;
        untidy = true;
    }
    void removeProperty(Tween& t, Property& p) {
        t.packed = 0;
        p.removedAt = ++removals;
        --t.held;
        untidy = true;
    }
    // Tweens started together on one curve (a group moving as one) share their
    // progress: the curve is worked out once for them.
    double progress(const Tween& t, double now) {
        Eased& last = lastEased;
        if (last.easing != t.easing || last.now != now || last.startTime != t.startTime || last.endTime != t.endTime)
            last = {t.easing, now, t.startTime, t.endTime, t.easing((now - t.startTime) / (t.endTime - t.startTime))};
        return last.k;
    }
    void start(Tween& t, Object& target);
    void readStartValues(Tween& t, Object& target);
    void step(size_t index);
    // What the in-place frames of a pass read: only a full step (which may
    // call out, a nested update included) can change any of it.
    struct Pass {
        Tween* tweens;
        size_t count;
        double ms, frames;
        uint64_t rewrites;
    };
    Pass pass() { return {tweens.data(), tweens.size(), heldMs, frames, Bag::rewrites()}; }
    bool stepInPlace(Tween& t, const Pass& pass);
    static void pack(Tween& t, Object& target);
    void compact();
};

Engine& engine() {
    static Engine e;
    return e;
}

void callBack(const Value& fn, const Value& params) {
    Function* f = fn.asFunction();
    if (!f) return;
    std::vector<Value> args;
    if (Array* list = params.asList()) args = list->items;
    try {
        f->call(Args(args.data(), args.size()));
    } catch (const std::exception& e) {
        logLine(std::string("Tweener - callback error: ") + e.what());
    }
}

void Engine::installDefaults() {
    // Written straight into the tables: this runs while the engine is being built.
    auto add = [this](const std::string& name, Tweener::Getter g, Tweener::Setter s, Value p = Value()) {
        specials[name] = std::make_shared<const Special>(Special{std::move(g), std::move(s), std::move(p)});
    };
    // A clip's frame: whole frames only, as the playhead can only stand on one.
    add(
        "_frame", [](Object& o, const Value&) { return toNumber(getMember(o, "currentFrame")); },
        [](Object& o, double v, const Value&) {
            Value frame(static_cast<int32_t>(std::lround(v)));
            callMember(o, "gotoAndStop", Args(&frame, 1));
        });
    // A sound channel's volume lives in its sound transform, which is read,
    // changed and handed back (a channel may give out copies).
    add(
        "_sound_volume",
        [](Object& o, const Value&) {
            Ref<Object> st = getMember(o, "soundTransform").objectRef();
            return st ? toNumber(getMember(*st, "volume")) : 1.0;
        },
        [](Object& o, double v, const Value&) {
            Ref<Object> st = getMember(o, "soundTransform").objectRef();
            if (!st) return;
            setMember(*st, "volume", Value(v));
            setMember(o, "soundTransform", Value(st));
        });
    // Blur: the first blur filter of the object's filter list, added when there
    // is none. The list hands out copies, so it is written back after each change.
    for (const char* axis : {"blurX", "blurY"}) {
        add(
            std::string("_Blur_") + axis,
            [](Object& o, const Value& p) {
                Ref<Array> list = getMember(o, "filters").ref<Array>();
                for (auto& f : list ? list->items : std::vector<Value>{})
                    if (auto* blur = f.as<BlurFilter>()) return p.asString() == "blurX" ? blur->blurX : blur->blurY;
                return 0.0;
            },
            [](Object& o, double v, const Value& p) {
                Ref<Array> list = getMember(o, "filters").ref<Array>();
                if (!list) return;
                BlurFilter* blur = nullptr;
                for (auto& f : list->items)
                    if ((blur = f.as<BlurFilter>())) break;
                if (!blur) {
                    auto added = make<BlurFilter>(0, 0);
                    list->push(Value(added));
                    blur = added.get();
                }
                (p.asString() == "blurX" ? blur->blurX : blur->blurY) = v;
                setMember(o, "filters", Value(list));
            },
            Value(axis));
    }
    // Tint: the colour multipliers go to 0 and the offsets to the colour, each
    // channel on its own, so halfway is half tinted. The colour helpers may
    // install their own tint maths under the same name.
    for (const char* field :
         {"redMultiplier", "greenMultiplier", "blueMultiplier", "redOffset", "greenOffset", "blueOffset"}) {
        add(
            std::string("_color_") + field,
            [](Object& o, const Value& p) { return *colorField(*colorTransformOf(o), p.asString()); },
            [](Object& o, double v, const Value& p) {
                auto ct = colorTransformOf(o);
                *colorField(*ct, p.asString()) = v;
                setColorTransform(o, ct);
            },
            Value(field));
    }
    splitters["_color"] = [](Object&, const Value& v) {
        std::vector<std::pair<std::string, Value>> out;
        double n = v.isNullish() ? NAN : toNumber(v);
        bool clear = std::isnan(n);
        uint32_t rgb = clear ? 0 : toUint32(n) & 0xFFFFFF;
        double m = clear ? 1 : 0;
        out.emplace_back("_color_redMultiplier", m);
        out.emplace_back("_color_greenMultiplier", m);
        out.emplace_back("_color_blueMultiplier", m);
        out.emplace_back("_color_redOffset", static_cast<double>((rgb >> 16) & 0xFF));
        out.emplace_back("_color_greenOffset", static_cast<double>((rgb >> 8) & 0xFF));
        out.emplace_back("_color_blueOffset", static_cast<double>(rgb & 0xFF));
        return out;
    };
}

void Engine::ensureInstalled() {
    if (!hookAdded) {
        hookAdded = true;
        // A fresh main loop means a fresh run: its handlers are gone, and so are the tweens.
        FrameLoop::instance().addResetHook([this] {
            for (auto& t : tweens) kill(t);
            if (updating == 0) tweens.clear();
            installed = false;
            frames = 0;
        });
    }
    if (installed) return;
    installed = true;
    handler = FrameLoop::instance().addHandler(FramePhase::Tweens, [] { Tweener::update(); });
}

void Engine::start(Tween& t, Object& target) {
    t.running = true;
    std::set<std::string_view> mine;
    for (auto& p : t.properties)
        if (!p.removedAt) mine.insert(p.name);
    for (auto& o : tweens) {
        if (&o == &t || o.dead || !o.running || o.key != &target) continue;
        size_t before = o.held;
        for (auto& p : o.properties)
            if (!p.removedAt && mine.count(p.name) > 0) removeProperty(o, p);
        if (before > 0 && o.held == 0) kill(o);
    }
}

void Engine::readStartValues(Tween& t, Object& target) {
    t.valuesRead = true;
    for (auto& p : t.properties)
        if (!p.removedAt)
            p.start = p.special ? p.special->get(target, p.special->parameters) : toNumber(getMember(target, p.name));
}

// Keys are mostly a letter or two: the first is compared before calling out.
inline bool sameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n == 0) return true;
    return a[0] == b[0] && (n == 1 || std::memcmp(a.data() + 1, b.data() + 1, n - 1) == 0);
}

// As Bag::set does, with the entry found again at its last place when it is
// still there. A number over a number is not counted as a change of the bag,
// so tweens of other keys of the same bag keep their places.
void setBagEntry(Bag& bag, Property& p, double v) {
    const auto& entries = bag.entries;
    if (p.slot >= entries.size() || !sameName(entries[p.slot].first, p.name)) {
        p.slot = SIZE_MAX;
        for (size_t i = 0; i < entries.size() && p.slot == SIZE_MAX; ++i)
            if (entries[i].first == p.name) p.slot = i;
        if (p.slot == SIZE_MAX) {
            bag.set(p.name, Value(v));
            return;
        }
    }
    if (entries[p.slot].second.kind() == Kind::Number)
        *bag.numberAt(p.slot) = Value(v);
    else
        bag.setAt(p.slot, Value(v));
}

// The member as setMember would reach it, without finding it again by name.
void setProperty(Object& target, bool plainBag, Property& p, double v) {
    if (plainBag && !p.special && !p.member)
        setBagEntry(static_cast<Bag&>(target), p, v);
    else if (p.special)
        p.special->set(target, v, p.special->parameters);
    else if (p.member) {
        if (p.member->set) p.member->set(target, Value(v));
    } else if (target.isDynamic()) {
        target.setDynamic(p.name, Value(v));
    }
}

void Engine::step(size_t index) {
    Tween* t = &tweens[index];
    if (t->dead) return;
    Ref<Object> hold(t->target.get());
    Object* target = hold.get();
    if (!target) {
        kill(*t);
        return;
    }
    if (t->paused) return;
    double now = this->now(t->useFrames);
    if (now + kTimeSlack < t->startTime) return;
    if (!t->running) start(*t, *target);
    if (!t->valuesRead) {
        readStartValues(*t, *target);
        if (Callbacks* c = tweens[index].callbacks.get()) callBack(c->onStart, c->onStartParams);
        t = &tweens[index];
        if (t->dead) return;
    }
    bool done = now + kTimeSlack >= t->endTime || t->endTime <= t->startTime;
    double k = done ? 1.0 : progress(*t, now);
    // Every member held when the pass begins is set, even one a setter takes
    // away meanwhile; the members stay put while the engine is updating.
    const uint64_t before = removals;
    Property* props = t->properties.data();
    const size_t count = t->properties.size();
    const bool plainBag = t->plainBag;
    Callbacks* callbacks = t->callbacks.get();
    for (size_t i = 0; i < count; ++i) {
        Property& p = props[i];
        if (p.removedAt && p.removedAt <= before) continue;
        setProperty(*target, plainBag, p, done ? p.end : p.start + (p.end - p.start) * k);
    }
    if (callbacks) callBack(callbacks->onUpdate, callbacks->onUpdateParams);
    t = &tweens[index];
    if (done && !t->dead) {
        kill(*t);
        if (callbacks) callBack(callbacks->onComplete, callbacks->onCompleteParams);
    } else if (!done) {
        pack(*t, *target);
    }
}

// After a full frame of a tween of a bag's keys, each key is where that frame
// found it: the next frames can take them from there.
void Engine::pack(Tween& t, Object& target) {
    t.packed = 0;
    if (!t.bagKeysOnly || t.dead || t.paused || !t.valuesRead || t.held != t.properties.size() ||
        t.properties.size() > Tween::kPacked)
        return;
    Bag& bag = static_cast<Bag&>(target);
    const auto& entries = bag.entries;
    for (size_t i = 0; i < t.properties.size(); ++i) {
        const Property& p = t.properties[i];
        // Each key where the frame just set it, holding the number it set.
        if (p.slot >= entries.size() || entries[p.slot].first != p.name ||
            entries[p.slot].second.kind() != Kind::Number)
            return;
        t.keys[i] = {bag.numberAt(p.slot), p.start, p.end};
    }
    t.bag = &bag;
    t.bagChanges = bag.changes();
    t.rewrites = Bag::rewrites();
    t.packed = static_cast<uint8_t>(t.properties.size());
}

// The usual frame of a tween of a bag's numbers, with nothing called out:
// each key's number overwritten where it is. Anything else (a first or last
// frame, a pause, a bag written since the keys were packed) is left untouched
// for the full step, which answers false.
// In line in the update's loop, with the pass's clock read once for all.
[[gnu::always_inline]] inline bool Engine::stepInPlace(Tween& t, const Pass& pass) {
    const size_t n = t.packed;
    if (!n) return false;
    const double now = t.useFrames ? pass.frames : pass.ms;
    if (now + kTimeSlack < t.startTime || now + kTimeSlack >= t.endTime) return false;
    // Some bag was rewritten or freed since: if it was this one (freed, or a
    // key added, removed or replaced, the entries moved), the full step sets
    // every key again to the same values and packs the keys where it found
    // them; if another, the keys stand.
    if (pass.rewrites != t.rewrites) [[unlikely]] {
        if (t.target.expired() || t.bag->changes() != t.bagChanges) return false;
        t.rewrites = pass.rewrites;
    }
    const double k = progress(t, now);
    // Ending a number's life by building another in its place is sound: a
    // number owns nothing its destructor would free.
    const PackedKey& first = t.keys[0];
    std::construct_at(first.value, first.start + (first.end - first.start) * k);
    static_assert(Tween::kPacked == 2);
    if (n == 2) {
        const PackedKey& second = t.keys[1];
        std::construct_at(second.value, second.start + (second.end - second.start) * k);
    }
    return true;
}

void Engine::compact() {
    if (updating > 0 || !untidy) return;
    untidy = false;
    std::erase_if(tweens, [](const Tween& t) { return t.dead; });
    for (auto& t : tweens)
        if (t.held != t.properties.size())
            std::erase_if(t.properties, [](const Property& p) { return p.removedAt != 0; });
}

double numberOr(const Bag& b, std::string_view key, double fallback) {
    if (!b.has(key)) return fallback;
    double n = toNumber(b.get(key));
    return std::isnan(n) ? fallback : n;
}

}  // namespace

void Tweener::registerSpecialProperty(const std::string& name, Getter getter, Setter setter, Value parameters) {
    engine().specials[name] =
        std::make_shared<const Special>(Special{std::move(getter), std::move(setter), parameters});
}

void Tweener::registerSpecialPropertySplitter(const std::string& name, Splitter splitter) {
    engine().splitters[name] = std::move(splitter);
}

bool Tweener::isSpecialProperty(std::string_view name) {
    Engine& e = engine();
    return e.specials.count(name) > 0 || e.splitters.count(name) > 0;
}

bool Tweener::addTween(Object* target, const Bag* settings) {
    if (!target || !settings) {
        logLine("Tweener - addTween needs a target and settings");
        return false;
    }
    Engine& e = engine();
    e.ensureInstalled();
    Ref<Object> keep(target);
    Tween t;
    t.target = Weak<Object>(target);
    t.key = target;
    // Every object is made as its class's one concrete form; a bag's is Made<Bag>.
    t.plainBag = typeid(*target) == typeid(detail::Made<Bag>);
    t.useFrames = toBoolean(settings->get("useFrames"));
    double time = std::max(0.0, numberOr(*settings, "time", 0));
    double delay = std::max(0.0, numberOr(*settings, "delay", 0));
    double unit = t.useFrames ? 1 : 1000;
    t.startTime = e.now(t.useFrames) + delay * unit;
    t.endTime = t.startTime + time * unit;
    std::string transition = settings->has("transition") ? toText(settings->get("transition")) : "easeOutExpo";
    t.easing = findEasing(transition);
    if (!t.easing) {
        if (e.unknownTransitions.insert(transition).second)
            logLine("Tweener - unknown transition " + transition + ", easing linearly");
        t.easing = findEasing("linear");
    }
    Callbacks callbacks{settings->get("onStart"),        settings->get("onUpdate"),
                        settings->get("onComplete"),     settings->get("onStartParams"),
                        settings->get("onUpdateParams"), settings->get("onCompleteParams")};
    if (!callbacks.onStart.isUndefined() || !callbacks.onUpdate.isUndefined() || !callbacks.onComplete.isUndefined())
        t.callbacks = std::make_unique<Callbacks>(std::move(callbacks));

    auto addProperty = [&](const std::string& name, const Value& v) {
        Property p;
        p.name = name;
        p.end = toNumber(v);
        if (auto it = e.specials.find(name); it != e.specials.end()) {
            p.special = it->second;
        } else {
            p.member = target->classInfo().find(name);
            if (!p.member && !(target->isDynamic() && target->hasDynamic(name))) {
                logLine("Tweener - " + target->classInfo().name + " has no property " + name);
                return;
            }
        }
        std::erase_if(t.properties, [&](const Property& q) { return q.name == name; });
        t.properties.push_back(std::move(p));
    };
    for (auto& [key, value] : settings->entries) {
        if (kControlKeys.count(key)) continue;
        if (auto it = e.splitters.find(key); it != e.splitters.end()) {
            for (auto& [name, v] : it->second(*target, value)) addProperty(name, v);
        } else {
            addProperty(key, value);
        }
    }
    t.held = t.properties.size();
    t.bagKeysOnly = t.plainBag && !t.callbacks &&
                    std::all_of(t.properties.begin(), t.properties.end(),
                                [](const Property& p) { return !p.special && !p.member; });
    t.hadProperties = !t.properties.empty();
    e.tweens.push_back(std::move(t));
    if (delay == 0) {
        // It runs from now on: a zero-time tween completes right here.
        size_t index = e.tweens.size() - 1;
        e.start(e.tweens[index], *target);
        if (time == 0) {
            ++e.updating;
            e.step(index);
            --e.updating;
        }
    }
    e.compact();
    return true;
}

bool Tweener::removeTweens(const Object* target, const std::vector<std::string>& names) {
    if (!target) return false;
    Engine& e = engine();
    bool removed = false;
    for (auto& t : e.tweens) {
        if (t.dead || t.key != target || t.target.expired()) continue;
        if (names.empty()) {
            e.kill(t);
            removed = true;
            continue;
        }
        size_t before = t.held;
        for (auto& p : t.properties)
            if (!p.removedAt && std::find(names.begin(), names.end(), p.name) != names.end()) e.removeProperty(t, p);
        if (t.held != before) {
            removed = true;
            if (t.held == 0) e.kill(t);
        }
    }
    e.compact();
    return removed;
}

bool Tweener::removeAllTweens() {
    Engine& e = engine();
    bool any = false;
    for (auto& t : e.tweens) {
        any = any || !t.dead;
        e.kill(t);
    }
    e.compact();
    return any;
}

bool Tweener::isTweening(const Object* target) { return target && getTweenCount(target) > 0; }

int Tweener::getTweenCount(const Object* target) {
    int n = 0;
    for (auto& t : engine().tweens)
        if (!t.dead && !t.target.expired() && (!target || t.key == target)) ++n;
    return n;
}

bool Tweener::pauseTweens(const Object* target) {
    bool any = false;
    Engine& e = engine();
    for (auto& t : e.tweens) {
        if (t.dead || t.paused || t.key != target || t.target.expired()) continue;
        t.paused = true;
        t.packed = 0;
        t.pausedAt = e.now(t.useFrames);
        any = true;
    }
    return any;
}

bool Tweener::resumeTweens(const Object* target) {
    bool any = false;
    Engine& e = engine();
    for (auto& t : e.tweens) {
        if (t.dead || !t.paused || t.key != target || t.target.expired()) continue;
        double shift = e.now(t.useFrames) - t.pausedAt;
        t.startTime += shift;
        t.endTime += shift;
        t.paused = false;
        any = true;
    }
    return any;
}

double Tweener::ease(std::string_view transition, double t) {
    EasingFunction f = findEasing(transition);
    return f ? f(t) : t;
}

void Tweener::update() {
    Engine& e = engine();
    e.frames += 1;
    // Nested (a callback stepping the engine itself): the outer pass's clock stands.
    bool outer = !e.clockHeld;
    if (outer) {
        e.heldMs = FrameLoop::instance().millisecondsSinceStart();
        e.clockHeld = true;
    }
    ++e.updating;
    // By index: callbacks may append tweens, which then start in this pass.
    // Only a full step calls out, so only after one can the list have grown
    // or moved, or a bag have been rewritten.
    Engine::Pass pass = e.pass();
    for (size_t i = 0; i < pass.count; ++i) {
        if (e.stepInPlace(pass.tweens[i], pass)) continue;
        e.step(i);
        pass = e.pass();
    }
    --e.updating;
    if (outer) e.clockHeld = false;
    e.compact();
}

}  // namespace platform
