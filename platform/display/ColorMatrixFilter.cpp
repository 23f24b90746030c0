/*
 * Recolours pixels in place with a 4 x 5 matrix. Each pixel is taken out of premultiplied form,
 * run through the four rows, clamped and premultiplied again. The matrix is held at exactly 20
 * entries, which the pixel loop relies on because it indexes without checks.
 */
#include "platform/display/ColorMatrixFilter.h"

#include "platform/core/Convert.h"
#include "platform/display/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(ColorMatrixFilter, "platform.filters", "ColorMatrixFilter")

void ColorMatrixFilter::bindMembers(ClassBuilder<ColorMatrixFilter>& b) {
    b.property<&ColorMatrixFilter::matrix, &ColorMatrixFilter::setMatrix>("matrix");
}

// The identity: the ones stand at 0, 6, 12 and 18, one per channel.
ColorMatrixFilter::ColorMatrixFilter() : m_{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0} {}
// Short input is filled with zeros and long input is cut.
ColorMatrixFilter::ColorMatrixFilter(const std::vector<double>& m) : m_(m) { m_.resize(20, 0); }

Ref<Array> ColorMatrixFilter::matrix() const { return make<Array>(std::vector<Value>(m_.begin(), m_.end())); }
void ColorMatrixFilter::setMatrix(const Ref<Array>& m) {
    // Starting from zeros means that a null array clears the whole matrix, which turns pixels
    // transparent.
    std::vector<double> v(20, 0);
    if (m)
        for (size_t i = 0; i < 20 && i < m->size(); ++i) v[i] = toNumber(m->at(i));
    m_ = v;
}
Ref<BitmapFilter> ColorMatrixFilter::cloneFilter() const { return make<ColorMatrixFilter>(m_); }

void ColorMatrixFilter::applyPremultiplied(uint32_t* px, int width, int height, int stride) const {
    const double* m = m_.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * stride + x];
            uint32_t s = pixels::unpremultiply(p);
            double r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF, a = s >> 24;
            // Reads the copied channels, so no output feeds another. With a red row of 1 0 0 0 50,
            // red 230 gives 280 and is clamped to 255.
            auto out = [&](int row) {
                double v =
                    m[row * 5] * r + m[row * 5 + 1] * g + m[row * 5 + 2] * b + m[row * 5 + 3] * a + m[row * 5 + 4];
                return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            p = pixels::premultiply((out(3) << 24) | (out(0) << 16) | (out(1) << 8) | out(2));
        }
}

}  // namespace platform
