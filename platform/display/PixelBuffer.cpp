#include "platform/display/PixelBuffer.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Filters.h"
#include "platform/display/PixelOps.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

using pixels::premultiply;
using pixels::unpremultiply;

PLATFORM_DEFINE_CLASS_NAMED(PixelBuffer, "platform.display", "PixelBuffer",
    b.property<&PixelBuffer::width>("width");
    b.property<&PixelBuffer::height>("height");
    b.property<&PixelBuffer::transparent>("transparent");
    b.property<&PixelBuffer::rect>("rect");
    b.method<&PixelBuffer::getPixel>("getPixel");
    b.method<&PixelBuffer::getPixel32>("getPixel32");
    b.method<&PixelBuffer::setPixel>("setPixel");
    b.method<&PixelBuffer::setPixel32>("setPixel32");
    b.method<&PixelBuffer::fillRect>("fillRect");
    b.method<&PixelBuffer::copyPixels>("copyPixels");
    b.method<&PixelBuffer::getColorBoundsRect>("getColorBoundsRect");
    b.method<&PixelBuffer::colorTransform>("colorTransform");
    b.method<&PixelBuffer::clone>("clone");
    b.method<&PixelBuffer::dispose>("dispose");
    b.method<&PixelBuffer::draw>("draw");
    b.method<&PixelBuffer::applyFilter>("applyFilter");
)

namespace {
// Integer pixel span of a rectangle: from floor(x) to floor(x + width).
struct Span {
    int x = 0, y = 0, w = 0, h = 0;
};
Span spanOf(const Rectangle& r) {
    auto clampInt = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return {};
    int x0 = clampInt(r.x), y0 = clampInt(r.y), x1 = clampInt(r.x + r.width), y1 = clampInt(r.y + r.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
Span clipTo(Span s, int w, int h) {
    int x0 = std::max(0, s.x), y0 = std::max(0, s.y);
    int x1 = std::min(w, s.x + s.w), y1 = std::min(h, s.y + s.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Span intersect(Span a, Span b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Where drawing the subtree under `toDevice` can change pixels: each
// object's extents grown by the renderer's two pixels of antialiasing and by
// its filters' reach. False when it can reach further: the "alpha" mode
// composes with an operator that also clears what lies outside the source.
bool reachOf(const DisplayObject& o, const Affine& toDevice, Box& out) {
    if (o.blendMode() == "alpha") return false;
    Box r = o.scrollBox() ? o.scrollBox()->transformed(toDevice) : o.contentBounds(true).transformed(toDevice);
    if (!o.scrollBox())
        for (int i = 0, n = o.drawnChildCount(); i < n; ++i)
            if (const DisplayObject* c = o.drawnChild(i))
                if (!reachOf(*c, c->toParent().then(toDevice), r)) return false;
    r.inflate(2, 2);
    for (const auto& f : o.filterList()) {
        if (r.empty()) break;
        BitmapFilter::Margins m = f->margins();
        r.x0 -= m.left;
        r.y0 -= m.top;
        r.x1 += m.right;
        r.y1 += m.bottom;
    }
    out.add(r);
    return true;
}
}  // namespace

// The cached premultiplied surface of a buffer.
struct PixelBufferSurface {
    static void drop(const PixelBuffer& b) {
        if (b.surface_) cairo_surface_destroy(static_cast<cairo_surface_t*>(b.surface_));
        b.surface_ = nullptr;
    }
    static cairo_surface_t* get(const PixelBuffer& b) {
        if (b.disposed()) return nullptr;
        auto* s = static_cast<cairo_surface_t*>(b.surface_);
        if (s && b.surfaceVersion_ == b.version_) return s;
        if (!s) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width_, b.height_);
            b.surface_ = s;
        }
        cairo_surface_flush(s);
        auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
        int stride = cairo_image_surface_get_stride(s) / 4;
        for (int y = 0; y < b.height_; ++y) {
            const uint32_t* src = b.pixels_.data() + static_cast<size_t>(y) * b.width_;
            uint32_t* row = dst + static_cast<size_t>(y) * stride;
            for (int x = 0; x < b.width_; ++x) row[x] = premultiply(src[x]);
        }
        cairo_surface_mark_dirty(s);
        b.surfaceVersion_ = b.version_;
        return s;
    }
};

cairo_surface_t* premultipliedSurface(const PixelBuffer& buffer) { return PixelBufferSurface::get(buffer); }

bool PixelBuffer::validSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide &&
           static_cast<int64_t>(width) * height <= maxPixels;
}

PixelBuffer::PixelBuffer(int width, int height, bool transparent, uint32_t fillColor) : transparent_(transparent) {
    if (!validSize(width, height)) return;
    width_ = width;
    height_ = height;
    const uint32_t fill = transparent ? fillColor : (fillColor | 0xFF000000u);
    if (fill == 0)
        pixels_.resize(static_cast<size_t>(width) * height);
    else
        pixels_.assign(static_cast<size_t>(width) * height, fill);
}

PixelBuffer::~PixelBuffer() { PixelBufferSurface::drop(*this); }

Ref<Rectangle> PixelBuffer::rect() const { return Rectangle::of(0, 0, width_, height_); }

void PixelBuffer::dispose() {
    PixelBufferSurface::drop(*this);
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    changed();
}

void PixelBuffer::changed() {
    ++version_;
    if (shownBy_ > 0) DisplayObject::invalidate();
}

uint32_t PixelBuffer::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

uint32_t PixelBuffer::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void PixelBuffer::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = transparent_ ? argb : (argb | 0xFF000000u);
    changed();
}

void PixelBuffer::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    changed();
}

