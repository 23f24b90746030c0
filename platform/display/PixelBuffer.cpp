#include "platform/display/PixelBuffer.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelOps.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"

#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

using pixels::partlyTransparent;
using pixels::premultiply;
using pixels::run_length;
using pixels::selfPremultipliedRun;
using pixels::unpremultiply;

PLATFORM_DEFINE_CLASS_NAMED(PixelBuffer, "platform.display", "PixelBuffer")

void PixelBuffer::bindMembers(ClassBuilder<PixelBuffer>& b) {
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
}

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

using Columns = std::vector<std::pair<int, int>>;

// The columns [from, to) of row y that the rectangles cover, apart from one
// another and in order: rectangles that overlap give each column once.
void rowColumns(const std::vector<Span>& rects, int y, Columns& out) {
    out.clear();
    for (const Span& r : rects)
        if (y >= r.y && y < r.y + r.h && r.w > 0) out.emplace_back(r.x, r.x + r.w);
    std::sort(out.begin(), out.end());
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (kept > 0 && out[i].first <= out[kept - 1].second)
            out[kept - 1].second = std::max(out[kept - 1].second, out[i].second);
        else
            out[kept++] = out[i];
    out.resize(kept);
}

// The columns of `from` that `less` does not hold, both as rowColumns gives them.
void withoutColumns(const Columns& from, const Columns& less, Columns& out) {
    out.clear();
    size_t j = 0;
    for (const auto& span : from) {
        int at = span.first;
        while (j < less.size() && less[j].second <= at) ++j;
        for (size_t k = j; k < less.size() && less[k].first < span.second; ++k) {
            if (less[k].first > at) out.emplace_back(at, less[k].first);
            at = std::max(at, less[k].second);
        }
        if (at < span.second) out.emplace_back(at, span.second);
    }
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
//
// A draw into a clear buffer makes the surface (it starts as zeros, the
// premultiplied form of a clear buffer) and works on it in place, so a
// buffer drawn and then shown costs no premultiplying pass. Until something
// draws from such a surface it is unclaimed: the one before it is dropped
// at the end of the draw that makes the next, so buffers that are drawn into
// and never drawn from keep no second copy of their pixels, but one.
struct PixelBufferSurface {
    static inline const PixelBuffer* unclaimed = nullptr;
    static inline const PixelBuffer* toDrop = nullptr;

    // Pixels behind the surface are written out before it goes, unless
    // the buffer goes with it.
    static void drop(const PixelBuffer& b, bool keepPixels = true) {
        if (keepPixels) b.catchUp();
        b.behind_ = false;
        if (b.surface_) cairo_surface_destroy(static_cast<cairo_surface_t*>(b.surface_));
        b.surface_ = nullptr;
        b.surfaceUnclaimed_ = false;
        if (unclaimed == &b) unclaimed = nullptr;
        if (toDrop == &b) toDrop = nullptr;
    }
    static cairo_surface_t* get(const PixelBuffer& b) {
        if (b.disposed()) return nullptr;
        b.surfaceUnclaimed_ = false;
        if (unclaimed == &b) unclaimed = nullptr;
        auto* s = static_cast<cairo_surface_t*>(b.surface_);
        if (s && b.surfaceVersion_ == b.version_) return s;
        b.catchUp();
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
    // The surface a draw into b works on in place: the current one, or
    // (when `make`) a new one of zeros for a clear buffer. Null when there is
    // neither (or the surface's rows are not the buffer's).
    static cairo_surface_t* workOn(const PixelBuffer& b, bool make) {
        auto* s = static_cast<cairo_surface_t*>(b.surface_);
        if (s && b.surfaceVersion_ == b.version_) {
            cairo_surface_flush(s);
            return s;
        }
        if (!make || !b.clear_) return nullptr;
        drop(b);
        s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width_, b.height_);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(s) != b.width_ * 4) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        b.surface_ = s;
        b.surfaceVersion_ = b.version_;
        b.surfaceUnclaimed_ = true;
        // A draw within a draw: the older one waiting to go goes now.
        if (toDrop && toDrop->surfaceUnclaimed_) drop(*toDrop);
        toDrop = unclaimed;
        unclaimed = &b;
        return s;
    }
    // At the end of a draw: the unclaimed surface made before it goes,
    // unless the draw drew from it.
    static void settle() {
        if (toDrop && toDrop != unclaimed && toDrop->surfaceUnclaimed_) drop(*toDrop);
        toDrop = nullptr;
    }
    static void keep(const PixelBuffer& b) { b.surfaceVersion_ = b.version_; }
};

cairo_surface_t* premultipliedSurface(const PixelBuffer& buffer) { return PixelBufferSurface::get(buffer); }

bool PixelBuffer::validSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide &&
           static_cast<int64_t>(width) * height <= maxPixels;
}

