#pragma once
// Ownership vocabulary of the object model.
//
// Every object of the system lives on the heap with an intrusive reference
// count: memory goes when the last strong reference (Ref) goes, as under a
// garbage collector. A Weak reference resolves to null once the object is
// freed. `destroy` in the framework is teardown of meaning, not of memory; it
// ends the object's current "life" (see Object::endLife), which silences the
// callbacks that were bound to it.
//
// Objects are born owned: each starts with one reference, its maker's, which
// make() adopts into the Ref it returns. A strong reference to `this` taken
// while the object is being built (Ref(this), Value(this), a registry that
// holds it) is then harmless: dropping it cannot free the object.
//
// Only make() builds objects. Object has a pure hook that only make's own
// final subclass implements, so an object on the stack, held by value or made
// with a bare `new` does not compile ("abstract type"). A family whose objects
// need a second construction phase names its factory (`using Factory = F;`):
// make<T>(...) then refuses it, and F makes them with make<T>(MadeBy<F>(), ...).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

class Object;

// Shared between an object and its weak references; counted by both, so it
// outlives whichever goes last.
struct WeakLink {
    Object* target = nullptr;
    uint32_t refs = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* p) : p_(p) { retain(); }
    Ref(const Ref& o) : p_(o.p_) { retain(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : p_(o.get()) { retain(); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& o)
    noexcept : p_(o.release_unsafe()) {}
    ~Ref() { drop(); }

    Ref& operator=(const Ref& o) {
        if (p_ != o.p_) {
            T* old = p_;
            p_ = o.p_;
            retain();
            dropPtr(old);
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            dropPtr(old);
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        T* old = p_;
        p_ = nullptr;
        dropPtr(old);
    }
    // Takes over a reference already counted (the one an object is born with).
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Hands the pointer over without touching the count (for moves between Ref types).
    T* release_unsafe() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(p_) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

private:
    void retain() const;
    void drop() {
        dropPtr(p_);
        p_ = nullptr;
    }
    static void dropPtr(T* p);
    T* p_ = nullptr;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(const T* p);
    template <class U>
    requires std::is_convertible_v<U*, T*> Weak(const Ref<U>& r) : Weak(static_cast<const T*>(r.get())) {}
    Weak(const Weak& o) : link_(o.link_) {
        if (link_) ++link_->refs;
    }
    Weak(Weak&& o) noexcept : link_(o.link_) { o.link_ = nullptr; }
    Weak& operator=(const Weak& o) {
        if (link_ != o.link_) {
            release();
            link_ = o.link_;
            if (link_) ++link_->refs;
        }
        return *this;
    }
    Weak& operator=(Weak&& o) noexcept {
        if (this != &o) {
            release();
            link_ = o.link_;
            o.link_ = nullptr;
        }
        return *this;
    }
    ~Weak() { release(); }

    Ref<T> lock() const;
    // The object if it is still alive; never keeps it alive.
    T* get() const;
    bool expired() const { return !link_ || !link_->target; }
    const WeakLink* link() const { return link_; }
    void reset() { release(); }

private:
    void release();
    WeakLink* link_ = nullptr;
};

namespace detail {
// The only concrete form of an object class: implements Object's hook.
template <class T>
class Made : public T {
public:
    Made() = default;
    template <class... A>
    requires(sizeof...(A) > 0) explicit Made(A&&... args) : T(std::forward<A>(args)...) {}

private:
    void madeOnlyByMake() const final {}
};

template <class T, class... A>
Ref<T> adoptNew(A&&... args) {
    return Ref<T>::adopt(new Made<T>(std::forward<A>(args)...));
}
}  // namespace detail

// A class whose objects only its family's factory makes (see above).
template <class T>
concept MadeThroughFactory = requires {
    typename T::Factory;
};

// The factory's key to make: only the factory can build one.
template <class F>
class MadeBy {
    friend F;
    MadeBy() = default;
};

template <class T, class... A>
requires(!MadeThroughFactory<T>) Ref<T> make(A&&... args) { return detail::adoptNew<T>(std::forward<A>(args)...); }

template <class T, class... A>
requires MadeThroughFactory<T> Ref<T> make(MadeBy<typename T::Factory>, A&&... args) {
    return detail::adoptNew<T>(std::forward<A>(args)...);
}

// The checked cast of the language: null when the object is not a T.
template <class T, class U>
Ref<T> cast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace platform

template <class T>
struct std::hash<platform::Ref<T>> {
    size_t operator()(const platform::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
