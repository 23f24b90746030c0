/*
 * Converts values to numbers, integers, booleans and text, and compares them. The functions that
 * take a Value switch on its kind and pass the work to the ones that take a plain double or text.
 * Lists become numbers by way of their text, and toText on an object calls the object's own
 * method. Loose equality turns mixed kinds into simpler ones until strictEquals or a number
 * comparison can decide. No call leaves state behind for the next.
 */
#include "platform/core/Convert.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

namespace {

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns a view into s, so the caller's text must outlive it. Plain spaces and non-breaking ones
// may alternate, which is why each two-byte match is followed by another run over plain spaces.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(static_cast<unsigned char>(s[b]))) ++b;
    // Non-breaking space (U+00A0 as UTF-8) counts as white space too.
    while (b + 1 < e && static_cast<unsigned char>(s[b]) == 0xC2 && static_cast<unsigned char>(s[b + 1]) == 0xA0) {
        b += 2;
        while (b < e && isSpace(static_cast<unsigned char>(s[b]))) ++b;
    }
    while (e > b && isSpace(static_cast<unsigned char>(s[e - 1]))) --e;
    // Comparing e with b + 2 keeps both bytes inside what is left after the front was trimmed.
    while (e >= b + 2 && static_cast<unsigned char>(s[e - 2]) == 0xC2 && static_cast<unsigned char>(s[e - 1]) == 0xA0) {
        e -= 2;
        while (e > b && isSpace(static_cast<unsigned char>(s[e - 1]))) --e;
    }
    return s.substr(b, e - b);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether s is a decimal literal: digits [. digits] | . digits, with an optional exponent.
bool isDecimalLiteral(std::string_view s) {
    size_t i = 0, n = s.size();
    size_t intDigits = 0, fracDigits = 0;
    while (i < n && isDigit(s[i])) ++i, ++intDigits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++fracDigits;
    }
    // "5." and ".5" pass; ".", "e5" and empty text do not.
    if (intDigits + fracDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && isDigit(s[i])) ++i, ++expDigits;
        // "1e" and "1e+" are refused here, because from_chars would accept them as 1 and leave the
        // rest unread.
        if (expDigits == 0) return false;
    }
    // Leftover characters refuse the whole text, so "12px" is not a number.
    return i == n;
}

constexpr double kTwo32 = 4294967296.0;

// For a decimal literal that is not zero: n such that the value lies in
// [10^(n-1), 10^n). The exponent saturates, which is enough to tell huge from tiny.
int64_t decimalOrder(std::string_view s) {
    size_t epos = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, epos);
    int64_t exponent = 0;
    if (epos != std::string_view::npos) {
        size_t i = epos + 1;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        // Capping at every step keeps exponent * 10 far inside int64_t however many digits the
        // exponent has.
        for (; i < s.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1000000000);
        if (negative) exponent = -exponent;
    }
    size_t dot = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    size_t firstWhole = whole.find_first_not_of('0');
    // For "00123.4e2", 5 whole digits less 2 leading zeros plus 2 gives 5, and 12340 lies in
    // [10^4, 10^5).
    if (firstWhole != std::string_view::npos) return static_cast<int64_t>(whole.size() - firstWhole) + exponent;
    size_t firstFraction = fraction.find_first_not_of('0');
    if (firstFraction == std::string_view::npos) return 0;
    // For ".00012e3", 3 zeros after the point give -3 + 3 = 0, and 0.12 lies in [10^-1, 10^0).
    return -static_cast<int64_t>(firstFraction) + exponent;
}

}  // namespace

double textToNumber(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return 0;
    // A bare "0x" is too short for this branch and a signed "-0x10" does not start with '0'; both
    // end as NaN in the decimal check below.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            char c = s[i];
            int d;
            if (isDigit(c))
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::numeric_limits<double>::quiet_NaN();
            // Summed as a double, so long hex texts do not wrap; past 2^53 they lose low digits
            // instead.
            v = v * 16 + d;
        }
        return v;
    }
    bool negative = false;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // Needed before from_chars, which would also take "inf" and "nan" and would stop quietly at
    // trailing characters.
    if (!isDecimalLiteral(body)) return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero; which one it is comes
        // from the decimal order of magnitude, not from the exponent's sign
        // alone ("0.000…1" with no exponent is tiny, "1e-5" can be huge).
        v = decimalOrder(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign goes on last, so "-0" gives negative zero and a negative overflow gives -Infinity.
    return negative ? -v : v;
}