namespace {
// Blocks from this size up are mapped on their own (a 1024 by 1024 buffer).
constexpr size_t kMappedBytes = size_t(4) << 20;
}  // namespace

void* PixelBuffer::allocateZeroed(size_t bytes) {
    if (bytes < kMappedBytes) return std::calloc(bytes, 1);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // The heap's huge pages would back a whole sheet at its first row drawn.
    madvise(block, bytes, MADV_NOHUGEPAGE);
    return block;
}

void PixelBuffer::freeZeroed(void* block, size_t bytes) {
    if (!block) return;
    if (bytes < kMappedBytes)
        std::free(block);
    else
        munmap(block, bytes);
}

PixelBuffer::PixelBuffer(int width, int height, bool transparent, uint32_t fillColor) : transparent_(transparent) {
    if (!validSize(width, height)) return;
    width_ = width;
    height_ = height;
    const uint32_t fill = transparent ? fillColor : (fillColor | 0xFF000000u);
    clear_ = fill == 0;
    writtenAll_ = !clear_;
    if (clear_)
        pixels_.resize(static_cast<size_t>(width) * height);
    else
        pixels_.assign(static_cast<size_t>(width) * height, fill);
}

PixelBuffer::~PixelBuffer() { PixelBufferSurface::drop(*this, false); }

Ref<Rectangle> PixelBuffer::rect() const { return Rectangle::of(0, 0, width_, height_); }

void PixelBuffer::dispose() {
    PixelBufferSurface::drop(*this, false);
    premultiplied_.clear();
    pixels_.clear();
    pixels_.shrink_to_fit();
    if (!drawScratchInUse_) std::vector<uint32_t>().swap(drawScratch_);
    width_ = height_ = 0;
    changed();
}

namespace {
// Areas written that a buffer keeps apart; more count as the whole buffer.
constexpr size_t kMostWrittenAreas = 256;
}  // namespace

bool PixelBuffer::untouched(const PixelRect& a) const {
    if (writtenAll_) return false;
    for (const PixelRect& w : written_)
        if (a.x < w.x + w.w && w.x < a.x + a.w && a.y < w.y + w.h && w.y < a.y + a.h) return false;
    return true;
}

void PixelBuffer::changed() {
    catchUp();
    ++version_;
    clear_ = false;
    if (!writing_.empty() && !writtenAll_ && written_.size() + writing_.size() <= kMostWrittenAreas)
        written_.insert(written_.end(), writing_.begin(), writing_.end());
    else
        writtenAll_ = true;
    writing_.clear();
    if (shownBy_ > 0) DisplayObject::invalidate();
}

uint32_t PixelBuffer::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    catchUp();
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

uint32_t PixelBuffer::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void PixelBuffer::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    catchUp();
    pixels_[static_cast<size_t>(y) * width_ + x] = transparent_ ? argb : (argb | 0xFF000000u);
    writing_.assign(1, {x, y, 1, 1});
    changed();
}

void PixelBuffer::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    catchUp();
    uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    writing_.assign(1, {x, y, 1, 1});
    changed();
}

void PixelBuffer::fillRect(const Ref<Rectangle>& r, uint32_t argb) {
    if (!r || disposed()) return;
    catchUp();
    Span s = clipTo(spanOf(*r), width_, height_);
    if (!transparent_) argb |= 0xFF000000u;
    for (int y = s.y; y < s.y + s.h; ++y)
        std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_ + s.x, s.w, argb);
    if (!s.w || !s.h) return;
    writing_.assign(1, {s.x, s.y, s.w, s.h});
    changed();
}

