/*
 * Gives an object one generic channel, on which send() stores a name and notifies, plus
 * construction and teardown in fixed steps. construct() runs the hooks around the handler and the
 * bag. destroy() takes down the public members, then those marked by name, then the listeners.
 */
#include "tool/MultiEvent.h"

#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"

namespace tool {

using platform::Function;
using platform::Notice;
using platform::Ref;

PLATFORM_DEFINE_CLASS(MultiEvent, "com.trevalon.tool")

void MultiEvent::bindMembers(platform::ClassBuilder<MultiEvent>& b) {
    b.field<&MultiEvent::create_event>("create_event");
    b.field<&MultiEvent::same_event>("same_event");
    b.field<&MultiEvent::send_individual_events>("send_individual_events");
    b.field<&MultiEvent::props_use_simple_types_only>("props_use_simple_types_only");
    b.field<&MultiEvent::fast_destroy>("fast_destroy");
    b.field<&MultiEvent::auto_destroy_public_members>("auto_destroy_public_members");
    b.field<&MultiEvent::event_>("_event");
    b.property<&MultiEvent::event>("event");
    b.method<&MultiEvent::destroy>("destroy");
    b.method<&MultiEvent::send>("send");
    b.method<&MultiEvent::dispatch>("dispatch");
}

void MultiEvent::construct(const Ref<Function>& handler, const Ref<platform::Bag>& bag) {
    beforeBase();
    // Registered ahead of setVariables() and the bag, so the handler also hears what is sent while
    // they run.
    if (handler) listen(handler);
    setVariables();
    if (bag) helpers::Objects::addPropsInline(this, bag.get(), false, props_use_simple_types_only, false);
    // Comes after the bag, so a bag that turns create_event off leaves same_event unset; send()
    // then makes a new notice each time.
    updateSameEvent();
    afterBase();
}

void MultiEvent::updateSameEvent() {
    if (create_event && !same_event) same_event = platform::make<Notice>(EVENT);
}

void MultiEvent::listen(const Ref<Function>& handler) { helpers::Listen::listen(this, EVENT, handler); }

void MultiEvent::listenFor(const std::string& name, const Ref<Function>& handler) {
    helpers::Listen::listen(this, name, handler);
}

void MultiEvent::noListenFor(const std::string& name, const Ref<Function>& handler) {
    helpers::Listen::removeListener(this, name, handler);
}

void MultiEvent::noListen(const Ref<Function>& handler) { helpers::Listen::removeListener(this, EVENT, handler); }

void MultiEvent::dispatch(const std::string& name) { dispatchEvent(platform::make<Notice>(name)); }

void MultiEvent::send(const std::string& name) {
    // A listener may drop the last outside reference to this object, and the code below still uses
    // its members.
    Ref<MultiEvent> keep(this);
    // Set before dispatching, because listeners of the generic event read the name from here. A
    // listener that calls send() itself changes it for the listeners after it.
    event_ = name;
    Ref<Notice> generic = same_event ? same_event : platform::make<Notice>(EVENT);
    dispatchEvent(generic);
    if (send_individual_events) dispatch(name);
}

void MultiEvent::destroy() {
    Ref<MultiEvent> keep(this);
    same_event = nullptr;
    if (auto_destroy_public_members)
        helpers::Misc::destroyAndNullifyPublicMembers(this, fast_destroy, public_members_to_skip_destroying);
    destroyPrivate();
    helpers::Listen::destroy(platform::Value(this));
    private_items_to_destroy.clear();
}

void MultiEvent::destroyPrivate() {
    // A copy: an item's teardown may mark more.
    auto names = private_items_to_destroy;
    for (auto& n : names) destroyPrivateItem(n);
}

// Marked members are stored only as strings, so the member is read and nulled through its
// registered name.
void MultiEvent::destroyPrivateItem(const std::string& memberName) {
    platform::Value held = platform::getMember(*this, memberName);
    helpers::Misc::destroyMember(held, true);
    platform::setMember(*this, memberName, platform::Value::null());
}

}  // namespace tool
