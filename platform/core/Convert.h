#pragma once
// The language's conversions between kinds, all in one place.
//
//   toNumber:  undefined NaN, null 0, true 1, false 0, text parsed (blank text 0,
//              anything not a number NaN), lists through their text, objects NaN.
//   toInt32 / toUint32: the number truncated toward zero and wrapped modulo 2^32;
//              NaN and the infinities give 0.
//   toBoolean: undefined, null, false, 0, NaN and "" are false; all else true.
//   toText:    numbers as the shortest text that reads back the same, whole
//              numbers without a fraction; null "null", undefined "undefined".

#include "platform/core/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

double textToNumber(std::string_view text);
std::string numberToText(double n);
double toNumber(const Value& v);
int32_t toInt32(double n);
uint32_t toUint32(double n);
int32_t toInt32(const Value& v);
uint32_t toUint32(const Value& v);
bool toBoolean(const Value& v);
std::string toText(const Value& v);

// Strict (===) and loose (==) equality of the language.
bool strictEquals(const Value& a, const Value& b);
bool looseEquals(const Value& a, const Value& b);
// The language's a > b: two texts (objects through their text) compare as
// texts, anything else as numbers (so NaN on either side gives false).
bool greaterThan(const Value& a, const Value& b);

// The qualified type name of a value as reflection writes it: "Number", "int",
// "uint", "String", "Boolean", "null", "void", or the object's class.
std::string typeName(const Value& v);

// The whole-URI encoding: reserved characters such as & = ? / : stay as they are.
std::string encodeURI(std::string_view text);
// Encoding of one component (a query key or value): everything but
// letters, digits and - _ . ! ~ * ' ( ) is escaped.
std::string encodeURIComponent(std::string_view text);

}  // namespace platform
