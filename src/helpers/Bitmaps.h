#pragma once
// Static operations that make bitmaps and pixel buffers: from image classes,
// wrapped in a container, rasterised from display objects or their classes,
// decoded from bytes, the placeholder picture, and three operations on
// buffers (trimming a transparent border, making opaque, inverting colours),
// each on a bitmap (which gets the new buffer) and on the buffer itself.
//
// Colours given to buffers are 32-bit 0xAARRGGBB. The operations on bitmaps
// release no buffer: the one a bitmap showed before stays with the caller.

#include "platform/core/ByteArray.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <string>

namespace platform {
class Loader;
}

namespace helpers {

class Bitmaps {
public:
    using BitmapRef = platform::Ref<platform::Bitmap>;
    using BufferRef = platform::Ref<platform::PixelBuffer>;
    using SpriteRef = platform::Ref<platform::Sprite>;
    using Fn = platform::Ref<platform::Function>;

    // A bitmap of a new instance of the class named, which should make pixel
    // buffers; without buffer (and a log line) when it makes something else.
    static BitmapRef instance(const std::string& name);
    // A bitmap of a new instance of the class when that is a pixel buffer, else one without buffer.
    static BitmapRef fromClass(const platform::ClassInfo& type);
    // A new container holding one bitmap: with embedded, a new instance of
    // the class (itself a bitmap class), else fromClass.
    static SpriteRef toSprite(const platform::ClassInfo& type, bool embedded = false);
    // Starts decoding; complete hears the loader's "complete" and failure its "ioError".
    static platform::Ref<platform::Loader> loadFromBytes(const platform::Ref<platform::ByteArray>& bytes,
                                                         const Fn& complete = nullptr, const Fn& failure = nullptr);
    // The object's copy at its scale times the factor (its scales set back
    // afterwards), smoothed, with the border as its margin.
    static BitmapRef fromMovieClip(platform::DisplayObject* object, double border = 20, double factor = 1);
    static BitmapRef fromMovieClipClass(const platform::ClassInfo& type, double border = 20);
    static SpriteRef fromMovieClipClassToBitmapSprite(const platform::ClassInfo& type, double border = 20);

    // The placeholder picture: a square of the size, black without a bag (the
    // bag's "colour", else a random one, with a bag), with a grey label of the
    // title, else "Temp image " and a running number (or nothing after the blank).
    static BitmapRef dummy(double width, double height, const std::string& title = "", bool addRunningId = true,
                           const platform::Ref<platform::Bag>& props = nullptr);

    static platform::Bitmap* trimTransparency(platform::Bitmap* bitmap);
    // A new buffer of the input's pixels inside the smallest box holding
    // every pixel that, drawn over the checker colour, has (pixel & checker)
    // != checker; 1 x 1 and transparent when no pixel does.
    static BufferRef trimTransparencyData(const platform::PixelBuffer* input, uint32_t checker = 65280);
    static platform::Bitmap* makeOpaque(platform::Bitmap* bitmap, uint32_t background = 4294967295u,
                                        bool replace = true);
    // The pixels laid over an opaque buffer filled with the background; with
    // replace that picture is copied back into the given buffer, which is returned.
    static BufferRef makeOpaqueData(platform::PixelBuffer* buffer, uint32_t background = 4294967295u,
                                    bool replace = true);
    // The target (a new bitmap with the given one's snapping and smoothing,
    // or the given one) shows the inverted buffer.
    static BitmapRef invert(platform::Bitmap* bitmap, bool newBitmap = false);
    // Every colour channel c becomes 255 - c, alpha kept: in a new buffer, or in place.
    static BufferRef invertData(platform::PixelBuffer* buffer, bool newBuffer = false);

    Bitmaps() = delete;
};

}  // namespace helpers
