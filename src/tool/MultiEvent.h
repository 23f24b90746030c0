#pragma once
// The event base of most objects of the system.
//
// One generic channel: send(name) records the name in `event`, notifies the
// listeners of "event" (who read the sender's `event` and switch on it), then
// those of the name itself.
//
// Construction is two-phase, because the defaults hook must reach the most
// derived class: make the object, then construct(handler, bag). In order:
//   1. field defaults (C++ member initialisers and constructors);
//   2. beforeBase(): derived work that comes ahead of the base, most derived
//      class first (an override does its own work, then calls Super's);
//   3. the handler is registered on "event", setVariables() runs (most
//      derived override), the bag is applied with the kind-matching rule,
//      the reusable generic notice is made;
//   4. afterBase(): derived work after the base, innermost class first (an
//      override calls Super's first, then does its own).
// MultiEvent::create<T>(handler, bag, args...) does both phases, and is the
// only way to make one.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"

#include <string>
#include <vector>

namespace tool {

class MultiEvent : public platform::Notifier {
    PLATFORM_CLASS(MultiEvent, platform::Notifier)
public:
    static constexpr const char* EVENT = "event";

    // The family is made through create only (make<T> refuses it), so the
    // second phase always runs.
    using Factory = MultiEvent;

    template <class T, class... A>
    static platform::Ref<T> create(const platform::Ref<platform::Function>& handler = nullptr,
                                   const platform::Ref<platform::Bag>& bag = nullptr, A&&... args) {
        platform::Ref<T> o = platform::make<T>(platform::MadeBy<MultiEvent>(), std::forward<A>(args)...);
        o->construct(handler, bag);
        return o;
    }

    void construct(const platform::Ref<platform::Function>& handler, const platform::Ref<platform::Bag>& bag);
    void initDefault() override { construct(nullptr, nullptr); }

    // Public state.
    bool create_event = true;
    platform::Ref<platform::Notice> same_event;
    bool send_individual_events = true;
    bool props_use_simple_types_only = false;
    bool fast_destroy = false;
    bool auto_destroy_public_members = true;

    virtual void updateSameEvent();
    virtual void listen(const platform::Ref<platform::Function>& handler);
    virtual void listenFor(const std::string& name, const platform::Ref<platform::Function>& handler);
    virtual void noListenFor(const std::string& name, const platform::Ref<platform::Function>& handler);
    virtual void noListen(const platform::Ref<platform::Function>& handler);
    // A fresh notice of that type; `event` is not changed.
    virtual void dispatch(const std::string& name);
    virtual void send(const std::string& name);
    virtual void sendEvent(const std::string& name) { send(name); }
    const std::string& event() const { return event_; }
    template <class... Names>
    void markForDestroy(const Names&... names) {
        (private_items_to_destroy.push_back(std::string(names)), ...);
    }
    virtual void destroy();
    virtual void destroyPrivate();
    virtual void destroyPrivateItem(const std::string& memberName);

    const std::vector<std::string>& privateItemsToDestroy() const { return private_items_to_destroy; }

protected:
    MultiEvent() = default;

    virtual void beforeBase() {}
    virtual void setVariables() {}
    virtual void afterBase() {}

    std::string event_;
    std::vector<std::string> public_members_to_skip_destroying;

private:
    std::vector<std::string> private_items_to_destroy;
};

}  // namespace tool
