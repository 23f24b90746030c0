/*
 * Builds a unit around one picture: afterBase leads through init to initUnit, which settles the
 * path, builds the clip and then either shows the given bitmap data at once or starts a load. Both
 * routes meet in displayImage, which wraps the picture in a holder sprite, sizes it, puts it in
 * the clip and hands over to imageLoaded. From there doCallback marks the unit loaded, directly or
 * on a later frame. doDisplayed follows right after that, or at the end of the fade if there is
 * one.
 */
#include "units/UnitImage.h"

#include "units/StyleClip.h"

#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Net.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace units {

using helpers::Listen;
using platform::Bag;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(UnitImage, "com.trevalon.units")

void UnitImage::bindMembers(platform::ClassBuilder<UnitImage>& b) {
    b.field<&UnitImage::pThumbMode>("pThumbMode");
    b.field<&UnitImage::pSizing>("pSizing");
    b.field<&UnitImage::item_prop_name>("item_prop_name");
    b.field<&UnitImage::prefix_override>("prefix_override");
    b.field<&UnitImage::position_x>("position_x");
    b.field<&UnitImage::position_y>("position_y");
    b.field<&UnitImage::crop_style>("crop_style");
    b.field<&UnitImage::crop_x>("crop_x");
    b.field<&UnitImage::crop_y>("crop_y");
    b.field<&UnitImage::scale_max>("scale_max");
    b.field<&UnitImage::scale_min>("scale_min");
    b.field<&UnitImage::bitmapdata>("bitmapdata");
    b.field<&UnitImage::interaction_on_loaded>("interaction_on_loaded");
    b.field<&UnitImage::delay_callback>("delay_callback");
    b.field<&UnitImage::pAssets>("pAssets");
    b.property<&UnitImage::path>("path");
    b.property<&UnitImage::loader_x>("loader_x");
    b.property<&UnitImage::loader_y>("loader_y");
    b.property<&UnitImage::map, &UnitImage::setMap>("map");
    b.property<&UnitImage::map_holder, &UnitImage::setMapHolder>("map_holder");
    b.method<&UnitImage::displayProgress>("displayProgress");
    b.method<&UnitImage::cropItem>("cropItem");
}

UnitImage::UnitImage(XMLRef data, BagRef props, std::string type)
    : UnitBase(std::move(data), std::move(props), std::move(type)) {}

// The virtual init() is called from here and not from the constructor, where C++ would not yet
// reach a subclass's override.
void UnitImage::afterBase() {
    Super::afterBase();
    init();
}

void UnitImage::initDataProps() {
    // Both names are registered because initUnit reads one or the other, depending on pThumbMode.
    registerDataProp("image_thumb", "attribute");
    registerDataProp(item_prop_name, "attribute");
}

void UnitImage::init() { initUnit(); }

