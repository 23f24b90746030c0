// helpers::Clip: raster copies of display objects, the box of their visible
// pixels, rasterising a container's children, copies onto the stage,
// duplicates of an object's class and class lookup by name.
#include "helpers/Clip.h"

#include "application/global/E.h"
#include "helpers/Colours.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace helpers {

using platform::Array;
using platform::Bitmap;
using platform::ColorTransform;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Matrix;
using platform::PixelBuffer;
using platform::Point;
using platform::Rectangle;
using platform::Ref;
using platform::Stage;
using platform::Value;

namespace {

// What decides a copy's buffer and where its picture stands.
struct Plan {
    Ref<Rectangle> box;     // the measured box, own space
    double qx = 1, qy = 1;  // the scales the sizes and offsets use
    double fx = 1, fy = 1;  // the drawing matrix's scales
    bool mirrored = false;  // the source's matrix mirrors exactly one axis
    double border = 0;
    double width = Clip::NaN, height = Clip::NaN;  // fixed sizes
};

struct Picture {
    Ref<PixelBuffer> buffer;
    Ref<Matrix> matrix;
    double mirror = 1;    // the bitmap's scale on both axes
    double x = 0, y = 0;  // the bitmap's place in the copy
};

bool mirrorsOneAxis(const platform::Affine& m) { return (m.a < 0 && m.d > 0) || (m.a > 0 && m.d < 0); }

// A side of NaN (no size) gets the least size, 1; a buffer beyond the pixel buffer's
// limits is cut down to them, keeping its proportions, and logged.
void clampSize(double& w, double& h, const std::string& who) {
    w = std::isnan(w) ? 1 : std::max(1.0, w);
    h = std::isnan(h) ? 1 : std::max(1.0, h);
    if (w <= PixelBuffer::maxSide && h <= PixelBuffer::maxSide && w * h <= double(PixelBuffer::maxPixels)) return;
    const std::string asked = platform::numberToText(w) + " x " + platform::numberToText(h);
    w = std::min(w, double(PixelBuffer::maxSide));
    h = std::min(h, double(PixelBuffer::maxSide));
    if (w * h > double(PixelBuffer::maxPixels)) {
        const double f = std::sqrt(double(PixelBuffer::maxPixels) / (w * h));
        w = std::max(1.0, std::floor(w * f));
        h = std::max(1.0, std::floor(h * f));
    }
    platform::logLine("Clip - " + who + " - buffer of " + asked + " clamped to " + platform::numberToText(w) + " x " +
                      platform::numberToText(h));
}

// The drawing offset on one axis: the picture's near edge half a border in.
// A negative drawing scale turns the box round, so its far edge comes first.
double offset(double start, double extent, double scale, double drawScale, double border) {
    const double s = drawScale < 0 ? -std::abs(scale) : std::abs(scale);
    return border / 2 - std::min(start * s, (start + extent) * s);
}

// A bitmap scaled -1, -1 shows its buffer turned half round, so for a
// mirrored source the buffer is drawn turned half round too and the copy
// shows the source's picture the right way.
Picture layOut(const Plan& p, const std::string& who) {
    const Rectangle& b = *p.box;
    Picture pic;
    pic.mirror = p.mirrored ? -1 : 1;
    const double gx = pic.mirror * p.fx, gy = pic.mirror * p.fy;
    const double ax = std::abs(p.qx), ay = std::abs(p.qy);
    double w = std::isnan(p.width) ? std::abs(std::trunc(b.width * ax) + p.border) : p.width + p.border;
    double h = std::isnan(p.height) ? std::abs(std::trunc(b.height * ay + p.border)) : p.height + p.border;
    w = std::trunc(w);
    h = std::trunc(h);
    clampSize(w, h, who);
    pic.buffer = platform::make<PixelBuffer>(int(w), int(h), true, 0);
    const double ox = std::isnan(p.width) ? offset(b.x, b.width, ax, gx, p.border) : p.border / 2;
    const double oy = std::isnan(p.height) ? offset(b.y, b.height, ay, gy, p.border) : p.border / 2;
    pic.matrix = platform::make<Matrix>(gx, 0, 0, gy, ox, oy);
    pic.x = -pic.mirror * ox;
    pic.y = -pic.mirror * oy;
    return pic;
}

Plan measure(DisplayObject* source, const Ref<Rectangle>& box, double qx, double qy, bool fromMatrix, double border) {
    Plan p;
    p.box = box;
    p.qx = qx;
    p.qy = qy;
    const platform::Affine& m = source->localAffine();
    if (fromMatrix) {
        p.fx = m.a;
        p.fy = m.d;
    }
    p.mirrored = mirrorsOneAxis(m);
    p.border = border;
    return p;
}

void adjustColours(PixelBuffer* buffer, const std::string& adjust) {
    if (adjust.empty()) return;
    Ref<platform::Bag> values = Objects::stringToObject(adjust);
    Colours::adjustData(buffer, platform::toNumber(values->get("b")), platform::toNumber(values->get("c")),
                        platform::toNumber(values->get("s")), platform::toNumber(values->get("h")));
}

// Raises the quality of the stage the source stands on to "best" while it
// lives, and sets it back (also when the source has left that stage meanwhile).
class BestQuality {
public:
    explicit BestQuality(const DisplayObject* source) : stage_(source->stage()) {
        if (!stage_) return;
        quality_ = stage_->quality();
        stage_->setQuality("best");
    }
    ~BestQuality() { restore(); }
    BestQuality(const BestQuality&) = delete;
    BestQuality& operator=(const BestQuality&) = delete;
    void restore() {
        if (stage_) stage_->setQuality(quality_);
        stage_ = nullptr;
    }

private:
    Ref<Stage> stage_;
    std::string quality_;
};

// The platform's plain drawing: the quality follows the stage's.
void plainDraw(DisplayObject* source, const Picture& pic, const Ref<ColorTransform>& ct, bool smoothing) {
    pic.buffer->draw(Ref<platform::Object>(source), pic.matrix, ct, "normal", nullptr, smoothing, "");
}

// The older variants' picture: the matrix's a and d as they stand, the
// source's own scales, plain drawing, at alpha 1 unless the alpha is kept.
Picture olderPicture(DisplayObject* source, const Ref<Rectangle>& box, double border, bool smoothing, bool keepAlpha,
                     const std::string& adjust, const std::string& who) {
    Picture pic = layOut(measure(source, box, source->scaleX(), source->scaleY(), true, border), who);
    const double alpha = source->alpha();
    const bool lend = !keepAlpha && !dynamic_cast<Stage*>(source);
    if (lend) source->setAlpha(1);
    plainDraw(source, pic, source->colorTransform(), smoothing);
    if (lend) source->setAlpha(alpha);
    adjustColours(pic.buffer.get(), adjust);
    return pic;
}

// Each filter in place; false at the first entry that is not a filter.
bool applyFilters(PixelBuffer* buffer, const Array& filters) {
    for (const Value& item : filters.items) {
        auto* filter = item.as<platform::BitmapFilter>();
        if (!filter) return false;
        buffer->applyFilter(buffer, buffer->rect(), Point::at(0, 0), Ref<platform::BitmapFilter>(filter));
    }
    return true;
}

Ref<Bitmap> showPicture(const Picture& pic, const std::string& snapping, bool smoothing) {
    Ref<Bitmap> bitmap = platform::make<Bitmap>(pic.buffer, snapping.empty() ? "auto" : snapping, smoothing);
    if (pic.mirror < 0) {
        bitmap->setScaleX(-1);
        bitmap->setScaleY(-1);
    }
    return bitmap;
}

// The copy takes the source's place: its position, rotation, name and alpha,
// and its index in the parent, from which the source is taken out.
void takePlace(DisplayObject* copy, DisplayObject* source, double rotation, double alpha, bool clearMember) {
    copy->setX(source->x());
    copy->setY(source->y());
    copy->setRotation(rotation);
    copy->setName(source->name());
    copy->setAlpha(alpha);
    DisplayContainer* parent = source->parent();
    if (!parent) return;
    const Ref<DisplayContainer> keep(parent);
    parent->addChildAt(Ref<DisplayObject>(copy), parent->getChildIndex(source));
    Clip::remove(source);
    if (!clearMember) return;
    // A member that cannot take null keeps its value.
    if (auto* clip = dynamic_cast<platform::Clip*>(parent); clip && platform::hasMember(*clip, source->name()))
        platform::setMember(*clip, source->name(), Value::null());
}

// A new container of the kind; null, with a log line, when the kind is not a container class.
Ref<DisplayContainer> makeContainer(const platform::ClassInfo* kind, const std::string& name, const std::string& who) {
    Ref<DisplayContainer> out;
    if (kind && kind->create && kind->isA(DisplayContainer::staticClass()))
        out = platform::cast<DisplayContainer>(kind->create());
    if (!out) platform::logLine("Clip - " + who + " - not a container kind: " + name);
    return out;
}

}  // namespace

