/*
 * Passes position, scale and label playback straight to a wrapped display object and, when
 * time_step is set, steps its frames by the clock. animate asks next_index for a position counted
 * from 0, stores it and shows it on the clip, whose frames count from 1. Scale is read back from
 * the wrapped object rather than kept here, so the two cannot disagree. The hit object is searched
 * for when first asked for and then held until destroy or a new one is set.
 */
#include "game/entity/components/DisplayNative.h"

#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/display/DisplayContainer.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>

namespace game::entity::components {

using platform::Clip;
using platform::DisplayObject;
using platform::Ref;

PLATFORM_DEFINE_CLASS(DisplayNative, "com.trevalon.game.entity.components")

void DisplayNative::bindMembers(platform::ClassBuilder<DisplayNative>& b) {
    b.property<&DisplayNative::display>("display");
    b.property<&DisplayNative::animation, &DisplayNative::setAnimation>("animation");
    b.property<&DisplayNative::hitterOf, &DisplayNative::setHitter>("hitter");
    b.field<&DisplayNative::reverse>("reverse");
    b.field<&DisplayNative::use_z>("use_z");
    b.field<&DisplayNative::dispatch_loop>("dispatch_loop");
    b.field<&DisplayNative::time_step>("time_step");
    b.field<&DisplayNative::fps>("fps");
    b.field<&DisplayNative::last_time>("last_time");
    b.field<&DisplayNative::current_frame_index>("current_frame_index");
    b.field<&DisplayNative::fps_ratio>("fps_ratio");
    b.field<&DisplayNative::rotation>("rotation");
    b.property<&DisplayNative::scale_x, &DisplayNative::setScale_x>("scale_x");
    b.property<&DisplayNative::scale_y, &DisplayNative::setScale_y>("scale_y");
    b.property<&DisplayNative::offset>("offset");
    b.property<&DisplayNative::offset_scale>("offset_scale");
    b.property<&DisplayNative::frames>("frames");
    b.property<&DisplayNative::loop>("loop");
    b.property<&DisplayNative::end_frame_reached>("end_frame_reached");
    b.property<&DisplayNative::hitter_offset_bounds>("hitter_offset_bounds");
    // Reading it moves the step clock, so it is reached as a call.
    b.method<&DisplayNative::next_index>("next_index");
    b.method<&DisplayNative::animate>("animate");
    b.method<&DisplayNative::place>("place");
    b.method<&DisplayNative::play>("play");
    b.method<&DisplayNative::setScale>("setScale");
    b.method<&DisplayNative::updateHitter>("updateHitter");
    b.method<&DisplayNative::pool>("pool");
    b.method<&DisplayNative::destroy>("destroy");
}

// The display is settled before the bag is applied, because bag entries such as "scale_x" are
// written through accessors that use display_ at once. time_step is tested after the bag, which
// may have set it.
DisplayNative::DisplayNative(Ref<DisplayObject> thisDisplay, const Ref<platform::Bag>& thisProps)
    : display_(thisDisplay ? std::move(thisDisplay) : Ref<DisplayObject>(platform::make<Clip>())),
      offset_(platform::make<platform::Point>()),
      offset_scale_(platform::make<platform::Point>()) {
    helpers::Objects::addProps(this, thisProps.get());
    // Only animate moves a time-stepped clip.
    if (Clip* clip = framedClip(); clip && time_step) clip->stop();
}

// An object that is no clip and a clip with 0 frames both give null, so callers can step it
// without checking the count again.
Clip* DisplayNative::framedClip() const {
    auto* clip = dynamic_cast<Clip*>(display_.get());
    return clip && clip->totalFrames() > 0 ? clip : nullptr;
}

// Example at fps 30 on a 10-frame clip: 110 ms gives 3.3, floored to 3, so index 8 becomes 11 and
// wraps to 1. Without time_step the step is one frame a call.
int32_t DisplayNative::next_index() {
    const double now = platform::FrameLoop::instance().millisecondsSinceStart();
    const double seconds = (now - last_time) / 1000;
    double advance = time_step ? std::floor(fps * seconds) : 1;
    if (!std::isfinite(advance) || advance < 0) advance = 0;  // stepping runs forward only
    int64_t i = int64_t(current_frame_index) + int64_t(advance);
    // The clock restarts only when the index moved, so short ticks add up: at 30 fps, 20 ms gives
    // 0.6 and no step, and 20 ms later 1.2 gives one.
    if (i != current_frame_index) last_time = now;
    const Clip* clip = framedClip();
    const int64_t n = clip ? clip->totalFrames() : 0;
    if (n > 0 && i >= n) {
        i %= n;  // the loop position is 0: the whole clip loops
        // Sent before animate stores the result, so a listener still reads the old
        // current_frame_index.
        if (dispatch_loop) dispatch(LOOP_COMPLETE);
    }
    return int32_t(i);
}

void DisplayNative::animate(bool thisAnimate, bool, bool) {
    Clip* clip = framedClip();
    if (!time_step || !clip || !thisAnimate) return;
    Ref<DisplayNative> keep(this);  // a "loop_complete" listener may drop the component
    current_frame_index = next_index();
    clip->gotoAndStop(platform::Value(current_frame_index + 1));
}

void DisplayNative::place(double thisX, double thisY, double thisZ, bool) {
    // NaN, the default, leaves that axis as it is, so a caller can move one axis alone.
    if (!std::isnan(thisX)) display_->setX(thisX);
    if (!std::isnan(thisY)) display_->setY(thisY);
    // Display objects have no depth of their own: it is kept as their member "z".
    if (use_z && !std::isnan(thisZ) && display_->isDynamic()) display_->setDynamic("z", platform::Value(thisZ));
}

void DisplayNative::play(const std::string& thisName, bool) {
    _animation = thisName;
    // A name that labels no frame leaves the clip where it is.
    if (auto* clip = dynamic_cast<Clip*>(display_.get())) clip->gotoAndPlay(platform::Value(thisName));
}

void DisplayNative::setScale(double thisScaleX, double thisScaleY, bool, bool) {
    if (!std::isnan(thisScaleX)) display_->setScaleX(thisScaleX);
    if (!std::isnan(thisScaleY)) display_->setScaleY(thisScaleY);
}

Ref<DisplayObject> DisplayNative::hitterOf() const {
    // A miss is not remembered: the wrapped object is returned but not stored in hitter_, so a
    // named child added later is still found.
    if (!hitter_) {
        if (auto* container = dynamic_cast<platform::DisplayContainer*>(display_.get())) {
            DisplayObject* found = container->getChildByName("myHitter");
            if (!found) found = container->getChildByName("mc_hitter");
            if (found) hitter_ = Ref<DisplayObject>(found);
        }
    }
    return hitter_ ? hitter_ : display_;
}

double DisplayNative::scale_x() const { return display_->scaleX(); }
void DisplayNative::setScale_x(double v) { display_->setScaleX(v); }
double DisplayNative::scale_y() const { return display_->scaleY(); }
void DisplayNative::setScale_y(double v) { display_->setScaleY(v); }

Ref<platform::Array> DisplayNative::frames() const {
    auto list = platform::make<platform::Array>();
    if (const Clip* clip = framedClip())
        for (int f = 1; f <= clip->totalFrames(); ++f) list->push(f);
    return list;
}

void DisplayNative::destroy() {
    Ref<DisplayNative> keep(this);
    if (hitter_) helpers::Listen::destroy(platform::Value(hitter_));
    helpers::Listen::destroy(platform::Value(display_));
    helpers::Listen::removeAll(this);
    // display_ stays set, so an animate still on the stack, whose listener called destroy, can
    // finish with its clip.
    hitter_ = nullptr;
}

}  // namespace game::entity::components
