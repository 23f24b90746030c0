#pragma once
// What a web request asks for: the address, the method, headers and data.

#include "platform/core/ClassInfo.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The value of a hexadecimal digit, -1 for any other character.
int hexDigit(char c);

// Form variables: ordered key and value pairs, sent form-encoded. Any key can
// be set by name, as on a plain object.
class URLVariables : public Object {
    PLATFORM_CLASS(URLVariables, Object)
public:
    URLVariables() = default;
    // Reads "a=1&b=two+words" (as decode does).
    explicit URLVariables(std::string_view encoded) { decode(encoded); }

    // Adds the pairs of a form-encoded text ("+" is a space, %XX a byte).
    void decode(std::string_view encoded);
    void set(std::string_view key, std::string_view value);
    // "" when absent.
    std::string get(std::string_view key) const;
    // Keys and values percent-encoded, joined by "=" and "&".
    std::string toText() const override;

    bool isDynamic() const override { return true; }
    bool hasDynamic(std::string_view key) const override;
    Value getDynamic(std::string_view key) const override;
    bool setDynamic(std::string_view key, const Value& v) override;

    std::vector<std::pair<std::string, std::string>> pairs;
};

struct URLRequestHeader {
    std::string name;
    std::string value;
};

class URLRequest : public Object {
    PLATFORM_CLASS(URLRequest, Object)
public:
    explicit URLRequest(std::string url = "") : url(std::move(url)) {}

    std::string url;
    // "GET", "POST" or "OPTIONS" (any method name is passed on as given).
    std::string method = "GET";
    std::vector<URLRequestHeader> requestHeaders;
    // URLVariables (form-encoded: the query for GET, the body otherwise), a
    // text or a ByteArray (the body unchanged), or nothing.
    Value data;
    std::string contentType = "application/x-www-form-urlencoded";
    // Milliseconds without a received byte before the request fails; 0 uses
    // the default below.
    double idleTimeout = 0;

    static double defaultIdleTimeout() { return defaultIdleTimeout_; }
    static void setDefaultIdleTimeout(double ms) { defaultIdleTimeout_ = ms > 0 ? ms : 30000; }

private:
    static inline double defaultIdleTimeout_ = 30000;
};

}  // namespace platform
