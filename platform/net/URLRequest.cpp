#include "platform/net/URLRequest.h"

#include "platform/core/Convert.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(URLVariables, "platform.net")

PLATFORM_DEFINE_CLASS(URLRequest, "platform.net")

void URLRequest::bindMembers(ClassBuilder<URLRequest>& b) {
    b.field<&URLRequest::url>("url");
    b.field<&URLRequest::method>("method");
    b.field<&URLRequest::data>("data");
    b.field<&URLRequest::contentType>("contentType");
    b.field<&URLRequest::idleTimeout>("idleTimeout");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

std::string formDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];  // a stray % stays as it is
        }
    }
    return out;
}

}  // namespace

void URLVariables::decode(std::string_view encoded) {
    size_t start = 0;
    while (start <= encoded.size()) {
        size_t amp = encoded.find('&', start);
        std::string_view pair =
            encoded.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string key = formDecode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? "" : formDecode(pair.substr(eq + 1));
            pairs.emplace_back(std::move(key), std::move(value));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
}

void URLVariables::set(std::string_view key, std::string_view value) {
    for (auto& p : pairs)
        if (p.first == key) {
            p.second = std::string(value);
            return;
        }
    pairs.emplace_back(std::string(key), std::string(value));
}

std::string URLVariables::get(std::string_view key) const {
    for (auto& p : pairs)
        if (p.first == key) return p.second;
    return "";
}

std::string URLVariables::toText() const {
    std::string out;
    for (auto& [k, v] : pairs) {
        if (!out.empty()) out += '&';
        out += encodeURIComponent(k) + "=" + encodeURIComponent(v);
    }
    return out;
}

bool URLVariables::hasDynamic(std::string_view key) const {
    for (auto& p : pairs)
        if (p.first == key) return true;
    return false;
}

Value URLVariables::getDynamic(std::string_view key) const { return hasDynamic(key) ? Value(get(key)) : Value(); }

bool URLVariables::setDynamic(std::string_view key, const Value& v) {
    set(key, platform::toText(v));
    return true;
}

}  // namespace platform
