#pragma once
// Texts as the language counts them: sequences of 16-bit units. The system
// keeps UTF-8; operations whose lengths and positions matter convert.

#include <string>
#include <string_view>

namespace platform {

// Malformed UTF-8 bytes become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// The character starting at byte i: its length in bytes (0 at the end) and its
// code point, U+FFFD for a malformed byte, which counts alone. Everything that
// measures UTF-8 in 16-bit units goes by this rule.
size_t decodeUtf8(std::string_view utf8, size_t i, char32_t& codePoint);
// A lone surrogate (half of a pair cut apart) becomes U+FFFD.
std::string fromUtf16(std::u16string_view utf16);
// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Case mapping of one unit, by the Unicode tables for single units (letters
// whose mapping needs more than one unit stay as they are).
char16_t upperUnit(char16_t c);
char16_t lowerUnit(char16_t c);
std::string toUpperCase(std::string_view utf8);
std::string toLowerCase(std::string_view utf8);

}  // namespace platform
