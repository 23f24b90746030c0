/*
 * Shows a pixel buffer as a display object: it reports the buffer's bounds, tests hits against its
 * pixels and paints it through cairo. A missing or disposed buffer has no bounds, takes no hits
 * and draws nothing. Each bitmap is counted in its buffer's shownBy_, so changes of buffer must go
 * through setBitmapData.
 */
#include "platform/display/Bitmap.h"

#include "platform/display/RenderContext.h"

#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Bitmap, "platform.display", "Bitmap")

void Bitmap::bindMembers(ClassBuilder<Bitmap>& b) {
    b.property<&Bitmap::bitmapData, &Bitmap::setBitmapData>("bitmapData");
    b.property<&Bitmap::pixelSnapping, &Bitmap::setPixelSnapping>("pixelSnapping");
    b.property<&Bitmap::smoothing, &Bitmap::setSmoothing>("smoothing");
}

Bitmap::Bitmap(const Ref<PixelBuffer>& data, const std::string& pixelSnapping, bool smoothing)
    : pixelSnapping_("auto"), smoothing_(smoothing) {
    setBitmapData(data);
    setPixelSnapping(pixelSnapping);
}

Bitmap::~Bitmap() {
    if (data_) --data_->shownBy_;
}

void Bitmap::setBitmapData(const Ref<PixelBuffer>& data) {
    // Raising before lowering keeps the count from touching zero when the same buffer is set
    // again: 1, 2, 1.
    if (data) ++data->shownBy_;
    if (data_) --data_->shownBy_;
    data_ = data;
    contentChanged();
}

void Bitmap::setPixelSnapping(const std::string& mode) {
    if (mode == "auto" || mode == "never" || mode == "always") pixelSnapping_ = mode;
    contentChanged();
}

void Bitmap::setSmoothing(bool v) {
    smoothing_ = v;
    contentChanged();
}

Box Bitmap::contentBounds(bool) const {
    if (!data_ || data_->disposed()) return Box{};
    return Box::of(0, 0, data_->width(), data_->height());
}

bool Bitmap::hitSelf(double lx, double ly, bool shapeFlag) const {
    if (!data_ || data_->disposed()) return false;
    // The negated form makes a NaN coordinate a miss, and the open upper edges keep the casts
    // below inside the buffer.
    if (!(lx >= 0 && ly >= 0 && lx < data_->width() && ly < data_->height())) return false;
    if (!shapeFlag) return true;
    return (data_->getPixel32(static_cast<int>(lx), static_cast<int>(ly)) >> 24) != 0;
}

Affine Bitmap::placed(Affine m) const {
    bool plain = std::abs(m.a - 1) < 1e-6 && std::abs(m.d - 1) < 1e-6 && std::abs(m.b) < 1e-6 && std::abs(m.c) < 1e-6;
    if (pixelSnapping_ == "always" || (pixelSnapping_ == "auto" && plain)) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
        // Removes the leftover error within the tolerance, so pixels map one to one. A scaled
        // bitmap in "always" mode has just its origin rounded.
        if (plain) m.a = m.d = 1, m.b = m.c = 0;
    }
    return m;
}

void Bitmap::renderSelf(RenderContext& ctx) {
    if (!data_ || data_->disposed()) return;
    cairo_surface_t* s = premultipliedSurface(*data_);
    if (!s) return;
    Affine m = ctx.toDevice;
    double det = m.a * m.d - m.b * m.c;
    // A matrix without an inverse would put the cairo context into a lasting error state, so it is
    // refused before being set.
    if (det == 0 || !std::isfinite(det)) return;
    m = placed(m);
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &cm);
    // Cairo ties a source to the matrix in force when it is set, so this must follow
    // cairo_set_matrix.
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smoothing_ || ctx.forceSmoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    cairo_set_antialias(cr, ctx.antialias);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace platform
