/*
 * Holds the Value members that look past the stored variant: an object's own objectKind answer
 * tells list, bag and function apart, and equality is handed to strictEquals.
 */
#include "platform/core/Value.h"

#include "platform/core/Containers.h"
#include "platform/core/Convert.h"
#include "platform/core/Function.h"

namespace platform {

// A null pointer is stored as Null, not as an Object holding nothing; any other is counted by the
// Ref.
Value::Value(const Object* o) {
    // Built in place: this runs for every notice delivered.
    if (o)
        v_.emplace<Ref<Object>>(const_cast<Object*>(o));
    else
        v_.emplace<NullTag>();
}

double Value::asNumber() const {
    switch (kind()) {
        case Kind::Int:
            return std::get<int32_t>(v_);
        case Kind::UInt:
            return std::get<uint32_t>(v_);
        case Kind::Number:
            return std::get<double>(v_);
        default:
            return std::get<double>(v_);  // throws: not a number
    }
}

bool Value::isList() const { return isObject() && asObject()->objectKind() == ObjectKind::List; }
bool Value::isBag() const { return isObject() && asObject()->objectKind() == ObjectKind::Bag; }
bool Value::isFunction() const { return isObject() && asObject()->objectKind() == ObjectKind::Function; }
// The cast is unchecked, so a class whose objectKind says List must derive from Array; the same
// bond holds for Bag and Function.
Array* Value::asList() const { return isList() ? static_cast<Array*>(asObject()) : nullptr; }
Bag* Value::asBag() const { return isBag() ? static_cast<Bag*>(asObject()) : nullptr; }
Function* Value::asFunction() const { return isFunction() ? static_cast<Function*>(asObject()) : nullptr; }

bool Value::operator==(const Value& o) const { return strictEquals(*this, o); }

}  // namespace platform
