/*
 * Lays out a scrollbar clip and turns drags, arrow presses and wheel turns into one ratio from 0
 * to 1. Input handlers end in setScrollRatio, which limits the ratio, moves the drag bar if asked
 * and calls the callback if asked; layout calls it with sending off. initClipHeight works out the
 * travel that both placing the bar and reading a drag depend on, so it has to run after a change
 * of length or display range. A drag or arrow press borrows the stage for its listeners, and
 * endPress gives it back before another press starts or the bar is destroyed.
 */
#include "Tools/Scrollbar.h"

#include "Tools/EventManager.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"

#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"

#include <cmath>

namespace Tools {

using helpers::Listen;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Notice;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Scrollbar, "com.trevalon.Tools")

void Scrollbar::bindMembers(platform::ClassBuilder<Scrollbar>& b) {
    b.property<&Scrollbar::clip>("pClip");
    b.property<&Scrollbar::track>("pTrack");
    b.property<&Scrollbar::arrowUp>("pArrowUp");
    b.property<&Scrollbar::arrowDown>("pArrowDown");
    b.property<&Scrollbar::dragBar>("pDragBar");
    b.property<&Scrollbar::currentRatio>("pCurrentRatio");
    b.property<&Scrollbar::length>("pHeight");
    b.property<&Scrollbar::rangeTotal>("pRangeTotal");
    b.property<&Scrollbar::rangeStart>("pRangeStart");
    b.property<&Scrollbar::range>("pRange");
    b.property<&Scrollbar::rangeDisplay>("pRangeDisplay");
    b.property<&Scrollbar::active>("pActive");
    b.property<&Scrollbar::hide>("pHide");
    b.method<&Scrollbar::setScrollRatio>("setScrollRatio");
    b.method<&Scrollbar::setDisplayRange>("setDisplayRange");
    b.method<&Scrollbar::scroll>("scroll");
    b.method<&Scrollbar::setActive>("setActive");
    b.method<&Scrollbar::setHeight>("setHeight");
    b.method<&Scrollbar::destroy>("destroy");
}

namespace {
// A part is a named child of the clip, or a member of that name of a clip
// with members.
Ref<DisplayObject> part(DisplayObject* clip, const char* name) {
    // A real child wins over a dynamic member of the same name; null tells initClip that the part
    // is absent.
    if (auto* c = dynamic_cast<DisplayContainer*>(clip))
        if (DisplayObject* child = c->getChildByName(name)) return Ref<DisplayObject>(child);
    if (auto* c = dynamic_cast<platform::Clip*>(clip))
        if (c->hasDynamic(name)) return Ref<DisplayObject>(c->getDynamic(name).as<DisplayObject>());
    return nullptr;
}
}  // namespace

Scrollbar::ObjectRef Scrollbar::clipOfClass(const std::string& className) {
    Ref<platform::Object> made = platform::ClassRegistry::instance().create(className);
    // The cast also yields null when nothing was made, so an unknown name and a class that is not
    // a display object share the log line below.
    if (auto* clip = dynamic_cast<DisplayObject*>(made.get())) return Ref<DisplayObject>(clip);
    platform::logLine("Scrollbar - no scrollbar class " + className);
    return nullptr;
}

Scrollbar::Scrollbar(const ObjectRef& clip, Fn callback, DisplayObject* wheelTarget, bool active, bool hide)
    : function_(std::move(callback)), wheel_target_(wheelTarget), hide_(hide) {
    // The wheel target and hide flag have to be set before this call, because init and the layout
    // under it read them.
    init(clip, active);
}

void Scrollbar::init(const ObjectRef& clip, bool active) {
    if (clip) {
        initClip(clip);
        setActive(active);
    }
    // The outside target and the clip both get the roll listeners, so the wheel works over the
    // content as well as over the bar.
    if (auto target = wheel_target_.lock()) initWheelTarget(target.get());
    initWheelTarget(clip_.get());
    if (auto* c = dynamic_cast<DisplayContainer*>(clip_.get())) c->setMouseChildren(true);
    current_ratio_ = 0;
    setScrollRatio(0, true, false);
}

void Scrollbar::initClip(const ObjectRef& clip) {
    clip_ = clip;
    track_ = part(clip.get(), "myTrack");
    arrow_up_ = part(clip.get(), "myArrowUp");
    arrow_down_ = part(clip.get(), "myArrowDown");
    drag_bar_ = part(clip.get(), "myDragBar");
    if (!track_ || !arrow_up_ || !arrow_down_ || !drag_bar_) {
        platform::logLine("Scrollbar - the clip lacks one of its four parts");
        return;
    }
    // The height is read before initClipHeight sets the vertical scale back to 1.
    initClipHeight(clip->height());
    Listen::addDown(drag_bar_.get(), Function::bind(this, &Scrollbar::doDragDown));
    Listen::addDown(arrow_up_.get(), Function::bind(this, &Scrollbar::doArrowUp));
    Listen::addDown(arrow_down_.get(), Function::bind(this, &Scrollbar::doArrowDown));
    clip->setTabEnabled(false);
    if (auto* c = dynamic_cast<DisplayContainer*>(clip.get())) c->setTabChildren(false);
}