std::string numberToText(double n) {
    if (std::isnan(n)) return "NaN";
    // Catches negative zero too, so it is written without a sign.
    if (n == 0) return "0";
    if (std::isinf(n)) return n < 0 ? "-Infinity" : "Infinity";
    if (n < 0) return "-" + numberToText(-n);
    char buf[64];
    // With no precision given, to_chars writes the fewest digits that read back as n. The
    // scientific form keeps digits and exponent apart, so the layout can be chosen below.
    auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    auto epos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < epos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = std::atoi(sci.c_str() + epos + 1);
    int k = static_cast<int>(digits.size());
    // 1234.5 arrives as "1.2345e+03": digits "12345", k = 5, exp10 = 3, e = 4. The point belongs
    // after the fourth digit.
    int e = exp10 + 1;  // value = 0.digits x 10^e
    std::string out;
    if (k <= e && e <= 21) {
        // Whole numbers: 1500 has digits "15" and e = 4, so two zeros are added.
        out = digits + std::string(e - k, '0');
    } else if (0 < e && e <= 21) {
        out = digits.substr(0, e) + "." + digits.substr(e);
    } else if (-6 < e && e <= 0) {
        // 0.00012 has digits "12" and e = -3, so three zeros follow the point. 0.000001 (e = -5)
        // is the smallest power of ten written this way; 1e-7 goes to the exponent form.
        out = "0." + std::string(-e, '0') + digits;
    } else {
        // Back to one digit before the point: 1.5e21 has e = 22 and is written "1.5e+21".
        int shown = e - 1;
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += shown < 0 ? "e-" : "e+";
        out += std::to_string(shown < 0 ? -shown : shown);
    }
    return out;
}

