/*
 * Cuts, tests, pads, recases, counts and compares texts. Texts come in and go out as UTF-8;
 * methods that count or change single characters turn them into 16-bit units first, while plain
 * searches work on the bytes. Patterns with fixed content are built once and kept as function
 * statics, and those made from caller text are built per call through escapePattern. No other
 * state outlives a call, so the order of calls does not matter. The small tests at the top decide
 * what counts as space, digit or word character, and know ASCII only.
 */
#include "Tools/StringUtils.h"

#include "platform/text/RegExp.h"
#include "platform/text/Utf16.h"

#include <algorithm>
#include <vector>

namespace Tools {

using platform::fromUtf16;
using platform::toUtf16;
using U16 = std::u16string;

namespace {

bool isSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isAlphaNumeric(char16_t c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWord(char16_t c) { return isAlphaNumeric(c) || c == '_'; }
// Whether position p of the text lies on a word boundary.
bool boundaryAt(const U16& t, size_t p) {
    // A missing neighbour at either end of the text counts as a non-word unit, so p may be 0 or
    // t.size(). In "cat dog" the boundaries are 0, 3, 4 and 7.
    bool before = p > 0 && isWord(t[p - 1]);
    bool after = p < t.size() && isWord(t[p]);
    return before != after;
}
// The number of runs of units that satisfy the test.
template <class Test>
int32_t runs(const std::string& text, Test test) {
    // Only the step from outside a run to inside it is counted, so "a12b3" tested for digits gives
    // 2.
    int32_t n = 0;
    bool in = false;
    for (char16_t c : toUtf16(text)) {
        if (test(c) && !in) ++n;
        in = test(c);
    }
    return n;
}
template <class Test>
int32_t units(const std::string& text, Test test) {
    U16 t = toUtf16(text);
    return static_cast<int32_t>(std::count_if(t.begin(), t.end(), test));
}

std::string padded(const std::string& text, const std::string& pad, uint32_t length, bool left) {
    // An empty pad could never reach the length.
    if (pad.empty()) return text;
    std::string out = text;
    // Whole copies of the pad are added until the length is reached, so a pad of several units can
    // carry the result past it: "7" padded with "ab" to 4 grows from 1 to 3 to 5 units.
    size_t padUnits = toUtf16(pad).size(), have = toUtf16(text).size();
    for (; have < length; have += padUnits) out = left ? pad + out : out + pad;
    return out;
}

}  // namespace

// An empty part is found at 0, so the whole text comes back; in afterLast it is found at the end
// and gives an empty text.
std::string StringUtils::afterFirst(const Text& text, const Text& part) {
    size_t i = text.find(part);
    return i == Text::npos ? "" : text.substr(i + part.size());
}

std::string StringUtils::afterLast(const Text& text, const Text& part) {
    size_t i = text.rfind(part);
    return i == Text::npos ? "" : text.substr(i + part.size());
}

std::string StringUtils::beforeFirst(const Text& text, const Text& part) {
    size_t i = text.find(part);
    return i == Text::npos ? "" : text.substr(0, i);
}

std::string StringUtils::beforeLast(const Text& text, const Text& part) {
    size_t i = text.rfind(part);
    return i == Text::npos ? "" : text.substr(0, i);
}

std::string StringUtils::between(const Text& text, const Text& start, const Text& end) {
    size_t s = text.find(start);
    if (s == Text::npos) return "";
    // The search for the end mark begins past the start mark, so one mark can serve as both: "|"
    // and "|" on "a|b|c" give "b".
    s += start.size();
    size_t e = text.find(end, s);
    return e == Text::npos ? "" : text.substr(s, e - s);
}

std::string StringUtils::removeBookends(const Text& text, const Text& start, const Text& end) {
    Text out = beginsWith(text, start) ? text.substr(start.size()) : text;
    // Tested on the text already cut at the front, so a lone quote mark is not taken as both
    // bookends.
    if (endsWith(out, end)) out = beforeLast(out, end);
    return out;
}

platform::Ref<platform::Array> StringUtils::block(const Text& text, uint32_t length, const Text& delimiter) {
    auto out = platform::make<platform::Array>();
    // A block length of 0 could never move on.
    if (length == 0 || !contains(text, delimiter)) return out;
    U16 t = toUtf16(text), d = toUtf16(delimiter);
    size_t pos = 0;
    while (pos < t.size()) {
        U16 window = t.substr(pos, length);
        // Looks for any one unit of the delimiter, not for the delimiter as a whole. The block
        // ends with that unit: "One. Two." in blocks of 6 sees "One. T", finds the point at 3 and
        // keeps "One.", and the next window starts at 4.
        size_t last = window.find_last_of(d);
        if (last != U16::npos) {
            window.resize(last + 1);
            out->push(fromUtf16(window));
            pos += window.size();
        } else {
            out->push(truncate(fromUtf16(window), static_cast<uint32_t>(window.size())));
            pos += window.size();
        }
    }
    return out;
}

bool StringUtils::beginsWith(const Text& text, const Text& part) { return text.compare(0, part.size(), part) == 0; }

bool StringUtils::endsWith(const Text& text, const Text& part) {
    // The size test must come first: the subtraction is unsigned and would wrap for a part longer
    // than the text.
    return part.size() <= text.size() && text.compare(text.size() - part.size(), part.size(), part) == 0;
}

bool StringUtils::contains(const Text& text, const Text& part) { return text.find(part) != Text::npos; }

bool StringUtils::hasText(const Text& text) {
    return units(text, [](char16_t c) { return !isSpace(c); }) > 0;
}

bool StringUtils::isEmpty(const Text& text) { return text.empty(); }

bool StringUtils::isNumeric(const Text& text) {
    // Digits with an optional fraction, or a fraction alone: each run of digits
    // has one way to match, so a long text is read once. (Optional digits
    // straight before required ones would retry every split of a long run.)
    static const auto number =
        platform::make<platform::RegExp>("^[-+]?(?:\\d+(?:\\.\\d+)?|\\.\\d+)(?:[eE][-+]?\\d+)?$");
    // "-1.5e3" and ".5" pass, while "5.", a lone sign and an empty text do not.
    return number->test(text);
}

std::string StringUtils::trim(const Text& text) { return trimRight(trimLeft(text)); }

// Bytes can be tested one at a time because whitespace here is all ASCII, and the bytes of longer
// UTF-8 characters are 0x80 or above. trimRight relies on this too.
std::string StringUtils::trimLeft(const Text& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

std::string StringUtils::trimRight(const Text& text) {
    size_t n = text.size();
    while (n > 0 && isSpace(static_cast<unsigned char>(text[n - 1]))) --n;
    return text.substr(0, n);
}

std::string StringUtils::removeExtraWhitespace(const Text& text) {
    static const auto spaces = platform::make<platform::RegExp>("[ \\t\\n\\r\\f]+", "g");
    return spaces->replace(trim(text), " ");
}

std::string StringUtils::padLeft(const Text& text, const Text& pad, uint32_t length) {
    return padded(text, pad, length, true);
}

std::string StringUtils::padRight(const Text& text, const Text& pad, uint32_t length) {
    return padded(text, pad, length, false);
}

// The suffix counts towards the length: "Hello world" cut to 8 leaves a limit of 5 and gives
// "Hello...". A length too small for the suffix returns the text whole.
std::string StringUtils::truncate(const Text& text, uint32_t length, const Text& suffix) {
    size_t suffixUnits = toUtf16(suffix).size();
    if (length < suffixUnits) return text;
    size_t limit = length - suffixUnits;
    U16 t = toUtf16(text);
    if (t.size() <= limit) return text;
    return fromUtf16(t.substr(0, limit)) + suffix;
}

std::string StringUtils::truncateTrim(const Text& text, uint32_t length, const Text& suffix) {
    size_t suffixUnits = toUtf16(suffix).size();
    if (length < suffixUnits) return text;
    size_t limit = length - suffixUnits;
    U16 t = toUtf16(text);
    if (t.size() <= limit) return text;
    U16 kept = t.substr(0, limit);
    // A space right after the cut means that the last word is whole and can stay. Otherwise the
    // broken word goes: "Hello world" at length 10 keeps "Hello w", drops "w" and then the space,
    // and gives "Hello...". A single long word is lost entirely, leaving the suffix alone.
    if (!isSpace(t[limit])) {
        // Lose the trailing run of word characters (or of whitespace), then any trailing whitespace.
        size_t n = kept.size();
        if (n > 0 && isWord(kept[n - 1])) {
            while (n > 0 && isWord(kept[n - 1])) --n;
        } else {
            while (n > 0 && isSpace(kept[n - 1])) --n;
        }
        while (n > 0 && isSpace(kept[n - 1])) --n;
        kept.resize(n);
    }
    return fromUtf16(kept) + suffix;
}

// Leading whitespace is dropped from the result. With the flag, "big cat" has boundaries at 0, 3
// and 4, so b and c are raised, while the space at 3 has no upper form.
std::string StringUtils::capitalize(const Text& text, const platform::Value& allWords) {
    U16 t = toUtf16(trimLeft(text));
    if (t.empty()) return "";
    if (allWords.isBoolean() && allWords.asBool()) {
        for (size_t p = 0; p < t.size(); ++p)
            if (p == 0 || boundaryAt(t, p)) t[p] = _upperCase(t[p]);
    } else if (isWord(t[0])) {
        t[0] = _upperCase(t[0]);
    }
    return fromUtf16(t);
}

std::string StringUtils::capitalizeFirst(const Text& text) {
    U16 t = toUtf16(text);
    if (!t.empty()) t[0] = _upperCase(t[0]);
    return fromUtf16(t);
}

std::string StringUtils::properCase(const Text& text) {
    U16 t = toUtf16(platform::toLowerCase(text));
    auto first = std::find_if(t.begin(), t.end(), isWord);
    if (first != t.end()) *first = _upperCase(*first);
    for (size_t p = 0; p < t.size(); ++p) {
        if (t[p] == 'i' && boundaryAt(t, p) && boundaryAt(t, p + 1)) {
            t[p] = 'I';
            break;
        }
    }
    return fromUtf16(t);
}

std::string StringUtils::swapCase(const Text& text) {
    U16 t = toUtf16(text);
    auto first = std::find_if(t.begin(), t.end(), isWord);
    if (first != t.end()) *first = _swapCase(*first);
    return fromUtf16(t);
}

std::string StringUtils::splitCamelCase(const Text& text, bool) {
    // Splits where a lower-case letter or digit meets a capital, so capitals in a row stay
    // together: "myHTMLPage" becomes "my HTMLPage", then "My HTMLPage".
    static const auto humps = platform::make<platform::RegExp>("([a-z\\d])([A-Z])", "g");
    U16 t = toUtf16(humps->replace(text, "$1 $2"));
    if (!t.empty() && t[0] != '\n') t[0] = _upperCase(t[0]);
    return fromUtf16(t);
}

std::string StringUtils::remove(const Text& text, const Text& part, bool caseSensitive) {
    if (part.empty()) return text;
    const auto pattern = platform::make<platform::RegExp>(escapePattern(part), caseSensitive ? "g" : "gi");
    return pattern->replace(text, "");
}

std::string StringUtils::removeNonAlphaNumeric(const Text& text, const Text& extra) {
    const auto pattern = platform::make<platform::RegExp>("[^a-zA-Z0-9" + escapePattern(extra) + "]", "g");
    return pattern->replace(text, "");
}

std::string StringUtils::removeVowels(const Text& text) {
    static const auto vowels = platform::make<platform::RegExp>("[aeiouAEIOU]", "g");
    return vowels->replace(text, "");
}

std::string StringUtils::replace(const Text& text, const Text& part, const Text& replacement) {
    if (part.empty()) {
        // Between every two units, as splitting into units and joining does.
        U16 t = toUtf16(text), r = toUtf16(replacement), out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (i) out += r;
            out += t[i];
        }
        return fromUtf16(out);
    }
    // The search goes on behind the matched part of the source and does not look at what was put
    // in, so "aaa" with "aa" replaced by "a" gives "aa", and a replacement that contains the part
    // cannot loop.
    Text out;
    size_t from = 0, at;
    while ((at = text.find(part, from)) != Text::npos) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + part.size();
    }
    out.append(text, from, Text::npos);
    return out;
}

std::string StringUtils::stripTags(const Text& text) {
    static const auto tags = platform::make<platform::RegExp>("<\\/?[^>]+>", "g");
    return tags->replace(text, "");
}

std::string StringUtils::createSimpleReference(const Text& text) {
    return platform::toLowerCase(replace(text, " ", "_"));
}

int32_t StringUtils::countOf(const Text& text, const Text& part, bool caseSensitive) {
    // An empty part fits before, between and after the units: 4 times in "abc".
    if (part.empty()) return static_cast<int32_t>(toUtf16(text).size()) + 1;
    const auto pattern = platform::make<platform::RegExp>(escapePattern(part), caseSensitive ? "g" : "gi");
    platform::Ref<platform::Array> found = pattern->match(text);
    return found ? found->length() : 0;
}

// An apostrophe ends a run, so "don't stop" counts as 3 words.
int32_t StringUtils::wordCount(const Text& text) { return runs(text, isWord); }

int32_t StringUtils::capitalCount(const Text& text) {
    return units(text, [](char16_t c) { return c >= 'A' && c <= 'Z'; });
}

int32_t StringUtils::numberCount(const Text& text) { return runs(text, isDigit); }

int32_t StringUtils::nonAlphaNumericCount(const Text& text) {
    return units(text, [](char16_t c) { return !isAlphaNumeric(c); });
}

uint32_t StringUtils::editDistance(const Text& source, const Text& target) {
    U16 s = toUtf16(source), t = toUtf16(target);
    if (s == t) return 0;
    if (s.empty()) return static_cast<uint32_t>(t.size());
    if (t.empty()) return static_cast<uint32_t>(s.size());
    // d[i][j] is the smallest number of inserts, deletes and replacements that turn the first i
    // units of source into the first j of target. Memory and time grow with the product of the two
    // lengths.
    std::vector<std::vector<double>> d(s.size() + 1, std::vector<double>(t.size() + 1));
    for (size_t i = 0; i <= s.size(); ++i) d[i][0] = static_cast<double>(i);
    for (size_t j = 0; j <= t.size(); ++j) d[0][j] = static_cast<double>(j);
    for (size_t i = 1; i <= s.size(); ++i)
        for (size_t j = 1; j <= t.size(); ++j) {
            double cost = s[i - 1] == t[j - 1] ? 0 : 1;
            // In order: drop a source unit, insert a target unit, or go on from the diagonal, at
            // no cost when the units match. "cat" to "cart" ends at 1, which similarity turns into
            // 75 over the longer length of 4.
            d[i][j] = _minimum(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost);
        }
    return static_cast<uint32_t>(d[s.size()][t.size()]);
}

double StringUtils::similarity(const Text& source, const Text& target) {
    size_t longest = std::max(toUtf16(source).size(), toUtf16(target).size());
    // Two empty texts count as equal; this also keeps the division below from a zero divisor.
    if (longest == 0) return 100;
    return (1 - static_cast<double>(editDistance(source, target)) / static_cast<double>(longest)) * 100;
}

std::string StringUtils::quote(const Text& text) {
    Text out = "\"";
    for (char c : text) out += _quote(c);
    return out + "\"";
}

std::string StringUtils::reverse(const Text& text) {
    U16 t = toUtf16(text);
    std::reverse(t.begin(), t.end());
    // A surrogate pair reversed would be two broken halves; keep each pair whole.
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] >= 0xDC00 && t[i] <= 0xDFFF && t[i + 1] >= 0xD800 && t[i + 1] <= 0xDBFF) {
            std::swap(t[i], t[i + 1]);
            ++i;
        }
    return fromUtf16(t);
}