Clip::ContainerRef Clip::cachedCopy(DisplayObject* source, bool replace, const std::string& kind, double border,
                                    bool smoothing, const std::string& snapping, const std::string& adjust,
                                    bool preScale, double width, double height, const ListRef& filters) {
    if (!source) return nullptr;
    const Ref<DisplayObject> hold(source);
    // The kind is checked before the source is touched, so a bad one leaves it as it was.
    ContainerRef copy = makeContainer(platform::ClassRegistry::instance().find(kind), kind, "cachedCopy");
    if (!copy) return nullptr;
    const bool isStage = dynamic_cast<Stage*>(source) != nullptr;

    const double rotation = source->rotation();
    if (rotation != 0) source->setRotation(0);
    Plan plan = measure(source, boundsSelf(source), preScale ? source->scaleX() : 1, preScale ? source->scaleY() : 1,
                        preScale, border);
    plan.width = width;
    plan.height = height;
    const ListRef list = filters ? filters : Pool::array();
    Picture pic = layOut(plan, "cachedCopy");

    const double alpha = source->alpha();
    if (!isStage) source->setAlpha(1);
    const Ref<ColorTransform> ct = source->colorTransform();
    pic.buffer->draw(hold, pic.matrix, ct, "normal", nullptr, smoothing, application::global::E::quality_capture());
    if (!applyFilters(pic.buffer.get(), *list)) {
        BestQuality best(source);
        plainDraw(source, pic, ct, smoothing);
    }
    adjustColours(pic.buffer.get(), adjust);

    Ref<Bitmap> bitmap = showPicture(pic, snapping, smoothing);
    bitmap->setX(pic.x);
    bitmap->setY(pic.y);
    bitmap->setName("cached_copy_bitmap_" + source->name());
    copy->addChild(bitmap);
    copy->setName("cached_copy_clip_" + source->name());

    if (!isStage) {
        source->setAlpha(alpha);
        source->setRotation(rotation);
    }
    if (replace) takePlace(copy.get(), source, rotation, alpha, true);
    if (!filters) Pool::setArray(list);
    return copy;
}

