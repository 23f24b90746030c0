#include "game/display/TextureManager.h"

#include "application/global/E.h"
#include "game/display/AtlasXML.h"
#include "game/display/BitmapText.h"
#include "helpers/Clip.h"
#include "helpers/Geometry.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Strings.h"
#include "helpers/Trig.h"
#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Clip.h"

#include "platform/display/SimpleButton.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace game::display {

using platform::Rectangle;
using platform::Ref;
using HClip = helpers::Clip;

PLATFORM_DEFINE_CLASS(TextureManager, "com.trevalon.game.display")

void TextureManager::bindMembers(platform::ClassBuilder<TextureManager>& b) {
    b.field<&TextureManager::name>("name");
    b.field<&TextureManager::id>("id");
    b.field<&TextureManager::edge_buffer>("edge_buffer");
    b.field<&TextureManager::edge_buffer_rect>("edge_buffer_rect");
    b.field<&TextureManager::add_buffer_to_frame>("add_buffer_to_frame");
    b.field<&TextureManager::edge_grow>("edge_grow");
    b.field<&TextureManager::export_directory>("export_directory");
    b.field<&TextureManager::export_own_spritesheets>("export_own_spritesheets");
    b.field<&TextureManager::convert_buffer_to_bytes>("convert_buffer_to_bytes");
    b.field<&TextureManager::export_source_bitmap>("export_source_bitmap");
    b.field<&TextureManager::export_source_bytes>("export_source_bytes");
    b.field<&TextureManager::favour_node_collapse_dimension>("favour_node_collapse_dimension");
    b.field<&TextureManager::favour_node_square_difference_threshold>("favour_node_square_difference_threshold");
    b.field<&TextureManager::_atlases>("_atlases");
    b.field<&TextureManager::debug_bitmap>("debug_bitmap");
    b.field<&TextureManager::debug_bitmaps>("debug_bitmaps");
    b.field<&TextureManager::debug_scale>("debug_scale");
    b.field<&TextureManager::debug_show_colours>("debug_show_colours");
    b.property<&TextureManager::length>("length");
    b.property<&TextureManager::current_texture_index>("current_texture_index");
}

namespace {

// Whether a display object in a draw's chain adds nothing of its own to how
// its children land: seen, in the plain blend, unfiltered, unmasked, unclipped.
bool passesPlainly(const platform::DisplayObject& o) {
    return o.visible() && !o.isMask() && o.alpha() == 1 && o.colorTransformRef().isIdentity() &&
           (o.blendMode() == "normal" || o.blendMode() == "layer") && o.filterList().empty() && !o.mask() &&
           !o.scrollBox();
}

// Where the picture of a copy in the holder lands on the frame buffer under
// `real`: its top-left pixel, when every pixel of it is laid on a pixel of
// the buffer as it is (its opaque pixels then cover whatever lies under
// them); none otherwise.
std::optional<std::pair<int, int>> wholePixelPlace(const platform::DisplayContainer& holder,
                                                   const platform::DisplayObject& copy, const platform::Bitmap& picture,
                                                   const platform::Matrix& real) {
    if (!holder.scrollBox() && !holder.opaqueBackgroundColour() && holder.contentBounds(true).empty() &&
        passesPlainly(copy) && passesPlainly(picture) && !picture.smoothing()) {
        const platform::Affine m =
            picture.placed(picture.toParent().then(copy.toParent().then(platform::Affine::of(real))));
        const auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < 1e6; };
        if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && whole(m.tx) && whole(m.ty))
            return std::pair{static_cast<int>(m.tx), static_cast<int>(m.ty)};
    }
    return std::nullopt;
}

// The most rectangles a halo is drawn in apart (each costs a draw).
constexpr size_t max_halo_parts = 16;

// The distance to the next multiple of the packer's grid.
int snapped(int value) { return value + static_cast<int>(TexturePacker::snapAddition(value)); }

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isTrue(const Ref<platform::Bag>& bag, const char* key) { return helpers::Misc::isTrue(bag->get(key)); }

// The state a button shows for capture frame j (1 to 4).
platform::DisplayObject* buttonState(const platform::SimpleButton& button, int j) {
    switch (j) {
        case 1:
            return button.upState();
        case 2:
            return button.overState();
        case 3:
            return button.downState();
        default:
            return button.hitTestState();
    }
}

// A closed sheet nobody else holds, cleared, for the next sheet of any
// manager: mapping and clearing a fresh 4096 x 4096 buffer costs far more
// than clearing the area one sheet used.
Ref<platform::PixelBuffer>& spareSheet() {
    static Ref<platform::PixelBuffer> spare;
    return spare;
}

}  // namespace

TextureManager::TextureManager(std::string managerName)
    : name(std::move(managerName)), id(helpers::Numbers::getDynamicId()) {
    _atlases = tool::NamedArrayFast::create(&AnimationAtlas::staticClass());
    debug_bitmaps = platform::make<platform::Array>();
}

void TextureManager::afterBase() {
    Super::afterBase();
    // The slot's notice comes again after every context loss: the sheets of
    // the lost context are uploaded again from their kept bytes.
    platform::GpuSlot::first().addEventListener("contextCreated",
                                                platform::Function::bind(this, &TextureManager::onContextCreated));
    listening_ = true;
}

void TextureManager::onContextCreated(platform::Notice*) { restoreTextures(); }

void TextureManager::stopListening() {
    if (!listening_) return;
    platform::GpuSlot::first().removeEventListener("contextCreated",
                                                   platform::Function::bind(this, &TextureManager::onContextCreated));
    listening_ = false;
}

// --- Capture ---

namespace {

// The atlas's name: the one given, else a plain clip's own name, else the
// object's name as the system gives it.
std::string atlasKeyOf(const Ref<platform::DisplayObject>& object, bool isClip, const std::string& atlasName) {
    if (!atlasName.empty()) return atlasName;
    return isClip && &object->classInfo() == &platform::Clip::staticClass()
               ? object->name()
               : helpers::Misc::name(platform::Value(object));
}

// Where a captured object stood, and its mask's place: the capture moves
// both, and puts them back afterwards.
struct StandingPlace {
    const Ref<platform::DisplayObject> mask;
    const double maskX, maskY, x, y;
    const Ref<platform::DisplayContainer> parent;
    const int depth;

    explicit StandingPlace(platform::DisplayObject& object)
        : mask(object.mask()),
          maskX(mask ? mask->x() : 0),
          maskY(mask ? mask->y() : 0),
          x(object.x()),
          y(object.y()),
          parent(object.parent()),
          depth(HClip::depth(&object)) {}

