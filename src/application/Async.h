#pragma once
// The base of objects that become usable some time after they are built:
// pages, screens and the GPU scene's layers. An object is ready one frame
// after construction (the scheduler's next pass), or, when it registers
// child parts of the same kind, once every one of them is ready; it then
// sets `ready` and sends "event_ready" (the generic channel, then by name).
//
// A child registered after the parent became ready and not ready itself
// makes the parent report ready once more when that child is: the transition
// and reveal queues wait on each notice they asked for, so a second one is
// what a late child means.

#include "tool/MultiEvent.h"
#include "tool/NamedArrayFast.h"

#include <string>

namespace application {

class Async : public tool::MultiEvent {
    PLATFORM_CLASS(Async, tool::MultiEvent)
public:
    static constexpr const char* EVENT_READY = "event_ready";

    // MultiEvent::create<T>(handler, bag, name): the name is set first, then
    // the event base is built, then init.
    std::string name;
    bool ready = false;
    bool all_components_requested = false;

    // Whether the object was found ready and its ready step scheduled;
    // `allRequested` declares every child part registered.
    virtual bool checkReady(bool allRequested = true);
    // True without children, else when every registered child is ready.
    virtual bool all_async_ready() const;
    void destroy() override;

    tool::NamedArrayFast* asyncComponents() const { return async_components_.get(); }

protected:
    explicit Async(std::string name = "");

    void afterBase() override;
    // Schedules the first check for the scheduler's next pass.
    virtual void init();
    virtual void doReady();
    virtual void childrenReady();
    virtual void addAsync(const std::string& childName, const platform::Ref<Async>& child);

    platform::Ref<tool::NamedArrayFast> async_components_;

private:
    void firstCheck() { checkReady(true); }
    void onChildReady(platform::Notice* notice);

    platform::Ref<platform::Function> checkFn_;
    platform::Ref<platform::Function> childrenReadyFn_;
    platform::Ref<platform::Function> childReadyFn_;
};

}  // namespace application
