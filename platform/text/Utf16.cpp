/*
 * Converts between UTF-8 and 16-bit units and maps letter case one unit at a time. decodeUtf8()
 * decides how many bytes a character takes and what malformed input becomes, and toUtf16() repeats
 * it over a text; fromUtf16() joins surrogate pairs and writes through appendUtf8(). The case
 * functions go to units and back, so malformed input comes out of them as U+FFFD.
 */
#include "platform/text/Utf16.h"

#include <locale.h>
#include <clocale>
#include <cwctype>

namespace platform {

size_t decodeUtf8(std::string_view s, size_t i, char32_t& codePoint) {
    codePoint = 0xFFFD;
    if (i >= s.size()) return 0;
    auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length. A continuation byte, or 0xF8 and above,
    // gives 0 and is handled as a malformed single byte.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 1) {
        codePoint = b;
        return 1;
    }
    if (n < 2 || i + n > s.size()) return 1;
    // Keeps the payload bits of the first byte: for n = 3 the mask is 0x0F.
    uint32_t v = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        // Only the first byte is used up, so decoding resumes right behind it. E2 82 41 gives
        // U+FFFD, U+FFFD and "A"; the "A" is not swallowed.
        if ((c & 0xC0) != 0x80) return 1;
        v = (v << 6) | (c & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n. C0 80 decodes to 0, below 0x80, so
    // it gives U+FFFD with length 2.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // A well-formed but overlong, surrogate or too large sequence is one U+FFFD as a whole.
    if (v >= least[n] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) codePoint = v;
    return n;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Enough for the whole result: no character has more units than bytes.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        i += decodeUtf8(s, i, cp);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Done before the length is chosen, so a replaced value is written as the three bytes of
    // U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: four bits, then six, then six.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string fromUtf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // Looks at the next unit only when there is one; a high half at the end falls to the
        // branch below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

namespace {
// The process locale may be "C"; the tables come from a UTF-8 locale of their own.
locale_t unicodeLocale() {
    // Made once, at the first call, and kept until the process ends. newlocale gives 0 when the
    // system lacks this locale; units from 0x80 up then keep their case.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}
}  // namespace

char16_t upperUnit(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
    // Half of a pair has no case of its own, so characters beyond U+FFFF pass through unchanged.
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    locale_t loc = unicodeLocale();
    if (!loc) return c;
    wint_t u = towupper_l(static_cast<wint_t>(c), loc);
    // A mapping that doesn't fit one unit is dropped and the unit stays.
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t lowerUnit(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    locale_t loc = unicodeLocale();
    if (!loc) return c;
    wint_t l = towlower_l(static_cast<wint_t>(c), loc);
    return l <= 0xFFFF ? static_cast<char16_t>(l) : c;
}

std::string toUpperCase(std::string_view utf8) {
    std::u16string u = toUtf16(utf8);
    // One unit replaces one unit, so the length in units stays the same, though the length in
    // bytes may change.
    for (auto& c : u) c = upperUnit(c);
    return fromUtf16(u);
}

std::string toLowerCase(std::string_view utf8) {
    std::u16string u = toUtf16(utf8);
    for (auto& c : u) c = lowerUnit(c);
    return fromUtf16(u);
}

}  // namespace platform