    // The mask goes back to where it stood (it stays in the holder).
    void restoreMask() const {
        if (mask) {
            mask->setX(maskX);
            mask->setY(maskY);
        }
    }
    // The object goes back where it was.
    void restoreObject(const Ref<platform::DisplayObject>& object) const {
        object->setX(x);
        object->setY(y);
        if (parent)
            parent->addChildAt(object, std::min(depth, parent->numChildren()));
        else
            HClip::remove(object.get());
    }
};

// The captured clip stands at the origin of a holder; anything but a clip
// is captured inside a wrapper clip, which is returned.
Ref<platform::Clip> standInHolder(platform::Sprite& holder, const Ref<platform::DisplayObject>& object,
                                  platform::Clip* asClip, const StandingPlace& was, bool preScale, bool preRotate) {
    Ref<platform::Clip> clip(asClip);
    if (!clip) {
        clip = platform::make<platform::Clip>();
        clip->setX(was.x);
        clip->setY(was.y);
        object->setX(0);
        object->setY(0);
        clip->addChild(object);
    }
    if (!preScale) HClip::scale(object.get(), 1, 1);
    if (!preRotate) clip->setRotation(0);
    clip->setX(0);
    clip->setY(0);
    holder.addChild(clip);
    if (was.mask) {
        HClip::addOver(was.mask.get(), clip.get());
        was.mask->setX(was.maskX - was.x);
        was.mask->setY(was.maskY - was.y);
        clip->setMask(was.mask);
    }
    return clip;
}

// Shows capture frame j of count: a character of a font, a state of a
// button, or a frame of the clip; then rounds its size when asked.
void showCaptureFrame(platform::Clip& clip, int j, int count, platform::SimpleButton* button,
                      platform::TextField* field, bool font, bool round) {
    if (count > 1) {
        if (font) {
            const auto& characters = helpers::Strings::ALL_ARRAY->items;
            if (field) field->setText(platform::toText(characters[static_cast<size_t>(j - 1)]));
        } else if (button) {
            platform::DisplayObject* state = buttonState(*button, j);
            platform::DisplayObject* shown = clip.numChildren() ? clip.getChildAt(0) : nullptr;
            if (state && state != shown) {
                HClip::scale(state, button->scaleX(), button->scaleY());
                if (shown)
                    HClip::replace(state, shown, false, false, false);
                else
                    clip.addChild(Ref<platform::DisplayObject>(state));
            }
        } else {
            clip.gotoAndStop(j);
        }
    }
    if (round) {
        clip.setWidth(std::round(clip.width()));
        clip.setHeight(std::round(clip.height()));
    }
}

// A tile's texture leaves out its margins, which only carry its edges on.
void trimTileMargins(Rectangle& source, const Rectangle& m, double drawScale) {
    source.x += std::floor(m.x * drawScale);
    source.y += std::floor(m.y * drawScale);
    source.width -= std::floor(m.x * drawScale) + std::floor(m.width * drawScale);
    source.height -= std::floor(m.y * drawScale) + std::floor(m.height * drawScale);
}

}  // namespace

Ref<AnimationAtlas> TextureManager::buildAtlas(platform::DisplayObject* object, const std::string& atlasName,
                                               const Ref<platform::Bag>& loopPoints, bool preScale, bool /*newSheet*/,
                                               double /*sheetWidth*/, double /*sheetHeight*/, bool transparent,
                                               bool preRotate, bool buildTextures, const Ref<platform::Bag>& props) {
    if (!object || destroyed_) return nullptr;
    const Ref<platform::DisplayObject> hold(object);
    const Ref<platform::Bag> bag = props ? props : platform::make<platform::Bag>();
    const bool tiled = isTrue(bag, "tiled"), font = isTrue(bag, "font"), round = isTrue(bag, "round_dimensions");
    const RectRef bagMargins = bag->get("edge_buffer_rect").ref<Rectangle>();

    auto* asClip = dynamic_cast<platform::Clip*>(object);
    auto* button = dynamic_cast<platform::SimpleButton*>(object);
    const std::string key = atlasKeyOf(hold, asClip != nullptr, atlasName);
    // 1-2. What is put back afterwards.
    const StandingPlace was(*object);
    // 3-4. The clip in its holder.
    auto holder = platform::make<platform::Sprite>();
    const Ref<platform::Clip> clip = standInHolder(*holder, hold, asClip, was, preScale, preRotate);
    // 5-6. Frame by frame.
    const int count = button ? 4
                      : font ? static_cast<int>(helpers::Strings::ALL_ARRAY->items.size())
                             : clip->totalFrames();
    platform::TextField* field = font ? HClip::field(clip.get(), "txt_value") : nullptr;
    std::vector<Ref<AnimationFrame>> frames;
    for (int j = 1; j <= count; ++j) {
        showCaptureFrame(*clip, j, count, button, field, font, round);
        frames.push_back(captureAtlasFrame(clip.get(), holder.get(), bagMargins, transparent, tiled, buildTextures));
    }
    // 7. The mask back in its place.
    was.restoreMask();
    // 8. Cycles.
    Ref<tool::NamedArrayFast> cycles = buildAnims(clip.get(), loopPoints, preScale, preRotate, button != nullptr, font);
    // 9. The object back in its place.
    was.restoreObject(hold);
    // 10.
    auto atlas = platform::make<AnimationAtlas>(key, id, frames, cycles);
    _atlases->add(key, platform::Value(atlas));
    return atlas;
}

Ref<AnimationFrame> TextureManager::captureAtlasFrame(platform::Clip* clip, platform::DisplayContainer* holder,
                                                      const RectRef& bagMargins, bool transparent, bool tiled,
                                                      bool buildTextures) {
    const RectRef margins = getFinalBufferRect(NaN, bagMargins);
    // The scratch rectangle is shared: this frame keeps its own values.
    const RectRef ownMargins = Rectangle::of(margins->x, margins->y, margins->width, margins->height);
    const Rectangle& m = *ownMargins;
    const RectRef frame = frameRect(clip, holder, m);
    RectRef sourceRect, uv;
    std::optional<RawVertex> raw;
    if (buildTextures) {
        double drawScale = 1;
        sourceRect = captureFrame(clip, holder, *frame, m, transparent, tiled, drawScale);
        if (sourceRect && sheet_) {
            if (tiled) trimTileMargins(*sourceRect, m, drawScale);
            const double sw = sheet_->width(), sh = sheet_->height();
            uv = Rectangle::of(sourceRect->x / sw, sourceRect->y / sh, sourceRect->width / sw, sourceRect->height / sh);
            raw = rawVertex(*frame, sourceRect->width / drawScale, sourceRect->height / drawScale, *uv,
                            application::global::E::width(), application::global::E::height());
        }
    }
    auto record = platform::make<AnimationFrame>(current_texture_index(), sourceRect, uv, raw, frame);
    if (buildTextures) sheetFrames_.push_back(record);
    return record;
}

Ref<AnimationAtlas> TextureManager::addVirtualClip(platform::DisplayObject* object, const std::string& atlasName,
                                                   const Ref<platform::Bag>& loopPoints, bool preScale, bool newSheet,
                                                   double sheetWidth, double sheetHeight, bool transparent,
                                                   bool preRotate) {
    return buildAtlas(object, atlasName, loopPoints, preScale, newSheet, sheetWidth, sheetHeight, transparent,
                      preRotate, false, nullptr);
}

Ref<AnimationAtlas> TextureManager::addTile(platform::DisplayObject* object, const std::string& atlasName,
                                            const Ref<platform::Bag>& props) {
    auto bag = platform::Bag::of({{"tiled", true}});
    if (props)
        for (const auto& [k, v] : props->entries) bag->set(k, v);
    return buildAtlas(object, atlasName, nullptr, true, false, 0, 0, true, false, true, bag);
}

