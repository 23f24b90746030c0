#pragma once
// The dynamic value of the language: undefined, null, Boolean, 32-bit int,
// 32-bit uint, number (double), text, or a reference to an object (an
// instance, a list, a property bag or a function). Exact accessors live here;
// the language's coercions live in Convert.h, in one place.

#include "platform/core/Object.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Array;
class Bag;
class Function;

enum class Kind : uint8_t { Undefined, Null, Boolean, Int, UInt, Number, String, Object };

class Value {
public:
    struct UndefinedTag {};
    struct NullTag {};

    Value() = default;
    Value(std::nullptr_t) : v_(NullTag{}) {}
    Value(bool b) : v_(b) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Value(I i) {
        if constexpr (std::is_signed_v<I>) {
            if (i >= INT32_MIN && i <= INT32_MAX)
                v_ = static_cast<int32_t>(i);
            else
                v_ = static_cast<double>(i);
        } else {
            if (i <= UINT32_MAX)
                v_ = static_cast<uint32_t>(i);
            else
                v_ = static_cast<double>(i);
        }
    }
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const Object* o);
    template <class T>
    Value(const Ref<T>& r) : Value(static_cast<const Object*>(r.get())) {}

    static Value null() { return Value(nullptr); }
    static Value undefined() { return Value(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    // Null or undefined: "not given".
    bool isNullish() const { return kind() <= Kind::Null; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    // Any of the three numeric kinds.
    bool isNumber() const { return kind() >= Kind::Int && kind() <= Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isObject() const { return kind() == Kind::Object; }
    // Number, text or Boolean.
    bool isSimple() const { return kind() >= Kind::Boolean && kind() <= Kind::String; }
    bool isList() const;
    bool isBag() const;
    bool isFunction() const;

    // Exact accessors: valid only for the matching kind.
    bool asBool() const { return std::get<bool>(v_); }
    double asNumber() const;  // any numeric kind
    int32_t asInt() const { return std::get<int32_t>(v_); }
    uint32_t asUInt() const { return std::get<uint32_t>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    Object* asObject() const { return isObject() ? std::get<Ref<Object>>(v_).get() : nullptr; }
    Ref<Object> objectRef() const { return isObject() ? std::get<Ref<Object>>(v_) : Ref<Object>(); }
    // The object as a T, or null when it is none or of another class.
    template <class T>
    T* as() const {
        return dynamic_cast<T*>(asObject());
    }
    template <class T>
    Ref<T> ref() const {
        return Ref<T>(as<T>());
    }
    Array* asList() const;
    Bag* asBag() const;
    Function* asFunction() const;

    // Identity of the language's strict equality (===): numbers by value across
    // their kinds, texts by content, objects by identity.
    bool operator==(const Value& o) const;

private:
    std::variant<UndefinedTag, NullTag, bool, int32_t, uint32_t, double, std::string, Ref<Object>> v_;
};

}  // namespace platform