Clip::ContainerRef Clip::cachedCopyHQ(DisplayObject* source, bool replace, const std::string& kind, double border,
                                      const std::string& adjust, bool preScale, double width, double height,
                                      const ListRef& filters) {
    return cachedCopy(source, replace, kind, border, true, "never", adjust, preScale, width, height, filters);
}

Clip::BitmapRef Clip::cachedCopyBitmap(DisplayObject* source, bool replace, const std::string& kind, double border,
                                       bool smoothing, const std::string& snapping, const std::string& adjust,
                                       bool preScale, double width, double height, const ListRef& filters) {
    if (!source) return nullptr;
    const std::string name = "cached_copy_bitmap_" + source->name();
    ContainerRef copy =
        cachedCopy(source, replace, kind, border, smoothing, snapping, adjust, preScale, width, height, filters);
    if (!copy) return nullptr;
    return BitmapRef(dynamic_cast<Bitmap*>(copy->getChildByName(name)));
}

platform::Ref<platform::Clip> Clip::cacheCopy(DisplayObject* source, bool replace, double border, bool smoothing,
                                              const std::string& snapping, const std::string& adjust,
                                              bool preApplyAlpha) {
    if (!source) return nullptr;
    const Ref<DisplayObject> hold(source);
    BestQuality best(source);
    const double alpha = source->alpha();
    Picture pic = olderPicture(source, boundsSelf(source), border, smoothing, preApplyAlpha, adjust, "cacheCopy");

    Ref<Bitmap> bitmap = showPicture(pic, snapping, smoothing);
    bitmap->setSmoothing(true);
    bitmap->setX(pic.x);
    bitmap->setY(pic.y);
    bitmap->setName("bitmap");
    auto copy = platform::make<platform::Clip>();
    copy->addChild(bitmap);
    copy->setName("cached_copy_bitmap_" + source->name());
    if (replace) takePlace(copy.get(), source, source->rotation(), preApplyAlpha ? 1 : alpha, false);
    return copy;
}