void PixelBuffer::copyPixels(const PixelBuffer* source, const Ref<Rectangle>& sourceRect, const Ref<Point>& destPoint,
                             bool mergeAlpha) {
    if (!source || !sourceRect || disposed() || source->disposed()) return;
    source->catchUp();
    catchUp();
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
        // Over a clear pixel a pixel is itself (the sums below come to it
        // exactly), but one of alpha 0 leaves the zero.
        if (clear_ && transparent_) {
            for (int x = 0; x < w; ++x) out[x] = in[x] >> 24 ? in[x] : 0;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t sp = in[x], dp = out[x];
            uint32_t sa = sp >> 24;
            if (sa == 255 || (dp == 0 && transparent_ && sa != 0)) {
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
    writing_.assign(1, {dc.x, dc.y, w, h});
    changed();
}

Ref<Rectangle> PixelBuffer::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
    catchUp();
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
    catchUp();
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
    if (!s.w || !s.h) return;
    writing_.assign(1, {s.x, s.y, s.w, s.h});
    changed();
}

Ref<PixelBuffer> PixelBuffer::clone() const {
    if (disposed()) {
        auto d = make<PixelBuffer>(0, 0, transparent_, 0);
        return d;
    }
    catchUp();
    auto c = make<PixelBuffer>(width_, height_, transparent_, 0);
    if (!clear_) c->pixels_ = pixels_;
    c->clear_ = clear_;
    c->writtenAll_ = writtenAll_;
    c->written_ = written_;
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

// The straight form of n premultiplied pixels, written only where it
// differs: a zero the drawing left is not written, so its page is not backed.
template <class Back>
void turnBackEach(uint32_t* px, int n, Back& back) {
    for (int i = 0; i < n; ++i) {
        const uint32_t w = px[i];
        if (partlyTransparent(w))
            if (const uint32_t v = back(w); v != w) px[i] = v;
    }
}

// The same, passing runs of zero and opaque pixels, their own straight form, at once.
template <class Back>
void turnBack(uint32_t* px, int n, Back& back) {
    int i = 0;
    for (; i + run_length <= n; i += run_length)
        if (!selfPremultipliedRun(px + i)) turnBackEach(px + i, run_length, back);
    turnBackEach(px + i, n - i, back);
}

}  // namespace

void PixelBuffer::draw(const Ref<Object>& source, const Ref<Matrix>& matrix, const Ref<ColorTransform>& ct,
                       const std::string& blendMode, const Ref<Rectangle>& clipRect, bool smoothing,
                       const std::string& quality) {
    drawClipped(source, matrix, ct, blendMode, clipRect, smoothing, quality, nullptr, {0, 0, width_, height_},
                !transparent_);
}

void PixelBuffer::drawWithin(const std::vector<PixelRect>& region, const Ref<Object>& source, const Ref<Matrix>& matrix,
                             bool smoothing, const std::string& quality) {
    drawClipped(source, matrix, nullptr, "normal", nullptr, smoothing, quality, &region, {0, 0, width_, height_},
                !transparent_);
}

void PixelBuffer::drawIn(const PixelRect& area, bool opaque, const Ref<Object>& source, const Ref<Matrix>& matrix,
                         const Ref<Rectangle>& clipRect, bool smoothing, const std::string& quality,
                         const std::vector<PixelRect>* region) {
    if (area.w <= 0 || area.h <= 0 || area.x < 0 || area.y < 0 || area.x > width_ - area.w || area.y > height_ - area.h)
        return;
    if (opaque && transparent_) {
        catchUp();
        // The pixels of an opaque buffer are opaque, and their own
        // premultiplied form.
        bool made = false;
        for (int y = 0; y < area.h; ++y) {
            uint32_t* row = pixels_.data() + static_cast<size_t>(area.y + y) * width_ + area.x;
            for (int x = 0; x < area.w; ++x)
                if (row[x] < 0xFF000000u) {
                    row[x] |= 0xFF000000u;
                    made = true;
                }
        }
        if (made) {
            writing_.assign(1, area);
            changed();
        }
    }
    drawClipped(source, matrix, nullptr, "normal", clipRect, smoothing, quality, region, area, opaque || !transparent_);
}

// The columns of row `row` of a width-wide area that no opaque pixel of this
// buffer, laid with its top-left pixel at (x, y), covers: spans [from, to).
void PixelBuffer::notOpaqueSpans(const uint32_t* alphas, int row, int width, int x, int y,
                                 std::vector<std::pair<int, int>>& spans) const {
    spans.clear();
    const int sy = row - y;
    if (sy < 0 || sy >= height_ || disposed()) {
        spans.emplace_back(0, width);
        return;
    }
    // Columns of the area under the buffer; those beside it are uncovered.
    const uint32_t* line = alphas + static_cast<size_t>(sy) * width_ - x;
    const int from = std::clamp(x, 0, width), to = std::clamp(x + width_, from, width);
    auto opaque = [&](int col) { return (line[col] >> 24) == 255; };
    // A run of opaque pixels, most of a picture, is passed a block at a time.
    auto opaqueBlock = [&](int col) {
        uint32_t all = ~0u;
        for (int i = 0; i < run_length; ++i) all &= line[col + i];
        return all >> 24 == 255;
    };
    int col = from, open = from > 0 ? 0 : -1;
    while (col < to) {
        if (open < 0) {
            while (col + run_length <= to && opaqueBlock(col)) col += run_length;
            while (col < to && opaque(col)) ++col;
            if (col < to) open = col;
        } else {
            while (col < to && !opaque(col)) ++col;
            if (col < to) {
                spans.emplace_back(open, col);
                open = -1;
            }
        }
    }
    if (open < 0 && to < width) open = to;
    if (open >= 0) spans.emplace_back(open, width);
}

// Premultiplying keeps every alpha, so pixels behind their surface are read
// there and stay unwritten.
const uint32_t* PixelBuffer::alphas() const {
    return behind_ ? reinterpret_cast<const uint32_t*>(
                         cairo_image_surface_get_data(static_cast<cairo_surface_t*>(surface_)))
                   : pixels_.data();
}

std::vector<PixelRect> PixelBuffer::notOpaqueIn(int width, int height, int x, int y, size_t most) const {
    // Each row as spans of the area's columns; rows with the same spans make one band.
    // A band's rectangle continues one of the band above when it spans the same columns.
    const uint32_t* base = alphas();
    std::vector<PixelRect> out;
    std::vector<std::pair<int, int>> spans, last;
    std::vector<size_t> above, here;
    int bandTop = 0;
    auto flush = [&](int row) {
        here.clear();
        for (const auto& span : last) {
            // Named apart: a structured binding cannot be captured by every compiler we build with.
            const int from = span.first, to = span.second;
            auto same = std::find_if(above.begin(), above.end(), [&](size_t i) {
                return out[i].x == from && out[i].w == to - from && out[i].y + out[i].h == bandTop;
            });
            if (same != above.end()) {
                out[*same].h += row - bandTop;
                here.push_back(*same);
            } else {
                here.push_back(out.size());
                out.push_back({from, bandTop, to - from, row - bandTop});
            }
        }
        above.swap(here);
        bandTop = row;
    };
    for (int row = 0; row < height; ++row) {
        notOpaqueSpans(base, row, width, x, y, spans);
        if (spans != last) {
            flush(row);
            last.swap(spans);
            // Rectangles only grow downwards from here: the count never falls.
            if (out.size() > most) return out;
        }
    }
    flush(height);
    return out;
}

std::vector<PixelRect> PixelBuffer::notOpaqueCover(int width, int height, int x, int y, size_t most) const {
    // Rows join the band above while they have as many spans as it and each
    // meets the band's span of its place; the band's spans grow to hold
    // them, as long as they stay apart.
    const uint32_t* base = alphas();
    std::vector<PixelRect> out;
    std::vector<std::pair<int, int>> spans, band;
    int bandTop = 0;
    auto close = [&](int row) {
        for (const auto& span : band) out.push_back({span.first, bandTop, span.second - span.first, row - bandTop});
        band.clear();
        bandTop = row;
    };
    auto joins = [&] {
        if (spans.size() != band.size()) return false;
        for (size_t i = 0; i < spans.size(); ++i) {
            const int from = std::min(band[i].first, spans[i].first), to = std::max(band[i].second, spans[i].second);
            if (spans[i].first >= band[i].second || band[i].first >= spans[i].second) return false;
            if (i + 1 < spans.size() && to > std::min(band[i + 1].first, spans[i + 1].first)) return false;
            if (i > 0 && from < std::max(band[i - 1].second, spans[i - 1].second)) return false;
        }
        return true;
    };
    for (int row = 0; row < height; ++row) {
        notOpaqueSpans(base, row, width, x, y, spans);
        if (joins()) {
            for (size_t i = 0; i < spans.size(); ++i)
                band[i] = {std::min(band[i].first, spans[i].first), std::max(band[i].second, spans[i].second)};
            continue;
        }
        close(row);
        band = spans;
        if (out.size() > most) return out;
    }
    close(height);
    return out;
}

// One draw into an area of a buffer, from the parts it can reach to the
// straight pixels written back. From here on everything is in the area's
// coordinates: the area is drawn as a buffer of its own would be, which the
// whole buffer is.
struct PixelBuffer::DrawPass {
    struct Straight {
        uint32_t* at;
        uint32_t was;
    };

    PixelBuffer& to;
    const PixelRect area;
    const bool opaque;
    const Affine m;
    const int W, H;
    const bool wholeBuffer;
    Span reach{0, 0, W, H};
    std::vector<Span> parts;
    // Whether the parts cover the area (or are a region's): nothing outside them needs keeping.
    bool whole = false;
    // The area's pixels, and the premultiplied form the drawing works on
    // (rows `stride` pixels apart).
    uint32_t* const pixels;
    uint32_t* target;
    size_t stride;
    cairo_surface_t* kept = nullptr;
    bool inPlace = false;
    // The remembered pixels. Their list is one kept for every draw on this
    // thread (a draw made from inside a draw has one of its own): grown by
    // doubling it came fresh from the system at every size, faulting in its
    // pages each time a frame was drawn over a halo.
    bool onSharedStraight = !straightInUse();
    std::vector<Straight> ownStraight;
    std::vector<Straight>& straight;
    bool onScratch = false;
    std::vector<uint32_t> own;

    DrawPass(PixelBuffer& buffer, const PixelRect& a, bool opaqueArea, const Ref<Matrix>& matrix)
        : to(buffer),
          area(a),
          opaque(opaqueArea),
          m(matrix ? Affine::of(*matrix) : Affine{}),
          W(a.w),
          H(a.h),
          wholeBuffer(a.x == 0 && a.y == 0 && a.w == buffer.width_ && a.h == buffer.height_),
          pixels(buffer.pixels_.data() + static_cast<size_t>(a.y) * buffer.width_ + a.x),
          target(pixels),
          stride(static_cast<size_t>(buffer.width_)),
          straight(onSharedStraight ? sharedStraight() : ownStraight) {
        if (onSharedStraight) straightInUse() = true;
        straight.clear();
    }
    DrawPass(const DrawPass&) = delete;
    DrawPass& operator=(const DrawPass&) = delete;
    ~DrawPass() {
        if (onScratch) to.drawScratchInUse_ = false;
        if (!onSharedStraight) return;
        straight.clear();
        // A list as long as a large area's is not kept.
        if (straight.capacity() > kKeptStraight) std::vector<Straight>().swap(straight);
        straightInUse() = false;
    }
    static constexpr size_t kKeptStraight = size_t(256) << 10;
    static std::vector<Straight>& sharedStraight() {
        thread_local std::vector<Straight> list;
        return list;
    }
    static bool& straightInUse() {
        thread_local bool inUse = false;
        return inUse;
    }

    // fn(pixels, work, n) for each row of each part.
    template <class Fn>
    void eachRow(Fn&& fn) const {
        for (const Span& part : parts)
            for (int y = part.y; y < part.y + part.h; ++y)
                fn(pixels + static_cast<size_t>(y) * to.width_ + part.x,
                   target + static_cast<size_t>(y) * stride + part.x, part.w);
    }

    // fn(pixels, work, n) for the spans of each row of each part that the
    // buffer's writes since it was clear may have reached, in the order of
    // eachRow: the rest of the parts is still zeros.
    template <class Fn>
    void eachWrittenSpan(Fn&& fn) const;
    // A rectangle of the buffer in the area's coordinates.
    Span inArea(const PixelRect& r) const { return {r.x - area.x, r.y - area.y, r.w, r.h}; }
    bool premultipliedValid() const;
    void turnBackBeside();

    void findParts(const DisplayObject& drawn, const std::string& blendMode, const Ref<Rectangle>& clipRect,
                   const std::vector<PixelRect>* region);
    void chooseWorkingForm();
    void premultiplyInPlace();
    void copyToWorkingForm();
    void render(DisplayObject& drawn, const DrawOptions& opts, const RenderContext& context,
                const Ref<Rectangle>& clipRect, bool inRegion) const;
    void restoreInPlace();
    bool mayStayBehind() const;
    void writeBackFromCopy();
    void makeOpaque() const;
};

// Only the part of the area the drawing can reach is converted and composed:
// a small source drawn into a large buffer costs what it covers. Within a
// region each rectangle is drawn on a surface of its own, with no clip: a
// clip would take cairo other ways, which round otherwise.
void PixelBuffer::DrawPass::findParts(const DisplayObject& drawn, const std::string& blendMode,
                                      const Ref<Rectangle>& clipRect, const std::vector<PixelRect>* region) {
    Box box;
    if (blendMode != "alpha" && reachOf(drawn, m, box)) {
        reach = box.empty() ? Span{}
                            : clipTo(spanOf(*Rectangle::of(box.x0, box.y0, box.width() + 1, box.height() + 1)), W, H);
    }
    if (clipRect) {
        // Partly covered pixels at the clip's edges count.
        Span c = spanOf(*clipRect);
        reach = intersect(reach, Span{c.x, c.y, c.w + 1, c.h + 1});
    }
    if (region) {
        for (const PixelRect& r : *region)
            if (Span p = clipTo({r.x, r.y, r.w, r.h}, W, H); p.w > 0 && p.h > 0) parts.push_back(p);
    } else if (reach.w > 0 && reach.h > 0) {
        parts.push_back(reach);
    }
    whole = region || (reach.x == 0 && reach.y == 0 && reach.w == W && reach.h == H);
}

// An opaque buffer is its own premultiplied surface. A transparent one is
// drawn on a premultiplied form, and pixels the drawing left as they were
// keep their straight values. The form is the buffer's own kept surface when
// it has a current one, or when the whole buffer is drawn on and it is clear,
// unless a bitmap shows the buffer (the drawing may then read it); else the
// area itself when it can be premultiplied in place; else a copy.
void PixelBuffer::DrawPass::chooseWorkingForm() {
    kept = !opaque && to.shownBy_ == 0 ? PixelBufferSurface::workOn(to, wholeBuffer) : nullptr;
    inPlace = !opaque && !kept && !wholeBuffer && to.shownBy_ == 0;
    for (size_t i = 0; inPlace && i < parts.size(); ++i)
        for (size_t j = i + 1; inPlace && j < parts.size(); ++j)
            inPlace = intersect(parts[i], parts[j]).w == 0 || intersect(parts[i], parts[j]).h == 0;
    if (inPlace && !to.premultiplied_.empty() && !premultipliedValid()) to.catchUp();
    if (inPlace && !to.clear_ && !to.untouched(area)) premultiplyInPlace();
    if (!inPlace) to.catchUp();
    if (kept) {
        target = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(kept)) +
                 static_cast<size_t>(area.y) * to.width_ + area.x;
    } else if (!opaque && !inPlace) {
        copyToWorkingForm();
    }
}