bool UnitImage::hasScheme(const std::string& path) {
    const size_t mark = path.find("://");
    if (mark == std::string::npos || mark == 0 || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
    return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(mark), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

void UnitImage::initUnit() {
    const Value given = getData(pThumbMode ? "image_thumb" : item_prop_name);
    // A missing value becomes empty text, which leaves path_ as the bare prefix.
    const std::string named = given.isNull() || given.isUndefined() ? std::string() : platform::toText(given);
    path_ = hasScheme(named) && !prefix_override ? named : pURLPrefix + named;
    platform::logLine("IMAGE PATH = " + path_);

    // The clip has to exist first, because displayImage adds the picture to it and may run at the
    // end of this very method.
    buildClip();

    if (show_loader_) {
        createPreloader();
        if (preloader_) {
            preloader_->setVisible(true);
            // The preloader sits at the middle of the box, measured from the unit's origin. With
            // pWidth 200, position_x 0 gives x 100, 0.5 gives 0 and 1 gives -100.
            preloader_->setX(loader_x() * pWidth);
            preloader_->setY(loader_y() * pHeight);
            preloader_->setAlpha(0);
            // A preloader without a label keeps its own.
            if (auto* label = platform::getMember(*preloader_, "myText").as<platform::TextField>())
                label->setText(loading_text_.empty() ? DEFAULT_LOADING_TEXT : loading_text_);
            displayProgress(0);
            helpers::Animate::fade(preloader_.get(), 1, nullptr, LOADER_FADE_TIME, "linear");
        }
    }

    // Bitmap data wins over the path: when it is set no load starts, and the null notice tells
    // displayImage to use it.
    if (bitmapdata)
        displayImage(nullptr);
    else
        startLoad();
}

// A style clip is taken only if it has at least one child; otherwise the plain base clip is built.
// style_clip_ records the choice for sizeItem, which treats the two backgrounds differently.
void UnitImage::buildClip() {
    if (!pStyle.empty()) {
        if (Ref<DisplayContainer> styled = StyleClip::create(pStyle, "UnitImage")) {
            if (styled->numChildren() > 0) {
                clip = styled;
                style_clip_ = true;
                return;
            }
            platform::logLine("UnitImage - style class holds no children: " + pStyle);
        }
    }
    Ref<platform::Clip> mc = createClipBase();
    mc->setName("Image Unit " + platform::toText(pId));
    clip = mc;
    // Nothing to frame until the picture is in.
    if (auto* back = dynamic_cast<DisplayContainer*>(bg()))
        if (DisplayObject* square = back->getChildByName("bg_colour")) {
            square->setScaleX(0);
            square->setScaleY(0);
        }
}

void UnitImage::startLoad() {
    loader_ = helpers::Net::loadFromURL(path_, Function::bind(this, &UnitImage::displayImage),
                                        Function::bind(this, &UnitImage::displayError),
                                        Function::bind(this, &UnitImage::monitorProgress));
    // An address the loader refuses outright is a failed load too.
    Listen::listen(loader_->contentLoaderInfo().get(), "securityError", Function::bind(this, &UnitImage::displayError));
}

void UnitImage::dropLoad() {
    if (!loader_) return;
    // Listeners go before close(), so nothing the closing loader sends can reach this unit. With
    // no loader held the method does nothing, which lets displayError and destroy call it at any
    // time.
    Listen::removeAll(loader_->contentLoaderInfo().get());
    loader_->close();
    loader_ = nullptr;
}

void UnitImage::displayError(platform::Notice*) {
    // The load is dropped before LOAD_ERROR goes out, so a listener finds the unit with no loader
    // in hand. pLoaded is not touched.
    dropLoad();
    platform::logLine("ERROR LOADING IMAGE - " + path_);
    dispatch(LOAD_ERROR);
}

void UnitImage::monitorProgress(platform::Notice* notice) {
    auto* progress = dynamic_cast<platform::ProgressNotice*>(notice);
    if (!progress) return;
    // A total of 0 counts as no progress instead of dividing by zero. 300 of 1200 bytes gives
    // 0.25.
    const double fraction = progress->bytesTotal > 0 ? progress->bytesLoaded / progress->bytesTotal : 0;
    if (show_loader_) displayProgress(fraction);
}

void UnitImage::displayProgress(double fraction) {
    if (!preloader_) return;
    // A preloader with its own "update" function gets the percentage cut down to a whole number;
    // otherwise the "myPercent" text gets it rounded. A fraction of 0.996 is 99 for the first and
    // 100 for the second.
    const Value update = platform::getMember(*preloader_, "update");
    if (auto* fn = update.as<Function>()) {
        fn->call({Value(std::trunc(fraction * 100))});
        return;
    }
    if (auto* percent = platform::getMember(*preloader_, "myPercent").as<platform::TextField>())
        percent->setText(platform::numberToText(std::round(fraction * 100)));
}

void UnitImage::displayImage(platform::Notice* notice) {
    Ref<platform::Bitmap> picture;
    // A notice means a finished load; null means the picture comes from bitmapdata.
    if (notice) {
        // The picture is held by its own reference before the loader is let go, then taken out of
        // its old parent so that it can move to the holder. Content that is not a bitmap goes to
        // displayError, which by then has no loader left to drop.
        if (loader_) picture = platform::Ref<platform::Bitmap>(dynamic_cast<platform::Bitmap*>(loader_->content()));
        if (loader_) Listen::removeAll(loader_->contentLoaderInfo().get());
        loader_ = nullptr;
        if (!picture) {
            displayError(notice);
            return;
        }
        if (DisplayContainer* parent = picture->parent()) parent->removeChild(picture.get());
    } else {
        picture = platform::make<platform::Bitmap>(bitmapdata);
    }
    picture->setSmoothing(true);
    map_ = picture;
    map_holder_ = platform::make<platform::Sprite>();
    map_holder_->setName("mc_map_holder");
    map_holder_->addChild(map_);

    // Scaling and the crop window are settled before the holder joins the clip and before
    // initBorder measures it.
    sizeItem();
    if (filters_) map_holder_->setFilters(filters_);

    // Index 1 puts the picture just above the first child, normally the background. An empty clip
    // has no index 1, so min gives 0.
    if (auto* holder = dynamic_cast<DisplayContainer*>(clip.get()))
        holder->addChildAt(map_holder_, std::min(1, holder->numChildren()));
    addScrollBehaviour(map_holder_);

    // With a fade, doDisplayed is called when the tween completes; without one, doCallback calls
    // it.
    if (fade_) {
        map_holder_->setAlpha(0);
        auto settings = Bag::of({{"alpha", 1},
                                 {"time", fade_length_},
                                 {"transition", "linear"},
                                 {"onComplete", Value(Function::bind(this, &UnitImage::doDisplayed))}});
        platform::Tweener::addTween(map_holder_.get(), settings.get());
        // A scrollbar fades in over the same time, but without onComplete, so doDisplayed is not
        // run a second time.
        if (DisplayObject* barClip = pScrollbar ? pScrollbar->clip() : nullptr) {
            barClip->setAlpha(0);
            auto barFade = Bag::of({{"alpha", 1}, {"time", fade_length_}, {"transition", "linear"}});
            platform::Tweener::addTween(barClip, barFade.get());
        }
    }

    initBorder(map_holder_->width(), map_holder_->height());
    // The preloader is gone before imageLoaded, which may call the loaded handlers straight away.
    if (preloader_) Listen::destroy(Value(preloader_));
    preloader_ = nullptr;
    imageLoaded();
}

// For a 400 by 400 picture in a 200 by 100 box the ratios are 0.5 and 0.25. "scale" takes the
// smaller, so the whole picture fits, and scale_max caps it; "scale_max" takes the larger, so the
// box is covered, with scale_min as the floor. An unknown mode, "natural" included, gives 1. The
// caller must make sure w and h are above zero.
double UnitImage::fitScale(const std::string& mode, double w, double h) const {
    if (mode == "scale" || mode == "scale_min") return std::min({scale_max, pWidth / w, pHeight / h});
    if (mode == "scale_max") return std::max({scale_min, pWidth / w, pHeight / h});
    if (mode == "width") return pWidth / w;
    if (mode == "height") return pHeight / h;
    return 1;
}

void UnitImage::sizeItem(double width, double height) {
    if (width != -1) pWidth = width;
    if (height != -1) pHeight = height;
    // Before the picture arrives only the box is stored; displayImage calls again and fits the
    // picture to it.
    if (!map_ || !map_holder_) return;

    std::string mode = pSizing;
    // A box with one side left at 0 follows the other side. For 200 by 0 and a 400 by 300 picture
    // the scale is 0.5, and pHeight ends up as 150.
    if (pScrollBehaviour == "none") {
        if (pWidth != 0 && pHeight == 0) mode = "width";
        if (pWidth == 0 && pHeight != 0) mode = "height";
    }
    // The scale is reset so that w and h are the natural size; otherwise a repeated call would
    // work from the already scaled picture.
    map_->setScaleX(1);
    map_->setScaleY(1);
    const double w = map_->width(), h = map_->height();
    if (mode == "absolute") {
        map_->setWidth(pWidth);
        map_->setHeight(pHeight);
    } else if (w > 0 && h > 0) {
        // Both axes share one scale, so proportions hold here, unlike in "absolute", which
        // stretches the picture to the box.
        const double scale = fitScale(mode, w, h);
        map_->setScaleX(scale);
        map_->setScaleY(scale);
    }

    // The crop needs the box as requested, so it runs before pWidth and pHeight are cut down
    // below.
    cropItem();

    const double W = map_->width(), H = map_->height();
    map_holder_->setX(-W * position_x);
    map_holder_->setY(-H * position_y);
    // The box shrinks to the picture but does not grow: a 100 wide picture in a 200 wide box
    // leaves pWidth at 100, and later calls without a width start from that.
    pWidth = pWidth == 0 ? W : std::min(pWidth, W);
    pHeight = pHeight == 0 ? H : std::min(pHeight, H);

    // The background takes the box and moves with the picture; a style clip
    // that is its own background is left as drawn.
    if (!style_clip_)
        updateBGColour(true);
    else if (DisplayObject* back = bg(); back && back != clip.get()) {
        back->setWidth(pWidth);
        back->setHeight(pHeight);
    }
    if (DisplayObject* back = bg(); back && back != clip.get()) {
        back->setX(-W * position_x);
        back->setY(-H * position_y);
    }
}

void UnitImage::cropItem() {
    if (!map_ || !map_holder_) return;
    const double W = map_->width(), H = map_->height();
    // In "ratio" crop_x and crop_y are shares of the overhang: a 300 wide picture in a 200 wide
    // box with crop_x 0.5 shows a window from x 50. In "absolute" they are the window's corner
    // itself. Any other style clears an earlier window.
    if (crop_style == "ratio")
        map_holder_->setScrollRect(
            platform::Rectangle::of((W - pWidth) * crop_x, (H - pHeight) * crop_y, pWidth, pHeight));
    else if (crop_style == "absolute")
        map_holder_->setScrollRect(platform::Rectangle::of(crop_x, crop_y, pWidth, pHeight));
    else
        map_holder_->setScrollRect(nullptr);
}

void UnitImage::imageLoaded() {
    if (map_holder_) map_holder_->setVisible(false);
    if (delay_callback && clip) {
        // The frame number is noted so that doCallback can tell this frame from the next. The
        // bound function is kept because killCycle needs the same one to stop the cycle.
        arrival_frame_ = platform::FrameLoop::instance().frameCount();
        next_frame_ = Function::bind(this, &UnitImage::doCallback);
        Listen::addCycle(clip.get(), next_frame_);
    } else {
        doCallback(nullptr);
    }
}

void UnitImage::doCallback(platform::Notice* notice) {
    // A picture that arrives with the frame's web results would otherwise
    // meet the same frame's per-frame notice: wait for the next frame's.
    if (notice && platform::FrameLoop::instance().frameCount() == arrival_frame_) return;
    // The cycle ends before any handler runs, so this part is not repeated on later frames. If the
    // picture arrived in frame 120, the notice of frame 120 returned above and that of 121 gets
    // here.
    if (next_frame_ && clip) Listen::killCycle(clip.get(), next_frame_);
    next_frame_ = nullptr;
    pLoaded = true;
    if (map_holder_) map_holder_->setVisible(true);
    if (interaction_on_loaded) addInteraction();
    doLoaded();
    // doLoaded may have led to the unit's destruction, hence the check.
    if (!fade_ && !isDestroyed()) doDisplayed();
}

void UnitImage::doDisplayed() {
    // Interaction is added either in doCallback or here, depending on interaction_on_loaded, so a
    // unit can stay inactive until its fade is over.
    if (!interaction_on_loaded) addInteraction();
    Super::doDisplayed();
}

void UnitImage::destroy() {
    pAssets = nullptr;
    pLoadedFunc = nullptr;
    // The load and the frame callback both point back at this unit, so they are ended before the
    // base class tears it down; killCycle also still needs the clip.
    dropLoad();
    if (next_frame_ && clip) Listen::killCycle(clip.get(), next_frame_);
    next_frame_ = nullptr;
    Super::destroy();
}

}  // namespace units