TextureManager::RectRef TextureManager::frameRect(platform::Clip* clip, platform::DisplayContainer* holder,
                                                  const Rectangle& m) {
    platform::DisplayObject* frameChild = getFrame(clip);
    RectRef r;
    if (frameChild) {
        r = frameChild->getBounds(holder);
    } else {
        r = HClip::bounds(clip);
        if (r->width == 0) r->x = r->y = 0;
    }
    if (frameChild || add_buffer_to_frame) {
        r->x -= m.x;
        r->y -= m.y;
        r->width += m.x + m.width;
        r->height += m.y + m.height;
    }
    helpers::Geometry::absoluteRectangle(r, true, false);
    r->width = std::max(1.0, r->width);
    r->height = std::max(1.0, r->height);
    return r;
}

TextureManager::FrameSize TextureManager::frameSize(const Rectangle& frame) {
    // A frame the sheet cannot hold is drawn smaller; its quad keeps the size.
    double drawScale = 1;
    if (frame.width > MAX_TEXTURE_SIZE || frame.height > MAX_TEXTURE_SIZE) {
        drawScale = std::min(MAX_TEXTURE_SIZE / frame.width, MAX_TEXTURE_SIZE / frame.height);
        platform::trace("TextureManager - frame of " + platform::toText(frame.width) + " x " +
                        platform::toText(frame.height) + " scaled by " + platform::toText(drawScale) +
                        " to fit a sheet of " + std::to_string(MAX_TEXTURE_SIZE));
    }
    return {std::clamp(static_cast<int>(std::ceil(frame.width * drawScale)), 1, MAX_TEXTURE_SIZE),
            std::clamp(static_cast<int>(std::ceil(frame.height * drawScale)), 1, MAX_TEXTURE_SIZE), drawScale};
}

TextureManager::RectRef TextureManager::captureFrame(platform::Clip* clip, platform::DisplayContainer* holder,
                                                     const Rectangle& frame, const Rectangle& m, bool transparent,
                                                     bool tiled, double& drawScale) {
    const FrameSize size = frameSize(frame);
    drawScale = size.scale;
    // The size is known before the pixels, so the frame is drawn where it goes.
    const RectRef placed = place(size.width, size.height);
    if (placed && sheetClean()) {
        const platform::PixelRect area{static_cast<int>(std::floor(placed->x)), static_cast<int>(std::floor(placed->y)),
                                       size.width, size.height};
        if (area.x >= 0 && area.y >= 0 && area.x + area.w <= sheet_->width() && area.y + area.h <= sheet_->height()) {
            // The place is clear, as a fresh transparent buffer is; drawn on
            // as opaque, it is made opaque black first, as a fresh opaque one is.
            drawFrame(clip, holder, frame, m, tiled, size.scale, *sheet_, area, !transparent);
            cleanVersion_ = sheet_->version();
            return placed;
        }
    }
    // Drawn apart and merged on, as a frame always was, where the place may
    // hold something a fresh buffer does not (somebody else wrote on the
    // sheet) or the sheet would cut it; a frame without a place is drawn all
    // the same, for what drawing does to the clip.
    auto bitmap = platform::make<platform::PixelBuffer>(size.width, size.height, transparent, 0);
    drawFrame(clip, holder, frame, m, tiled, size.scale, *bitmap, {0, 0, size.width, size.height}, !transparent);
    if (placed) copyFrame(*bitmap, *placed);
    bitmap->dispose();
    return placed;
}

namespace {

// The area of a target a frame is drawn into. Every draw and copy stays
// inside it, cut at its edges as a buffer of its own would cut it.
struct FrameArea {
    platform::PixelBuffer& target;
    const platform::PixelRect area;
    const bool opaque;

    void draw(const Ref<platform::Object>& source, const Ref<platform::Matrix>& matrix, const Ref<Rectangle>& clipRect,
              bool smoothing, const std::string& quality,
              const std::vector<platform::PixelRect>* region = nullptr) const {
        target.drawIn(area, opaque, source, matrix, clipRect, smoothing, quality, region);
    }
    // Merges the sw x sh pixels at (sx, sy) of the area onto (dx, dy) of it.
    void mergeWithin(int sx, int sy, int sw, int sh, int dx, int dy) const {
        const int w = area.w, h = area.h;
        const int x0 = std::max(0, sx), y0 = std::max(0, sy);
        dx += x0 - sx;
        dy += y0 - sy;
        sw = std::min(w, sx + sw) - x0;
        sh = std::min(h, sy + sh) - y0;
        const int tx = std::max(0, dx), ty = std::max(0, dy);
        sw = std::min(w, dx + sw) - tx;
        sh = std::min(h, dy + sh) - ty;
        if (sw <= 0 || sh <= 0) return;
        target.copyPixels(&target, Rectangle::of(area.x + x0 + (tx - dx), area.y + y0 + (ty - dy), sw, sh),
                          platform::make<platform::Point>(area.x + tx, area.y + ty), true);
    }
    // Tiles: the outer rows and columns are continued one pixel into the margins.
    void continueTileEdges(const Rectangle& m, double s) const {
        const int w = area.w, h = area.h;
        const int l = static_cast<int>(m.x * s), t = static_cast<int>(m.y * s);
        const int r = static_cast<int>(m.width * s), b = static_cast<int>(m.height * s);
        mergeWithin(l, 0, 1, h, l - 1, 0);
        mergeWithin(w - r - 1, 0, 1, h, w - r, 0);
        mergeWithin(0, t, w, 1, 0, t - 1);
        mergeWithin(0, h - b - 1, w, 1, 0, h - b);
    }
};

// The three directions of the faint draws around a frame.
constexpr double halo_angles[] = {30.0, 150.0, 270.0};

Ref<platform::Point> haloOffset(double angle, double edgeGrow) {
    return helpers::Trig::rotatePoint(angle, 0, 0, edgeGrow, 0);
}

// The three faint copies of the picture, laid as the copy lays it.
Ref<platform::Sprite> haloOf(const platform::DisplayContainer& copy, const platform::Bitmap& picture, double faint,
                             double edgeGrow) {
    auto halo = platform::make<platform::Sprite>();
    for (double angle : halo_angles) {
        auto p = haloOffset(angle, edgeGrow);
        auto b = platform::make<platform::Bitmap>(Ref<platform::PixelBuffer>(picture.bitmapData()), "never", false);
        b->setX(copy.x() + picture.x() - p->x);
        b->setY(copy.y() + picture.y() - p->y);
        b->setAlpha(faint * picture.alpha());
        halo->addChild(b);
    }
    return halo;
}

// Where the real picture lands opaque on whole pixels it is all that shows,
// so the halo goes only where it does not: on the clear area, drawing the
// halo first and the holder after comes to the one draw of both. The region
// may hold opaque pixels too (the halo under them never shows), so it is
// taken in bands of rows, one rectangle a span: a panel's rounded corners
// come to a few. Each rectangle is a draw of its own, so only a picture that
// covers the buffer and leaves a few (a full-screen background) takes this
// way; empty when it does not.
std::vector<platform::PixelRect> haloRegionOf(const platform::DisplayContainer& holder,
                                              const platform::DisplayContainer& copy, const platform::Bitmap& picture,
                                              const platform::Matrix& real, int w, int h) {
    std::vector<platform::PixelRect> region;
    if (const auto place = wholePixelPlace(holder, copy, picture, real)) {
        const platform::PixelBuffer& p = *picture.bitmapData();
        const auto [px, py] = *place;
        if (px <= 0 && py <= 0 && px + p.width() >= w && py + p.height() >= h)
            region = p.notOpaqueCover(w, h, px, py, max_halo_parts);
        if (region.size() > max_halo_parts) region.clear();
    }
    return region;
}

// Each draw of the holder passes over the whole frame area, so where the
// copy is one unrotated picture the three faint copies are laid under it
// and drawn with it in one pass (or, apart, only where it leaves room).
void drawWithHalo(const FrameArea& to, platform::DisplayContainer& holder, const platform::DisplayContainer& copy,
                  const platform::Bitmap& picture, const Ref<platform::Matrix>& real, const Ref<Rectangle>& drawClip,
                  double s, double faint, double edgeGrow) {
    auto halo = haloOf(copy, picture, faint, edgeGrow);
    std::vector<platform::PixelRect> haloRegion;
    if (!drawClip && s == 1) haloRegion = haloRegionOf(holder, copy, picture, *real, to.area.w, to.area.h);
    const bool split = !haloRegion.empty();
    if (drawClip) {
        to.draw(Ref<platform::Object>(halo), real, nullptr, false, "low");
    } else if (split) {
        to.draw(Ref<platform::Object>(halo), real, nullptr, false, application::global::E::quality_capture(),
                &haloRegion);
    } else {
        holder.addChildAt(halo, 0);
    }
    to.draw(Ref<platform::Object>(&holder), real, drawClip, s != 1, application::global::E::quality_capture());
    if (!drawClip && !split) holder.removeChild(halo.get());
}

// Three draws of the holder, faint and shifted, then the real one.
void drawWithFaintCopies(const FrameArea& to, platform::DisplayContainer& holder, platform::DisplayObject& drawn,
                         const Rectangle& frame, const Ref<platform::Matrix>& real, const Ref<Rectangle>& drawClip,
                         double s, double faint, double edgeGrow) {
    const double alpha = drawn.alpha();
    drawn.setAlpha(faint);
    for (double angle : halo_angles) {
        auto p = haloOffset(angle, edgeGrow);
        auto matrix = platform::make<platform::Matrix>(s, 0, 0, s, (-frame.x - p->x) * s, (-frame.y - p->y) * s);
        to.draw(Ref<platform::Object>(&holder), matrix, nullptr, false, "low");
    }
    drawn.setAlpha(alpha);
    to.draw(Ref<platform::Object>(&holder), real, drawClip, true, application::global::E::quality_capture());
}

}  // namespace

