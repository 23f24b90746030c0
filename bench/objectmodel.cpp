// Costs of the object model on its hot paths: set-by-name through the member
// tables, applying a property bag, and notifier dispatch; each next to its raw
// equivalent (see Ratio.h).
#include "Ratio.h"
#include "helpers/Objects.h"
#include "platform/core/Core.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

using namespace platform;

namespace {

class Sample : public Notifier {
    PLATFORM_CLASS(Sample, Notifier)
public:
    double x = 0, y = 0, alpha = 1, scale = 1, speed = 0;
    int32_t count = 0, depth = 0;
    bool visible = true, active = false;
    std::string label;
};

}  // namespace

PLATFORM_DEFINE_CLASS(Sample, "bench")

void Sample::bindMembers(platform::ClassBuilder<Sample>& b) {
    b.field<&Sample::x>("x");
    b.field<&Sample::y>("y");
    b.field<&Sample::alpha>("alpha");
    b.field<&Sample::scale>("scale");
    b.field<&Sample::speed>("speed");
    b.field<&Sample::count>("count");
    b.field<&Sample::depth>("depth");
    b.field<&Sample::visible>("visible");
    b.field<&Sample::active>("active");
    b.field<&Sample::label>("label");
}

static void SetByName(benchmark::State& state) {
    auto s = make<Sample>();
    Value v(12.5);
    for (auto _ : state) {
        setMember(*s, "speed", v);
        benchmark::DoNotOptimize(s->speed);
    }
}
BENCHMARK(SetByName);

// The raw equivalents: plain structs, a map of setters by name, a list of callbacks.
namespace {

struct RawSample {
    double x = 0, y = 0, alpha = 1, scale = 1, speed = 0;
    int32_t count = 0, depth = 0;
    bool visible = true, active = false;
    std::string label;
};

using RawValue = std::variant<double, bool, std::string>;
using RawSetter = void (*)(RawSample&, const RawValue&);

double rawNumber(const RawValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return std::stod(std::get<std::string>(v));
}
bool rawBoolean(const RawValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    return !std::get<std::string>(v).empty();
}

const std::unordered_map<std::string, RawSetter>& rawSetters() {
    static const std::unordered_map<std::string, RawSetter> setters = {
        {"x", [](RawSample& s, const RawValue& v) { s.x = rawNumber(v); }},
        {"y", [](RawSample& s, const RawValue& v) { s.y = rawNumber(v); }},
        {"alpha", [](RawSample& s, const RawValue& v) { s.alpha = rawNumber(v); }},
        {"scale", [](RawSample& s, const RawValue& v) { s.scale = rawNumber(v); }},
        {"speed", [](RawSample& s, const RawValue& v) { s.speed = rawNumber(v); }},
        {"count", [](RawSample& s, const RawValue& v) { s.count = static_cast<int32_t>(rawNumber(v)); }},
        {"depth", [](RawSample& s, const RawValue& v) { s.depth = static_cast<int32_t>(rawNumber(v)); }},
        {"visible", [](RawSample& s, const RawValue& v) { s.visible = rawBoolean(v); }},
        {"active", [](RawSample& s, const RawValue& v) { s.active = rawBoolean(v); }},
        {"label", [](RawSample& s, const RawValue& v) { s.label = std::get<std::string>(v); }},
    };
    return setters;
}

}  // namespace

static void SetByName_Raw(benchmark::State& state) {
    RawSample s;
    RawValue v(12.5);
    std::string key = "speed";
    for (auto _ : state) {
        rawSetters().at(key)(s, v);
        benchmark::DoNotOptimize(s.speed);
    }
}
BENCHMARK(SetByName_Raw);

static void ApplyTenKeyBag(benchmark::State& state) {
    auto s = make<Sample>();
    auto bag = Bag::of({{"x", 1},
                        {"y", 2},
                        {"alpha", 0.5},
                        {"scale", 2},
                        {"speed", 3},
                        {"count", 4},
                        {"depth", 5},
                        {"visible", "yes"},
                        {"active", true},
                        {"label", "hello"}});
    for (auto _ : state) {
        helpers::Objects::addPropsInline(s.get(), bag.get(), false, false, false);
        benchmark::DoNotOptimize(s->label);
    }
}
BENCHMARK(ApplyTenKeyBag);

