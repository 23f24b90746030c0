#pragma once
// A function value with comparable identity.
//
// Function::of(lambda) wraps any callable; its identity is the Function
// object itself. Function::bind(object, &Class::method) makes a method
// closure: two closures of the same object and method are the same listener
// (equals), the closure holds its object weakly, and it does nothing once the
// object is freed or has been torn down since the closure was made.
//
// Calls are lenient like the language's: missing arguments arrive as
// undefined (converted to the parameter type), extra ones are dropped.

#include "platform/core/Value.h"
#include "platform/core/ValueCast.h"

#include <cstring>
#include <functional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

using Args = std::span<const Value>;

template <class C>
class ClassBuilder;

class Function : public Object {
public:
    using Super = Object;
    static const ClassInfo& staticClass();
    static const std::string& staticQualifiedName();
    static void bindMembers(ClassBuilder<Function>& b);
    const ClassInfo& classInfo() const override;
    ObjectKind objectKind() const override { return ObjectKind::Function; }
    std::string toText() const override { return "function Function() {}"; }

    using Body = std::function<Value(Args)>;

    explicit Function(Body body) : body_(std::move(body)) {}

    Value call(Args args = {}) const {
        // Inline: a delivery calls this once per listener. Only a method
        // closure has an object to check and hold.
        if (bound_) return callBound(args, true);
        if (!body_) return Value();
        // Keep the function (and so its captures) alive across the call, in
        // case the call drops the last outside reference to it.
        Ref<const Function> keep(this);
        return body_(args);
    }
    Value call(std::initializer_list<Value> args) const { return call(Args(args.begin(), args.size())); }
    Value operator()(std::initializer_list<Value> args = {}) const { return call(args); }

    // Same listener: the same Function, or closures of one object and method.
    bool equals(const Function& o) const;
    static bool same(const Function* a, const Function* b);

    // True while the bound object (if any) lives in the life it was bound in.
    bool alive() const;
    Object* boundObject() const { return owner_.get(); }

    template <class F>
    static Ref<Function> of(F&& f);

    template <class C, class M>
    static Ref<Function> bind(C* object, M method);
    template <class C, class M>
    static Ref<Function> bind(const Ref<C>& object, M method) {
        return bind(object.get(), method);
    }

private:
    // A notifier's registration holds its Function through the delivery, so
    // the delivery calls without holding it again; a bound object is still
    // checked and held.
    friend class Notifier;
    Value callHeld(Args args) const {
        if (bound_) return callBound(args, false);
        if (!body_) return Value();
        return body_(args);
    }

    Value callBound(Args args, bool holdSelf) const;

    // The way in for a bound method that takes nothing or one object: the
    // check and hold of its object, then the method, in one call.
    template <class W>
    static void boundWith(void* self, Object* arg) {
        const auto* f = static_cast<const Function*>(self);
        Object* o = f->owner_.get();
        if (!o || o->life() != f->ownerLife_) return;
        Ref<Object> owner(o);
        W::with(f->inner_, arg);
    }

    Body body_;
    // How a notifier calls this with one object as the only argument, without
    // boxing it or the result in a Value: direct_(callable_, object). Null
    // when the callable's parameters need the boxed arguments. Set once, as
    // the Function is made; registrations keep a copy beside their entry.
    void (*direct_)(void* callable, Object* arg) = nullptr;
    void* callable_ = nullptr;
    // The callable inside body_, for boundWith.
    void* inner_ = nullptr;
    Weak<Object> owner_;
    bool bound_ = false;
    uint32_t ownerLife_ = 0;
    unsigned char methodKey_[sizeof(void(Object::*)()) * 2] = {};
};

namespace detail {
template <class T>
struct Signature : Signature<decltype(&T::operator())> {};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...) const> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};

template <class T>
std::decay_t<T> argAt(Args args, size_t i) {
    return ValueCast<std::decay_t<T>>::from(i < args.size() ? args[i] : Value());
}