// Splits the length into arrows, travel and bar. With length 200, arrows of 15 and a display range
// of 0.3, the travel area starts at 15 and is 170 long, the bar is 51 high and range_ is 119, the
// distance the bar's top can move.
void Scrollbar::initClipHeight(double length) {
    if (!clip_ || !drag_bar_) return;
    height_ = length;
    clip_->setScaleY(1);
    track_->setHeight(length);
    arrow_down_->setY(length - arrow_down_->height());
    range_start_ = arrow_up_->height();
    range_total_ = length - arrow_up_->height() - arrow_down_->height();
    const double barHeight = range_total_ * range_display_;
    drag_bar_->setHeight(barHeight);
    // At a fraction of 1 or more all the content shows, so the bar disappears, the ratio drops to
    // 0 and, with hide_ set, the whole clip goes too.
    drag_bar_->setVisible(range_display_ < 1);
    if (hide_) clip_->setVisible(drag_bar_->visible());
    if (!drag_bar_->visible()) current_ratio_ = 0;
    range_ = range_total_ - barHeight;
    drag_bar_->setCacheAsBitmap(true);
}

void Scrollbar::placeDragBar() {
    // With a start of 15 and a range of 119, a ratio of 0.5 puts the bar's top at 74.5.
    if (drag_bar_) drag_bar_->setY(range_start_ + range_ * current_ratio_);
}

void Scrollbar::setScrollRatio(double ratio, bool move, bool send) {
    const double limited = helpers::Numbers::clamp(ratio, 0, 1);
    // Without a visible drag bar there is nothing to scroll, so whatever ratio is asked for
    // becomes 0, and 0 is also what the callback gets.
    current_ratio_ = drag_bar_ && drag_bar_->visible() ? limited : 0;
    if (move) placeDragBar();
    if (send && function_) function_->call({Value(current_ratio_)});
}

void Scrollbar::setDisplayRange(double fraction, bool relayout) {
    if (fraction != -1) range_display_ = fraction;
    if (relayout) {
        // Lays out again at the unchanged length, then places the bar by the ratio; the callback
        // is not told, as the change did not come from the user.
        initClipHeight(height_);
        setScrollRatio(current_ratio_, true, false);
    }
}

// Steps past an end are cut by setScrollRatio: 0.95 plus 0.1 gives 1, not 1.05.
void Scrollbar::scroll(double amount) { setScrollRatio(current_ratio_ + amount, true, true); }

void Scrollbar::scrollUp() { scroll(-RATIO_STEP); }

void Scrollbar::scrollDown() { scroll(RATIO_STEP); }

void Scrollbar::setActive(bool active) {
    active_ = active;
    if (drag_bar_) drag_bar_->setVisible(active);
    for (DisplayObject* arrow : {arrow_up_.get(), arrow_down_.get()}) {
        if (!arrow) continue;
        arrow->setAlpha(active ? 1 : 0.3);
        arrow->setMouseEnabled(active);
    }
    // A switched-off bar returns to the top without calling the callback, so an owner that has to
    // move its content does that itself.
    if (!active) {
        current_ratio_ = 0;
        placeDragBar();
    }
}

void Scrollbar::setHeight(double length, double ratio, double fraction) {
    // The fraction has to be stored first, since initClipHeight sizes the bar from it; passing
    // false avoids laying out twice.
    setDisplayRange(fraction, false);
    initClipHeight(length);
    setScrollRatio(ratio == -1 ? current_ratio_ : ratio, true, false);
}

void Scrollbar::doDragDown() {
    platform::logLine("DRAG DOWN");
    auto* bar = dynamic_cast<platform::Sprite*>(drag_bar_.get());
    platform::Stage* stage = clip_ ? clip_->stage() : nullptr;
    if (!bar || !stage) return;
    // Ends a press whose release never arrived. Otherwise the mouseChildren value saved below
    // would be the false set by that press, and the stage would never get its own setting back.
    endPress();
    // The zero width keeps the bar on its vertical line; its top can move from range_start_ to
    // range_start_ + range_.
    bar->startDrag(false, platform::Rectangle::of(0, range_start_, 0, range_));
    press_ = Press::Drag;
    press_stage_ = Ref<platform::Stage>(stage);
    stage_children_ = stage->mouseChildren();
    stage->setMouseChildren(false);
    Listen::listen(stage, "mouseMove", Function::bind(this, &Scrollbar::monitorDrag));
    Listen::listen(stage, "mouseUp", Function::bind(this, &Scrollbar::stopDragging));
}

void Scrollbar::monitorDrag() {
    if (!drag_bar_) return;
    // The inverse of placeDragBar: a top at 74.5 with start 15 and range 119 gives 0.5. The bar is
    // not moved here because the drag is already moving it.
    setScrollRatio((drag_bar_->y() - range_start_) / range_, false, true);
}

void Scrollbar::stopDragging(Notice* notice) {
    // The press ends before the notice goes out, so a drag_complete listener finds dragging()
    // false and the stage restored.
    endPress();
    if (notice) notice->stopPropagation();
    dispatch(DRAG_COMPLETE);
}

