#pragma once
// The JSON form of one simple value, as the local store keeps each entry: a
// number, true or false, a string, or null. Numbers that JSON cannot write
// (NaN, the infinities) are written as the tokens NaN, Infinity and -Infinity
// so that they read back as numbers.

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Null for values that are not simple (objects, undefined).
std::optional<std::string> encodeJsonScalar(const Value& v);
// Null for text that is not exactly one such value (whitespace around is allowed).
std::optional<Value> decodeJsonScalar(std::string_view text);

}  // namespace platform
