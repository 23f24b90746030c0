/*
 * Builds a fixed set of character tables at start-up and draws random letters from them. The
 * combined texts are joined from the smaller sets, and the list and vector forms are cut from
 * those texts, so the order of a text carries over to its list. randomLetters calls randomLetter
 * once per character.
 */
#include "helpers/Strings.h"

#include "platform/core/Random.h"

#include <cmath>

namespace helpers {

using platform::Array;
using platform::Ref;

namespace {
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text) out.emplace_back(1, c);
    return out;
}
Ref<Array> listOf(const std::string& text) {
    auto list = platform::make<Array>();
    for (auto& c : characters(text)) list->push(c);
    return list;
}
}  // namespace

const std::string Strings::ALPHABET = "abcdefghijklmnopqrstuvwxyz";
const std::string Strings::ALPHABET_UPPERCASE = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string Strings::NUMBERS = "0123456789";
const std::string Strings::SYMBOLS = "~!@#$%^&*()-_=+[]:;',./<>?|\"";
const std::string Strings::SPACE = " ";
// Static members here are set up in the order of their definitions, so the joined texts must stay
// below their parts.
const std::string Strings::ALPHANUMERIC = ALPHABET + NUMBERS;
const std::string Strings::ALL = ALPHABET + ALPHABET_UPPERCASE + NUMBERS + SYMBOLS + SPACE;
const Ref<Array> Strings::ALPHABET_ARRAY = listOf(ALPHABET);
const std::vector<std::string> Strings::ALPHABET_VECTOR = characters(ALPHABET);
const std::vector<std::string> Strings::ALPHABET_VECTOR_WITH_SPACE = characters(ALPHABET + SPACE);
const Ref<Array> Strings::ALL_ARRAY = listOf(ALL);

std::string Strings::randomLetter(bool uppercase, bool includeSpace) {
    const auto& letters = includeSpace ? ALPHABET_VECTOR_WITH_SPACE : ALPHABET_VECTOR;
    auto i = static_cast<size_t>(std::floor(platform::random01() * static_cast<double>(letters.size())));
    // The cap holds the index at the last letter should the product reach letters.size(). A draw
    // of 0.5 from 26 letters gives index 13, "n".
    std::string letter = letters[std::min(i, letters.size() - 1)];
    if (uppercase && letter[0] >= 'a' && letter[0] <= 'z') letter[0] = static_cast<char>(letter[0] - 32);
    return letter;
}

std::string Strings::randomLetters(int32_t length, bool uppercase, bool randomCase, bool includeSpace) {
    std::string out;
    bool upper = uppercase;
    for (int32_t i = 0; i < length; ++i) {
        out += randomLetter(upper, includeSpace);
        // The first letter keeps the case asked for; the draw here sets the case of the next one.
        if (randomCase) upper = platform::random01() > 0.5;
    }
    return out;
}

bool Strings::isEmptyOrNull(const platform::Value& text) {
    return text.isNullish() || (text.isString() && text.asString().empty());
}

}  // namespace helpers
