// One pointer update of the interaction monitor over a screen of 500 hit
// rectangles (1080x1920, 40x40 buttons on a 25 by 20 lattice), the pointer on
// a new point every time so the hit lists are worked out each update, with
// enter and leave callbacks on every button. The raw equivalent tests the
// point against all 500 rectangles in a plain loop.
#include "application/InteractionMonitor.h"
#include "game/proximity/Proximity.h"

#include "platform/core/Log.h"

#include "Ratio.h"

#include <vector>

namespace {

constexpr int kCols = 25, kRows = 20, kSize = 40;
constexpr double kStepX = 1080.0 / kCols, kStepY = 1920.0 / kRows;

struct Box {
    double x, y, w, h;
};

std::vector<Box> boxes() {
    std::vector<Box> out;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) out.push_back({c * kStepX + 2, r * kStepY + 20, kSize, kSize});
    return out;
}

// Points that wander over the whole screen, some of them on a button.
std::vector<std::pair<double, double>> points() {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < 1024; ++i) out.emplace_back((i * 37 % 1080) + 0.5, (i * 131 % 1920) + 0.5);
    return out;
}

struct Scene : game::display::ITexturedLayout {
    void cycle(double, bool) override {}
};

}  // namespace

static void PointerUpdate(benchmark::State& state) {
    platform::LogCapture log;  // the hit lists go to the debug log
    auto stage = platform::make<platform::Stage>();
    Scene scene;
    auto size = platform::make<platform::Bag>();
    size->set("width", platform::Value(1080));
    size->set("height", platform::Value(1920));
    scene.proximity = platform::make<game::proximity::Proximity>(size);
    auto monitor = application::InteractionMonitor::create(stage.get(), &scene);
    int hits = 0;
    auto count = platform::Function::of([&](int32_t) { ++hits; });
    scene.proximity->updateTimestamp();
    int32_t id = 1;
    for (const Box& b : boxes()) {
        scene.proximity->addToZones(id, *platform::Rectangle::of(b.x, b.y, b.w, b.h));
        monitor->listenToId(id, application::InteractionMonitor::EVENT_ENTER, count);
        monitor->listenToId(id, application::InteractionMonitor::EVENT_LEAVE, count);
        ++id;
    }
    const auto path = points();
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = path[i++ & 1023];
        benchmark::DoNotOptimize(monitor->update(x, y).size());
        log.clear();
    }
    state.counters["callbacks"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    monitor->destroy();
}
BENCHMARK(PointerUpdate);

static void PointerUpdateRaw(benchmark::State& state) {
    const auto all = boxes();
    const auto path = points();
    std::vector<int> within;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = path[i++ & 1023];
        within.clear();
        for (size_t k = 0; k < all.size(); ++k) {
            const Box& b = all[k];
            if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) within.push_back(static_cast<int>(k));
        }
        benchmark::DoNotOptimize(within.data());
    }
}
BENCHMARK(PointerUpdateRaw);
BENCH_RAW_EQUIVALENT(PointerUpdate, PointerUpdateRaw);

BENCH_RATIO_MAIN()
