/*
 * Replaces named character references in a text with their UTF-8 characters. convert walks from
 * one ampersand to the next and searches the fixed table for the name up to the semicolon;
 * whatever the table lacks passes through unchanged.
 */
#include "units/TextEntities.h"

#include "platform/text/Utf16.h"

#include <algorithm>

namespace units {

// Names are searched one after another, so the order of entries is free. COUNT must match the
// list: a longer list does not compile, and a shorter one leaves entries with a null name, which
// the comparison in convert cannot take.
const std::array<TextEntities::Entry, TextEntities::COUNT>& TextEntities::table() {
    static const std::array<Entry, COUNT> entries = {{
        {"nbsp", 0xA0},   {"iexcl", 0xA1},  {"cent", 0xA2},   {"pound", 0xA3},  {"curren", 0xA4}, {"yen", 0xA5},
        {"brvbar", 0xA6}, {"sect", 0xA7},   {"uml", 0xA8},    {"copy", 0xA9},   {"reg", 0xAE},    {"deg", 0xB0},
        {"plusmn", 0xB1}, {"sup2", 0xB2},   {"sup3", 0xB3},   {"acute", 0xB4},  {"micro", 0xB5},  {"sup1", 0xB9},
        {"frac14", 0xBC}, {"frac12", 0xBD}, {"frac34", 0xBE}, {"iquest", 0xBF}, {"Agrave", 0xC0}, {"Aacute", 0xC1},
        {"Acirc", 0xC2},  {"Atilde", 0xC3}, {"Auml", 0xC4},   {"Aring", 0xC5},  {"AElig", 0xC6},  {"Ccedil", 0xC7},
        {"Egrave", 0xC8}, {"Eacute", 0xC9}, {"Ecirc", 0xCA},  {"Euml", 0xCB},   {"Igrave", 0xCC}, {"Iacute", 0xCD},
        {"Icirc", 0xCE},  {"Iuml", 0xCF},   {"ETH", 0xD0},    {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3},
        {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Ouml", 0xD6},   {"Oslash", 0xD8}, {"Ugrave", 0xD9}, {"Uacute", 0xDA},
        {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"Yacute", 0xDD}, {"THORN", 0xDE},  {"szlig", 0xDF},  {"agrave", 0xE0},
        {"aacute", 0xE1}, {"acirc", 0xE2},  {"atilde", 0xE3}, {"auml", 0xE4},   {"aring", 0xE5},  {"aelig", 0xE6},
        {"ccedil", 0xE7}, {"egrave", 0xE8}, {"eacute", 0xE9}, {"ecirc", 0xEA},  {"euml", 0xEB},   {"igrave", 0xEC},
        {"iacute", 0xED}, {"icirc", 0xEE},  {"iuml", 0xEF},   {"eth", 0xF0},    {"ntilde", 0xF1}, {"ograve", 0xF2},
        {"oacute", 0xF3}, {"ocirc", 0xF4},  {"otilde", 0xF5}, {"ouml", 0xF6},   {"oslash", 0xF8}, {"ugrave", 0xF9},
        {"uacute", 0xFA}, {"ucirc", 0xFB},  {"uuml", 0xFC},   {"yacute", 0xFD}, {"thorn", 0xFE},  {"yuml", 0xFF},
    }};
    return entries;
}

std::string TextEntities::convert(std::string_view text) {
    // One pass over the text gives what replacing each name in turn would:
    // no replacement character can start or complete another name.
    constexpr size_t kLongestName = 6;
    const auto& entries = table();
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) break;
        out.append(text, i, amp - i);
        // The search stops at the last place a semicolon can stand: for an ampersand at 0 and a
        // name of six letters that is index 7, so the cut is at 8. A longer name in the table
        // needs a larger kLongestName.
        size_t semi = text.substr(0, amp + kLongestName + 2).find(';', amp + 1);
        const Entry* hit = nullptr;
        if (semi != std::string_view::npos) {
            std::string_view name = text.substr(amp + 1, semi - amp - 1);
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return name == e.name; });
            if (it != entries.end()) hit = &*it;
        }
        if (hit) {
            platform::appendUtf8(out, hit->codePoint);
            i = semi + 1;
        } else {
            // Only the ampersand is consumed, so a reference right behind it is still found:
            // "&&copy;" keeps its first ampersand and converts the rest. "&amp;copy;" stays whole,
            // as its output is not read again.
            out += '&';
            i = amp + 1;
        }
    }
    if (i < text.size()) out.append(text, i, std::string_view::npos);
    return out;
}

}  // namespace units
