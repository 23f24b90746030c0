/*
 * Makes bitmaps from classes that create pixel buffers and from display objects drawn through
 * Clip, starts the decoding of bytes, and reworks the pixels of existing buffers. The movie clip
 * routes meet in copyBitmap, so they share one set of drawing options. Each pixel operation comes
 * as a pair: the bitmap form calls the buffer form and stores what it returns back in the bitmap.
 * No state is held here, and a class that makes the wrong kind of object leads to an empty result
 * that the caller has to test for.
 */
#include "helpers/Bitmaps.h"

#include "helpers/Clip.h"
#include "helpers/Colours.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/net/Loader.h"

#include <string>

namespace helpers {

using platform::Bitmap;
using platform::DisplayObject;
using platform::PixelBuffer;
using platform::Point;
using platform::Ref;
using platform::Value;

namespace {

Bitmaps::BitmapRef bitmapOfInstance(const Ref<platform::Object>& made, const std::string& who,
                                    const std::string& name) {
    // A failed cast leaves the buffer null, but the bitmap is still made, so callers must test its
    // buffer and not the reference they get.
    Ref<PixelBuffer> buffer = platform::cast<PixelBuffer>(made);
    if (!buffer) platform::logLine("Bitmaps - " + who + " - not a pixel buffer class: " + name);
    return platform::make<Bitmap>(buffer);
}

// Answers null, with a log line, both when the class has no create function and when what it
// creates is not a display object.
Ref<DisplayObject> newDisplayObject(const platform::ClassInfo& type, const std::string& who) {
    Ref<DisplayObject> made;
    if (type.create) made = platform::cast<DisplayObject>(type.create());
    if (!made) platform::logLine("Bitmaps - " + who + " - not a display object class: " + type.qualifiedName);
    return made;
}

Bitmaps::BitmapRef copyBitmap(DisplayObject* object, double border) {
    return Clip::cachedCopyBitmap(object, false, Clip::PLAIN_CONTAINER, border, true);
}

}  // namespace

Bitmaps::BitmapRef Bitmaps::instance(const std::string& name) {
    return bitmapOfInstance(Clip::makeInstance(name), "instance", name);
}

// Unlike instance this logs nothing: a class without a create function just gives a bitmap whose
// buffer is null.
Bitmaps::BitmapRef Bitmaps::fromClass(const platform::ClassInfo& type) {
    Ref<platform::Object> made = type.create ? type.create() : nullptr;
    return platform::make<Bitmap>(platform::cast<PixelBuffer>(made));
}

Bitmaps::SpriteRef Bitmaps::toSprite(const platform::ClassInfo& type, bool embedded) {
    SpriteRef holder = platform::make<platform::Sprite>();
    Ref<DisplayObject> shown;
    if (embedded)
        shown = newDisplayObject(type, "toSprite");
    else
        shown = fromClass(type);
    // Only the embedded route can leave this null, because fromClass returns a bitmap even without
    // a buffer; the container then comes back empty.
    if (shown) holder->addChild(shown);
    return holder;
}

Ref<platform::Loader> Bitmaps::loadFromBytes(const Ref<platform::ByteArray>& bytes, const Fn& complete,
                                             const Fn& failure) {
    auto loader = platform::make<platform::Loader>();
    platform::LoaderInfo* info = loader->contentLoaderInfo().get();
    // The listeners go on before loadBytes starts, so that an event raised early still reaches
    // them.
    if (complete) Listen::listen(info, "complete", complete);
    if (failure) Listen::listen(info, "ioError", failure);
    loader->loadBytes(bytes);
    return loader;
}

Bitmaps::BitmapRef Bitmaps::fromMovieClip(DisplayObject* object, double border, double factor) {
    if (!object) return nullptr;
    const double scaleX = object->scaleX(), scaleY = object->scaleY();
    // The factor is applied to the live object while it is copied: at scale 0.5 and factor 2 it is
    // drawn at scale 1. The saved scales are then written back, not divided out, so no rounding
    // error stays behind.
    if (factor != 1) Clip::scaleAgain(object, factor);
    BitmapRef bitmap = copyBitmap(object, border);
    if (factor != 1) {
        object->setScaleX(scaleX);
        object->setScaleY(scaleY);
    }
    return bitmap;
}

Bitmaps::BitmapRef Bitmaps::fromMovieClipClass(const platform::ClassInfo& type, double border) {
    // This reference keeps the new object alive while it is drawn, since copyBitmap takes a bare
    // pointer.
    Ref<DisplayObject> made = newDisplayObject(type, "fromMovieClipClass");
    return made ? copyBitmap(made.get(), border) : nullptr;
}

Bitmaps::SpriteRef Bitmaps::fromMovieClipClassToBitmapSprite(const platform::ClassInfo& type, double border) {
    SpriteRef holder = platform::make<platform::Sprite>();
    // A class that makes no display object gives an empty container, not null.
    if (BitmapRef bitmap = fromMovieClipClass(type, border)) holder->addChild(bitmap);
    return holder;
}

Bitmaps::BitmapRef Bitmaps::dummy(double width, double height, const std::string& title, bool addRunningId,
                                  const Ref<platform::Bag>& props) {
    double colour = 0;
    if (props) {
        const Value given = props->get("colour");
        // Zero converts to false, so the strict comparison is what keeps black as a colour: 0
        // stays 0, while other values that convert to false get a random colour.
        colour = platform::toBoolean(given) || platform::strictEquals(given, Value(0)) ? platform::toNumber(given)
                                                                                       : Colours::randomHex();
    }
    Create::ClipRef square = Create::square_mc(colour, width, height, 1);
    std::string text = title;
    // A running number is fetched only when the title is empty and a number is wanted, so titled
    // pictures use none up.
    if (text.empty()) text = "Temp image " + (addRunningId ? std::to_string(Numbers::getDynamicId()) : std::string());
    Create::SpriteRef label = Create::button(text);
    // The label is centred before it becomes a child, while the square's bounds do not yet include
    // it.
    Clip::centreRect(label.get(), square.get());
    square->addChild(label);
    return Clip::cacheToBitmap(square.get(), false, 0);
}

Bitmap* Bitmaps::trimTransparency(Bitmap* bitmap) {
    // For a disposed buffer trimTransparencyData returns null, which then replaces it in the
    // bitmap.
    if (bitmap && bitmap->bitmapData()) bitmap->setBitmapData(trimTransparencyData(bitmap->bitmapData()));
    return bitmap;
}

Bitmaps::BufferRef Bitmaps::trimTransparencyData(const PixelBuffer* input, uint32_t checker) {
    if (!input || input->disposed()) return nullptr;
    // Straight alpha keeps the checker's colour where its alpha is 0, so
    // pixels the input leaves transparent still read as the checker.
    auto backed = platform::make<PixelBuffer>(input->width(), input->height(), true, checker);
    backed->draw(Ref<platform::Object>(const_cast<PixelBuffer*>(input)));
    // With the default checker 0x0000FF00 an opaque red pixel 0xFFFF0000 masks to 0, differs from
    // the checker and counts as content; an untouched pixel masks to the checker itself and does
    // not.
    Ref<platform::Rectangle> box = backed->getColorBoundsRect(checker, checker, false);
    if (box->width < 1 || box->height < 1) return platform::make<PixelBuffer>(1, 1, true, 0);
    auto out = platform::make<PixelBuffer>(int(box->width), int(box->height), true, 0);
    // Copied from the input, not from the backed buffer, so the checker colour does not get into
    // the result.
    out->copyPixels(input, box, Point::at(0, 0));
    return out;
}

Bitmap* Bitmaps::makeOpaque(Bitmap* bitmap, uint32_t background, bool replace) {
    if (bitmap && bitmap->bitmapData())
        bitmap->setBitmapData(makeOpaqueData(bitmap->bitmapData(), background, replace));
    return bitmap;
}

Bitmaps::BufferRef Bitmaps::makeOpaqueData(PixelBuffer* buffer, uint32_t background, bool replace) {
    if (!buffer || buffer->disposed()) return nullptr;
    auto opaque = platform::make<PixelBuffer>(buffer->width(), buffer->height(), false, background);
    // Laid over the background, so transparent parts show it.
    opaque->copyPixels(buffer, buffer->rect(), Point::at(0, 0), true);
    if (!replace) return opaque;
    // The opaque picture has full alpha everywhere, so this plain copy overwrites the old pixels
    // completely, and whoever else shows the given buffer sees the change. The working buffer is
    // not needed after it.
    buffer->copyPixels(opaque.get(), opaque->rect(), Point::at(0, 0));
    opaque->dispose();
    return BufferRef(buffer);
}

Bitmaps::BitmapRef Bitmaps::invert(Bitmap* bitmap, bool newBitmap) {
    if (!bitmap) return nullptr;
    BitmapRef target(bitmap);
    if (newBitmap) target = platform::make<Bitmap>(nullptr, bitmap->pixelSnapping(), bitmap->smoothing());
    // In place, invertData returns the buffer it was given, so the bitmap keeps the one it already
    // shows.
    if (bitmap->bitmapData()) target->setBitmapData(invertData(bitmap->bitmapData(), newBitmap));
    return target;
}

Bitmaps::BufferRef Bitmaps::invertData(PixelBuffer* buffer, bool newBuffer) {
    if (!buffer || buffer->disposed()) return nullptr;
    if (!newBuffer) {
        // Drawing a buffer over itself would blend its half-transparent pixels
        // with their old colours; transforming each pixel keeps every alpha.
        buffer->colorTransform(buffer->rect(), Colours::invert_transform());
        return BufferRef(buffer);
    }
    // The new buffer starts at 0, so nothing lies beneath the drawing that its half-transparent
    // pixels could blend with.
    auto target = platform::make<PixelBuffer>(buffer->width(), buffer->height(), buffer->transparent(), 0);
    target->draw(Ref<platform::Object>(buffer), nullptr, Colours::invert_transform());
    return target;
}

}  // namespace helpers