void PixelBuffer::fillRect(const Ref<Rectangle>& r, uint32_t argb) {
    if (!r || disposed()) return;
    Span s = clipTo(spanOf(*r), width_, height_);
    if (!transparent_) argb |= 0xFF000000u;
    for (int y = s.y; y < s.y + s.h; ++y)
        std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_ + s.x, s.w, argb);
    if (s.w && s.h) changed();
}

void PixelBuffer::copyPixels(const PixelBuffer* source, const Ref<Rectangle>& sourceRect, const Ref<Point>& destPoint,
                             bool mergeAlpha) {
    if (!source || !sourceRect || disposed() || source->disposed()) return;
    Span s = spanOf(*sourceRect);
    int dx = destPoint ? static_cast<int>(std::floor(destPoint->x)) : 0;
    int dy = destPoint ? static_cast<int>(std::floor(destPoint->y)) : 0;
    // Clip against the source, then the destination, moving both together.
    Span sc = clipTo(s, source->width_, source->height_);
    dx += sc.x - s.x;
    dy += sc.y - s.y;
    Span dc = clipTo({dx, dy, sc.w, sc.h}, width_, height_);
    int sx = sc.x + (dc.x - dx), sy = sc.y + (dc.y - dy), w = dc.w, h = dc.h;
    if (w <= 0 || h <= 0) return;
    // A copy within one buffer reads from a snapshot.
    std::vector<uint32_t> tmp;
    const uint32_t* src = source->pixels_.data();
    int srcW = source->width_;
    if (source == this) {
        tmp.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(sy + y) * width_ + sx, w, tmp.begin() + y * w);
        src = tmp.data();
        srcW = w;
        sx = sy = 0;
    }
    bool srcOpaque = !source->transparent_;
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = src + static_cast<size_t>(sy + y) * srcW + sx;
        uint32_t* out = pixels_.data() + static_cast<size_t>(dc.y + y) * width_ + dc.x;
        if (!mergeAlpha || srcOpaque) {
            for (int x = 0; x < w; ++x) out[x] = transparent_ ? in[x] : (in[x] | 0xFF000000u);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t sp = in[x], dp = out[x];
            uint32_t sa = sp >> 24;
            if (sa == 255) {
                out[x] = sp;
                continue;
            }
            if (sa == 0) continue;
            // Straight "over" in integers: alpha and colours weighted by 255.
            uint32_t da = dp >> 24, rest = da * (255 - sa);
            uint32_t den = sa * 255 + rest;
            auto ch = [&](int shift) {
                uint32_t num = ((sp >> shift) & 0xFF) * sa * 255 + ((dp >> shift) & 0xFF) * rest;
                return (num + den / 2) / den;
            };
            uint32_t outA = transparent_ ? (den + 127) / 255 : 255u;
            out[x] = (outA << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    changed();
}

Ref<Rectangle> PixelBuffer::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            if (((row[x] & mask) == color) != findColor) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return Rectangle::of(0, 0, 0, 0);
    return Rectangle::of(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void PixelBuffer::colorTransform(const Ref<Rectangle>& r, const Ref<ColorTransform>& ct) {
    if (!r || !ct || disposed()) return;
    Span s = clipTo(spanOf(*r), width_, height_);
    const ColorTransform& t = *ct;
    for (int y = s.y; y < s.y + s.h; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = s.x; x < s.x + s.w; ++x) {
            uint32_t p = row[x];
            uint32_t a = ColorTransform::applyChannel(p >> 24, t.alphaMultiplier, t.alphaOffset);
            uint32_t rr = ColorTransform::applyChannel((p >> 16) & 0xFF, t.redMultiplier, t.redOffset);
            uint32_t g = ColorTransform::applyChannel((p >> 8) & 0xFF, t.greenMultiplier, t.greenOffset);
            uint32_t b = ColorTransform::applyChannel(p & 0xFF, t.blueMultiplier, t.blueOffset);
            row[x] = ((transparent_ ? a : 255u) << 24) | (rr << 16) | (g << 8) | b;
        }
    }
    if (s.w && s.h) changed();
}

Ref<PixelBuffer> PixelBuffer::clone() const {
    if (disposed()) {
        auto d = make<PixelBuffer>(0, 0, transparent_, 0);
        return d;
    }
    auto c = make<PixelBuffer>(width_, height_, transparent_, 0);
    c->pixels_ = pixels_;
    return c;
}

namespace {

// A pixel conversion that remembers its last pixel: a drawing is mostly runs
// of one colour (a full-stage cover is one), so each run's value is worked
// out once rather than for every pixel. The results are the conversion's own.
template <uint32_t (*Convert)(uint32_t)>
struct RunConversion {
    uint32_t in = 0, out = Convert(0);
    uint32_t operator()(uint32_t p) {
        if (p != in) {
            in = p;
            out = Convert(p);
        }
        return out;
    }
};

}  // namespace

void PixelBuffer::draw(const Ref<Object>& source, const Ref<Matrix>& matrix, const Ref<ColorTransform>& ct,
                       const std::string& blendMode, const Ref<Rectangle>& clipRect, bool smoothing,
                       const std::string& quality) {
    if (!source || disposed()) return;
    auto* object = dynamic_cast<DisplayObject*>(source.get());
    auto* buffer = dynamic_cast<PixelBuffer*>(source.get());
    if (!object && (!buffer || buffer->disposed())) return;
    std::string q = quality;
    if (q.empty()) q = Stage::current() ? Stage::current()->quality() : "high";

    static std::vector<uint32_t> shared;
    static bool sharedInUse = false;
    Affine m = matrix ? Affine::of(*matrix) : Affine{};
    Ref<DisplayObject> drawn = object ? Ref<DisplayObject>(object)
                                      : make<Bitmap>(Ref<PixelBuffer>(buffer), "never", smoothing);
    // Only the part of the buffer the drawing can reach is converted and
    // composed: a small source drawn into a large buffer costs what it covers.
    Span reach{0, 0, width_, height_};
    Box box;
    if (blendMode != "alpha" && reachOf(*drawn, m, box)) {
        reach = box.empty() ? Span{}
                            : clipTo(spanOf(*Rectangle::of(box.x0, box.y0, box.width() + 1, box.height() + 1)),
                                     width_, height_);
    }
    if (clipRect) {
        // Partly covered pixels at the clip's edges count.
        Span c = spanOf(*clipRect);
        reach = intersect(reach, Span{c.x, c.y, c.w + 1, c.h + 1});
    }
    if (reach.w <= 0 || reach.h <= 0) return;
    const bool whole = reach.x == 0 && reach.y == 0 && reach.w == width_ && reach.h == height_;
    auto eachRow = [&](auto&& fn) {
        for (int y = reach.y; y < reach.y + reach.h; ++y) {
            const size_t from = static_cast<size_t>(y) * width_ + reach.x;
            fn(from, from + reach.w);
        }
    };

    // An opaque buffer is its own premultiplied surface; a transparent one is
    // drawn on a premultiplied copy, and pixels the drawing left as they were
    // keep their straight values.
    // The copy is kept between draws (one for the program: draws run on the
    // main thread); a draw made while another is under way gets its own.
    std::vector<uint32_t> own;
    bool useShared = transparent_ && !sharedInUse;
    std::vector<uint32_t>& work = useShared ? shared : own;
    uint32_t* target = pixels_.data();
    if (transparent_) {
        if (useShared) sharedInUse = true;
        if (work.size() < pixels_.size()) work.resize(pixels_.size());
        RunConversion<premultiply> toWork;
        eachRow([&](size_t a, size_t b) {
            for (size_t i = a; i < b; ++i) work[i] = toWork(pixels_[i]);
        });
        target = work.data();
    }
    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target),
                                                                CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    cairo_t* cr = cairo_create(surf);
    // Outside the reach the copy holds nothing of this buffer, so nothing
    // may be drawn there.
    if (!whole) {
        cairo_rectangle(cr, reach.x, reach.y, reach.w, reach.h);
        cairo_clip(cr);
    }
    if (clipRect) {
        cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
        cairo_clip(cr);
    }
    RenderContext ctx;
    ctx.cr = cr;
    ctx.antialias = q == "low" ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
    ctx.forceSmoothing = smoothing;
    DrawOptions opts;
    opts.colour = ct.get();
    opts.blendMode = blendMode;
    renderTree(ctx, *drawn, m, &opts);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    if (transparent_) {
        RunConversion<premultiply> before;
        RunConversion<unpremultiply> back;
        eachRow([&](size_t a, size_t b) {
            for (size_t i = a; i < b; ++i)
                if (work[i] != before(pixels_[i])) pixels_[i] = back(work[i]);
        });
        if (useShared) sharedInUse = false;
    } else {
        eachRow([&](size_t a, size_t b) {
            for (size_t i = a; i < b; ++i) pixels_[i] |= 0xFF000000u;
        });
    }
    changed();
}

