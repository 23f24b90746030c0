// The HTML subset of text fields, read leniently: markup that is not part of
// the subset never fails the text, it is dropped or shown as it was typed.

#include "platform/core/Convert.h"
#include "platform/display/text/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::text {

namespace {

constexpr size_t kMaxDepth = 64;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The longest entity read, "&#x10FFFF;" and the like.
constexpr size_t kMaxEntity = 10;

// An entity at s[i] ('&'); appends its character and returns the length read, or 0 when none is there.
size_t readEntity(std::string_view s, size_t i, std::u32string& out) {
    // The ';' is looked for nearby only: text full of '&' reads in linear time.
    size_t semi = s.substr(0, i + kMaxEntity + 1).find(';', i);
    if (semi == std::string_view::npos) return 0;
    std::string name(s.substr(i + 1, semi - i - 1));
    char32_t cp = 0;
    if (name == "amp")
        cp = U'&';
    else if (name == "lt")
        cp = U'<';
    else if (name == "gt")
        cp = U'>';
    else if (name == "quot")
        cp = U'"';
    else if (name == "apos")
        cp = U'\'';
    else if (name == "nbsp")
        cp = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) return 0;
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
                return 0;
        unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
        if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
        cp = static_cast<char32_t>(v);
    } else {
        return 0;
    }
    out.push_back(cp);
    return semi - i + 1;
}

std::u32string decodeText(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t amp = s.find('&', i);
        if (amp == std::string_view::npos) amp = s.size();
        out += toUtf32(s.substr(i, amp - i));
        if (amp >= s.size()) break;
        size_t used = readEntity(s, amp, out);
        if (used == 0) {
            out.push_back(U'&');
            used = 1;
        }
        i = amp + used;
    }
    return out;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attrs;  // names in lower case, values decoded
    std::string attr(const char* n) const {
        for (auto& a : attrs)
            if (a.first == n) return a.second;
        return {};
    }
    bool has(const char* n) const {
        return std::any_of(attrs.begin(), attrs.end(), [n](auto& a) { return a.first == n; });
    }
};

// Reads a tag from s[i] ('<') up to its '>'; false when the text there is no
// tag. A tag never holds a '<', not even in a quoted value: one that does was
// left open, and the reading stops there, so every '<' of the text is looked
// at once (text full of "<a " reads in linear time).
bool readTag(std::string_view s, size_t i, Tag& tag, size_t& next) {
    size_t j = i + 1;
    if (j < s.size() && s[j] == '/') {
        tag.closing = true;
        ++j;
    }
    size_t nameStart = j;
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '-')) ++j;
    if (j == nameStart) return false;
    tag.name = lower(s.substr(nameStart, j - nameStart));
    while (j < s.size()) {
        while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j >= s.size()) return false;
        if (s[j] == '>') {
            next = j + 1;
            return true;
        }
        if (s[j] == '/') {
            ++j;
            continue;
        }
        size_t an = j;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && s[j] != '=' && s[j] != '>' &&
               s[j] != '/' && s[j] != '<')
            ++j;
        if (j == an) return false;
        std::string name = lower(s.substr(an, j - an));
        std::string value;
        while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j < s.size() && s[j] == '=') {
            ++j;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
            if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
                char q = s[j];
                size_t end = s.find_first_of(q == '"' ? "\"<" : "'<", j + 1);
                if (end == std::string_view::npos || s[end] == '<') return false;
                value = toUtf8(decodeText(s.substr(j + 1, end - j - 1)));
                j = end + 1;
            } else {
                size_t vs = j;
                while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && s[j] != '>' && s[j] != '<')
                    ++j;
                value = toUtf8(decodeText(s.substr(vs, j - vs)));
            }
        }
        tag.attrs.emplace_back(std::move(name), std::move(value));
    }
    return false;
}

bool parseColour(const std::string& v, uint32_t& out) {
    std::string h = v;
    if (!h.empty() && h[0] == '#')
        h = h.substr(1);
    else if (h.size() > 2 && h[0] == '0' && (h[1] == 'x' || h[1] == 'X'))
        h = h.substr(2);
    else
        return false;
    if (h.empty() || h.size() > 6) return false;
    for (char c : h)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    out = static_cast<uint32_t>(std::strtoul(h.c_str(), nullptr, 16));
    return true;
}

}  // namespace

