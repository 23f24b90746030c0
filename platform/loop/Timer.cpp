#include "platform/loop/Timer.h"

#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <vector>

namespace platform {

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

PLATFORM_DEFINE_CLASS_NAMED(Timer, "platform.utils", "Timer")

void Timer::bindMembers(ClassBuilder<Timer>& b) {
    b.property<&Timer::running>("running");
    b.property<&Timer::currentCount>("currentCount");
    b.property<&Timer::delay, &Timer::setDelay>("delay");
    b.property<&Timer::repeatCount, &Timer::setRepeatCount>("repeatCount");
    b.method<&Timer::start>("start");
    b.method<&Timer::stop>("stop");
    b.method<&Timer::reset>("reset");
}

Timer::Timer(double delayMs, int repeatCount) : delay_(std::max(1.0, delayMs)), repeat_(repeatCount) {}

Timer::~Timer() = default;

// A running timer starts its count again from now at the new delay, so a
// change made inside a tick sets the time to the next one.
void Timer::setDelay(double ms) {
    delay_ = std::max(1.0, ms);
    if (running_) due_ = FrameLoop::instance().millisecondsSinceStart() + delay_;
}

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
            if (t->running_ && t->due_ <= now &&
                (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->seq_ < next->seq_)))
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
