#pragma once
// Text utilities. Texts are UTF-8 here, but every length, position and
// character counts 16-bit units as the language does. Whitespace is space,
// tab, line feed, carriage return and form feed; word characters are
// A-Z, a-z, 0-9 and the underscore.
//
// Caller text that becomes part of a pattern is escaped in full, so it is
// always matched as plain text, and a pattern never fails.

#include "platform/core/Containers.h"

#include <string>

namespace Tools {

class StringUtils {
public:
    using Text = std::string;

    // Cutting around a part (plain text).
    static Text afterFirst(const Text& text, const Text& part);
    static Text afterLast(const Text& text, const Text& part);
    static Text beforeFirst(const Text& text, const Text& part);
    static Text beforeLast(const Text& text, const Text& part);
    static Text between(const Text& text, const Text& start, const Text& end);
    static Text removeBookends(const Text& text, const Text& start, const Text& end);
    static platform::Ref<platform::Array> block(const Text& text, uint32_t length, const Text& delimiter = ".");

    // Tests.
    static bool beginsWith(const Text& text, const Text& part);
    static bool endsWith(const Text& text, const Text& part);
    static bool contains(const Text& text, const Text& part);
    static bool hasText(const Text& text);
    static bool isEmpty(const Text& text);
    static bool isNumeric(const Text& text);
    static bool hasCapitals(const Text& text) { return capitalCount(text) > 0; }
    static bool hasNumeric(const Text& text) { return numberCount(text) > 0; }
    static bool hasNonAlphaNumeric(const Text& text) { return nonAlphaNumericCount(text) > 0; }

    // Trimming and whitespace.
    static Text trim(const Text& text);
    static Text trimLeft(const Text& text);
    static Text trimRight(const Text& text);
    static Text removeExtraWhitespace(const Text& text);

    // Filling and truncation.
    static Text padLeft(const Text& text, const Text& pad, uint32_t length);
    static Text padRight(const Text& text, const Text& pad, uint32_t length);
    static Text truncate(const Text& text, uint32_t length, const Text& suffix = "...");
    static Text truncateTrim(const Text& text, uint32_t length, const Text& suffix = "...");

    // Case. capitalize's flag counts only when it is exactly true.
    static Text capitalize(const Text& text, const platform::Value& allWords = platform::Value());
    static Text capitalizeFirst(const Text& text);
    static Text properCase(const Text& text);
    static Text swapCase(const Text& text);
    static Text splitCamelCase(const Text& text, bool capitalise = true);

    // Removal and replacement.
    static Text remove(const Text& text, const Text& part, bool caseSensitive = true);
    static Text removeNonAlphaNumeric(const Text& text, const Text& extra = " ");
    static Text removeVowels(const Text& text);
    static Text replace(const Text& text, const Text& part, const Text& replacement);
    static Text stripTags(const Text& text);
    static Text createSimpleReference(const Text& text);

    // Counting.
    static int32_t countOf(const Text& text, const Text& part, bool caseSensitive = true);
    static int32_t wordCount(const Text& text);
    static int32_t capitalCount(const Text& text);
    static int32_t numberCount(const Text& text);
    static int32_t nonAlphaNumericCount(const Text& text);

    // Distance, similarity and other.
    static uint32_t editDistance(const Text& source, const Text& target);
    static double similarity(const Text& source, const Text& target);
    static Text quote(const Text& text);
    static Text reverse(const Text& text);
    static Text reverseWords(const Text& text);

private:
    static Text escapePattern(const Text& part);
    static double _minimum(double a, double b, double c);
    static Text _quote(char c);
    static char16_t _upperCase(char16_t c);
    static char16_t _swapCase(char16_t c);
};

}  // namespace Tools
