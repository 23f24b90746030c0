#pragma once
// A rectangle of window pixels, top-left origin, ends excluded.

#include <algorithm>

namespace platform {

struct WindowBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The smallest box holding both; an empty box adds nothing.
    WindowBox unite(const WindowBox& o) const {
        if (o.empty()) return *this;
        if (empty()) return o;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const WindowBox&) const = default;
};

}  // namespace platform
