#pragma once
// Conversion between Value and C++ member and parameter types, as the
// language's plain assignment converts: a number member takes a numeric text
// as its number, a text member takes a number as its text, a Boolean takes the
// truth of the value, an integer drops the fraction (NaN gives 0). A member of
// an object type accepts null or an object of that class and refuses the rest.

#include "platform/core/Convert.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <type_traits>

namespace platform {

template <class T, class = void>
struct ValueCast;

template <>
struct ValueCast<Value> {
    static Value from(const Value& v) { return v; }
    static bool accepts(const Value&) { return true; }
    static Value to(const Value& v) { return v; }
    static std::string typeName() { return "*"; }
};

template <>
struct ValueCast<bool> {
    static bool from(const Value& v) { return toBoolean(v); }
    static bool accepts(const Value&) { return true; }
    static Value to(bool b) { return Value(b); }
    static std::string typeName() { return "Boolean"; }
};

template <>
struct ValueCast<int32_t> {
    static int32_t from(const Value& v) { return toInt32(v); }
    static bool accepts(const Value&) { return true; }
    static Value to(int32_t i) { return Value(i); }
    static std::string typeName() { return "int"; }
};

template <>
struct ValueCast<uint32_t> {
    static uint32_t from(const Value& v) { return toUint32(v); }
    static bool accepts(const Value&) { return true; }
    static Value to(uint32_t i) { return Value(i); }
    static std::string typeName() { return "uint"; }
};

template <>
struct ValueCast<double> {
    static double from(const Value& v) { return toNumber(v); }
    static bool accepts(const Value&) { return true; }
    static Value to(double d) { return Value(d); }
    static std::string typeName() { return "Number"; }
};

template <>
struct ValueCast<float> {
    static float from(const Value& v) { return static_cast<float>(toNumber(v)); }
    static bool accepts(const Value&) { return true; }
    static Value to(float d) { return Value(static_cast<double>(d)); }
    static std::string typeName() { return "Number"; }
};

template <>
struct ValueCast<std::string> {
    // A text member never holds null here; null and undefined become "".
    static std::string from(const Value& v) { return v.isNullish() ? std::string() : toText(v); }
    static bool accepts(const Value&) { return true; }
    static Value to(const std::string& s) { return Value(s); }
    static std::string typeName() { return "String"; }
};

// A text that may be null, as the language's String members can be.
template <>
struct ValueCast<std::optional<std::string>> {
    static std::optional<std::string> from(const Value& v) {
        if (v.isNullish()) return std::nullopt;
        return toText(v);
    }
    static bool accepts(const Value&) { return true; }
    static Value to(const std::optional<std::string>& s) { return s ? Value(*s) : Value::null(); }
    static std::string typeName() { return "String"; }
};

template <class U>
std::string classTypeName();

template <class U>
struct ValueCast<Ref<U>> {
    static Ref<U> from(const Value& v) { return Ref<U>(v.as<U>()); }
    static bool accepts(const Value& v) { return v.isNullish() || v.as<U>() != nullptr; }
    static Value to(const Ref<U>& r) { return Value(r); }
    static std::string typeName() { return classTypeName<U>(); }
};

template <class U>
struct ValueCast<Weak<U>> {
    static Weak<U> from(const Value& v) { return Weak<U>(v.as<U>()); }
    static bool accepts(const Value& v) { return v.isNullish() || v.as<U>() != nullptr; }
    static Value to(const Weak<U>& r) { return Value(r.lock()); }
    static std::string typeName() { return classTypeName<U>(); }
};

template <class U>
struct ValueCast<U*, std::enable_if_t<std::is_base_of_v<Object, U>>> {
    static U* from(const Value& v) { return v.as<U>(); }
    static bool accepts(const Value& v) { return v.isNullish() || v.as<U>() != nullptr; }
    static Value to(U* p) { return Value(static_cast<const Object*>(p)); }
    static std::string typeName() { return classTypeName<U>(); }
};

}  // namespace platform
