#pragma once
// Pixel buffers: 32-bit 0xAARRGGBB pixels, rows top to bottom, stored with
// straight (not premultiplied) alpha, so a fully transparent pixel keeps its
// colour. An opaque buffer keeps every alpha at 0xFF.
//
// Sizes: width and height from 1 to maxSide, and at most maxPixels pixels in
// all. A buffer asked for outside those limits is made disposed (width and
// height 0), like one after dispose(): reads give 0 and operations do nothing.
//
// Rectangles are clipped to both buffers; nothing outside a buffer is read or written.

#include "platform/core/ClassInfo.h"
#include "platform/display/Affine.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class BitmapFilter;
class DisplayObject;

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class PixelBuffer : public Object {
    PLATFORM_CLASS(PixelBuffer, Object)
public:
    static constexpr int maxSide = 16384;
    static constexpr int64_t maxPixels = 16777216;  // 4096 x 4096
    static bool validSize(int width, int height);

    explicit PixelBuffer(int width = 1, int height = 1, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~PixelBuffer() override;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Ref<Rectangle> rect() const;
    bool disposed() const { return pixels_.empty(); }
    void dispose();

    // getPixel: 0xRRGGBB; getPixel32: 0xAARRGGBB. Outside the buffer: 0.
    uint32_t getPixel(int x, int y) const;
    uint32_t getPixel32(int x, int y) const;
    // setPixel keeps the pixel's alpha; setPixel32 of an opaque buffer forces alpha 0xFF.
    void setPixel(int x, int y, uint32_t rgb);
    void setPixel32(int x, int y, uint32_t argb);
    void fillRect(const Ref<Rectangle>& rect, uint32_t argb);
    // Copies source's sourceRect to destPoint. Without mergeAlpha the pixels
    // are replaced (alpha included); with it they are blended over the destination.
    void copyPixels(const PixelBuffer* source, const Ref<Rectangle>& sourceRect, const Ref<Point>& destPoint,
                    bool mergeAlpha = false);
    // The smallest rectangle holding every pixel p with (p & mask) == color
    // (findColor) or != color (not findColor); empty (0, 0, 0, 0) when none.
    Ref<Rectangle> getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor = true) const;
    void colorTransform(const Ref<Rectangle>& rect, const Ref<ColorTransform>& ct);
    Ref<PixelBuffer> clone() const;

    // Draws a display object (its subtree, without its own matrix, colour
    // transform or visibility; children as they are) or a pixel buffer into
    // this buffer. quality "low" draws without anti-aliasing; "medium",
    // "high" and "best" with it; "" follows the stage's quality.
    void draw(const Ref<Object>& source, const Ref<Matrix>& matrix = nullptr,
              const Ref<ColorTransform>& colorTransform = nullptr, const std::string& blendMode = "normal",
              const Ref<Rectangle>& clipRect = nullptr, bool smoothing = false, const std::string& quality = "");
    // draw() over only the pixels of `region` (rectangles apart from one
    // another, inside the buffer), each drawn on its own as draw() draws the
    // whole buffer when the source reaches all of it; nothing else changes.
    void drawWithin(const std::vector<PixelRect>& region, const Ref<Object>& source, const Ref<Matrix>& matrix,
                    bool smoothing, const std::string& quality);
    // draw() (or drawWithin() of `region`) into `area` of this buffer as
    // into a buffer of the area's size of its own, laid there: the matrix,
    // clipRect and region are in the area's coordinates, and nothing outside
    // the area is read or written. The pixels come out as that buffer's
    // would: transparent, or, when `opaque`, opaque (the area's alpha is
    // made 0xFF first). An area not wholly inside the buffer draws nothing.
    void drawIn(const PixelRect& area, bool opaque, const Ref<Object>& source, const Ref<Matrix>& matrix,
                const Ref<Rectangle>& clipRect, bool smoothing, const std::string& quality,
                const std::vector<PixelRect>* region = nullptr);
    // Where this buffer, laid with its top-left pixel at (x, y) on an area
    // of width x height, leaves a pixel of the area without an opaque pixel
    // over it: rectangles apart from one another, top to bottom. A caller
    // that has no use for more than `most` of them learns that there are
    // more as soon as there are: the list then holds more than `most`, and
    // the rest of the area is not looked at.
    std::vector<PixelRect> notOpaqueIn(int width, int height, int x, int y, size_t most = SIZE_MAX) const;
    // Rectangles apart from one another, top to bottom, that hold every
    // pixel notOpaqueIn lists and may hold opaque ones beside them: far fewer
    // where the uncovered pixels follow a curve (the rounded corners of a
    // panel), each band of rows taking one rectangle a span. `most` as above.
    std::vector<PixelRect> notOpaqueCover(int width, int height, int x, int y, size_t most = SIZE_MAX) const;
    // Filters source's sourceRect into this buffer at destPoint (source may be this buffer).
    void applyFilter(const PixelBuffer* source, const Ref<Rectangle>& sourceRect, const Ref<Point>& destPoint,
                     const Ref<BitmapFilter>& filter);

    // The whole buffer as B, G, R, A bytes per pixel (a little-endian read of
    // each 0xAARRGGBB), rows top to bottom, width * 4 bytes a row; dst must
    // hold width * height * 4 bytes. Premultiplied: the bytes of a GL_BGRA upload.
    void copyToBGRA(uint8_t* dst, bool premultiplied = true) const;
    // PNG (8-bit RGBA) of the straight pixels. False when disposed or on error.
    bool encodePNG(std::vector<uint8_t>& out) const;
    // Null when the bytes are not a PNG or the image is outside the size limits.
    static Ref<PixelBuffer> decodePNG(const uint8_t* bytes, size_t size);

    // Direct access for the platform layer. Call changed() after writing; it
    // marks the display tree changed only while a bitmap shows this buffer.
    uint32_t* data() {
        catchUp();
        clear_ = false;
        writtenAll_ = true;
        return pixels_.data();
    }
    const uint32_t* data() const {
        catchUp();
        return pixels_.data();
    }
    void changed();
    // Advances on every change of the pixels.
    uint64_t version() const { return version_; }

    std::string toText() const override;

private:
    // Memory that comes zeroed from the system and is not written when it is
    // made: a large clear buffer (a 4096 sheet is 64 MB) costs no pass and no
    // page until it is drawn on.
    // Large blocks are mapped from the kernel in small pages and handed back
    // at once when freed: a sheet is backed only where it is drawn on, and
    // its memory is not held by the heap after it goes. Smaller ones come
    // from the heap.
    static void* allocateZeroed(size_t bytes);
    static void freeZeroed(void* block, size_t bytes);
    template <class T>
    struct ZeroedAllocator {
        using value_type = T;
        ZeroedAllocator() = default;
        template <class U>
        ZeroedAllocator(const ZeroedAllocator<U>&) {}
        T* allocate(size_t n) {
            if (void* p = allocateZeroed(n * sizeof(T))) return static_cast<T*>(p);
            throw std::bad_alloc();
        }
        void deallocate(T* p, size_t n) { freeZeroed(p, n * sizeof(T)); }
        // Made without a value, an element keeps the zero it came with.
        template <class U>
        void construct(U*) {}
        template <class U, class... A>
        void construct(U* p, A&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
        }
        bool operator==(const ZeroedAllocator&) const { return true; }
    };

    // Writes the straight pixels of a surface they are behind (see behind_),
    // and of the areas a draw left premultiplied (see premultiplied_).
    void catchUp() const {
        if (behind_) writeBehind();
        if (!premultiplied_.empty()) turnBackPremultiplied();
    }
    void writeBehind() const;
    void turnBackPremultiplied() const;
    const uint32_t* alphas() const;
    void notOpaqueSpans(const uint32_t* alphas, int row, int width, int x, int y,
                        std::vector<std::pair<int, int>>& spans) const;
    bool clipCopy(int& sx, int& sy, int& w, int& h, int& dx, int& dy, const PixelBuffer& src) const;
    void drawClipped(const Ref<Object>& source, const Ref<Matrix>& matrix, const Ref<ColorTransform>& colorTransform,
                     const std::string& blendMode, const Ref<Rectangle>& clipRect, bool smoothing,
                     const std::string& quality, const std::vector<PixelRect>* region, const PixelRect& area,
                     bool opaque);
    // One draw's steps and the state they share.
    struct DrawPass;
    int width_ = 0, height_ = 0;
    bool transparent_ = true;
    // Every pixel is still the zero it was made with: its premultiplied form
    // is zeros too, and nothing under a copy needs reading.
    bool clear_ = false;
    // The pixels are still the zeros of a clear buffer, and the kept surface
    // (current) holds what a draw made of it: a picture that is only drawn
    // from is never written out straight, which costs a pass and the memory
    // of a second copy. Whatever reads or changes the pixels catches up first.
    mutable bool behind_ = false;
    // Rectangles a draw in place left in the premultiplied form it drew on,
    // as it remembered no pixel there: the straight pixels are theirs turned
    // back. A draw in place over them works on them as they are, so a frame
    // drawn over its halo costs one turn back, not two and a premultiplying
    // between; anything else that reads or writes the pixels catches up first.
    mutable std::vector<PixelRect> premultiplied_;
    // Where the pixels may have been written since the buffer was made clear:
    // an area that meets none of these is still zeros, and a draw into it
    // reads nothing there (a sheet's fresh memory is then only written, not
    // first read and written again). A write that names no area counts for
    // the whole buffer (writtenAll_), as do too many areas.
    bool writtenAll_ = true;
    std::vector<PixelRect> written_;
    // The areas the next changed() is for, when its writer names them.
    std::vector<PixelRect> writing_;
    bool untouched(const PixelRect& area) const;
    std::vector<uint32_t, ZeroedAllocator<uint32_t>> pixels_;
    uint64_t version_ = 0;
    // The premultiplied copy a draw works on when it cannot work on the
    // pixels themselves, kept for this buffer's next draw. A draw into the
    // buffer made from inside one of its own takes a copy of its own.
    std::vector<uint32_t> drawScratch_;
    bool drawScratchInUse_ = false;
    // The drawing layer's premultiplied copy (a cairo surface) and its
    // version. A draw into the buffer works on it in place and leaves it
    // current; one that a draw made and nothing has drawn from yet is
    // "unclaimed" (see PixelBufferSurface).
    friend struct PixelBufferSurface;
    friend class Bitmap;
    int shownBy_ = 0;
    mutable void* surface_ = nullptr;
    mutable uint64_t surfaceVersion_ = 0;
    mutable bool surfaceUnclaimed_ = false;
};

}  // namespace platform
