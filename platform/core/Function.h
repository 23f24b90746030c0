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
        if (bound_) return callBound(args);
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
    template <class R, class... P, class F>
    static Body wrap(F f);
    Value callBound(Args args) const;

    Body body_;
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

template <class R, class Tuple, class F, size_t... I>
Value invoke(F& f, Args args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        f(argAt<std::tuple_element_t<I, Tuple>>(args, I)...);
        return Value();
    } else {
        return ValueCast<std::decay_t<R>>::to(f(argAt<std::tuple_element_t<I, Tuple>>(args, I)...));
    }
}
}  // namespace detail

template <class F>
Ref<Function> Function::of(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_invocable_r_v<Value, Fn, Args>) {
        return make<Function>(Body(std::forward<F>(f)));
    } else {
        using Sig = detail::Signature<Fn>;
        Fn fn(std::forward<F>(f));
        return make<Function>(Body([fn](Args args) mutable {
            return detail::invoke<typename Sig::Result, typename Sig::Params>(
                fn, args, std::make_index_sequence<std::tuple_size_v<typename Sig::Params>>{});
        }));
    }
}

template <class C, class M>
Ref<Function> Function::bind(C* object, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    using Sig = detail::Signature<M>;
    C* raw = object;
    auto body = [raw, method](Args args) -> Value {
        auto call = [raw, method](auto&&... a) { return (raw->*method)(std::forward<decltype(a)>(a)...); };
        return detail::invoke<typename Sig::Result, typename Sig::Params>(
            call, args, std::make_index_sequence<std::tuple_size_v<typename Sig::Params>>{});
    };
    auto fn = make<Function>(Body(std::move(body)));
    fn->owner_ = Weak<Object>(static_cast<const Object*>(object));
    fn->bound_ = true;
    fn->ownerLife_ = object ? static_cast<const Object*>(object)->life() : 0;
    static_assert(sizeof(M) <= sizeof(fn->methodKey_));
    std::memcpy(fn->methodKey_, &method, sizeof(M));
    return fn;
}

}  // namespace platform
