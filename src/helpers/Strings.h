#pragma once
// The framework's character sets, random letters and the empty-text test.
// The order of ALL (and ALL_ARRAY) is a contract with the scene engine's glyph
// capture, which writes one element per capture.

#include "platform/core/Containers.h"

#include <string>
#include <vector>

namespace helpers {

class Strings {
public:
    static const std::string ALPHABET;
    static const std::string ALPHABET_UPPERCASE;
    static const std::string NUMBERS;
    static const std::string SYMBOLS;
    static const std::string SPACE;
    static const std::string ALPHANUMERIC;
    static const std::string ALL;
    static const platform::Ref<platform::Array> ALPHABET_ARRAY;
    static const std::vector<std::string> ALPHABET_VECTOR;
    static const std::vector<std::string> ALPHABET_VECTOR_WITH_SPACE;
    static const platform::Ref<platform::Array> ALL_ARRAY;

    static std::string randomLetter(bool uppercase = false, bool includeSpace = false);
    static std::string randomLetters(int32_t length = 8, bool uppercase = false, bool randomCase = false,
                                     bool includeSpace = false);
    // True for "", null and undefined.
    static bool isEmptyOrNull(const platform::Value& text);
};

}  // namespace helpers
