/*
 * Runs queued functions one at a time on the frames of a clip of its own, then a second list of
 * end functions, then dispatches its completion event. start() hooks step() to the clip, and
 * state_ tells step() which list index_ refers to. Two marker functions, recognised by identity,
 * hold or resume the flow instead of being called. After destroy() both lists are null, which
 * step() and resume() test for.
 */
#include "tool/CycleQueue.h"

#include "helpers/Arrays.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "platform/core/Log.h"

namespace tool {

using helpers::Listen;
using platform::Array;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(CycleQueue, "com.trevalon.tool")

void CycleQueue::bindMembers(platform::ClassBuilder<CycleQueue>& b) {
    b.field<&CycleQueue::loop>("loop");
    b.field<&CycleQueue::auto_start>("auto_start");
    b.field<&CycleQueue::auto_wait_between_functions>("auto_wait_between_functions");
    b.field<&CycleQueue::cycles_per_step>("cycles_per_step");
    b.setter<&CycleQueue::setLast>("last");
    b.property<&CycleQueue::state>("state");
    b.property<&CycleQueue::name>("name");
    b.property<&CycleQueue::queue, &CycleQueue::setQueue>("queue");
    b.property<&CycleQueue::end_queue, &CycleQueue::setEndQueue>("end_queue");
    b.method<&CycleQueue::destroy>("destroy");
}

// Not run for its effect: take() compares the pointer, so a queue must be given this one shared
// instance, not another empty function.
const Ref<Function>& CycleQueue::wait_here() {
    static Ref<Function> f = Function::of([] {});
    return f;
}

const Ref<Function>& CycleQueue::resume_here() {
    static Ref<Function> f = Function::of([] {});
    return f;
}

Ref<CycleQueue> CycleQueue::create(const Ref<platform::Bag>& bag, const Ref<Array>& queue, const Ref<Array>& endQueue) {
    auto q = platform::make<CycleQueue>();
    q->construct(bag, queue, endQueue);
    return q;
}

void CycleQueue::construct(const Ref<platform::Bag>& bag, const Ref<Array>& queue, const Ref<Array>& endQueue) {
    clip_ = platform::make<platform::Clip>();
    clip_->setName("com.trevalon.CycleQueue:" + std::to_string(helpers::Numbers::getDynamicId()));
    queue_ = queue ? queue : platform::make<Array>();
    end_queue_ = endQueue ? endQueue : platform::make<Array>();
    step_ = Function::bind(this, &CycleQueue::step);
    props_ = bag;
    if (bag) helpers::Objects::addProps(this, bag.get());
    if (auto_start) start();
}

void CycleQueue::start(int32_t index) {
    waiting_ = false;
    // step() advances before it runs an entry, so this is the entry before the first: -1 begins at
    // entry 0.
    index_ = index;
    state_ = STATE_MAIN;
    if (!clip_) return;
    // Removed first so that a repeated start does not leave step() hooked twice.
    Listen::killCycle(clip_.get(), step_);
    Listen::addCycle(clip_.get(), step_);
}

void CycleQueue::take(const Value& fn) {
    Function* f = fn.asFunction();
    if (!f) return;
    if (f == wait_here().get())
        waitHere();
    else if (f == resume_here().get())
        resume();
    else
        f->call();
}

void CycleQueue::waitHere() {
    wait_state_ = state_;
    waiting_ = true;
    pause();
}

void CycleQueue::step() {
    if (state_ == STATE_MAIN) {
        if (waiting_) return;
        // With three entries the list ends at index 2. The cast matters for an empty list: -1 >=
        // -1 goes straight on, where an unsigned size would wrap.
        if (index_ >= static_cast<int32_t>(queue_->size()) - 1) {
            index_ = -1;
            if (!loop) state_ = STATE_END;
            return;
        }
        // With cycles_per_step 3, two frames pass and the third runs an entry.
        if (++current_cycles_passed_ < cycles_per_step) return;
        current_cycles_passed_ = 0;
        ++index_;
        Value fn = queue_->at(static_cast<size_t>(index_));
        // Set before the call, so a function that calls resume() itself clears the wait.
        if (auto_wait_between_functions) waiting_ = true;
        take(fn);
    } else if (state_ == STATE_END) {
        // The first end frame has index -1 and only advances; with two end entries, the third
        // frame runs the last and completes.
        if (index_ >= 0) take(end_queue_->at(static_cast<size_t>(index_)));
        // A step may have destroyed the queue.
        if (!end_queue_) return;
        ++index_;
        if (index_ >= static_cast<int32_t>(end_queue_->size())) doComplete();
    }
}

void CycleQueue::resume() {
    if (!queue_) return;
    Value nextStep = queue_->at(static_cast<size_t>(index_ + 1));
    // Skips a wait that comes next, so a resume arriving before the wait marker is not lost.
    if (nextStep.asFunction() == wait_here().get()) ++index_;
    if (waiting_) {
        waiting_ = false;
        if (wait_state_ == STATE_MAIN || wait_state_ == STATE_END) state_ = wait_state_;
    }
}

void CycleQueue::add(const Ref<Function>& fn) { queue_->push(Value(fn)); }

void CycleQueue::addEnd(const Ref<Function>& fn) { end_queue_->push(Value(fn)); }

void CycleQueue::doComplete() {
    platform::logLine("CycleQueue - " + name() + " COMPLETE");
    // Set before dispatching, so that listeners see the finished state and may start the queue
    // again.
    state_ = STATE_COMPLETE;
    if (clip_) Listen::killCycle(clip_.get(), step_);
    dispatch(EVENT_COMPLETE);
}

void CycleQueue::destroy() {
    Ref<CycleQueue> keep(this);
    props_ = nullptr;
    if (queue_) helpers::Arrays::destroy(queue_.get());
    if (end_queue_) helpers::Arrays::destroy(end_queue_.get());
    queue_ = nullptr;
    end_queue_ = nullptr;
    if (clip_) Listen::destroy(Value(clip_));
    clip_ = nullptr;
    Listen::destroy(Value(this));
}

Value CycleQueue::next() const {
    if (!queue_) return Value();
    return queue_->at(static_cast<size_t>(index_ + 1));
}

bool CycleQueue::next_is_wait() const { return next().asFunction() == wait_here().get(); }

std::string CycleQueue::name() const { return clip_ ? clip_->name() : "Cycle queue - clip destroyed"; }

}  // namespace tool
