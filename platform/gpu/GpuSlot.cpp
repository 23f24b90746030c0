/*
 * Answers a context request later, from a callback posted to the frame loop. The answer makes sure
 * of a driver context, picks a profile, replaces the old GpuContext and sends "contextCreated", or
 * sends "error" with a number and text. Losing the context schedules the same answer again with
 * the kept profile list.
 */
#include "platform/gpu/GpuSlot.h"

#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuErrorNotice.h"

#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuGl.h"
#include "platform/loop/FrameLoop.h"

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuSlot, "platform.gpu")

GpuSlot& GpuSlot::first() {
    static GpuSlot* slot = [] {
        // Lives for the whole run: its maker's reference is never dropped.
        return make<GpuSlot>(MadeBy<GpuSlot>()).release_unsafe();
    }();
    return *slot;
}

void GpuSlot::requestContext(const std::vector<std::string>& profiles) {
    profiles_ = profiles;
    scheduleAnswer();
}

void GpuSlot::scheduleAnswer() {
    pending_ = true;
    // Only the newest callback answers: after two requests in a row the first finds its serial
    // outdated and does nothing.
    uint64_t serial = ++requestSerial_;
    FrameLoop::instance().post([serial] {
        GpuSlot& s = GpuSlot::first();
        if (s.requestSerial_ == serial) s.answer();
    });
}

void GpuSlot::answer() {
    if (!pending_) return;
    pending_ = false;
    // Holds the slot alive while listeners run.
    Ref<GpuSlot> keep(this);
    auto fail = [this](int id, const std::string& text) {
        gpuLog("no context could be made: " + text);
        dispatchEvent(make<GpuErrorNotice>("error", id, text));
    };
    std::string why;
    if (!glhost::ensure(why)) {
        fail(kErrorNoDriver, "the driver gave no OpenGL ES context (" + why + ")");
        return;
    }
    // The best profile of the list that the driver can give.
    std::string granted;
    // Only a strictly higher level replaces the choice, so the earlier of two equals wins:
    // "baseline", "standard", "standardExtended" on ES 3 grants "standard". Unknown names have
    // level 0 and are never granted.
    int best = 0;
    for (const auto& p : profiles_) {
        int level = profileLevel(p);
        if (level > best && level <= glhost::esMajor()) {
            best = level;
            granted = p;
        }
    }
    if (granted.empty()) {
        std::string list;
        for (const auto& p : profiles_) list += (list.empty() ? "" : ", ") + ("\"" + p + "\"");
        fail(kErrorNoProfile, "no profile of the list is supported (" + (list.empty() ? "none given" : list) + ")");
        return;
    }
    if (context_) context_->releaseAll();
    Ref<GpuContext> c = make<GpuContext>(MadeBy<GpuSlot>());
    c->impl_ = new GpuContext::Impl();
    c->generation_ = glhost::generation();
    c->profile_ = granted;
    c->level_ = best;
    c->driverInfo_ = glhost::driverInfo();
    // Set before the notice, so that a listener calling context() gets the new one.
    context_ = c;
    dispatch("contextCreated");
}

void GpuSlot::loseContext() {
    // Released first, while the driver's context has not yet been dropped.
    if (context_) context_->releaseAll();
    glhost::lose();
    // A context that was disposed is not made anew.
    if (context_ && !context_->disposed_) scheduleAnswer();
}

void GpuSlot::reset() {
    if (context_) context_->releaseAll();
    context_ = nullptr;
    pending_ = false;
    // Makes a callback already posted outdated, even if a new request follows.
    ++requestSerial_;
    profiles_.clear();
}

}  // namespace platform