template <class Fn>
void PixelBuffer::DrawPass::eachWrittenSpan(Fn&& fn) const {
    if (to.writtenAll_ && to.premultiplied_.empty()) {
        eachRow(fn);
        return;
    }
    std::vector<Span> within, skipped;
    Columns columns, skippedColumns, spans;
    for (const Span& part : parts) {
        within.clear();
        skipped.clear();
        if (to.writtenAll_) within.push_back(part);
        for (size_t i = 0; !to.writtenAll_ && i < to.written_.size(); ++i)
            if (const Span s = intersect(part, inArea(to.written_[i])); s.w > 0 && s.h > 0) within.push_back(s);
        for (const PixelRect& r : to.premultiplied_)
            if (const Span s = intersect(part, inArea(r)); s.w > 0 && s.h > 0) skipped.push_back(s);
        for (int y = part.y; !within.empty() && y < part.y + part.h; ++y) {
            rowColumns(within, y, columns);
            if (columns.empty()) continue;
            rowColumns(skipped, y, skippedColumns);
            withoutColumns(columns, skippedColumns, spans);
            uint32_t* const px = pixels + static_cast<size_t>(y) * to.width_;
            uint32_t* const work = target + static_cast<size_t>(y) * stride;
            for (const auto& span : spans) fn(px + span.first, work + span.first, span.second - span.first);
        }
    }
}