std::string StringUtils::reverseWords(const Text& text) {
    static const auto spaces = platform::make<platform::RegExp>("[ \\t\\n\\r\\f]+");
    platform::Ref<platform::Array> pieces = spaces->split(text);
    Text out;
    for (size_t i = pieces->size(); i-- > 0;) out += platform::toText(pieces->at(i));
    return out;
}

std::string StringUtils::escapePattern(const Text& part) {
    // Every ASCII character but letters and digits is escaped, so the part is
    // always plain text to the pattern (inside a class too).
    Text out;
    for (char c : part) {
        auto u = static_cast<unsigned char>(c);
        // Control characters go in as they are, and so do bytes from 0x80 up, since a backslash
        // would split a longer UTF-8 character. "a.b" becomes "a\.b".
        if (u < 0x80 && !isAlphaNumeric(u) && u >= 0x20) out += '\\';
        out += c;
    }
    return out;
}

double StringUtils::_minimum(double a, double b, double c) { return std::min({a, b, c}); }

std::string StringUtils::_quote(char c) {
    switch (c) {
        case '\\':
            return "\\\\";
        case '"':
            return "\\\"";
        case '\r':
            return "\\r";
        case '\n':
            return "\\n";
        default:
            return Text(1, c);
    }
}

char16_t StringUtils::_upperCase(char16_t c) { return platform::upperUnit(c); }

char16_t StringUtils::_swapCase(char16_t c) {
    // A unit without case equals both of its forms and comes back unchanged from this first test.
    // The last return is for units that are neither form, such as title-case letters.
    if (c == platform::lowerUnit(c)) return platform::upperUnit(c);
    if (c == platform::upperUnit(c)) return platform::lowerUnit(c);
    return c;
}

}  // namespace Tools