void TextureManager::drawFrame(platform::Clip* clip, platform::DisplayContainer* holder, const Rectangle& frame,
                               const Rectangle& m, bool tiled, double drawScale, platform::PixelBuffer& target,
                               const platform::PixelRect& area, bool opaque) {
    const double s = drawScale;
    const FrameArea to{target, area, opaque};
    // 1. A filter child lends its filters for the frame and stays hidden.
    const Ref<platform::Array> ownFilters = clip->filters();
    auto* filterChild = dynamic_cast<platform::Clip*>(clip->getChildByName("mc_filter"));
    if (filterChild) {
        clip->setFilters(filterChild->filters());
        filterChild->setVisible(false);
    }
    // 2. The mask over the clip, assigned again.
    if (platform::DisplayObject* mask = clip->mask()) {
        HClip::addOver(mask, clip);
        clip->setMask(Ref<platform::DisplayObject>(mask));
    }
    // 3. The frame's buffer is the target's area.
    // 4. With a frame child only the frame child's area is drawn for real.
    RectRef drawClip;
    if (platform::DisplayObject* frameChild = getFrame(clip))
        drawClip = Rectangle::of(m.x * s, m.y * s, frameChild->width() * clip->scaleX() * s,
                                 frameChild->height() * clip->scaleY() * s);
    // 5. One picture of the clip serves the four draws.
    const Ref<platform::Clip> keep(clip);
    HClip::ContainerRef copy = HClip::cachedCopy(clip, true);
    platform::DisplayObject* drawn = copy ? static_cast<platform::DisplayObject*>(copy.get()) : clip;
    // 6-7. Three faint draws around the frame keep the edge pixels from
    // fading into black where the texture is sampled between texels; then
    // the real draw.
    const double faint = std::min(drawn->alpha(), 0.02);
    auto* picture = copy && copy->numChildren() == 1 ? dynamic_cast<platform::Bitmap*>(copy->getChildAt(0)) : nullptr;
    const auto real = platform::make<platform::Matrix>(s, 0, 0, s, -frame.x * s, -frame.y * s);
    if (picture && copy->rotation() == 0 && copy->scaleX() == 1 && copy->scaleY() == 1 && !clip->mask() &&
        holder->numChildren() == 1)
        drawWithHalo(to, *holder, *copy, *picture, real, drawClip, s, faint, edge_grow);
    else
        drawWithFaintCopies(to, *holder, *drawn, frame, real, drawClip, s, faint, edge_grow);
    if (tiled) to.continueTileEdges(m, s);
    // 8. The clip takes its copy's place again, keeping its own scale.
    if (copy) HClip::replace(clip, copy.get(), true, true, false);
    if (filterChild) clip->setFilters(ownFilters);
}

Ref<AnimationAtlas> TextureManager::addField(platform::TextField* field, const std::string& characters,
                                             bool /*preScale*/, bool /*newSheet*/, double /*sheetWidth*/,
                                             double /*sheetHeight*/, bool transparent) {
    if (!field || destroyed_) return nullptr;
    const Ref<platform::TextField> hold(field);
    const Ref<platform::TextFormat> format = field->defaultTextFormat();
    std::string key = platform::toText(format->font()) + "_" + platform::toText(format->size()) + "_" +
                      std::to_string(platform::toUint32(format->color()));
    if (!field->filterList().empty()) {
        for (const auto& filter : field->filterList()) key += "_" + helpers::Misc::name(platform::Value(filter));
    }
    if (auto existing = get(key)) return existing;

    const std::string text = field->text(), autoSize = field->autoSize();
    const platform::Value align = format->align();
    const double x = field->x(), y = field->y(), width = field->width();
    const Ref<platform::DisplayContainer> parent(field->parent());
    const int depth = HClip::depth(field);
    field->setAutoSize("left");
    field->setWordWrap(false);
    field->setWidth(2);
    field->setHeight(2);
    field->setX(0);
    field->setY(0);
    format->setAlign(platform::Value("left"));
    field->setDefaultTextFormat(format);
    auto container = platform::make<platform::Sprite>();
    container->addChild(hold);

    const std::string list = characters.empty() ? std::string(BitmapText::CHARACTERS) : characters;
    std::vector<Ref<AnimationFrame>> frames;
    Ref<tool::NamedArrayFast> cycles = AnimationAtlas::makeCycles();
    const double screenWidth = application::global::E::width(), screenHeight = application::global::E::height();
    for (size_t i = 0; i < list.size();) {
        // One character: a whole UTF-8 sequence.
        size_t n = 1;
        while (i + n < list.size() && (static_cast<unsigned char>(list[i + n]) & 0xC0) == 0x80) ++n;
        const std::string character = list.substr(i, n);
        i += n;
        field->setText(character);
        const RectRef bounds = HClip::bounds(field);
        const int w = static_cast<int>(std::ceil(bounds->width + edge_buffer));
        const int h = static_cast<int>(std::ceil(bounds->height + edge_buffer));
        // A character that cannot be drawn is skipped.
        if (!platform::PixelBuffer::validSize(w, h)) continue;
        auto bitmap = platform::make<platform::PixelBuffer>(w, h, transparent, 0);
        bitmap->draw(Ref<platform::Object>(container), nullptr, nullptr, "normal", nullptr, true,
                     application::global::E::quality_capture());
        const RectRef placed = addFrame(bitmap.get());
        bitmap->dispose();
        if (!placed || !sheet_) continue;
        const double sw = sheet_->width(), sh = sheet_->height();
        const RectRef uv = Rectangle::of(placed->x / sw, placed->y / sh, placed->width / sw, placed->height / sh);
        const double hx = w / screenWidth, hy = h / screenHeight;
        const RawVertex raw{-hx, -hy, uv->left(),  uv->bottom(), -hx, hy,  uv->left(),  uv->top(),
                            hx,  hy,  uv->right(), uv->top(),    hx,  -hy, uv->right(), uv->bottom()};
        auto record =
            platform::make<AnimationFrame>(current_texture_index(), placed, uv, raw,
                                           Rectangle::of(bounds->x, bounds->y, bounds->width, bounds->height));
        frames.push_back(record);
        sheetFrames_.push_back(record);
        // Numbered by captured frames, so a skipped character moves no later cycle.
        cycles->add(character, platform::Value(platform::make<AnimationCycle>(
                                   character, std::vector<int32_t>{static_cast<int32_t>(frames.size())}, 0,
                                   Rectangle::of(bounds->x, bounds->y, bounds->width, bounds->height))));
    }

    format->setAlign(align);
    field->setDefaultTextFormat(format);
    field->setText(text);
    field->setTextFormat(format);
    field->setAutoSize("none");
    field->setWidth(width);
    field->setX(x);
    field->setY(y);
    if (parent)
        parent->addChildAt(hold, std::min(depth, parent->numChildren()));
    else
        container->removeChild(field);

    auto atlas = platform::make<AnimationAtlas>(key, id, frames, cycles);
    _atlases->add(key, platform::Value(atlas));
    return atlas;
}

