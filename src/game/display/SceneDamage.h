#pragma once
// What of a GPU frame differs from the frame before, worked out from the
// quads both draw: each quad is its sheet (by the texture's stamp, which
// changes with its pixels) and its vertex values, in draw order. A quad that
// moved, changed frame or alpha, appeared or went damages where it stood and
// where it stands; quads the same in the same order damage nothing. A new
// view, size or clear colour, or a first frame, is damage of the whole frame.
// The result is one box of back buffer pixels, top-left origin.

#include "platform/gpu/FramePlan.h"

#include <array>
#include <cstdint>
#include <vector>

namespace game::display {

class SceneDamage {
public:
    static constexpr int kFloatsPerQuad = 24;  // four vertices of x, y, z, u, v, alpha
    using Matrix = std::array<float, 16>;      // column-major, the view's

    // A frame of width by height pixels drawn through `view` over a clear of
    // `clearColour`.
    void begin(const Matrix& view, int width, int height, double clearColour);
    void add(uint64_t sheet, const float* quad);
    // The frame's damage against the last one ended; the whole frame when
    // that cannot tell. The frame becomes the last one.
    platform::WindowBox end();
    // The next frame is damage of the whole frame (the pixels were lost).
    void invalidate() { known_ = false; }

private:
    struct Quad {
        uint64_t sheet = 0;
        std::array<float, kFloatsPerQuad> v{};
        bool operator==(const Quad&) const = default;
    };
    struct Frame {
        Matrix view{};
        int width = 0, height = 0;
        double clearColour = 0;
        std::vector<Quad> quads;
    };
    // The pixels a quad touches, a pixel more each way for rounding.
    platform::WindowBox bounds(const Quad& q) const;
    Frame was_, now_;
    bool known_ = false;
};

}  // namespace game::display
