/*
 * Turns one simple value into JSON text and reads such text back. Encoding chooses the form by the
 * value's kind and sends strings through an escaper. Decoding moves a single Reader from left to
 * right over spaces, one fixed word, string or number, and spaces again. The result counts only if
 * the Reader has then reached the end of the text. Its position is the state that all its methods
 * share.
 */
#include "platform/store/JsonScalar.h"

#include "platform/core/Convert.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// Expects a code point that is not a surrogate; the reader replaces those first. The lead byte
// tells the length, and each later byte carries six bits: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeString(const std::string& s) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative, pass the test for control
    // characters and get escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// A cursor over text it does not own. The position never passes the end, which keeps substr from
// throwing. A read that fails may leave it part of the way in.
struct Reader {
    std::string_view s;
    size_t i = 0;

    void skipSpace() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    bool take(std::string_view word) {
        // Near the end substr gives a shorter piece, which simply does not match. Without a match
        // the position stays put, so the next word can be tried.
        if (s.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    }
    std::optional<uint32_t> hex4() {
        if (i + 4 > s.size()) return std::nullopt;
        uint32_t v = 0;
        // Each digit shifts the earlier ones up by four bits, so 00e9 gives 0xE9.
        for (int k = 0; k < 4; ++k) {
            char c = s[i++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return std::nullopt;
        }
        return v;
    }
    std::optional<std::string> string() {
        if (!take("\"")) return std::nullopt;
        std::string out;
        while (i < s.size()) {
            char c = s[i++];
            if (c == '"') return out;
            // Raw control characters are refused, as JSON demands; encodeString writes them as
            // escapes.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) return std::nullopt;
            char e = s[i++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    uint32_t code = *cp;
                    if (code >= 0xD800 && code < 0xDC00 && s.substr(i, 2) == "\\u") {
                        // If the second escape is no low half, it is read again by the loop as a
                        // character of its own.
                        size_t back = i;
                        i += 2;
                        auto low = hex4();
                        if (low && *low >= 0xDC00 && *low < 0xE000)
                            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                        else
                            i = back;
                    }
                    // A lone surrogate has no UTF-8 form.
                    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
                    appendUtf8(out, code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }
    // Checks the JSON grammar by hand, since strtod alone would also accept forms such as hex or a
    // leading plus. After a leading 0 no more whole digits are taken: 012 stops at 1, and the
    // caller's end check refuses it.
    std::optional<double> number() {
        size_t start = i;
        if (i < s.size() && s[i] == '-') ++i;
        if (i < s.size() && s[i] == '0')
            ++i;
        else if (i < s.size() && s[i] >= '1' && s[i] <= '9')
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        else
            return std::nullopt;
        if (i < s.size() && s[i] == '.') {
            ++i;
            size_t d = i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i == d) return std::nullopt;
        }
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            size_t d = i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i == d) return std::nullopt;
        }
        // strtod needs a terminating zero, which a view does not promise.
        std::string text(s.substr(start, i - start));
        return std::strtod(text.c_str(), nullptr);
    }
};

}  // namespace

std::optional<std::string> encodeJsonScalar(const Value& v) {
    switch (v.kind()) {
        case Kind::Null:
            return std::string("null");
        case Kind::Boolean:
            return std::string(v.asBool() ? "true" : "false");
        case Kind::Int:
        case Kind::UInt:
        case Kind::Number:
            // The language writes -0 as "0"; the store keeps the sign, which JSON can say.
            if (v.asNumber() == 0 && std::signbit(v.asNumber())) return std::string("-0");
            return numberToText(v.asNumber());
        case Kind::String:
            return encodeString(v.asString());
        // Undefined and objects end here, and the caller must handle the empty result.
        default:
            return std::nullopt;
    }
}

// The text null gives a filled optional holding a null value; only text that does not parse gives
// an empty one.
std::optional<Value> decodeJsonScalar(std::string_view text) {
    Reader r{text};
    r.skipSpace();
    std::optional<Value> out;
    // The words come before number(), which would step past the minus of -Infinity before failing.
    if (r.take("null"))
        out = Value::null();
    else if (r.take("true"))
        out = Value(true);
    else if (r.take("false"))
        out = Value(false);
    else if (r.take("NaN"))
        out = Value(std::numeric_limits<double>::quiet_NaN());
    else if (r.take("Infinity"))
        out = Value(std::numeric_limits<double>::infinity());
    else if (r.take("-Infinity"))
        out = Value(-std::numeric_limits<double>::infinity());
    else if (r.i < text.size() && text[r.i] == '"') {
        if (auto s = r.string()) out = Value(std::move(*s));
    } else if (auto n = r.number()) {
        out = Value(*n);
    }
    if (!out) return std::nullopt;
    r.skipSpace();
    // Refuses leftovers: nullx matches null above but stops here.
    if (r.i != text.size()) return std::nullopt;
    return out;
}

}  // namespace platform