Ref<tool::NamedArrayFast> TextureManager::buildAnims(platform::Clip* clip, const Ref<platform::Bag>& loopPoints,
                                                     bool preScale, bool /*preRotate*/, bool isButton, bool isFont) {
    auto cycles = AnimationAtlas::makeCycles();
    if (!clip) return cycles;
    std::vector<std::pair<std::string, int>> labels;
    int count = clip->totalFrames();
    const auto& characters = helpers::Strings::ALL_ARRAY->items;
    if (isButton) {
        labels = {{"default", 1}, {"over", 2}, {"down", 3}, {"hit", 4}};
        count = 4;
    } else if (isFont) {
        for (size_t i = 0; i < characters.size(); ++i)
            labels.emplace_back(platform::toText(characters[i]), static_cast<int>(i) + 1);
        count = static_cast<int>(characters.size());
    } else {
        for (const auto& label : clip->labels()) labels.emplace_back(label.name, label.frame);
        std::stable_sort(labels.begin(), labels.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    platform::TextField* field = isFont ? HClip::field(clip, "txt_value") : nullptr;
    for (const CycleSpan& span : cycleSpans(labels, count)) {
        if (isFont) {
            clip->gotoAndStop(1);
            if (field) field->setText(span.name);
        } else {
            clip->gotoAndStop(span.first);
        }
        std::vector<int32_t> sequence;
        for (int f = span.first; f <= span.last; ++f) sequence.push_back(f);
        auto cycle = platform::make<AnimationCycle>(span.name, sequence, span.loopFrame - span.first,
                                                    hitRect(clip, preScale, isButton));
        cycles->add(span.name, platform::Value(cycle));
    }
    if (loopPoints) {
        for (const auto& [key, value] : loopPoints->entries) {
            auto cycle = cycles->getAs<AnimationCycle>(key);
            if (!cycle) continue;
            cycle->loop_index =
                platform::toText(value) == "end" ? cycle->length() - 1 : platform::toInt32(platform::toNumber(value));
        }
    }
    return cycles;
}

TextureManager::RectRef TextureManager::hitRect(platform::Clip* clip, bool preScale, bool /*isButton*/) {
    // A button's wrapper shows the hit state by now, so its own bounds are the hit area.
    RectRef r;
    if (auto* hitter = HClip::getChildIfExists(clip, {"myHitter", "mc_hitter"}))
        r = hitter->getBounds(clip);
    else if (auto* frame = HClip::getChildIfExists(clip, {"myFrame", "mc_frame"}))
        r = frame->getBounds(clip);
    else
        r = clip->getBounds(clip);
    if (preScale) {
        r->x *= clip->scaleX();
        r->width *= clip->scaleX();
        r->y *= clip->scaleY();
        r->height *= clip->scaleY();
    }
    return helpers::Geometry::absoluteRectangle(r, true, true);
}

std::vector<TextureManager::CycleSpan> TextureManager::cycleSpans(
    const std::vector<std::pair<std::string, int>>& labels, int frameCount) {
    if (labels.empty()) return {{"default", 1, frameCount, 1}};
    std::vector<CycleSpan> spans;
    const std::string* current = nullptr;
    int first = 0, loopFrame = 0;
    for (const auto& [label, frame] : labels) {
        if (lower(label) == "loop") {
            if (current) loopFrame = frame;
            continue;
        }
        if (current) spans.push_back({*current, first, frame - 1, loopFrame ? loopFrame : first});
        loopFrame = 0;
        current = &label;
        first = frame;
    }
    if (current) spans.push_back({*current, first, frameCount, loopFrame ? loopFrame : first});
    return spans;
}

TextureManager::RectRef TextureManager::addFrame(const platform::PixelBuffer* bitmap) {
    if (!bitmap || bitmap->disposed() || destroyed_) return nullptr;
    RectRef placed = place(bitmap->width(), bitmap->height());
    if (placed) copyFrame(*bitmap, *placed);
    return placed;
}

TextureManager::RectRef TextureManager::place(int width, int height) {
    // A packer made for a sheet at least as large as the frame places the
    // first frame, so the second round always succeeds.
    for (int round = 0; round < 2; ++round) {
        if (!sheet_) {
            createBlankData(std::max(width, defaultWidth_), std::max(height, defaultHeight_));
            packers.push_back(platform::make<TexturePacker>(sheet_->width(), sheet_->height(), false,
                                                            platform::make<platform::Bag>()));
        }
        RectRef placed = packer()->add(*Rectangle::of(0, 0, width, height));
        if (placed) {
            right_ = std::max(right_, static_cast<int>(std::ceil(placed->right())));
            bottom_ = std::max(bottom_, static_cast<int>(std::ceil(placed->bottom())));
            return placed;
        }
        platform::trace("TextureManager - new texture");
        uploadCurrentBufferToTexture(true);
    }
    return nullptr;
}

void TextureManager::copyFrame(const platform::PixelBuffer& bitmap, const Rectangle& placed) {
    const bool clean = sheetClean();
    sheet_->copyPixels(&bitmap, bitmap.rect(), platform::make<platform::Point>(placed.x, placed.y), true);
    if (clean) cleanVersion_ = sheet_->version();
}

platform::DisplayObject* TextureManager::getFrame(const platform::DisplayContainer* clip) {
    return HClip::getChildIfExists(clip, {"myFrame", "mc_frame", "myPerimeter", "mc_perimeter"});
}

TextureManager::RectRef TextureManager::getFinalBufferRect(double edgeBuffer, const RectRef& bufferRect) {
    if (bufferRect) return bufferRect;
    if (edge_buffer_rect) return edge_buffer_rect;
    const double e = std::isnan(edgeBuffer) ? edge_buffer : edgeBuffer;
    defaultBuffer_->x = defaultBuffer_->y = defaultBuffer_->width = defaultBuffer_->height = e;
    return defaultBuffer_;
}

Ref<AnimationAtlas> TextureManager::get(const std::string& atlasName) const {
    return _atlases ? _atlases->getAs<AnimationAtlas>(atlasName) : nullptr;
}

void TextureManager::addAtlases(const Ref<tool::NamedArrayFast>& atlases) { _atlases = atlases; }

// --- Textures ---

Ref<platform::GpuTexture> TextureManager::getTexture(int32_t index, bool remove) {
    settleKeptPixels();
    if (index < 0 || index >= length()) return nullptr;
    Ref<platform::GpuTexture> texture = sheets_[static_cast<size_t>(index)].texture;
    if (remove) {
        releaseSheet(sheets_[static_cast<size_t>(index)]);
        sheets_.erase(sheets_.begin() + index);
    }
    return texture;
}

void TextureManager::addTexture(const Ref<platform::GpuTexture>& texture, int32_t index) {
    Sheet sheet;
    sheet.texture = texture;
    if (texture) {
        sheet.width = texture->width();
        sheet.height = texture->height();
    }
    if (index < 0 || index > length())
        sheets_.push_back(std::move(sheet));
    else
        sheets_.insert(sheets_.begin() + index, std::move(sheet));
}

TextureManager::RectRef TextureManager::uploadCurrentBufferToTexture(bool crop) {
    if (!sheet_) {
        platform::trace("TextureMAnager - What now");
        return nullptr;
    }
    RectRef size = uploadTexture(sheet_, crop, true);
    if (size) textureSizes_.push_back(Rectangle::of(0, 0, size->width, size->height));
    return size;
}

TextureManager::CropSize TextureManager::cropSize(int sheetWidth, int sheetHeight, int right, int bottom, bool crop) {
    const double threshold = 0.9 * sheetWidth;
    const int snappedRight = snapped(right), snappedBottom = snapped(bottom);
    if (!crop || (snappedRight >= threshold && snappedBottom >= threshold)) return {sheetWidth, sheetHeight, false};
    int w = std::max(snappedRight, 1), h = std::max(snappedBottom, 1);
    if (w > 1024 || h > 1024) {
        w = static_cast<int>(helpers::Numbers::upperPowerOfTwo(static_cast<uint32_t>(w)));
        h = static_cast<int>(helpers::Numbers::upperPowerOfTwo(static_cast<uint32_t>(h)));
    }
    return {w, h, true};
}

void TextureManager::rescaleUv(RawVertex& vertex, double oldWidth, double oldHeight, double newWidth,
                               double newHeight) {
    for (size_t corner = 0; corner < 4; ++corner) {
        vertex[corner * 4 + 2] *= oldWidth / newWidth;
        vertex[corner * 4 + 3] *= oldHeight / newHeight;
    }
}

TextureManager::RawVertex TextureManager::rawVertex(const Rectangle& f, double w, double h, const Rectangle& uv,
                                                    double screenWidth, double screenHeight) {
    const double sumX = f.left() + f.right(), sumY = f.top() + f.bottom();
    const double left = (sumX - w) / screenWidth - 1, right = (sumX + w) / screenWidth - 1;
    const double bottom = 1 - (sumY + h) / screenHeight, top = 1 - (sumY - h) / screenHeight;
    const double ul = uv.left(), ur = uv.right(), vt = uv.top(), vb = uv.bottom();
    return {left, bottom, ul, vb, left, top, ul, vt, right, top, ur, vt, right, bottom, ur, vb};
}

std::vector<uint8_t> TextureManager::bgraBytes(const platform::PixelBuffer& pixels) {
    return bgraBytes(pixels, pixels.width(), pixels.height());
}

std::vector<uint8_t> TextureManager::bgraBytes(const platform::PixelBuffer& pixels, int width, int height) {
    static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
    // A 0xAARRGGBB word read little-endian is B, G, R, A: rows copy as they
    // are. Appended row by row, so only the area beyond the pixels is cleared.
    const size_t w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
    std::vector<uint8_t> bytes;
    bytes.reserve(w * h * 4);
    const size_t columns = std::min(w, static_cast<size_t>(pixels.width()));
    const size_t rows = std::min(h, static_cast<size_t>(pixels.height()));
    for (size_t y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(pixels.data() + y * static_cast<size_t>(pixels.width()));
        bytes.insert(bytes.end(), row, row + columns * 4);
        bytes.resize(bytes.size() + (w - columns) * 4, 0);
    }
    bytes.resize(w * h * 4, 0);
    return bytes;
}

TextureManager::RectRef TextureManager::uploadTexture(const BufferRef& pixels, bool crop, bool dispose) {
    if (!pixels || pixels->disposed() || pixels->width() == 0 || pixels->height() == 0) return nullptr;
    const CropSize size = cropSize(pixels->width(), pixels->height(), right_, bottom_, crop);
    const size_t need = static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4;
    // The cropped pixels are made only for those who look at them, the bytes
    // only for those who read them.
    const bool shown = export_own_spritesheets || willTrigger(EVENT) || willTrigger(EVENT_EXPORT_READY_BITMAPDATA);
    const bool heard = convert_buffer_to_bytes && (willTrigger(EVENT) || willTrigger(EVENT_EXPORT_READY_BYTES));
    // An open sheet that nobody else holds or sees can stay the texture's
    // pixels: its top-left area is uploaded where it stands, and no
    // sheet-sized bytes are made.
    const bool keepable = dispose && pixels == sheet_ && sheet_->refCount() == 1 && !shown && !export_source_bytes &&
                          size.width <= sheet_->width() && size.height <= sheet_->height();
    BufferRef given = pixels;
    std::vector<uint8_t> bytes;
    BufferRef texture = given;
    if (size.cropped) {
        for (const auto& frame : sheetFrames_)
            if (frame->_raw_vertex)
                rescaleUv(*frame->_raw_vertex, given->width(), given->height(), size.width, size.height);
        // The texture's bytes come straight from the top-left area of the pixels.
        if (shown) bytes = bgraBytes(*given, size.width, size.height);
        texture = shown ? pixelsOf(bytes, size.width, size.height) : nullptr;
    }

    if (export_own_spritesheets) exportPicture(*texture);

    export_source_bitmap = texture;
    send(EVENT_EXPORT_READY_BITMAPDATA);
    export_source_bitmap = nullptr;

    // Whether the texture takes the pixels' own bytes (made or not).
    bool own = true;
    const uint32_t holders = given->refCount();
    if (convert_buffer_to_bytes) {
        // Lent to the listeners without a copy, made only if one reads them,
        // and taken back as they left them.
        Ref<platform::ByteArray> lent;
        if (heard) {
            lent = platform::make<platform::ByteArray>();
            lent->setEndian(platform::ByteArray::kLittleEndian);
            if (!bytes.empty())
                lent->adopt(std::move(bytes));
            else
                lent->defer(static_cast<uint32_t>(need),
                            [given, size] { return bgraBytes(*given, size.width, size.height); });
            export_source_bytes = lent;
        }
        send(EVENT_EXPORT_READY_BYTES);
        std::vector<uint8_t> heardBytes;
        if (export_source_bytes) {
            // Unread, they are the pixels' own and stay unmade.
            if (export_source_bytes == lent && lent->deferred())
                lent->clear();
            else
                heardBytes = export_source_bytes->release();
            export_source_bytes = nullptr;
        }
        // A listener that took the buffer away reads its bytes later: they
        // are made now, while their pixels are as they were.
        if (lent && lent->deferred()) {
            if (lent->refCount() > 1)
                lent->produce();
            else
                lent->clear();
        }
        if (heardBytes.size() >= need) {
            heardBytes.resize(need);
            bytes = std::move(heardBytes);
            own = false;
        }
    }
    // Kept only if the listeners left the sheet to the texture.
    const bool keep = own && keepable && given == sheet_ && given->refCount() == holders;
    if (own && !keep && bytes.size() != need) bytes = bgraBytes(*given, size.width, size.height);
    // The cropped pixels stand in for other pixels, which are done with.
    if (size.cropped && given != sheet_) given->dispose();

    const RectRef uploaded = Rectangle::of(0, 0, size.width, size.height);
    if (keep) {
        keepSheet(size.width, size.height);
        return uploaded;
    }
    // From bytes or from pixels, the texture is filled with the same bytes.
    uploadBytes(std::move(bytes), size.width, size.height);

    if (dispose) {
        if (texture) texture->dispose();
        given = nullptr;
        texture = nullptr;
        closeSheet(!size.cropped);
    }
    return uploaded;
}

void TextureManager::exportPicture(const platform::PixelBuffer& pixels) const {
    const std::string file =
        "texture_" + (name.empty() ? std::to_string(id) : name) + "_" + std::to_string(packers.size()) + ".png";
    // The facade encodes the copy and keeps the file inside the data folder.
    auto copy = pixelsOf(bgraBytes(pixels), pixels.width(), pixels.height());
    helpers::air::FilesAirWrapper::saveBitmapData(
        copy, file, export_directory, nullptr, nullptr,
        platform::Function::of([] { platform::trace("TextureManager - THERE WAS A FAIL IN TEXTURE EXPORT"); }));
}

void TextureManager::exportAtlases(const std::string& fileName) const {
    Ref<platform::XML> root = _atlases ? _atlases->xml() : platform::XML::element("NamedArrayFast");
    root->setName("_atlases");
    root->setAttribute("texture_count", std::to_string(packers.size()));
    auto textures = platform::XML::element("textures");
    for (const auto& size : textureSizes_) {
        textures->append(AtlasXML::rectangle("texture", size.get()));
    }
    root->append(textures);
    const std::string saveName = !fileName.empty() ? fileName : !name.empty() ? name : std::to_string(id);
    helpers::air::FilesAirWrapper::saveText(root->toXMLString(), "atlas_" + saveName + ".xml", export_directory);
}

TextureManager::BufferRef TextureManager::pixelsOf(const std::vector<uint8_t>& bgra, int width, int height) {
    auto pixels = platform::make<platform::PixelBuffer>(width, height, true, 0);
    if (!pixels->disposed()) {
        std::memcpy(pixels->data(), bgra.data(), std::min(bgra.size(), static_cast<size_t>(width) * height * 4));
        pixels->changed();
    }
    return pixels;
}

void TextureManager::closeSheet(bool shownWhole) {
    if (sheet_) {
        if (shownWhole) {
            sheet_->dispose();
        } else {
            // Asked before the sheet is moved into the call.
            const bool clean = sheetClean();
            spareOrDispose(std::move(sheet_), right_, bottom_, clean);
        }
    }
    right_ = bottom_ = 0;
    sheet_ = nullptr;
}

void TextureManager::spareOrDispose(BufferRef sheet, int right, int bottom, bool clean) const {
    if (clean && sheet->refCount() == 1 && !sheet->disposed() && sheet->width() == defaultWidth_ &&
        sheet->height() == defaultHeight_) {
        // Frames are written only inside the used area: the spare is clear
        // everywhere, and frames are drawn straight onto it.
        sheet->fillRect(Rectangle::of(0, 0, right, bottom), 0);
        spareSheet() = std::move(sheet);
    } else {
        sheet->dispose();
    }
}

void TextureManager::releaseSheet(Sheet& sheet) const {
    // The packing reads the sheet until it is done.
    sheet.packed.reset();
    if (sheet.pixels) spareOrDispose(std::move(sheet.pixels), sheet.right, sheet.bottom, sheet.clean);
}

void TextureManager::uploadSpritesheet(const platform::Value& sheet, double width, double height) {
    if (auto pixels = sheet.ref<platform::PixelBuffer>()) {
        uploadTexture(pixels, false, true);
    } else if (auto bytes = sheet.ref<platform::ByteArray>()) {
        const int w = platform::toInt32(width), h = platform::toInt32(height);
        uploadBytesToTexture(*bytes, w, h);
    }
}

void TextureManager::uploadBytesToTexture(const platform::ByteArray& bytes, int width, int height) {
    // Outside bytes are checked against the size before anything reads them.
    const size_t need = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    if (width <= 0 || height <= 0 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE || bytes.length() < need) {
        platform::trace("TextureManager - refused a sheet of " + std::to_string(width) + " x " +
                        std::to_string(height) + " from " + std::to_string(bytes.length()) + " bytes");
        return;
    }
    uploadBytes(std::vector<uint8_t>(bytes.data(), bytes.data() + need), width, height);
}

void TextureManager::uploadBitmapDataToTexture(const platform::PixelBuffer& pixels) {
    uploadBytes(bgraBytes(pixels), pixels.width(), pixels.height());
}

void TextureManager::keepSheet(int width, int height) {
    Sheet sheet;
    sheet.clean = sheetClean();
    sheet.pixels = std::move(sheet_);
    sheet.width = width;
    sheet.height = height;
    sheet.right = right_;
    sheet.bottom = bottom_;
    makeTexture(sheet);
    packKeptPixels(sheet);
    sheets_.push_back(std::move(sheet));
    right_ = bottom_ = 0;
    sheet_ = nullptr;
}

void TextureManager::uploadBytes(std::vector<uint8_t> bgra, int width, int height) {
    Sheet sheet;
    sheet.bgra = std::move(bgra);
    sheet.width = width;
    sheet.height = height;
    makeTexture(sheet);
    packKeptPixels(sheet);
    sheets_.push_back(std::move(sheet));
}

void TextureManager::packKeptPixels(Sheet& sheet) {
    if (sheet.width <= 0 || sheet.height <= 0) return;
    const size_t row = static_cast<size_t>(sheet.width) * 4;
    if (const platform::PixelBuffer* pixels = sheet.pixels.get()) {
        if (pixels->width() < sheet.width || pixels->height() < sheet.height) return;
        const int w = sheet.keptWidth(), h = sheet.keptHeight();
        sheet.packed = platform::PackedBytes::pack(reinterpret_cast<const uint8_t*>(pixels->data()),
                                                   static_cast<size_t>(pixels->width()) * 4, static_cast<size_t>(w) * 4,
                                                   static_cast<size_t>(h));
    } else if (sheet.bgra.size() >= row * static_cast<size_t>(sheet.height)) {
        // A vector's bytes stay where they are while the sheet moves.
        sheet.packed = platform::PackedBytes::pack(sheet.bgra.data(), row, row, static_cast<size_t>(sheet.height));
    }
}

void TextureManager::settleKeptPixels(bool wait) {
    for (Sheet& sheet : sheets_) {
        if (!sheet.packed || (!sheet.pixels && sheet.bgra.empty())) continue;
        if (wait) sheet.packed->wait();
        if (!sheet.packed->done()) continue;
        if (!sheet.packed->ok()) {
            // Kept as they are.
            sheet.packed.reset();
            continue;
        }
        if (sheet.pixels) {
            // Not offered as the spare: a spare keeps its memory, and the
            // point is to give it back.
            if (sheet.pixels->refCount() == 1) sheet.pixels->dispose();
            sheet.pixels = nullptr;
        }
        std::vector<uint8_t>().swap(sheet.bgra);
    }
}

size_t TextureManager::unpackedKeptBytes() const {
    size_t bytes = 0;
    for (const Sheet& sheet : sheets_) {
        if (sheet.pixels) bytes += static_cast<size_t>(sheet.keptWidth()) * static_cast<size_t>(sheet.keptHeight()) * 4;
        bytes += sheet.bgra.size();
    }
    return bytes;
}

size_t TextureManager::packedKeptBytes() const {
    size_t bytes = 0;
    for (const Sheet& sheet : sheets_)
        if (sheet.packed) bytes += sheet.packed->packedSize();
    return bytes;
}

std::vector<uint8_t> TextureManager::unpackedBytes(const Sheet& sheet) {
    const size_t row = static_cast<size_t>(sheet.width) * 4;
    std::vector<uint8_t> bytes(row * static_cast<size_t>(sheet.height), 0);
    if (!sheet.packed || sheet.packed->rowLength() > row || sheet.packed->rows() > static_cast<size_t>(sheet.height) ||
        !sheet.packed->unpack(bytes.data(), row))
        return {};
    return bytes;
}

void TextureManager::makeTexture(Sheet& sheet) {
    if (sheet.width > MAX_TEXTURE_SIZE || sheet.height > MAX_TEXTURE_SIZE || sheet.width <= 0 || sheet.height <= 0) {
        platform::trace("TextureManager - a sheet of " + std::to_string(sheet.width) + " x " +
                        std::to_string(sheet.height) + " cannot become a texture");
        return;
    }
    platform::GpuContext* context = platform::GpuSlot::first().context();
    if (!context || !context->alive()) {
        // Kept: the sheet is uploaded when a context comes.
        platform::trace("TextureManager - no GPU context: the sheet waits for one");
        return;
    }
    sheet.texture = isSquarePowerOfTwo(sheet.width, sheet.height)
                        ? context->createTexture(sheet.width, sheet.height, "bgra")
                        : context->createRectangleTexture(sheet.width, sheet.height, "bgra");
    if (!sheet.texture) return;
    if (const platform::PixelBuffer* pixels = sheet.pixels.get()) {
        const size_t rowBytes = static_cast<size_t>(pixels->width()) * 4;
        sheet.texture->uploadFromRows(reinterpret_cast<const uint8_t*>(pixels->data()), rowBytes,
                                      rowBytes * static_cast<size_t>(pixels->height()));
    } else if (!sheet.bgra.empty()) {
        sheet.texture->uploadFromBytes(sheet.bgra);
    } else {
        sheet.texture->uploadFromBytes(unpackedBytes(sheet));
    }
}

std::vector<uint8_t> TextureManager::textureBytes(int32_t index) const {
    if (index < 0 || index >= length()) return {};
    const Sheet& sheet = sheets_[static_cast<size_t>(index)];
    const platform::PixelBuffer* pixels = sheet.pixels.get();
    // Once packed, the sheet and the bytes are let go.
    if (!pixels) return sheet.bgra.empty() ? unpackedBytes(sheet) : sheet.bgra;
    // The texture took the top-left area of the kept sheet, read in its rows.
    const size_t rowBytes = static_cast<size_t>(sheet.width) * 4;
    std::vector<uint8_t> out(rowBytes * static_cast<size_t>(sheet.height));
    const auto* from = reinterpret_cast<const uint8_t*>(pixels->data());
    for (int y = 0; y < sheet.height; ++y)
        std::memcpy(out.data() + rowBytes * static_cast<size_t>(y),
                    from + static_cast<size_t>(pixels->width()) * 4 * static_cast<size_t>(y), rowBytes);
    return out;
}

void TextureManager::restoreTextures() {
    settleKeptPixels();
    for (Sheet& sheet : sheets_)
        if ((sheet.pixels || !sheet.bgra.empty() || (sheet.packed && sheet.packed->ok())) &&
            (!sheet.texture || !sheet.texture->alive()))
            makeTexture(sheet);
}

bool TextureManager::isSquarePowerOfTwo(double width, double height) {
    if (width != height) return false;
    for (int side = 2; side <= MAX_TEXTURE_SIZE; side *= 2)
        if (width == side) return true;
    return false;
}

void TextureManager::createBlankData(double width, double height) {
    // The sheets packed by now give their memory back before the next is made.
    settleKeptPixels();
    const int w = width > 0 ? static_cast<int>(width) : defaultWidth_;
    const int h = height > 0 ? static_cast<int>(height) : defaultHeight_;
    Ref<platform::PixelBuffer>& spare = spareSheet();
    if (spare && w == spare->width() && h == spare->height())
        sheet_ = std::move(spare);
    else
        sheet_ = platform::make<platform::PixelBuffer>(w, h, true, 0);
    cleanVersion_ = sheet_->version();
    sheetFrames_.clear();
}

void TextureManager::createBlankDataForBitmap(const platform::PixelBuffer& pixels) {
    createBlankData(std::max(pixels.width(), defaultWidth_), std::max(pixels.height(), defaultHeight_));
}

// --- Teardown ---

void TextureManager::clear() {
    for (Sheet& sheet : sheets_) {
        if (sheet.texture) sheet.texture->dispose();
        releaseSheet(sheet);
    }
    sheets_.clear();
    if (_atlases) _atlases->clear();
}

void TextureManager::destroyFrames() {
    for (auto it = sheetFrames_.rbegin(); it != sheetFrames_.rend(); ++it) (*it)->destroy();
    sheetFrames_.clear();
}

void TextureManager::destroyPackers() {
    for (auto it = packers.rbegin(); it != packers.rend(); ++it) (*it)->destroy();
    packers.clear();
}

void TextureManager::destroyTextures(bool makeNew) {
    for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it) {
        if (it->texture) it->texture->dispose();
        releaseSheet(*it);
    }
    sheets_.clear();
    if (makeNew) sheets_.reserve(4);
}

void TextureManager::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    stopListening();
    closeSheet(false);
    destroyTextures();
    destroyFrames();
    if (_atlases) {
        // Each atlas destroys its frames and cycles; a second destroy of a frame does nothing.
        for (int32_t i = _atlases->length() - 1; i >= 0; --i)
            if (auto atlas = _atlases->getItemAt(i).ref<AnimationAtlas>()) atlas->destroy();
        _atlases->destroy();
    }
    destroyPackers();
    if (export_source_bytes) export_source_bytes->clear();
    textureSizes_.clear();
    Super::destroy();
}

}  // namespace game::display
