// The store's values: reading one, and what is written reads back as the same value.
#include "platform/store/JsonScalar.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {
bool same(const platform::Value& a, const platform::Value& b) {
    // Numbers are compared by value, whatever their kinds, and two NaNs count as the same although
    // == denies it.
    if (a.isNumber() && b.isNumber()) {
        double x = a.asNumber(), y = b.asNumber();
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        // 0 == -0 holds, so the sign bit is compared too: -0 read back as 0 is a difference.
        return x == y && std::signbit(x) == std::signbit(y);
    }
    return a.kind() == b.kind() && a == b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<platform::Value> v =
        platform::decodeJsonScalar(std::string_view(reinterpret_cast<const char*>(data), size));
    // Text that does not decode ends the run; any value that does must also encode.
    if (!v) return 0;
    std::optional<std::string> text = platform::encodeJsonScalar(*v);
    if (!text) std::abort();
    std::optional<platform::Value> back = platform::decodeJsonScalar(*text);
    if (!back || !same(*back, *v)) std::abort();
    return 0;
}