// A callable can take one object directly when it takes nothing or a pointer
// to an object class: the same conversion as from a boxed object.
template <class Params>
constexpr bool takesAnObject() {
    if constexpr (std::tuple_size_v<Params> == 0) {
        return true;
    } else if constexpr (std::tuple_size_v<Params> == 1) {
        using P = std::decay_t<std::tuple_element_t<0, Params>>;
        if constexpr (std::is_pointer_v<P>)
            return std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<P>>>;
        else
            return false;
    } else {
        return false;
    }
}

template <class Params, class F>
void invokeWith(F& f, Object* arg) {
    // What the callable answers is dropped, as a delivery drops it.
    if constexpr (std::tuple_size_v<Params> == 0) {
        static_cast<void>(f());
    } else {
        using P = std::decay_t<std::tuple_element_t<0, Params>>;
        static_cast<void>(f(dynamic_cast<P>(arg)));
    }
}

template <class R, class Tuple, class F, size_t... I>
Value invoke(F& f, Args args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        f(argAt<std::tuple_element_t<I, Tuple>>(args, I)...);
        return Value();
    } else {
        return ValueCast<std::decay_t<R>>::to(f(argAt<std::tuple_element_t<I, Tuple>>(args, I)...));
    }
}
// A callable with typed parameters, called with converted arguments.
template <class Fn>
struct Typed {
    using Params = typename Signature<Fn>::Params;
    Fn fn;
    Value operator()(Args args) {
        return invoke<typename Signature<Fn>::Result, Params>(fn, args,
                                                              std::make_index_sequence<std::tuple_size_v<Params>>{});
    }
    static void with(void* self, Object* arg) { invokeWith<Params>(static_cast<Typed*>(self)->fn, arg); }
};

// A method of an object, called on the object.
template <class C, class M>
struct Method {
    using Params = typename Signature<M>::Params;
    C* object;
    M method;
    Value operator()(Args args) {
        auto call = [this](auto&&... a) { return (object->*method)(std::forward<decltype(a)>(a)...); };
        return invoke<typename Signature<M>::Result, Params>(call, args,
                                                             std::make_index_sequence<std::tuple_size_v<Params>>{});
    }
    static void with(void* self, Object* arg) {
        auto* m = static_cast<Method*>(self);
        auto call = [m](auto&&... a) { return (m->object->*m->method)(std::forward<decltype(a)>(a)...); };
        invokeWith<Params>(call, arg);
    }
};
}  // namespace detail

template <class F>
Ref<Function> Function::of(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_invocable_r_v<Value, Fn, Args>) {
        return make<Function>(Body(std::forward<F>(f)));
    } else {
        using Wrapped = detail::Typed<Fn>;
        auto fn = make<Function>(Body(Wrapped{Fn(std::forward<F>(f))}));
        if constexpr (detail::takesAnObject<typename Wrapped::Params>()) {
            fn->callable_ = fn->body_.template target<Wrapped>();
            fn->direct_ = &Wrapped::with;
        }
        return fn;
    }
}

template <class C, class M>
Ref<Function> Function::bind(C* object, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    using Wrapped = detail::Method<C, M>;
    auto fn = make<Function>(Body(Wrapped{object, method}));
    if constexpr (detail::takesAnObject<typename Wrapped::Params>()) {
        fn->inner_ = fn->body_.template target<Wrapped>();
        fn->callable_ = fn.get();
        fn->direct_ = &Function::boundWith<Wrapped>;
    }
    fn->owner_ = Weak<Object>(static_cast<const Object*>(object));
    fn->bound_ = true;
    fn->ownerLife_ = object ? static_cast<const Object*>(object)->life() : 0;
    static_assert(sizeof(M) <= sizeof(fn->methodKey_));
    std::memcpy(fn->methodKey_, &method, sizeof(M));
    return fn;
}

}  // namespace platform