static void ApplyTenKeyBag_Raw(benchmark::State& state) {
    RawSample s;
    const std::vector<std::pair<std::string, RawValue>> bag = {
        {"x", 1.0},     {"y", 2.0},     {"alpha", 0.5},     {"scale", 2.0},   {"speed", 3.0},
        {"count", 4.0}, {"depth", 5.0}, {"visible", "yes"}, {"active", true}, {"label", "hello"}};
    for (auto _ : state) {
        for (auto& [key, value] : bag) {
            auto it = rawSetters().find(key);
            if (it != rawSetters().end()) it->second(s, value);
        }
        benchmark::DoNotOptimize(s.label);
    }
}
BENCHMARK(ApplyTenKeyBag_Raw);

static void Dispatch(benchmark::State& state) {
    auto s = make<Sample>();
    int hits = 0;
    for (int i = 0; i < state.range(0); ++i) s->addEventListener("x", Function::of([&hits] { ++hits; }));
    auto notice = make<Notice>("x");
    for (auto _ : state) {
        const bool notPrevented = s->dispatchEvent(notice);
        benchmark::DoNotOptimize(notPrevented);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Dispatch)->Arg(1)->Arg(100);

// What ours does for whoever sends a notice, written plainly, one line each:
// - it finds the listeners of the notice's type (kept by type, as a plain
//   emitter keeps them) and skips those of the other phase;
// - it sets the notice's target, current target and phase and clears its stop and prevent flags;
// - it holds the notifier while it delivers, so a listener may drop the last reference to it;
// - it counts deliveries under way: a removal during one marks its entry dead, the outermost compacts;
// - it calls only the listeners that stood when it began (by index: additions go to the end);
// - it stops after a listener that stops the notice at once;
// - it answers whether the default was not prevented.
// Not copied, as a plain program would not need them here: dispatchEvent is
// virtual (a display object sends through its tree), the notice keeps its
// targets as weak references, entries stay in priority order, listeners of
// other shapes get the notice boxed, a bound listener is silent once its
// object is torn down, and each listener lives on the heap so that adding
// listeners during a call cannot move the one being called.
namespace {
namespace raw {

struct Notifier;

struct Notice {
    std::string type;
    Notifier* target = nullptr;
    Notifier* currentTarget = nullptr;
    int phase = 0;
    bool stopped = false;
    bool stoppedNow = false;
    bool prevented = false;
};

struct Notifier {
    struct Entry {
        bool capture = false;
        bool dead = false;
        std::function<void(Notice&)> fn;
    };
    int refs = 1;  // the maker's
    std::unordered_map<std::string, std::vector<Entry>> byType;
    int delivering = 0;
    bool anyDead = false;

    void retain() { ++refs; }
    void release() {
        if (--refs == 0) delete this;
    }

    void add(const std::string& type, std::function<void(Notice&)> fn, bool capture = false) {
        byType[type].push_back({capture, false, std::move(fn)});
    }
    void remove(const std::string& type, size_t index) {
        byType[type][index].dead = true;
        anyDead = true;
        if (delivering == 0) compact();
    }
    void compact() {
        for (auto& [type, entries] : byType) std::erase_if(entries, [](const Entry& e) { return e.dead; });
        anyDead = false;
    }

    bool dispatch(Notice& notice) {
        notice.target = this;
        notice.currentTarget = this;
        notice.phase = 2;
        notice.stopped = notice.stoppedNow = notice.prevented = false;
        const auto found = byType.find(notice.type);
        if (found == byType.end()) return true;
        retain();
        ++delivering;
        std::vector<Entry>& entries = found->second;
        const size_t n = entries.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries[i];
            if (e.dead || e.capture) continue;
            e.fn(notice);
            if (notice.stoppedNow) break;
        }
        if (--delivering == 0 && anyDead) compact();
        const bool notPrevented = !notice.prevented;
        release();
        return notPrevented;
    }
};

}  // namespace raw
}  // namespace

static void Dispatch_Raw(benchmark::State& state) {
    int hits = 0;
    auto* notifier = new raw::Notifier;
    for (int i = 0; i < state.range(0); ++i) notifier->add("x", [&hits](raw::Notice&) { ++hits; });
    raw::Notice notice{"x"};
    for (auto _ : state) {
        const bool notPrevented = notifier->dispatch(notice);
        benchmark::DoNotOptimize(notPrevented);
    }
    notifier->release();
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Dispatch_Raw)->Arg(1)->Arg(100);

BENCH_RAW_EQUIVALENT(SetByName, SetByName_Raw);
BENCH_RAW_EQUIVALENT(ApplyTenKeyBag, ApplyTenKeyBag_Raw);
BENCH_RAW_EQUIVALENT(Dispatch, Dispatch_Raw);
BENCH_RATIO_MAIN();