// Whether the pixels of the parts a draw left premultiplied are what
// premultiplying their straight form gives, so that a draw may work on them
// as they are: no colour above its alpha.
bool PixelBuffer::DrawPass::premultipliedValid() const {
    for (const PixelRect& r : to.premultiplied_)
        for (const Span& part : parts) {
            const Span s = intersect(part, inArea(r));
            for (int y = s.y; s.w > 0 && y < s.y + s.h; ++y)
                if (!pixels::validPremultiplied(pixels + static_cast<ptrdiff_t>(y) * to.width_ + s.x, s.w))
                    return false;
        }
    return true;
}

// The pixels a draw left premultiplied that this one does not reach are
// turned back now; those it reaches it turns back itself, or leaves
// premultiplied in its turn.
void PixelBuffer::DrawPass::turnBackBeside() {
    RunConversion<unpremultiply> back;
    std::vector<Span> reached, pending;
    Columns inside, columns, beside;
    for (const Span& part : parts) reached.push_back(part);
    for (const PixelRect& r : to.premultiplied_) {
        const Span s = inArea(r);
        bool meets = false, within = false;
        for (const Span& part : parts) {
            const Span both = intersect(part, s);
            meets = meets || (both.w > 0 && both.h > 0);
            within = within || (both.w == s.w && both.h == s.h);
        }
        // Most often the whole rectangle is reached, or none of it.
        if (within) continue;
        // Rows above the area lie at negative offsets from its first pixel.
        if (!meets) {
            for (int y = s.y; y < s.y + s.h; ++y)
                turnBack(pixels + static_cast<ptrdiff_t>(y) * to.width_ + s.x, s.w, back);
            continue;
        }
        pending.assign(1, s);
        for (int y = s.y; y < s.y + s.h; ++y) {
            rowColumns(pending, y, columns);
            rowColumns(reached, y, inside);
            withoutColumns(columns, inside, beside);
            uint32_t* const px = pixels + static_cast<ptrdiff_t>(y) * to.width_;
            for (const auto& span : beside) turnBack(px + span.first, span.second - span.first, back);
        }
    }
    to.premultiplied_.clear();
}

