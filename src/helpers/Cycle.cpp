/*
 * Runs queued functions on frame ticks: one list is emptied after its pass, the other is kept and
 * run at every tick. Both lists live in one shared state, whose first use also creates the clip
 * that drives the ticks.
 */
#include "helpers/Cycle.h"

#include "helpers/Misc.h"

namespace helpers {

using platform::Function;

namespace {
struct State {
    std::vector<Cycle::Fn> temp;
    std::vector<Cycle::Fn> perm;
    platform::Ref<platform::Clip> clip;
};

State& state() {
    static State s;
    // The clip is stored before the listener is registered, so a call that comes back here finds
    // it set and registers nothing twice.
    if (!s.clip) {
        s.clip = platform::make<platform::Clip>();
        s.clip->setName("com.trevalon.helpers.Cycle");
        Misc::cycle(Function::of([] { Cycle::cycle(); }), s.clip);
    }
    return s;
}

void removeFirst(std::vector<Cycle::Fn>& list, const Cycle::Fn& fn) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (Function::same(it->get(), fn.get())) {
            // Only the first match goes; a function queued twice stays queued once.
            list.erase(it);
            return;
        }
}
}  // namespace

void Cycle::next(const Fn& fn) {
    if (fn) state().temp.push_back(fn);
}

void Cycle::onceRemove(const Fn& fn) { removeFirst(state().temp, fn); }

void Cycle::repeat(const Fn& fn) {
    if (fn) state().perm.push_back(fn);
}

void Cycle::repeatRemove(const Fn& fn) { removeFirst(state().perm, fn); }

void Cycle::clearTemp() { state().temp.clear(); }
void Cycle::clearPerm() { state().perm.clear(); }

void Cycle::clear() {
    clearTemp();
    clearPerm();
}

void Cycle::cycle() {
    auto& s = state();
    for (size_t i = 0; i < s.temp.size(); ++i) {
        // The copy keeps the function alive if its own call removes it or makes the list
        // reallocate.
        Fn fn = s.temp[i];
        fn->call();
    }
    s.temp.clear();
    // Work that the every-frame list queues with `next` waits for the next pass.
    for (size_t i = 0; i < s.perm.size(); ++i) {
        Fn fn = s.perm[i];
        fn->call();
    }
}

platform::Clip* Cycle::cycle_object() { return state().clip.get(); }
size_t Cycle::pendingOnce() { return state().temp.size(); }
size_t Cycle::everyFrameCount() { return state().perm.size(); }

}  // namespace helpers
