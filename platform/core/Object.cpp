#include "platform/core/Object.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Value.h"

namespace platform {

namespace {
uint64_t nextObjectId = 1;
}

Object::Object() : id_(nextObjectId++) {}

Object::~Object() {
    if (weak_) {
        weak_->target = nullptr;
        if (--weak_->refs == 0) delete weak_;
    }
}

void Object::freeLast() const {
    // Gone for everyone from here: weak references stop resolving, and a
    // strong reference the teardown takes to itself cannot free it again.
    refs_ = 1;
    if (weak_) weak_->target = nullptr;
    delete this;
}

WeakLink* Object::weakLink() const {
    if (!weak_) {
        weak_ = new WeakLink;
        weak_->target = const_cast<Object*>(this);
        weak_->refs = 1;  // the object's own, dropped as it goes
    }
    return weak_;
}

const ClassInfo& Object::staticClass() {
    static const ClassInfo info = [] {
        ClassInfo i;
        i.name = "Object";
        i.qualifiedName = "Object";
        i.create = []() -> Ref<Object> { return make<Object>(); };
        return i;
    }();
    return info;
}

const ClassInfo& Object::classInfo() const { return staticClass(); }

std::string Object::toText() const { return "[object " + classInfo().name + "]"; }

Value Object::getDynamic(std::string_view) const { return Value(); }

}  // namespace platform
