/*
 * Turns an object ready once its components have been requested and every child in its list is
 * ready. Both checkReady and a child's ready notice test these two conditions and, when they hold,
 * schedule childrenReady, which sets the flag and sends EVENT_READY. A parent listening for that
 * notice repeats the test, so readiness climbs from the leaves up.
 */
#include "application/Async.h"

#include "helpers/Cycle.h"

namespace application {

using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Async, "com.trevalon.application")

void Async::bindMembers(platform::ClassBuilder<Async>& b) {
    b.field<&Async::name>("name");
    b.field<&Async::ready>("ready");
    b.field<&Async::all_components_requested>("all_components_requested");
    b.field<&Async::async_components_>("_async_components");
    b.method<&Async::checkReady>("checkReady");
    b.property<&Async::all_async_ready>("all_async_ready");
    b.method<&Async::destroy>("destroy");
}

Async::Async(std::string n)
    : name(std::move(n)),
      checkFn_(Function::bind(this, &Async::firstCheck)),
      childrenReadyFn_(Function::bind(this, &Async::childrenReady)),
      childReadyFn_(Function::bind(this, &Async::onChildReady)) {}

void Async::afterBase() {
    Super::afterBase();
    init();
}

void Async::init() { helpers::Cycle::next(checkFn_); }

bool Async::checkReady(bool allRequested) {
    // The flag stays set, so a later call with false can still succeed.
    if (allRequested) all_components_requested = true;
    if (!all_components_requested || !all_async_ready()) return false;
    helpers::Cycle::next(childrenReadyFn_);
    return true;
}

bool Async::all_async_ready() const {
    // Having no list counts as ready; an empty entry in a list does not.
    if (!async_components_) return true;
    for (int32_t i = 0; i < async_components_->length(); ++i) {
        Ref<Async> child = async_components_->getItemFast(i).ref<Async>();
        if (!child || !child->ready) return false;
    }
    return true;
}

void Async::addAsync(const std::string& childName, const Ref<Async>& child) {
    if (!child) return;
    if (!async_components_) async_components_ = tool::NamedArrayFast::create(&Async::staticClass());
    async_components_->add(childName, platform::Value(child));
    if (!child->ready) child->addEventListener(EVENT_READY, childReadyFn_);
}

void Async::onChildReady(platform::Notice* notice) {
    if (notice && notice->target()) notice->target()->removeEventListener(EVENT_READY, childReadyFn_);
    // With two children pending, the first notice stops here and the second schedules the ready
    // step.
    if (all_components_requested && all_async_ready()) helpers::Cycle::next(childrenReadyFn_);
}

void Async::childrenReady() { doReady(); }

void Async::doReady() {
    // Set before sending, because a parent's handler reads this flag during the notice.
    ready = true;
    send(EVENT_READY);
}

void Async::destroy() {
    if (Ref<tool::NamedArrayFast> children = async_components_) {
        // The local reference keeps the list alive while the listeners come off, before the
        // children are destroyed.
        async_components_ = nullptr;
        for (int32_t i = 0; i < children->length(); ++i)
            if (Ref<Async> child = children->getItemFast(i).ref<Async>())
                child->removeEventListener(EVENT_READY, childReadyFn_);
        children->destroy();  // destroys every child it holds
    }
    // Withdraws pending calls so that none reaches the destroyed object.
    helpers::Cycle::onceRemove(checkFn_);
    helpers::Cycle::onceRemove(childrenReadyFn_);
    Super::destroy();
}

}  // namespace application
