#pragma once
// The frame-rate and memory monitor: a small panel in the corner that shows
// how many frames the loop ran in the last second of its clock (the virtual
// clock in tests and headless runs, the real one in a window) and how much
// memory the process holds. It counts its own per-frame notices, so it
// needs nothing of the loop but the clock, and writes its figures once a
// second of that clock, so the text is not laid out again every frame.

#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <functional>

namespace application {

class Stats : public platform::Sprite {
    PLATFORM_CLASS(Stats, platform::Sprite)
public:
    // Bytes held by the process.
    using MemorySource = std::function<double()>;

    Stats();

    // The frames of the last whole second; NaN until one has passed.
    double fps() const { return fps_; }
    // Bytes at the last reading (taken when made and once a second).
    double memory() const { return memory_; }
    platform::TextField* field() const { return field_.get(); }
    // Reads the memory again at once; tests hand in their own figures.
    void setMemorySource(MemorySource source);

private:
    void onFrame();
    void show();

    platform::Ref<platform::Sprite> bg_;
    platform::Ref<platform::TextField> field_;
    MemorySource memorySource_;
    platform::Ref<platform::Function> frameFn_;
    double windowStart_ = 0;
    int frames_ = 0;
    double fps_ = __builtin_nan("");
    double memory_ = 0;
};

}  // namespace application
