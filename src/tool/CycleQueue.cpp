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

PLATFORM_DEFINE_CLASS(CycleQueue, "com.trevalon.tool",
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
)

const Ref<Function>& CycleQueue::wait_here() {
    static Ref<Function> f = Function::of([] {});
    return f;
}

const Ref<Function>& CycleQueue::resume_here() {
    static Ref<Function> f = Function::of([] {});
    return f;
}

Ref<CycleQueue> CycleQueue::create(const Ref<platform::Bag>& bag, const Ref<Array>& queue,
                                   const Ref<Array>& endQueue) {
    auto q = platform::make<CycleQueue>();
    q->construct(bag, queue, endQueue);
    return q;
}

void CycleQueue::construct(const Ref<platform::Bag>& bag, const Ref<Array>& queue, const Ref<Array>& endQueue) {
    _clip = platform::make<platform::Clip>();
    _clip->setName("com.trevalon.CycleQueue:" + std::to_string(helpers::Numbers::getDynamicId()));
    _queue = queue ? queue : platform::make<Array>();
    _end_queue = endQueue ? endQueue : platform::make<Array>();
    _step = Function::bind(this, &CycleQueue::step);
    _props = bag;
    if (bag) helpers::Objects::addProps(this, bag.get());
    if (auto_start) start();
}

void CycleQueue::start(int32_t index) {
    _waiting = false;
    _index = index;
    _state = STATE_MAIN;
    if (!_clip) return;
    Listen::killCycle(_clip.get(), _step);
    Listen::addCycle(_clip.get(), _step);
}

void CycleQueue::take(const Value& fn) {
    Function* f = fn.asFunction();
    if (!f) return;
    if (f == wait_here().get()) waitHere();
    else if (f == resume_here().get()) resume();
    else f->call();
}

void CycleQueue::waitHere() {
    _wait_state = _state;
    _waiting = true;
    pause();
}

void CycleQueue::step() {
    Ref<CycleQueue> keep(this);
    if (_state == STATE_MAIN) {
        if (_waiting) return;
        if (_index >= static_cast<int32_t>(_queue->size()) - 1) {
            _index = -1;
            if (!loop) _state = STATE_END;
            return;
        }
        if (++_current_cycles_passed < cycles_per_step) return;
        _current_cycles_passed = 0;
        ++_index;
        Value fn = _queue->at(static_cast<size_t>(_index));
        if (auto_wait_between_functions) _waiting = true;
        take(fn);
    } else if (_state == STATE_END) {
        if (_index >= 0) take(_end_queue->at(static_cast<size_t>(_index)));
        // A step may have destroyed the queue.
        if (!_end_queue) return;
        ++_index;
        if (_index >= static_cast<int32_t>(_end_queue->size())) doComplete();
    }
}

void CycleQueue::resume() {
    if (!_queue) return;
    Value nextStep = _queue->at(static_cast<size_t>(_index + 1));
    if (nextStep.asFunction() == wait_here().get()) ++_index;
    if (_waiting) {
        _waiting = false;
        if (_wait_state == STATE_MAIN || _wait_state == STATE_END) _state = _wait_state;
    }
}

void CycleQueue::add(const Ref<Function>& fn) { _queue->push(Value(fn)); }

void CycleQueue::addEnd(const Ref<Function>& fn) { _end_queue->push(Value(fn)); }

void CycleQueue::doComplete() {
    Ref<CycleQueue> keep(this);
    platform::logLine("CycleQueue - " + name() + " COMPLETE");
    _state = STATE_COMPLETE;
    if (_clip) Listen::killCycle(_clip.get(), _step);
    dispatch(EVENT_COMPLETE);
}

void CycleQueue::destroy() {
    Ref<CycleQueue> keep(this);
    _props = nullptr;
    if (_queue) helpers::Arrays::destroy(_queue.get());
    if (_end_queue) helpers::Arrays::destroy(_end_queue.get());
    _queue = nullptr;
    _end_queue = nullptr;
    if (_clip) Listen::destroy(Value(_clip));
    _clip = nullptr;
    Listen::destroy(Value(this));
}

Value CycleQueue::next() const {
    if (!_queue) return Value();
    return _queue->at(static_cast<size_t>(_index + 1));
}

bool CycleQueue::next_is_wait() const { return next().asFunction() == wait_here().get(); }

std::string CycleQueue::name() const { return _clip ? _clip->name() : "Cycle queue - clip destroyed"; }

}  // namespace tool