void PixelBuffer::applyFilter(const PixelBuffer* source, const Ref<Rectangle>& sourceRect, const Ref<Point>& destPoint,
                              const Ref<BitmapFilter>& filter) {
    if (!source || !sourceRect || !filter || disposed() || source->disposed()) return;
    Span s = clipTo(spanOf(*sourceRect), source->width_, source->height_);
    if (s.w <= 0 || s.h <= 0) return;
    BitmapFilter::Margins mg = filter->margins();
    int W = s.w + mg.left + mg.right, H = s.h + mg.top + mg.bottom;
    std::vector<uint32_t> work(static_cast<size_t>(W) * H, 0);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            work[static_cast<size_t>(y + mg.top) * W + x + mg.left] =
                premultiply(source->pixels_[static_cast<size_t>(s.y + y) * source->width_ + s.x + x]);
    filter->applyPremultiplied(work.data(), W, H, W);
    int dx = destPoint ? static_cast<int>(std::floor(destPoint->x)) : 0;
    int dy = destPoint ? static_cast<int>(std::floor(destPoint->y)) : 0;
    for (int y = 0; y < s.h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < s.w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= width_) continue;
            uint32_t p = unpremultiply(work[static_cast<size_t>(y + mg.top) * W + x + mg.left]);
            pixels_[static_cast<size_t>(ty) * width_ + tx] = transparent_ ? p : (p | 0xFF000000u);
        }
    }
    changed();
}