void parseHtml(std::string_view html, const CharFormat& base, StyledText& out) {
    out.clear();
    struct Open {
        std::string name;
        CharFormat format;
    };
    std::vector<Open> stack;
    CharFormat cur = base;
    // A paragraph ended; the break comes before any text that follows, or
    // when the next paragraph ends empty.
    bool pendingBreak = false;
    auto emit = [&](std::u32string_view s) {
        if (s.empty()) return;
        if (pendingBreak) {
            out.append(U"\r", cur);
            pendingBreak = false;
        }
        out.append(s, cur);
    };
    auto emitText = [&](std::string_view raw) {
        std::u32string t = decodeText(raw);
        // Source line breaks are line breaks of the field, as the runtime shows them.
        std::u32string norm;
        for (size_t k = 0; k < t.size(); ++k) {
            if (t[k] == U'\r' && k + 1 < t.size() && t[k + 1] == U'\n') continue;
            norm.push_back(t[k] == U'\n' ? U'\r' : t[k]);
        }
        emit(norm);
    };
    size_t i = 0;
    while (i < html.size()) {
        size_t lt = html.find('<', i);
        if (lt == std::string_view::npos) lt = html.size();
        emitText(html.substr(i, lt - i));
        if (lt >= html.size()) break;
        Tag tag;
        size_t next = lt;
        if (!readTag(html, lt, tag, next)) {
            emitText("<");  // not a tag: the '<' is text
            i = lt + 1;
            continue;
        }
        i = next;
        const std::string& n = tag.name;
        if (n == "br") {
            if (!tag.closing) {
                if (pendingBreak) {
                    out.append(U"\r", cur);
                    pendingBreak = false;
                }
                out.append(U"\r", cur);
            }
            continue;
        }
        if (!tag.closing) {
            if (n != "b" && n != "i" && n != "u" && n != "font" && n != "p") continue;  // dropped, content kept
            if (stack.size() >= kMaxDepth) continue;
            stack.push_back({n, cur});
            if (n == "b")
                cur.bold = true;
            else if (n == "i")
                cur.italic = true;
            else if (n == "u")
                cur.underline = true;
            else if (n == "font") {
                if (tag.has("face") && !tag.attr("face").empty()) cur.font = tag.attr("face");
                std::string size = tag.attr("size");
                if (!size.empty()) {
                    double v = textToNumber(size[0] == '+' ? size.substr(1) : size);
                    if (std::isfinite(v)) {
                        v = std::clamp(v, -1000.0, 1000.0);
                        double s = (size[0] == '+' || size[0] == '-') ? cur.size + v : v;
                        cur.size = std::clamp(s, 1.0, 1000.0);
                    }
                }
                uint32_t c = 0;
                if (parseColour(tag.attr("color"), c)) cur.color = c;
            } else if (n == "p") {
                if (!out.chars.empty()) pendingBreak = true;
                std::string a = lower(tag.attr("align"));
                if (a == "left" || a == "center" || a == "right" || a == "justify") cur.align = a;
            }
            continue;
        }
        // A closing tag ends the innermost open tag of its name and any opened inside it.
        auto it = std::find_if(stack.rbegin(), stack.rend(), [&](const Open& o) { return o.name == n; });
        if (it == stack.rend()) continue;
        size_t at = static_cast<size_t>(stack.rend() - it) - 1;
        cur = stack[at].format;
        stack.resize(at);
        if (n == "p") {
            // An empty paragraph is an empty line, as the markup of a text with "\r\r" has it.
            if (pendingBreak) out.append(U"\r", cur);
            pendingBreak = true;
        }
    }
}

namespace {
std::string escape(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c == U'&')
            out += "&amp;";
        else if (c == U'"')
            out += "&quot;";
        else
            out += toUtf8(std::u32string_view(&c, 1));
    }
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string toHtml(const StyledText& text) {
    std::string out;
    size_t ps = 0;
    const size_t n = text.size();
    do {
        size_t pe = ps;
        while (pe < n && text.chars[pe] != U'\r') ++pe;
        const CharFormat& pf = ps < n ? text.at(ps) : (n ? text.at(n - 1) : CharFormat());
        out += "<P ALIGN=\"" + upper(pf.align) + "\">";
        size_t i = ps;
        while (i < pe) {
            size_t e = i;
            while (e < pe && text.fmt[e] == text.fmt[i]) ++e;
            const CharFormat& f = text.at(i);
            char colour[16];
            std::snprintf(colour, sizeof colour, "#%06X", f.color & 0xFFFFFFu);
            out += "<FONT FACE=\"" + escape(toUtf32(f.font)) + "\" SIZE=\"" + numberToText(f.size) + "\" COLOR=\"" +
                   colour + "\" LETTERSPACING=\"" + numberToText(f.letterSpacing) + "\" KERNING=\"0\">";
            if (f.bold) out += "<B>";
            if (f.italic) out += "<I>";
            if (f.underline) out += "<U>";
            out += escape(std::u32string_view(text.chars).substr(i, e - i));
            if (f.underline) out += "</U>";
            if (f.italic) out += "</I>";
            if (f.bold) out += "</B>";
            out += "</FONT>";
            i = e;
        }
        out += "</P>";
        ps = pe + 1;
    } while (ps <= n);
    return out;
}

}  // namespace platform::text