platform::Ref<platform::Clip> Clip::cacheCopyAlpha(DisplayObject* source, bool replace, double border, bool smoothing,
                                                   const std::string& snapping, const std::string& adjust) {
    return cacheCopy(source, replace, border, smoothing, snapping, adjust, true);
}

Clip::BitmapRef Clip::cacheToBitmap(DisplayObject* source, bool replace, double border, bool smoothing,
                                    const std::string& snapping, const std::string& adjust, const Rectangle* capture) {
    if (!source) return nullptr;
    const Ref<DisplayObject> hold(source);
    const bool isStage = dynamic_cast<Stage*>(source) != nullptr;
    BestQuality best(source);
    const Ref<Rectangle> box =
        capture ? Rectangle::of(capture->x, capture->y, capture->width, capture->height) : boundsSelf(source);
    Picture pic = olderPicture(source, box, border, smoothing, false, adjust, "cacheToBitmap");

    Ref<Bitmap> bitmap = showPicture(pic, snapping, smoothing);
    bitmap->setSmoothing(true);
    best.restore();
    bitmap->setName(isStage ? "cache_to_bitmap" : source->name());
    bitmap->setRotation(source->rotation());
    bitmap->setAlpha(source->alpha());
    DisplayContainer* parent = source->parent();
    if (replace && parent) {
        // Where a copy container at the source's place would show the picture.
        const double turn = source->rotation() * M_PI / 180;
        const double x = source->x() + std::cos(turn) * pic.x - std::sin(turn) * pic.y;
        const double y = source->y() + std::sin(turn) * pic.x + std::cos(turn) * pic.y;
        bitmap->setX(x);
        bitmap->setY(y);
        const Ref<DisplayContainer> keep(parent);
        parent->addChildAt(bitmap, parent->getChildIndex(source));
        remove(source);
    }
    return bitmap;
}

Clip::RectRef Clip::getLocalVisibleBounds(DisplayObject* object) {
    RectRef own = boundsSelf(object);
    BitmapRef bitmap = cachedCopyBitmap(object, false, PLAIN_CONTAINER, 0, true, "", "", true);
    if (!bitmap || !bitmap->bitmapData()) return Rectangle::of(own->x, own->y, 0, 0);
    RectRef box = bitmap->bitmapData()->getColorBoundsRect(0xFF000000u, 0, false);
    bitmap->setBitmapData(nullptr);
    return Rectangle::of(own->x + box->x, own->y + box->y, box->width, box->height);
}

std::function<Ref<DisplayObject>(platform::TextField*)> Clip::text_replacer;

namespace {

// A copy for rasterising: border 4, smoothed, plain kind, snapping "auto".
Clip::ContainerRef rasterCopy(DisplayObject* source, bool replace, bool preScale) {
    return Clip::cachedCopy(source, replace, Clip::PLAIN_CONTAINER, 4, true, "auto", "", preScale);
}

// The display object that shows a text field as a bitmap text: the
// handler's answer when there is a handler, else the start-up's bitmap text
// of the field, else a plain copy of it.
Ref<DisplayObject> textAsBitmapText(platform::TextField* field, const std::string& key,
                                    const Ref<platform::Function>& handler) {
    if (!handler) {
        if (Clip::text_replacer) return Clip::text_replacer(field);
        return rasterCopy(field, false, true);
    }
    const Value made = handler->call({Value(key), Value(Ref<platform::Object>(field))});
    platform::Object* text = made.asObject();
    if (!text) return nullptr;
    return Ref<DisplayObject>(platform::getMember(*text, "clip").as<DisplayObject>());
}

}  // namespace

