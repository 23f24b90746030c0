#pragma once
// A list of steps run one per frame tick, pausing at wait markers until the
// owner calls resume; after the main list an end list, then "event_complete".
//
// Per tick, in state "main": with no step left the main phase ends (or the
// list starts over with `loop`); otherwise one step is taken every
// `cycles_per_step` ticks. In state "end": the first tick is idle, each later
// tick runs one end step, and completion comes at the tick of the last one.
// A resume while the next main step is a wait marker passes that marker.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/Clip.h"

#include <string>

namespace tool {

class CycleQueue : public platform::Notifier {
    PLATFORM_CLASS(CycleQueue, platform::Notifier)
public:
    static constexpr const char* STATE_READY = "ready";
    static constexpr const char* STATE_MAIN = "main";
    static constexpr const char* STATE_END = "end";
    static constexpr const char* STATE_COMPLETE = "complete";
    static constexpr const char* STATE_PAUSE = "pause";
    static constexpr const char* EVENT_COMPLETE = "event_complete";

    // The marker steps; the queue never calls them.
    static const platform::Ref<platform::Function>& wait_here();
    static const platform::Ref<platform::Function>& resume_here();

    CycleQueue() = default;
    // The lists become the queue's own without a copy.
    static platform::Ref<CycleQueue> create(const platform::Ref<platform::Bag>& bag = nullptr,
                                            const platform::Ref<platform::Array>& queue = nullptr,
                                            const platform::Ref<platform::Array>& endQueue = nullptr);
    void initDefault() override { construct(nullptr, nullptr, nullptr); }
    void construct(const platform::Ref<platform::Bag>& bag, const platform::Ref<platform::Array>& queue,
                   const platform::Ref<platform::Array>& endQueue);

    bool loop = false;
    bool auto_start = true;
    bool auto_wait_between_functions = false;
    int32_t cycles_per_step = 1;

    void start(int32_t index = -1);
    void restart() { start(-1); }
    void pause() { state_ = STATE_PAUSE; }
    void resume();
    void add(const platform::Ref<platform::Function>& fn);
    void addEnd(const platform::Ref<platform::Function>& fn);
    void doComplete();
    void destroy();

    platform::Value next() const;
    bool next_is_wait() const;
    platform::Ref<platform::Array> queue() const { return queue_; }
    void setQueue(const platform::Ref<platform::Array>& q) { queue_ = q ? q : platform::make<platform::Array>(); }
    platform::Ref<platform::Array> end_queue() const { return end_queue_; }
    void setEndQueue(const platform::Ref<platform::Array>& q) {
        end_queue_ = q ? q : platform::make<platform::Array>();
    }
    void setLast(bool v) { last_ = v; }
    const std::string& state() const { return state_; }
    std::string name() const;
    int32_t index() const { return index_; }

protected:
    int32_t current_cycles_passed_ = 0;

private:
    void step();
    void take(const platform::Value& fn);
    void waitHere();

    int32_t index_ = -1;
    bool last_ = false;
    platform::Ref<platform::Bag> props_;
    std::string state_ = STATE_READY;
    std::string wait_state_;
    bool waiting_ = false;
    platform::Ref<platform::Clip> clip_;
    platform::Ref<platform::Array> queue_;
    platform::Ref<platform::Array> end_queue_;
    platform::Ref<platform::Function> step_;
};

}  // namespace tool
