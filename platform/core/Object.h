#pragma once
// The root of the object model. See Ref.h for ownership, ClassInfo.h for
// reflection, Value.h for the dynamic value.

#include "platform/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ClassInfo;
class Value;

// What an object is to the language: a plain instance, a list, a property bag or a function.
enum class ObjectKind : uint8_t { Instance, List, Bag, Function };

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    static const ClassInfo& staticClass();
    virtual const ClassInfo& classInfo() const;
    virtual ObjectKind objectKind() const { return ObjectKind::Instance; }

    // The language's text form of an object ("[object Name]" unless a class says otherwise).
    virtual std::string toText() const;

    // Called by create-by-name after construction without arguments; classes that
    // finish construction in a second phase override it.
    virtual void initDefault() {}

    // Dynamic members for classes that take keys at run time (bags, editor clips).
    virtual bool isDynamic() const { return false; }
    virtual bool hasDynamic(std::string_view) const { return false; }
    virtual Value getDynamic(std::string_view) const;
    virtual bool setDynamic(std::string_view, const Value&) { return false; }
    // The dynamic keys in the order they were first set.
    virtual std::vector<std::string> dynamicKeys() const { return {}; }

    // A number that no other object of this run has had.
    uint64_t objectId() const { return id_; }

    // Each teardown ends one life of the object; callbacks bound during an
    // earlier life do nothing when they come due.
    uint32_t life() const { return life_; }
    void endLife() { ++life_; }

    // Intrusive count; used by Ref and Weak only.
    void retainRef() const { ++refs_; }
    void releaseRef() const {
        if (--refs_ == 0) freeLast();
    }
    uint32_t refCount() const { return refs_; }
    WeakLink* weakLink() const;

private:
    // Implemented by make's subclass only; see Ref.h.
    virtual void madeOnlyByMake() const = 0;
    void freeLast() const;

    mutable uint32_t refs_ = 1;  // the maker's, adopted by make()
    uint32_t life_ = 0;
    mutable WeakLink* weak_ = nullptr;
    uint64_t id_;
};

template <class T>
void Ref<T>::retain() const {
    if (p_) static_cast<const Object*>(p_)->retainRef();
}
template <class T>
void Ref<T>::dropPtr(T* p) {
    if (p) static_cast<const Object*>(p)->releaseRef();
}

template <class T>
Weak<T>::Weak(const T* p) {
    if (p) {
        link_ = static_cast<const Object*>(p)->weakLink();
        ++link_->refs;
    }
}
template <class T>
T* Weak<T>::get() const {
    return link_ && link_->target ? static_cast<T*>(link_->target) : nullptr;
}
template <class T>
Ref<T> Weak<T>::lock() const {
    return Ref<T>(get());
}
template <class T>
void Weak<T>::release() {
    if (link_ && --link_->refs == 0) delete link_;
    link_ = nullptr;
}

}  // namespace platform
