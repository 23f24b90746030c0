#include "helpers/Drag.h"

#include "helpers/Listen.h"

namespace helpers {

using platform::Function;
using platform::Notice;
using platform::Ref;

namespace {
Drag::Fn monitor_;
Drag::Fn released_;
platform::Weak<platform::Stage> stage_;
}  // namespace

Ref<platform::Sprite> Drag::last_clip;
bool Drag::active = false;

Drag::Fn Drag::releaseHandler() {
    static Fn f = Function::of([](Notice* n) { Drag::stopDrag(n); });
    return f;
}

// Takes the drag's listeners off the stage they were added to and gives
// pointer input back to its children.
void Drag::unlisten() {
    Ref<platform::Stage> stage = stage_.lock();
    if (!stage) return;
    Listen::removeListener(stage.get(), "mouseUp", releaseHandler());
    if (monitor_) Listen::removeListener(stage.get(), "mouseMove", monitor_);
    stage->setMouseChildren(true);
}

void Drag::doDrag(platform::Sprite* clip, bool snap, const Ref<platform::Rectangle>& bounds, const Fn& monitor,
                  const Fn& released, platform::Stage* stage) {
    unlisten();
    last_clip = Ref<platform::Sprite>(clip);
    if (clip) clip->startDrag(snap, bounds);
    monitor_ = monitor;
    released_ = released;
    active = true;
    platform::Stage* on = stage ? stage : clip ? clip->stage() : nullptr;
    stage_ = platform::Weak<platform::Stage>(on);
    if (!on) return;
    if (monitor_) Listen::listen(on, "mouseMove", monitor_);
    Listen::addUp(on, releaseHandler());
}

void Drag::stopDrag(Notice*) {
    unlisten();
    if (last_clip) last_clip->stopDrag();
    // Forget before calling back, so that a callback that starts a new drag keeps it.
    Fn released = released_;
    last_clip = nullptr;
    monitor_ = nullptr;
    released_ = nullptr;
    stage_ = {};
    active = false;
    if (released) released->call({});
}

void Drag::setDrag(Notice*) {
    if (!last_clip) return;
    last_clip->startDrag(false, nullptr);
    platform::Stage* on = last_clip->stage();
    if (!on) return;
    // The release listener moves to this stage when the drag began on another.
    Ref<platform::Stage> was = stage_.lock();
    if (was && was.get() != on) unlisten();
    stage_ = platform::Weak<platform::Stage>(on);
    active = true;
    Listen::addUp(on, releaseHandler());
}

void Drag::forget_last() { last_clip = nullptr; }

}  // namespace helpers