void Scrollbar::doArrowUp() { doArrow(-1); }

void Scrollbar::doArrowDown() { doArrow(1); }

void Scrollbar::doArrow(int direction) {
    endPress();
    scroll(direction * RATIO_STEP);
    step_direction_ = direction;
    step_timer_ = platform::make<platform::Timer>(STEP_DELAY);
    // The weak reference keeps the timer from holding the bar alive. The first tick comes after
    // STEP_DELAY and shortens the delay to STEP_INTERVAL for the ticks that follow.
    step_timer_->addEventListener("timer", Function::of([self = platform::Weak<Scrollbar>(this)] {
                                      auto bar = self.lock();
                                      if (!bar || !bar->step_timer_) return;
                                      bar->step_timer_->setDelay(STEP_INTERVAL);
                                      if (bar->step_direction_ < 0)
                                          bar->scrollUp();
                                      else
                                          bar->scrollDown();
                                  }));
    step_timer_->start();
    platform::Stage* stage = clip_ ? clip_->stage() : nullptr;
    if (!stage) return;
    press_ = Press::Arrow;
    press_stage_ = Ref<platform::Stage>(stage);
    stage_children_ = stage->mouseChildren();
    stage->setMouseChildren(false);
    // Listens on the stage, not the arrow, so a release away from the arrow still stops the
    // repeat.
    Listen::listen(stage, "mouseUp", Function::bind(this, &Scrollbar::stopArrow));
}

void Scrollbar::stopArrow(Notice* notice) {
    endPress();
    if (notice) notice->stopPropagation();
}

void Scrollbar::endPress() {
    killStepTimer();
    const Press was = press_;
    // The state is cleared before the stage is touched, so a second call finds no press and stops
    // at the check below.
    press_ = Press::None;
    auto stage = press_stage_.lock();
    press_stage_ = nullptr;
    if (was == Press::None || !stage) return;
    // Both release handlers are taken off whichever kind of press ran, so neither can fire for a
    // press that is over.
    Listen::removeListener(stage.get(), "mouseUp", Function::bind(this, &Scrollbar::stopArrow));
    Listen::removeListener(stage.get(), "mouseUp", Function::bind(this, &Scrollbar::stopDragging));
    Listen::removeListener(stage.get(), "mouseMove", Function::bind(this, &Scrollbar::monitorDrag));
    if (was == Press::Drag)
        if (auto* bar = dynamic_cast<platform::Sprite*>(drag_bar_.get())) bar->stopDrag();
    stage->setMouseChildren(stage_children_);
}

void Scrollbar::initWheelTarget(DisplayObject* target) {
    if (!target) return;
    Listen::listen(target, "rollOver", Function::bind(this, &Scrollbar::doWheelOver));
    Listen::listen(target, "rollOut", Function::bind(this, &Scrollbar::doWheelOut));
}

// Ahead of listeners of the default priority, so the bar has the wheel first.
void Scrollbar::doWheelOver(Notice* notice) {
    // One handler serves the wheel target and the clip, so the object to listen on comes from the
    // notice.
    if (auto* target = notice ? notice->currentTarget() : nullptr)
        EventManager::addEventListener(target, "mouseWheel", Function::bind(this, &Scrollbar::doWheel), false, 10);
}

void Scrollbar::doWheelOut(Notice* notice) {
    if (auto* target = notice ? notice->currentTarget() : nullptr)
        Listen::removeListener(target, "mouseWheel", Function::bind(this, &Scrollbar::doWheel));
}

void Scrollbar::doWheel(Notice* notice) {
    auto* wheel = dynamic_cast<platform::PointerNotice*>(notice);
    // Just the sign of delta counts: -1 and -3 both move the ratio up by 0.1. The notice is
    // stopped even when the bar is inactive.
    if (active_ && wheel) scroll(wheel->delta < 0 ? RATIO_STEP : -RATIO_STEP);
    if (notice) notice->stopPropagation();
}

void Scrollbar::killStepTimer() {
    if (!step_timer_) return;
    step_timer_->stop();
    step_timer_ = nullptr;
}

// The wheel listeners left on the wheel target go too: the target may
// outlive the bar.
void Scrollbar::destroy() {
    // Dropping listeners and references below could release the last hold on the bar, so this one
    // keeps it alive to the end.
    Ref<Scrollbar> keep(this);
    // Has to come before the parts are dropped, because ending a drag needs drag_bar_.
    endPress();
    if (auto target = wheel_target_.lock()) {
        Listen::removeListener(target.get(), "rollOver", Function::bind(this, &Scrollbar::doWheelOver));
        Listen::removeListener(target.get(), "rollOut", Function::bind(this, &Scrollbar::doWheelOut));
        Listen::removeListener(target.get(), "mouseWheel", Function::bind(this, &Scrollbar::doWheel));
    }
    wheel_target_ = nullptr;
    if (clip_) Listen::destroy(Value(clip_));
    clip_ = track_ = arrow_up_ = arrow_down_ = drag_bar_ = nullptr;
    function_ = nullptr;
    EventManager::removeAllListeners(this);
}

}  // namespace Tools
