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
    for (auto _ : state) s->dispatchEvent(notice);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Dispatch)->Arg(1)->Arg(100);

static void Dispatch_Raw(benchmark::State& state) {
    struct RawNotice {
        std::string type;
    };
    // The same protection as ours without a copy: entries never move during a
    // delivery (removal marks them dead, additions go to the end), so the
    // delivery walks the entries that stood when it began, by index.
    struct RawEntry {
        std::function<void(RawNotice&)> fn;
        bool dead = false;
    };
    int hits = 0;
    std::vector<RawEntry> listeners;
    for (int i = 0; i < state.range(0); ++i) listeners.push_back({[&hits](RawNotice&) { ++hits; }});
    RawNotice notice{"x"};
    for (auto _ : state) {
        const size_t n = listeners.size();
        for (size_t i = 0; i < n; ++i)
            if (!listeners[i].dead) listeners[i].fn(notice);
        benchmark::DoNotOptimize(listeners.data());
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Dispatch_Raw)->Arg(1)->Arg(100);

BENCH_RAW_EQUIVALENT(SetByName, SetByName_Raw);
BENCH_RAW_EQUIVALENT(ApplyTenKeyBag, ApplyTenKeyBag_Raw);
BENCH_RAW_EQUIVALENT(Dispatch, Dispatch_Raw);
BENCH_RATIO_MAIN();