// Zero and opaque pixels are their own premultiplied form, and the few
// others are premultiplied in place and remembered, so that those the
// drawing leaves as they were get their straight values back. Too many of
// them (or parts that overlap) take a copy.
void PixelBuffer::DrawPass::premultiplyInPlace() {
    size_t covered = 0;
    for (const Span& part : parts) covered += static_cast<size_t>(part.w) * part.h;
    const size_t most = covered / 8;
    // Pixels no write reached are zeros: only the written ones are looked at.
    eachWrittenSpan([&](uint32_t* px, uint32_t*, int n) {
        for (int run = 0; inPlace && run < n; run += run_length) {
            const int end = std::min(n, run + run_length);
            if (end - run == run_length && selfPremultipliedRun(px + run)) continue;
            for (int i = run; i < end; ++i) {
                const uint32_t p = px[i];
                if (!partlyTransparent(p)) continue;
                if (straight.size() == most) {
                    inPlace = false;
                    break;
                }
                straight.push_back({px + i, p});
                px[i] = premultiply(p);
            }
        }
    });
    if (!inPlace) {
        for (const Straight& s : straight) *s.at = s.was;
        straight.clear();
    }
}

// The copy is the buffer's scratch, kept between its draws; a draw into the
// buffer made from inside one of its own draws gets a copy of its own.
void PixelBuffer::DrawPass::copyToWorkingForm() {
    onScratch = !to.drawScratchInUse_;
    std::vector<uint32_t>& copy = onScratch ? to.drawScratch_ : own;
    if (onScratch) to.drawScratchInUse_ = true;
    const size_t need = static_cast<size_t>(W) * H;
    if (copy.size() < need) copy.resize(need);
    target = copy.data();
    stride = static_cast<size_t>(W);
    const bool clear = to.clear_;
    RunConversion<premultiply> toWork;
    eachRow([&](const uint32_t* px, uint32_t* work, int n) {
        if (clear)
            std::fill_n(work, n, 0u);
        else
            for (int i = 0; i < n; ++i) work[i] = toWork(px[i]);
    });
}