void PixelBuffer::copyToBGRA(uint8_t* dst, bool premultiplied) const {
    if (!dst || disposed()) return;
    // 0xAARRGGBB read little-endian is B, G, R, A.
    if (!premultiplied || !transparent_) {
        std::memcpy(dst, pixels_.data(), pixels_.size() * 4);
        return;
    }
    auto* out = reinterpret_cast<uint32_t*>(dst);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        uint32_t p = premultiply(pixels_[i]);
        std::memcpy(out + i, &p, 4);
    }
}

bool PixelBuffer::encodePNG(std::vector<uint8_t>& out) const {
    if (disposed()) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    // BGRA in memory is 0xAARRGGBB on this little-endian layout.
    image.format = PNG_FORMAT_BGRA;
    // Pictures are saved once and not handed out to be read again and again,
    // so speed goes before size. One pass into room for the largest result:
    // asking the size first would compress everything twice.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

Ref<PixelBuffer> PixelBuffer::decodePNG(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return nullptr;
    if (!validSize(static_cast<int>(std::min<png_uint_32>(image.width, maxSide + 1)),
                   static_cast<int>(std::min<png_uint_32>(image.height, maxSide + 1)))) {
        png_image_free(&image);
        return nullptr;
    }
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    auto buf = make<PixelBuffer>(static_cast<int>(image.width), static_cast<int>(image.height), alpha, 0);
    if (!png_image_finish_read(&image, nullptr, buf->pixels_.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    buf->changed();
    return buf;
}

std::string PixelBuffer::toText() const { return "[object PixelBuffer]"; }

}  // namespace platform
