/*
 * Turns text into its percent-escaped form and back, going through 16-bit units both ways.
 * escape() picks one of three spellings for a unit by its value; unescape() scans for '%' and asks
 * hexRun() for the digits, where -1 means that no escape stands there and the '%' is ordinary
 * text.
 */
#include "platform/text/Escape.h"

#include "platform/text/Utf16.h"

#include <cstring>

namespace platform {

namespace {
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The value of `count` hex digits at s[at], or -1 when they are not all there.
long hexRun(const std::u16string& s, size_t at, size_t count) {
    if (at + count > s.size()) return -1;
    long v = 0;
    for (size_t i = 0; i < count; ++i) {
        int d = hexDigit(s[at + i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}
}  // namespace

std::string escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char16_t u : toUtf16(text)) {
        // Unit 0 is ruled out first because strchr also finds the terminating NUL; it must become
        // "%00".
        bool plain = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                     (u != 0 && u < 128 && std::strchr("*@_+-./", static_cast<char>(u)) != nullptr);
        if (plain) {
            out += static_cast<char>(u);
        } else if (u < 256) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += "%u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 15];
        }
    }
    return out;
}

std::string unescape(std::string_view text) {
    const std::u16string in = toUtf16(text);
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'%') {
            long v = -1;
            size_t used = 0;
            if (i + 1 < in.size() && in[i + 1] == u'u') {
                v = hexRun(in, i + 2, 4);
                used = 6;
            }
            // Also reached after a "%u" without four hex digits: the 'u' is no digit, so this
            // fails too and the '%' is copied.
            if (v < 0) {
                v = hexRun(in, i + 1, 2);
                used = 3;
            }
            if (v >= 0) {
                out += static_cast<char16_t>(v);
                // The loop's own ++i supplies the last step: "%41" uses 3, so i moves 2 here.
                i += used - 1;
                continue;
            }
        }
        out += in[i];
    }
    return fromUtf16(out);
}

}  // namespace platform
