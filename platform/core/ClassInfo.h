#pragma once
// Reflection: a table of public members per class, bound once per class, and
// the class registry for create-by-name.
//
// A class states its identity with PLATFORM_CLASS(Self, Base) in its body and
// defines its table in its .cpp, as an ordinary function that binds each member
// on the builder:
//
//   PLATFORM_DEFINE_CLASS(Pulse, "com.trevalon.tool")
//
//   void Pulse::bindMembers(platform::ClassBuilder<Pulse>& b) {
//       b.field<&Pulse::on_length>("on_length");
//       b.property<&Pulse::clip, &Pulse::setClip>("clip");
//       b.method<&Pulse::start>("start");
//   }
//
// A class without members of its own says so with
// PLATFORM_DEFINE_CLASS_NO_MEMBERS(Self, Package), which defines an empty
// bindMembers: forgetting the function is a link error, writing one beside
// it a redefinition, so a table can never be silently left out.
//
// Lookups of a member walk the class chain to the base. Members are listed
// base class first, each class in declaration order.

#include "platform/core/Function.h"
#include "platform/core/Value.h"
#include "platform/core/ValueCast.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

enum class MemberKind : uint8_t { Field, Accessor, Method };

enum class SetResult : uint8_t { Ok, UnknownMember, ReadOnly, ConversionFailed };

struct Member {
    std::string name;
    MemberKind kind = MemberKind::Field;
    // The qualified type name of the member's declared type; computed when
    // asked, since a class's table may name classes not yet described.
    std::string (*typeOf)() = nullptr;
    std::string type() const { return typeOf ? typeOf() : std::string("*"); }
    Value (*get)(const Object&) = nullptr;
    SetResult (*set)(Object&, const Value&) = nullptr;  // null: read-only
    Value (*call)(Object&, Args) = nullptr;             // methods only
    // The kind every value read from the member has, when its declared type
    // fixes it (a Boolean, a number, a text); empty when it varies.
    std::optional<Kind> fixedKind;
    bool readable() const { return get != nullptr; }
    bool writable() const { return set != nullptr; }
    // Members named with a leading underscore are not public: reflection
    // reaches them by name but never lists them.
    bool isPublic() const { return name.empty() || name[0] != '_'; }
};

struct ClassInfo {
    std::string package;        // "com.trevalon.helpers"; "" outside any package
    std::string name;           // "Cycle"
    std::string qualifiedName;  // "com.trevalon.helpers::Cycle"
    const ClassInfo* parent = nullptr;
    // Empty: cannot be made without arguments. A function object, so classes
    // defined at run time (library symbols read from files) can carry their source.
    std::function<Ref<Object>()> create;
    std::vector<Member> members;  // this class's own, in declaration order

    // The member of that name in this class or a base; null when there is none.
    const Member* find(std::string_view member) const;
    // Indexes every member of the class and its bases by name, so find() is
    // one hash look-up; for a table that is complete (members added later are
    // not indexed, and a table without an index is walked).
    void buildIndex();
    bool isA(const ClassInfo& base) const;
    // Every member, base class first.
    std::vector<const Member*> allMembers() const;

private:
    // Where a name leads: one of this class's own members by position (so a
    // copied table stays sound), or a base's member, whose table stays put.
    struct Indexed {
        uint32_t hash = 0;
        const Member* inBase = nullptr;
        size_t own = 0;
    };
    const Member* memberAt(const Indexed& e) const { return e.inBase ? e.inBase : &members[e.own]; }
    std::vector<Indexed> indexed_;
    // Open addressing over a power of two: 0 is empty, else a position in indexed_ plus one.
    std::vector<uint32_t> slots_;
};

// Reads and writes of members by name, on the class table first and then on
// the object's dynamic keys.
bool hasMember(const Object& o, std::string_view name);
Value getMember(const Object& o, std::string_view name);
SetResult setMember(Object& o, std::string_view name, const Value& v);
// Calls a method (or a function held in a member) by name; undefined when there is none.
Value callMember(Object& o, std::string_view name, Args args = {});

class ClassRegistry {
public:
    static ClassRegistry& instance();
    void add(const ClassInfo& info);
    template <class C>
    const ClassInfo& add() {
        add(C::staticClass());
        return C::staticClass();
    }
    // By qualified name, or by bare name for a class outside any package.
    const ClassInfo* find(std::string_view name) const;
    // As `find`, and failing that the first class registered under that bare
    // name in any package: how start-up names its entry, its application and
    // its first page ("MainCustom", "ApplicationCustom", "PageHome").
    const ClassInfo* findByName(std::string_view name) const;
    Ref<Object> create(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<const ClassInfo*> classes_;
};

// By the name alone, so that a member typed with a class whose table is still
// being built (a display object's parent container) does not need that table.
template <class U>
std::string classTypeName() {
    if constexpr (std::is_same_v<U, Object>)
        return "Object";
    else
        return U::staticQualifiedName();
}

inline std::string qualifiedClassName(std::string_view package, std::string_view name) {
    return package.empty() ? std::string(name) : std::string(package) + "::" + std::string(name);
}

namespace detail {
template <class T>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};
template <class G>
struct GetterType;
template <class C, class R>
struct GetterType<R (C::*)() const> {
    using Type = std::decay_t<R>;
};
template <class S>
struct SetterType;
template <class C, class R, class P>
struct SetterType<R (C::*)(P)> {
    using Type = std::decay_t<P>;
};
}  // namespace detail