void PixelBuffer::DrawPass::render(DisplayObject& drawn, const DrawOptions& opts, const RenderContext& context,
                                   const Ref<Rectangle>& clipRect, bool inRegion) const {
    RenderContext ctx = context;
    for (const Span& part : parts) {
        const Span on = inRegion ? part : Span{0, 0, W, H};
        const bool all = on.x == 0 && on.y == 0 && on.w == W && on.h == H;
        cairo_surface_t* surf =
            kept && all && wholeBuffer
                ? cairo_surface_reference(kept)
                : cairo_image_surface_create_for_data(
                      reinterpret_cast<unsigned char*>(target + static_cast<size_t>(on.y) * stride + on.x),
                      CAIRO_FORMAT_ARGB32, on.w, on.h, static_cast<int>(stride * 4));
        if (!all) cairo_surface_set_device_offset(surf, -on.x, -on.y);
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
        ctx.cr = cr;
        renderTree(ctx, drawn, m, &opts);
        cairo_destroy(cr);
        cairo_surface_flush(surf);
        cairo_surface_destroy(surf);
    }
}

// What the copy's way comes to, on the one form: a remembered pixel the
// drawing left as it was is its straight self again.
void PixelBuffer::DrawPass::restoreInPlace() {
    RunConversion<unpremultiply> back;
    auto next = straight.begin();
    eachRow([&](uint32_t* px, uint32_t*, int n) {
        for (int run = 0; run < n; run += run_length) {
            const int end = std::min(n, run + run_length);
            if (next == straight.end() || next->at >= px + end) {
                // Zero and opaque pixels are their own straight form too.
                turnBack(px + run, end - run, back);
                continue;
            }
            for (int i = run; i < end; ++i) {
                const uint32_t w = px[i];
                const bool remembered = next != straight.end() && next->at == px + i;
                const uint32_t was = remembered ? (next++)->was : 0;
                if (w >> 24 == 255) continue;
                if (remembered && w == premultiply(was)) {
                    px[i] = was;
                    continue;
                }
                if (const uint32_t v = back(w); v != w) px[i] = v;
            }
        }
    });
}

// A clear buffer drawn whole on its kept surface may leave its pixels behind
// it (written out only when read), when the surface is what writing them out
// would leave it: premultiplying each pixel's straight form gives it back,
// which holds wherever no colour exceeds its alpha.
bool PixelBuffer::DrawPass::mayStayBehind() const {
    if (!kept || !wholeBuffer || !to.clear_) return false;
    bool valid = true;
    eachRow([&](uint32_t*, uint32_t* work, int n) { valid = valid && pixels::validPremultiplied(work, n); });
    return valid;
}

// What writing back after a draw on the kept surface of a clear buffer
// comes to (see writeBackFromCopy), done when the pixels are first read: zeros
// stay, opaque pixels are their own straight form, the others are turned back.
void PixelBuffer::writeBehind() const {
    behind_ = false;
    auto* s = static_cast<cairo_surface_t*>(surface_);
    if (!s) return;
    cairo_surface_flush(s);
    const auto* from = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    // The straight form is this buffer's content as it stands: writing it
    // out changes nothing a reader can see.
    uint32_t* to = const_cast<uint32_t*>(pixels_.data());
    RunConversion<unpremultiply> back;
    for (size_t i = 0, n = pixels_.size(); i < n; ++i) {
        const uint32_t w = from[i];
        if (w == 0) continue;
        to[i] = w >> 24 == 255 ? w : back(w);
    }
}

void PixelBuffer::turnBackPremultiplied() const {
    // The straight form is this buffer's content as it stands: writing it
    // out changes nothing a reader can see.
    auto* px = const_cast<uint32_t*>(pixels_.data());
    RunConversion<unpremultiply> back;
    for (const PixelRect& r : premultiplied_)
        for (int y = r.y; y < r.y + r.h; ++y) turnBack(px + static_cast<size_t>(y) * width_ + r.x, r.w, back);
    premultiplied_.clear();
}