Clip::ContainerRef Clip::rasterizeClipAndContent(DisplayObject* source, int levels, bool replace,
                                                 const platform::Ref<platform::Function>& textHandler, bool preScale,
                                                 double factor) {
    if (!source) return nullptr;
    const Ref<DisplayObject> hold(source);
    if (auto* field = dynamic_cast<platform::TextField*>(source)) {
        // Keyed by the field's own name, as a field inside a container is by its container's and its own.
        Ref<DisplayObject> shown = textAsBitmapText(field, field->name(), textHandler);
        return ContainerRef(dynamic_cast<DisplayContainer*>(shown.get()));
    }
    auto* container = dynamic_cast<DisplayContainer*>(source);
    if (!container) return rasterCopy(source, replace, preScale);

    ContainerRef result = platform::make<platform::Sprite>();
    const std::vector<Ref<DisplayObject>> children = container->children();
    for (const Ref<DisplayObject>& child : children) {
        if (levels > 1) {
            if (ContainerRef part =
                    rasterizeClipAndContent(child.get(), levels - 1, replace, textHandler, preScale, factor))
                result->addChild(part);
        } else if (dynamic_cast<platform::Clip*>(child.get())) {
            child->setScaleX(child->scaleX() * factor);
            child->setScaleY(child->scaleY() * factor);
            if (ContainerRef copy = rasterCopy(child.get(), replace, preScale)) {
                copy->setScaleX(copy->scaleX() / factor);
                copy->setScaleY(copy->scaleY() / factor);
                result->addChild(copy);
            }
        } else if (auto* field = dynamic_cast<platform::TextField*>(child.get())) {
            if (Ref<DisplayObject> shown = textAsBitmapText(field, source->name() + "__" + field->name(), textHandler))
                result->addChild(shown);
        }
    }
    result->setName(source->name());
    result->setX(source->x());
    result->setY(source->y());
    return result;
}

void Clip::cacheToStage(DisplayObject* object, DisplayContainer* stage, int levels) {
    if (!object || !stage) return;
    auto* container = dynamic_cast<DisplayContainer*>(object);
    if (levels != 0 && container && container->numChildren() > 1) {
        const std::vector<Ref<DisplayObject>> children = container->children();
        for (const Ref<DisplayObject>& child : children) cacheToStage(child.get(), stage, levels - 1);
        return;
    }
    ContainerRef copy = cachedCopy(object);
    if (!copy) return;
    Ref<Point> at = Point::at(copy->x(), copy->y());
    if (DisplayContainer* parent = copy->parent()) at = parent->localToGlobal(at);
    stage->addChild(copy);
    copy->setX(at->x);
    copy->setY(at->y);
}

void Clip::cache3d(DisplayObject* object) {
    // The platform has no caching matrix; the flag is all there is to set.
    if (object) object->setCacheAsBitmap(true);
}

Ref<DisplayObject> Clip::duplicateDisplayObject(DisplayObject* source, bool add) {
    if (!source) return nullptr;
    const platform::ClassInfo& info = source->classInfo();
    Ref<DisplayObject> out;
    if (info.create) out = platform::cast<DisplayObject>(info.create());
    if (!out) {
        platform::logLine("Clip - duplicateDisplayObject - cannot make a " + info.qualifiedName);
        return nullptr;
    }
    out->setMatrix(source->matrix());
    out->setColorTransform(source->colorTransform());
    out->setFilters(source->filters());
    out->setCacheAsBitmap(source->cacheAsBitmap());
    out->setOpaqueBackground(source->opaqueBackground());
    if (add && source->parent()) {
        source->parent()->addChild(out);
        out->setX(source->x());
        out->setY(source->y());
    }
    return out;
}

const platform::ClassInfo* Clip::getClass(const std::string& name) {
    const platform::ClassInfo* info = platform::ClassRegistry::instance().find(name);
    if (!info) platform::logLine("Clip - getClass - no class named " + name);
    return info;
}

platform::Ref<platform::Object> Clip::makeInstance(const std::string& name) {
    const platform::ClassInfo* info = getClass(name);
    if (!info) return nullptr;
    if (!info->create) {
        platform::logLine("Clip - makeInstance - " + name + " cannot be made without arguments");
        return nullptr;
    }
    return info->create();
}

}  // namespace helpers