namespace detail {
// The kind a member's values always have, for the types whose conversion fixes it.
template <class T>
std::optional<Kind> fixedKindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return Kind::Boolean;
    else if constexpr (std::is_same_v<T, int32_t>)
        return Kind::Int;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return Kind::UInt;
    else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
        return Kind::Number;
    else if constexpr (std::is_same_v<T, std::string>)
        return Kind::String;
    else
        return std::nullopt;
}
}  // namespace detail

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <auto F>
    ClassBuilder& field(std::string_view name) {
        using T = typename detail::MemberPointer<decltype(F)>::Type;
        Member m;
        m.name = std::string(name);
        m.kind = MemberKind::Field;
        m.typeOf = &ValueCast<T>::typeName;
        m.fixedKind = detail::fixedKindOf<T>();
        m.get = [](const Object& o) -> Value { return ValueCast<T>::to(static_cast<const C&>(o).*F); };
        m.set = [](Object& o, const Value& v) -> SetResult {
            if (!ValueCast<T>::accepts(v)) return SetResult::ConversionFailed;
            static_cast<C&>(o).*F = ValueCast<T>::from(v);
            return SetResult::Ok;
        };
        info_.members.push_back(std::move(m));
        return *this;
    }

    // A read-write accessor; a getter alone makes it read-only.
    template <auto G, auto S = nullptr>
    ClassBuilder& property(std::string_view name) {
        using T = typename detail::GetterType<decltype(G)>::Type;
        Member m;
        m.name = std::string(name);
        m.kind = MemberKind::Accessor;
        m.typeOf = &ValueCast<T>::typeName;
        m.fixedKind = detail::fixedKindOf<T>();
        m.get = [](const Object& o) -> Value { return ValueCast<T>::to((static_cast<const C&>(o).*G)()); };
        if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>) m.set = &callSetter<S>;
        info_.members.push_back(std::move(m));
        return *this;
    }

    // A write-only accessor (the language allows setters without getters).
    template <auto S>
    ClassBuilder& setter(std::string_view name) {
        using P = typename detail::SetterType<decltype(S)>::Type;
        Member m;
        m.name = std::string(name);
        m.kind = MemberKind::Accessor;
        m.typeOf = &ValueCast<P>::typeName;
        m.set = &callSetter<S>;
        info_.members.push_back(std::move(m));
        return *this;
    }

    template <auto M>
    ClassBuilder& method(std::string_view name) {
        Member m;
        m.name = std::string(name);
        m.kind = MemberKind::Method;
        m.typeOf = [] { return std::string("Function"); };
        m.call = [](Object& o, Args args) -> Value {
            using Sig = detail::Signature<decltype(M)>;
            C* self = &static_cast<C&>(o);
            auto fn = [self](auto&&... a) { return (self->*M)(std::forward<decltype(a)>(a)...); };
            return detail::invoke<typename Sig::Result, typename Sig::Params>(
                fn, args, std::make_index_sequence<std::tuple_size_v<typename Sig::Params>>{});
        };
        info_.members.push_back(std::move(m));
        return *this;
    }

private:
    template <auto S>
    static SetResult callSetter(Object& o, const Value& v) {
        using P = typename detail::SetterType<decltype(S)>::Type;
        if (!ValueCast<P>::accepts(v)) return SetResult::ConversionFailed;
        (static_cast<C&>(o).*S)(ValueCast<P>::from(v));
        return SetResult::Ok;
    }

    ClassInfo& info_;
};

template <class C, class Base>
ClassInfo buildClassInfo(std::string_view package, std::string_view name, void (*bind)(ClassBuilder<C>&)) {
    ClassInfo info;
    info.package = std::string(package);
    info.name = std::string(name);
    info.qualifiedName = C::staticQualifiedName();
    if constexpr (!std::is_same_v<Base, void>) info.parent = &Base::staticClass();
    if constexpr (std::is_default_constructible_v<detail::Made<C>>) {
        info.create = []() -> Ref<Object> {
            // By name the object is finished by initDefault, also in a family
            // that has its own factory.
            Ref<Object> o = detail::adoptNew<C>();
            o->initDefault();
            return o;
        };
    }
    ClassBuilder<C> b(info);
    bind(b);
    info.buildIndex();
    return info;
}

}  // namespace platform

// In the class body: identity, the base class and the binding function.
#define PLATFORM_CLASS(Self, Base)                              \
public:                                                         \
    using Super = Base;                                         \
    static const ::platform::ClassInfo& staticClass();          \
    static const std::string& staticQualifiedName();            \
    static void bindMembers(::platform::ClassBuilder<Self>& b); \
    const ::platform::ClassInfo& classInfo() const override { return staticClass(); }

// In the .cpp, inside the class's namespace: the class's identity; its members
// are bound by `Self::bindMembers`, defined beside it.
#define PLATFORM_DEFINE_CLASS(Self, Package) PLATFORM_DEFINE_CLASS_NAMED(Self, Package, #Self)

// The same, for a class whose name to the language differs from its C++ name.
#define PLATFORM_DEFINE_CLASS_NAMED(Self, Package, Name)                                      \
    const std::string& Self::staticQualifiedName() {                                          \
        static const std::string name = ::platform::qualifiedClassName(Package, Name);        \
        return name;                                                                          \
    }                                                                                         \
    const ::platform::ClassInfo& Self::staticClass() {                                        \
        static const ::platform::ClassInfo info =                                             \
            ::platform::buildClassInfo<Self, Self::Super>(Package, Name, &Self::bindMembers); \
        return info;                                                                          \
    }

// A class that adds no members to its base's.
#define PLATFORM_DEFINE_CLASS_NO_MEMBERS(Self, Package) PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(Self, Package, #Self)

#define PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(Self, Package, Name) \
    void Self::bindMembers(::platform::ClassBuilder<Self>&) {}      \
    PLATFORM_DEFINE_CLASS_NAMED(Self, Package, Name)