// The pixels the drawing changed on the copy (or the kept surface) go back
// straight; those it left keep their values.
void PixelBuffer::DrawPass::writeBackFromCopy() {
    RunConversion<premultiply> before;
    RunConversion<unpremultiply> back;
    const bool wasClear = to.clear_;
    const bool keptForm = kept != nullptr;
    eachRow([&](uint32_t* px, uint32_t* work, int n) {
        for (int i = 0; i < n; ++i) {
            const uint32_t w = work[i];
            // An opaque pixel is its own straight form.
            if (w >> 24 == 255) {
                px[i] = w;
                continue;
            }
            if (w == (wasClear ? 0u : before(px[i]))) continue;
            px[i] = back(w);
            // The kept surface stays the premultiplied form of the
            // pixels: premultiplying an unpremultiplied pixel gives it
            // back whenever no colour exceeds its alpha.
            if (keptForm && !pixels::validPremultiplied(w)) work[i] = premultiply(px[i]);
        }
    });
    if (kept) cairo_surface_mark_dirty(kept);
}

void PixelBuffer::DrawPass::makeOpaque() const {
    eachRow([](uint32_t* px, uint32_t*, int n) {
        for (int i = 0; i < n; ++i) px[i] |= 0xFF000000u;
    });
}

void PixelBuffer::drawClipped(const Ref<Object>& source, const Ref<Matrix>& matrix, const Ref<ColorTransform>& ct,
                              const std::string& blendMode, const Ref<Rectangle>& clipRect, bool smoothing,
                              const std::string& quality, const std::vector<PixelRect>* region, const PixelRect& area,
                              bool opaque) {
    if (!source || disposed()) return;
    // Areas left premultiplied wait for the working form to be chosen: a
    // draw in place takes them as they are.
    if (behind_) writeBehind();
    auto* object = dynamic_cast<DisplayObject*>(source.get());
    auto* buffer = dynamic_cast<PixelBuffer*>(source.get());
    if (!object && (!buffer || buffer->disposed())) return;
    std::string q = quality;
    if (q.empty()) q = Stage::current() ? Stage::current()->quality() : "high";
    Ref<DisplayObject> drawn =
        object ? Ref<DisplayObject>(object) : make<Bitmap>(Ref<PixelBuffer>(buffer), "never", smoothing);

    DrawPass pass(*this, area, opaque, matrix);
    pass.findParts(*drawn, blendMode, clipRect, region);
    if (pass.parts.empty()) return;
    pass.chooseWorkingForm();
    RenderContext ctx;
    ctx.antialias = q == "low" ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
    ctx.forceSmoothing = smoothing;
    DrawOptions opts;
    opts.colour = ct.get();
    opts.blendMode = blendMode;
    pass.render(*drawn, opts, ctx, clipRect, region != nullptr);
    const bool stayBehind = !pass.inPlace && !opaque && pass.mayStayBehind();
    // With no pixel remembered, the parts may stay premultiplied until read.
    const bool stayPremultiplied = pass.inPlace && pass.straight.empty();
    if (pass.inPlace) {
        pass.turnBackBeside();
        if (!stayPremultiplied) pass.restoreInPlace();
    } else if (stayBehind)
        cairo_surface_mark_dirty(pass.kept);
    else if (!opaque)
        pass.writeBackFromCopy();
    else
        pass.makeOpaque();
    // Every step of the pass stays inside its parts: the rest of the area
    // keeps what it held, the zeros of a clear buffer among it.
    for (const Span& part : pass.parts) writing_.push_back({area.x + part.x, area.y + part.y, part.w, part.h});
    changed();
    if (pass.kept) PixelBufferSurface::keep(*this);
    behind_ = stayBehind;
    if (stayPremultiplied)
        for (const Span& part : pass.parts)
            premultiplied_.push_back({area.x + part.x, area.y + part.y, part.w, part.h});
    PixelBufferSurface::settle();
}

void PixelBuffer::applyFilter(const PixelBuffer* source, const Ref<Rectangle>& sourceRect, const Ref<Point>& destPoint,
                              const Ref<BitmapFilter>& filter) {
    if (!source || !sourceRect || !filter || disposed() || source->disposed()) return;
    source->catchUp();
    catchUp();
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
    const Span wrote = clipTo({dx, dy, s.w, s.h}, width_, height_);
    writing_.assign(1, {wrote.x, wrote.y, wrote.w, wrote.h});
    changed();
}

void PixelBuffer::copyToBGRA(uint8_t* dst, bool premultiplied) const {
    if (!dst || disposed()) return;
    catchUp();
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
    catchUp();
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
