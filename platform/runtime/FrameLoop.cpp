#include "platform/runtime/FrameLoop.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <chrono>

namespace platform {

double RealClock::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

FrameLoop::FrameLoop() : clock_(std::make_unique<VirtualClock>()) {}

FrameLoop& FrameLoop::instance() {
    static FrameLoop loop;
    return loop;
}

void FrameLoop::setClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    origin_ = clock_->nowMs();
}

double FrameLoop::millisecondsSinceStart() { return clock_->nowMs() - origin_; }

uint64_t FrameLoop::addHandler(FramePhase phase, Handler h) {
    uint64_t id = nextId_++;
    handlers_[static_cast<int>(phase)].push_back(Slot{id, std::move(h)});
    return id;
}

void FrameLoop::removeHandler(uint64_t id) {
    for (auto& list : handlers_)
        for (auto& s : list)
            if (s.id == id) s.fn = nullptr;
}

void FrameLoop::post(Handler h) { posted_.push_back(std::move(h)); }

void FrameLoop::runFrame() {
    clock_->advanceFrame(frameRate_);
    ++frames_;
    auto runPhase = [this](FramePhase p) {
        auto& list = handlers_[static_cast<int>(p)];
        // Handlers added during the pass wait for the next frame.
        size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            Handler fn = list[i].fn;
            if (fn) fn();
        }
        list.erase(std::remove_if(list.begin(), list.end(), [](const Slot& s) { return !s.fn; }), list.end());
    };
    // 2. Platform notices.
    std::vector<Handler> posted;
    posted.swap(posted_);
    for (auto& h : posted) h();
    runPhase(FramePhase::Platform);
    // 3. Timers.
    Timer::runDue();
    runPhase(FramePhase::Timers);
    // 4. Per-frame notice.
    runPhase(FramePhase::EnterFrame);
    DisplayObject::broadcastEnterFrame();
    // 5. Tweens. 6. Drawing.
    runPhase(FramePhase::Tweens);
    runPhase(FramePhase::Render);
}

void FrameLoop::reset() {
    Timer::stopAll();
    for (auto& list : handlers_) list.clear();
    posted_.clear();
    clock_ = std::make_unique<VirtualClock>();
    origin_ = 0;
    frames_ = 0;
    for (auto& h : resetHooks_) h();
}

void FrameLoop::addResetHook(Handler h) { resetHooks_.push_back(std::move(h)); }

// ---------------------------------------------------------------------------

namespace {
std::vector<Ref<Timer>>& runningTimers() {
    static std::vector<Ref<Timer>> timers;
    return timers;
}
uint64_t nextTimerSeq = 0;
// A timer never falls more often than this in one go, so a stalled clock
// cannot make it spin.
constexpr double kMaxCatchUpMs = 1000;
}  // namespace

PLATFORM_DEFINE_CLASS_NAMED(Timer, "platform.utils", "Timer",
    b.property<&Timer::running>("running");
    b.property<&Timer::currentCount>("currentCount");
    b.property<&Timer::delay, &Timer::setDelay>("delay");
    b.property<&Timer::repeatCount, &Timer::setRepeatCount>("repeatCount");
    b.method<&Timer::start>("start");
    b.method<&Timer::stop>("stop");
    b.method<&Timer::reset>("reset");
)

Timer::Timer(double delayMs, int repeatCount) : delay_(std::max(1.0, delayMs)), repeat_(repeatCount) {}

Timer::~Timer() = default;

void Timer::setDelay(double ms) { delay_ = std::max(1.0, ms); }

void Timer::start() {
    if (running_) return;
    running_ = true;
    due_ = FrameLoop::instance().millisecondsSinceStart() + delay_;
    seq_ = nextTimerSeq++;
    runningTimers().push_back(Ref<Timer>(this));
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    auto& list = runningTimers();
    Ref<Timer> keep(this);
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Timer>& t) { return t.get() == this; }),
               list.end());
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::runDue() {
    double now = FrameLoop::instance().millisecondsSinceStart();
    for (;;) {
        auto& list = runningTimers();
        Timer* next = nullptr;
        for (auto& t : list)
            if (t->running_ && t->due_ <= now && (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->seq_ < next->seq_)))
                next = t.get();
        if (!next) return;
        Ref<Timer> keep(next);
        if (now - next->due_ > kMaxCatchUpMs) next->due_ = now - next->delay_ * 0.5;
        next->due_ += next->delay_;
        ++next->count_;
        next->dispatch("timer");
        if (next->repeat_ > 0 && next->count_ >= next->repeat_ && next->running_) {
            next->stop();
            next->dispatch("timerComplete");
        }
    }
}

void Timer::stopAll() {
    auto list = runningTimers();
    for (auto& t : list) t->stop();
}

}  // namespace platform