double toNumber(const Value& v) {
    switch (v.kind()) {
        case Kind::Undefined:
            return std::numeric_limits<double>::quiet_NaN();
        case Kind::Null:
            return 0;
        case Kind::Boolean:
            return v.asBool() ? 1 : 0;
        case Kind::Int:
        case Kind::UInt:
        case Kind::Number:
            return v.asNumber();
        case Kind::String:
            return textToNumber(v.asString());
        case Kind::Object:
            // An empty list gives 0 and a list holding just 5 gives 5, while 1, 2 becomes "1,2"
            // and so NaN.
            if (v.isList()) return textToNumber(v.asObject()->toText());
            return std::numeric_limits<double>::quiet_NaN();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

uint32_t toUint32(double n) {
    if (!std::isfinite(n)) return 0;
    double t = std::trunc(n);
    double m = std::fmod(t, kTwo32);
    // fmod keeps the sign of t, and casting a negative double to unsigned is undefined. For -1, m
    // becomes 4294967295.
    if (m < 0) m += kTwo32;
    return static_cast<uint32_t>(m);
}

// The upper half wraps to negatives: 4294967295 gives -1 and 2147483648 gives -2147483648.
int32_t toInt32(double n) { return static_cast<int32_t>(toUint32(n)); }

int32_t toInt32(const Value& v) {
    if (v.kind() == Kind::Int) return v.asInt();
    return toInt32(toNumber(v));
}

uint32_t toUint32(const Value& v) {
    if (v.kind() == Kind::UInt) return v.asUInt();
    return toUint32(toNumber(v));
}

bool toBoolean(const Value& v) {
    switch (v.kind()) {
        case Kind::Undefined:
        case Kind::Null:
            return false;
        case Kind::Boolean:
            return v.asBool();
        case Kind::Int:
            return v.asInt() != 0;
        case Kind::UInt:
            return v.asUInt() != 0;
        case Kind::Number: {
            double d = v.asNumber();
            // NaN is not equal to 0, so it needs its own test; negative zero is caught by the
            // first.
            return !(d == 0 || std::isnan(d));
        }
        case Kind::String:
            // Only the length counts: "0" and "false" are both true.
            return !v.asString().empty();
        case Kind::Object:
            return true;
    }
    return false;
}

std::string toText(const Value& v) {
    switch (v.kind()) {
        case Kind::Undefined:
            return "undefined";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return v.asBool() ? "true" : "false";
        case Kind::Int:
            return std::to_string(v.asInt());
        case Kind::UInt:
            return std::to_string(v.asUInt());
        case Kind::Number:
            return numberToText(v.asNumber());
        case Kind::String:
            return v.asString();
        case Kind::Object:
            return v.asObject()->toText();
    }
    return "";
}

bool strictEquals(const Value& a, const Value& b) {
    // Numbers are compared by value before kinds are, and NaN equals nothing, itself included.
    if (a.isNumber() && b.isNumber()) return a.asNumber() == b.asNumber();
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Undefined:
        case Kind::Null:
            return true;
        case Kind::Boolean:
            return a.asBool() == b.asBool();
        case Kind::String:
            return a.asString() == b.asString();
        case Kind::Object:
            // Identity, not contents: two separate lists with the same elements differ.
            return a.asObject() == b.asObject();
        default:
            return false;
    }
}

bool looseEquals(const Value& a, const Value& b) {
    if (a.isNullish() && b.isNullish()) return true;
    // Undefined and null equal each other and nothing else, so null against 0 or "" is false. This
    // must come before the conversions, as toNumber turns null into 0.
    if (a.isNullish() || b.isNullish()) return false;
    if (a.isNumber() && b.isNumber()) return a.asNumber() == b.asNumber();
    if (a.kind() == b.kind()) return strictEquals(a, b);
    if (a.isObject() && b.isObject()) return a.asObject() == b.asObject();
    // Booleans compare as numbers; objects through their text; texts against numbers as numbers.
    if (a.isBoolean()) return looseEquals(Value(a.asBool() ? 1 : 0), b);
    // Each of these steps swaps a boolean or an object for a number or text, so the recursion
    // ends. True against "1" becomes 1 against "1", then 1 == 1.
    if (b.isBoolean()) return looseEquals(a, Value(b.asBool() ? 1 : 0));
    if (a.isObject()) return looseEquals(Value(a.asObject()->toText()), b);
    if (b.isObject()) return looseEquals(a, Value(b.asObject()->toText()));
    if (a.isString() && b.isString()) return a.asString() == b.asString();
    // Blank text equals 0 here, and text that is no number becomes NaN and equals nothing.
    return toNumber(a) == toNumber(b);
}

bool greaterThan(const Value& a, const Value& b) {
    Value pa = a.isObject() ? Value(a.asObject()->toText()) : a;
    Value pb = b.isObject() ? Value(b.asObject()->toText()) : b;
    // Texts compare byte by byte, so "10" is not greater than "9", though "10" against the number
    // 9 is.
    if (pa.isString() && pb.isString()) return pa.asString() > pb.asString();
    return toNumber(pa) > toNumber(pb);
}

std::string typeName(const Value& v) {
    switch (v.kind()) {
        case Kind::Undefined:
            return "void";
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return "Boolean";
        case Kind::Int:
            return "int";
        case Kind::UInt:
            // An unsigned value that also fits a signed int is named "int"; only those above
            // INT32_MAX are "uint".
            return v.asUInt() <= static_cast<uint32_t>(INT32_MAX) ? "int" : "uint";
        case Kind::Number: {
            // Whole numbers in range are held as integers by the language.
            double d = v.asNumber();
            if (std::isfinite(d) && std::trunc(d) == d && d >= INT32_MIN && d <= INT32_MAX &&
                !(d == 0 && std::signbit(d)))
                return "int";
            // Left for this name are fractions, NaN, the infinities, negative zero and whole
            // numbers outside the int range, such as 3000000000.
            return "Number";
        }
        case Kind::String:
            return "String";
        case Kind::Object:
            return v.asObject()->classInfo().qualifiedName;
    }
    return "void";
}

namespace {
// Works on bytes, so a character of several UTF-8 bytes gets one escape per byte: C3 A9 becomes
// "%C3%A9". '%' is in neither keep list below, so encoding twice turns "%20" into "%2520".
std::string percentEncode(std::string_view text, const char* keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // strchr also matches the terminator of keep, so without the test for 0 a zero byte would
        // be copied as it is.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     (c != 0 && std::strchr(keep, c) != nullptr);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string encodeURI(std::string_view text) { return percentEncode(text, ";,/?:@&=+$-_.!~*'()#"); }
// "a&b=1" becomes "a%26b%3D1" here, while encodeURI leaves it unchanged.
std::string encodeURIComponent(std::string_view text) { return percentEncode(text, "-_.!~*'()"); }

}  // namespace platform
