// Costs of the object model on its hot paths: set-by-name through the member
// tables, applying a property bag, and notifier dispatch.
#include "helpers/Objects.h"
#include "platform/core/Core.h"

#include <benchmark/benchmark.h>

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

PLATFORM_DEFINE_CLASS(Sample, "bench",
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
)

static void SetByName(benchmark::State& state) {
    auto s = make<Sample>();
    Value v(12.5);
    for (auto _ : state) {
        setMember(*s, "speed", v);
        benchmark::DoNotOptimize(s->speed);
    }
}
BENCHMARK(SetByName);

static void ApplyTenKeyBag(benchmark::State& state) {
    auto s = make<Sample>();
    auto bag = Bag::of({{"x", 1}, {"y", 2}, {"alpha", 0.5}, {"scale", 2}, {"speed", 3}, {"count", 4}, {"depth", 5},
                        {"visible", "yes"}, {"active", true}, {"label", "hello"}});
    for (auto _ : state) {
        helpers::Objects::addPropsInline(s.get(), bag.get(), false, false, false);
        benchmark::DoNotOptimize(s->label);
    }
}
BENCHMARK(ApplyTenKeyBag);

static void Dispatch(benchmark::State& state) {
    auto s = make<Sample>();
    int hits = 0;
    for (int i = 0; i < state.range(0); ++i) s->addEventListener("x", Function::of([&hits] { ++hits; }));
    auto notice = make<Notice>("x");
    for (auto _ : state) s->dispatchEvent(notice);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Dispatch)->Arg(1)->Arg(100);
