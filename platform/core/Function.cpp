/*
 * Runs method closures and decides when two functions are the same listener.
 */
#include "platform/core/Function.h"

#include "platform/core/ClassInfo.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(Function, "")

const ClassInfo& Function::classInfo() const { return staticClass(); }

bool Function::alive() const {
    if (!bound_) return true;
    Object* o = owner_.get();
    // The object may still exist yet have moved on to another life, so the pointer alone is not
    // enough.
    return o && o->life() == ownerLife_;
}

Value Function::callBound(Args args, bool holdSelf) const {
    // A closure whose object is gone answers undefined without running its body.
    if (!alive() || !body_) return Value();
    // The function and its object both live through the call, whatever it drops.
    Ref<const Function> keep(holdSelf ? this : nullptr);
    Ref<Object> owner(owner_.get());
    return body_(args);
}

bool Function::equals(const Function& o) const {
    if (this == &o) return true;
    if (!bound_ || !o.bound_) return false;
    // Closures bound to null match only themselves. The key starts zeroed, so bytes a shorter
    // method pointer leaves unused compare equal.
    return owner_.link() == o.owner_.link() && owner_.link() != nullptr &&
           std::memcmp(methodKey_, o.methodKey_, sizeof methodKey_) == 0;
}

bool Function::same(const Function* a, const Function* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->equals(*b);
}

}  // namespace platform
