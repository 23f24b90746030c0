// The unit's content scrolling: a scroll rectangle over the scrolled object
// and, by pScrollBehaviour, edge panning ("pan"), a scrollbar ("scroll"), or
// touch dragging with inertia and a bar shown only while dragging ("touch");
// or, with use_new_scroll, a Scroll that takes all of it over. The position
// is the scroll rectangle's x (horizontal) or y (vertical), from 0 to
// content_size - unit_size.
//
// A set-up run again replaces the bar it built before, and a unit destroyed
// in the middle of a drag leaves no listener on the stage.

#include "units/UnitBase.h"

#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"

#include <algorithm>
#include <cmath>

namespace units {

using helpers::Listen;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Ref;

// Turns pointer movement, the bar's callback and per-cycle steps into positions of the scrolled
// object's scroll rectangle. addScrollBehaviour is the entry and reads the unit's size, clip and
// stage, so these must be set before it runs. Pan steps add up in pCurrentScroll, while a drag and
// its inertia read their starting position back from the rectangle. A touch gesture passes through
// startTouchScroll, monitorTouchScroll on each cycle, doScrollComplete on release and then
// doScrollEase until it stops. Pointer positions are read from the stage and count as 0 while
// there is none.
double UnitBase::mouse_pos() const {
    platform::Stage* s = stage();
    if (!s) return 0;
    return vertical() ? s->pointerY() : s->pointerX();
}

double UnitBase::mouse_pos_opp() const {
    platform::Stage* s = stage();
    if (!s) return 0;
    return vertical() ? s->pointerX() : s->pointerY();
}

std::function<Ref<tool::MultiEvent>(platform::Stage*, const UnitBase::DisplayRef&, const UnitBase::BagRef&)>
    UnitBase::scroller_maker;

// Stores the object first, since the set-up below works on pScrollObject. The newer scroller wins
// over pScrollBehaviour; without a maker the code falls through to the unit's own scrolling.
void UnitBase::addScrollBehaviour(const DisplayRef& object) {
    pScrollObject = object;
    if (use_new_scroll && scroller_maker) {
        if (scroll_) scroll_->destroy();
        auto props = platform::Bag::of({{"display_width", pWidth},
                                        {"display_height", pHeight},
                                        {"scroll_orientation", vertical() ? "vertical" : "horizontal"},
                                        {"allow_opp_over_drag", false}});
        scroll_ = scroller_maker(stage(), object, props);
        return;
    }
    if (pScrollBehaviour == "pan") {
        // The points bound the middle zone where the pointer causes no panning. With a unit size
        // of 400 and the default percentages they lie at 180 and 220.
        scroll_point_min_ = unit_size() * scroll_percent_min_;
        scroll_point_max_ = unit_size() * scroll_percent_max_;
        // Content that fits gets neither a window nor listeners, so mousePan never starts for it
        // here.
        if (content_size() > unit_size() && pScrollObject && clip) {
            pScrollObject->setScrollRect(platform::Rectangle::of(0, 0, pWidth, pHeight));
            pPanActive = true;
            pCurrentSpeed = 0;
            Listen::addCycle(clip.get(), Function::bind(this, &UnitBase::mousePan));
            Listen::addOver(clip.get(), Function::bind(this, &UnitBase::setInside));
            Listen::addOut(clip.get(), Function::bind(this, &UnitBase::setOutside));
        }
    } else if (pScrollBehaviour == "scroll") {
        initScrollBars();
    } else if (pScrollBehaviour == "touch") {
        // A touch drag reads the pointer from the stage and waits there for the release, so
        // nothing is built without one.
        if (!stage()) return;
        initScrollBars();
        // initScrollBars builds no bar when the content fits and scroll_force_ is off; with no bar
        // there is no press listener either.
        if (pScrollbar && clip) {
            if (DisplayObject* bar = pScrollbar->clip()) bar->setVisible(false);
            Listen::addDown(clip.get(), Function::bind(this, &UnitBase::startTouchScroll));
            if (auto* c = dynamic_cast<DisplayContainer*>(clip.get())) c->setMouseChildren(true);
        }
    }
}

// A class named for the bar must be registered and make display objects;
// anything else falls back to the framework's bar.
Ref<DisplayObject> UnitBase::makeScrollbarClip() {
    if (!pScrollStyle.empty())
        if (Ref<DisplayObject> bar = Tools::Scrollbar::clipOfClass(pScrollStyle)) return bar;
    // A touch bar is built with arrows of size 0, whatever scroll_arrow_size_ says.
    const double arrows = pScrollBehaviour == "touch" ? 0 : scroll_arrow_size_;
    return helpers::Create::scrollbar(scroll_handle_colour_, scroll_track_colour_, scroll_thickness_, arrows,
                                      scroll_corner_radius);
}

void UnitBase::initScrollBars() {
    // scroll_force_ gives a bar even to content that fits. The test precedes any change, so a call
    // that fails it leaves an earlier bar in place.
    if (!(content_size() > unit_size() || scroll_force_) || !pScrollObject || !clip) return;
    pScrollObject->setScrollRect(platform::Rectangle::of(0, 0, pWidth, pHeight));
    pPanActive = true;
    // One bar at a time: an earlier one goes with its listeners.
    if (pScrollbar) pScrollbar->destroy();
    pScrollbar = nullptr;

    Ref<DisplayObject> bar = makeScrollbarClip();
    auto* parts = dynamic_cast<DisplayContainer*>(bar.get());
    // Gives null when the bar is no container or lacks the named child, so a registered bar class
    // may leave out any of these parts.
    auto part = [parts](const char* name) { return parts ? parts->getChildByName(name) : nullptr; };
    if (DisplayObject* track = part("myTrack")) track->setAlpha(scroll_track_alpha);
    for (const char* name : {"myArrowUp", "myArrowDown", "myDragBar"})
        if (DisplayObject* p = part(name)) p->setAlpha(scroll_handle_alpha);
    if (vertical())
        bar->setX(pWidth + scrollbar_x_offset);
    else
        bar->setY(pHeight + scrollbar_y_offset);
    DisplayObject* background = bg();
    const double along = background ? (vertical() ? background->height() : background->width()) : unit_size();
    // The bar is laid out upright, so its height is its length on either axis. It never exceeds
    // the unit: with a background of 600 and a unit size of 400 it becomes 400.
    bar->setHeight(std::min(unit_size(), along));
    bar->setName("myScrollBar");
    auto* holder = dynamic_cast<DisplayContainer*>(clip.get());
    if (holder) holder->addChild(bar);
    pScrollbar = platform::make<Tools::Scrollbar>(bar, Function::bind(this, &UnitBase::doScroll), clip.get());
    bar->setAlpha(scrollbar_alpha_);
    if (!vertical()) {
        // Turning by -90 degrees lays the upright bar along x but swings its thickness above its
        // origin. Moving it down by the up arrow's width makes up for that; a bar without that
        // arrow is not moved.
        bar->setRotation(-90);
        DisplayObject* arrowUp = part("myArrowUp");
        bar->setY(bar->y() + (arrowUp ? arrowUp->width() : 0));
    }
    if (scroll_dynamic_) updateScrollRange();
}

// A touch bar stays hidden until a drag shows it, although the bar's own
// layout shows a clip whose handle has room.
void UnitBase::updateScrollRange() {
    if (!pScrollbar) return;
    DisplayObject* bar = pScrollbar->clip();
    const bool hidden = bar && !bar->visible() && pScrollBehaviour == "touch";
    // The share of the content that is visible: a unit of 300 over content of 500 gives 0.6.
    // Taking the larger size as divisor keeps the share at 1 when the content is shorter than the
    // unit.
    pScrollbar->setDisplayRange(unit_size() / std::max(unit_size(), content_size()));
    if (hidden) bar->setVisible(false);
}

double UnitBase::scrollPosition() const {
    auto rect = pScrollObject ? pScrollObject->scrollRect() : nullptr;
    if (!rect) return 0;
    return vertical() ? rect->y : rect->x;
}

void UnitBase::setScrollPosition(double position) {
    auto rect = pScrollObject ? pScrollObject->scrollRect() : nullptr;
    if (!rect) return;
    if (vertical())
        rect->y = position;
    else
        rect->x = position;
    // Writing the rectangle back makes the move take effect even if scrollRect handed out a copy.
    pScrollObject->setScrollRect(rect);
}

void UnitBase::doScroll(double ratio) {
    auto rect = pScrollObject ? pScrollObject->scrollRect() : nullptr;
    if (!rect) return;
    // The ratio covers only the distance the window can travel: content of 500 behind a window of
    // 300 puts ratio 0.5 at position 100.
    applyScroll(ratio * (content_size() - (vertical() ? rect->height : rect->width)));
}

void UnitBase::applyScroll(double position) { setScrollPosition(position); }

// Runs once per cycle. Auto-scroll moves by 1 until the pointer pans from inside, edge zones pan
// at a speed that grows towards the edge, and a pointer that has left lets the last speed run
// down.
void UnitBase::mousePan() {
    if (!scroll_active_) {
        pCurrentSpeed = 0;
        return;
    }
    if (pAutoScroll) {
        pCurrentSpeed = 1;
        applyScrollSpeed();
    }
    if (!clip) return;
    const double x = clip->mouseX(), y = clip->mouseY();
    const double edge = vertical() ? y : x;
    const double size = vertical() ? clip->height() : clip->width();
    if (x > 0 && x < clip->width() && y > 0 && y < clip->height() && (pInside || manual_pan)) {
        pAutoScroll = false;
        if (edge > 0 && edge < scroll_point_min_) {
            // Negative, towards the start, and strongest at the edge. With pScrollSpeed 10 and the
            // point at 180, an edge distance of 90 gives 10 * (90 - 180) / 180 = -5.
            pCurrentSpeed = pScrollSpeed * (edge - scroll_point_min_) / scroll_point_min_;
            applyScrollSpeed(pCurrentSpeed);
        } else if (edge > scroll_point_max_ && edge < size) {
            pCurrentSpeed = pScrollSpeed * (edge - scroll_point_max_) / (size - scroll_point_max_);
            applyScrollSpeed(pCurrentSpeed);
        }
    } else if (!pAutoScroll) {
        // Each cycle keeps 95 percent of the speed, so a speed of 5 coasts for about 120 cycles
        // before the cut-off. manual_pan stays set until then and is cleared with the speed.
        if (std::fabs(pCurrentSpeed) > 0.01) {
            pCurrentSpeed *= 0.95;
            applyScrollSpeed(pCurrentSpeed);
        } else {
            pCurrentSpeed = 0;
            manual_pan = false;
        }
    }
}

void UnitBase::applyScrollSpeed(double speed) {
    // NaN, the default argument, stands for the current speed; 0 could not, being a valid speed.
    const double s = std::isnan(speed) ? pCurrentSpeed : speed;
    // Clamped to the range: with content of 500 and a unit of 300, position 198 plus speed 5 stops
    // at 200.
    pCurrentScroll = std::min(std::max(pCurrentScroll + s, 0.0), content_size() - unit_size());
    applyScroll(pCurrentScroll);
}

void UnitBase::addNoScrollItem(const std::string& name, const DisplayRef& object) {
    if (!no_scroll_items_) no_scroll_items_ = tool::NamedArrayFast::create();
    no_scroll_items_->add(name, Value(object));
}

bool UnitBase::noScrollItem() const {
    if (!no_scroll_items_) return false;
    // One match is enough to block a drag; entries that are not display objects are skipped.
    for (int32_t i = 0; i < no_scroll_items_->length(); ++i)
        if (auto* o = no_scroll_items_->getItemFast(i).as<DisplayObject>())
            if (helpers::Clip::withinBounds(o, o->stage())) return true;
    return false;
}

void UnitBase::startTouchScroll() {
    scroll_records_.clear();
    // Inertia stops before the checks below, so a press halts moving content even when it may not
    // start a drag.
    if (clip) Listen::killCycle(clip.get(), Function::bind(this, &UnitBase::doScrollEase));
    platform::Stage* s = stage();
    if (!s || !clip || !(content_size() > unit_size() || scroll_force_) || noScrollItem()) return;
    // Clears a drag whose release never arrived, so its listener and monitor do not stay on beside
    // the new ones.
    endTouchDrag();
    updateScrollRange();
    cumulative_scroll_mileage_ = 0;
    cumulative_scroll_mileage_opp_ = 0;
    scroll_start_mouse_pos_ = last_mouse_pos_ = mouse_pos();
    last_mouse_pos_opp_ = mouse_pos_opp();
    scroll_start_ = scrollPosition();
    // Remembered apart from stage_, because setStage may change that before the release and the
    // listener must come off the stage it was put on.
    touch_stage_ = Ref<platform::Stage>(s);
    Listen::addCycle(clip.get(), Function::bind(this, &UnitBase::monitorTouchScroll));
    Listen::listen(s, "mouseUp", Function::bind(this, &UnitBase::doTouchRelease));
}

void UnitBase::monitorTouchScroll() {
    const double pos = mouse_pos(), opp = mouse_pos_opp();
    const double d = pos - last_mouse_pos_;
    // A cycle without movement adds a 0, so holding the pointer still for ten cycles before
    // release leaves no inertia.
    scroll_records_.push_back(d);
    while (scroll_records_.size() > static_cast<size_t>(SCROLL_RECORD_LENGTH)) scroll_records_.pop_front();
    const double before = cumulative_scroll_mileage_;
    cumulative_scroll_mileage_ += std::fabs(d);
    cumulative_scroll_mileage_opp_ += std::fabs(opp - last_mouse_pos_opp_);
    // The lock can only strike while the drag has not yet passed the activation distance. A first
    // step of 1 along and 5 across ends the drag; once movement along the axis has exceeded 3,
    // later sideways movement no longer does.
    if (lock_scroll_if_opposite_movement && cumulative_scroll_mileage_opp_ > cumulative_scroll_mileage_ &&
        cumulative_scroll_mileage_opp_ > SCROLL_ACTIVATION_DISTANCE && before <= SCROLL_ACTIVATION_DISTANCE) {
        scroll_ease_ = 0;
        doScrollComplete(nullptr, false);
        return;
    }
    if (cumulative_scroll_mileage_ > SCROLL_ACTIVATION_DISTANCE && pScrollObject) {
        if (pScrollbar && pScrollbar->clip()) {
            pScrollbar->clip()->setVisible(true);
            pScrollbar->clip()->setAlpha(scrollbar_alpha_);
        }
        const double range = content_size() - unit_size();
        // The content follows the pointer, so the position moves against it: starting at 100, a
        // pointer moved by -30 gives 130. Measuring from the drag's start rather than the last
        // cycle keeps clamping at an end from shifting the content against the pointer.
        const double position =
            range <= 0 ? 0 : helpers::Numbers::clamp(scroll_start_ - (pos - scroll_start_mouse_pos_), 0, range);
        auto rect = platform::Rectangle::of(0, 0, pWidth, pHeight);
        if (vertical())
            rect->y = position;
        else
            rect->x = position;
        pScrollObject->setScrollRect(rect);
        if (pScrollbar) pScrollbar->setScrollRatio(range > 0 ? position / range : 0, true, false);
    }
    last_mouse_pos_ = pos;
    last_mouse_pos_opp_ = opp;
}

void UnitBase::endTouchDrag() {
    if (clip) Listen::killCycle(clip.get(), Function::bind(this, &UnitBase::monitorTouchScroll));
    if (auto s = touch_stage_.lock())
        Listen::removeListener(s.get(), "mouseUp", Function::bind(this, &UnitBase::doTouchRelease));
    touch_stage_ = nullptr;
}

// Without ease the drag just ends where it is, as the opposite-movement lock needs. The notice is
// not read, so null is accepted.
void UnitBase::doScrollComplete(platform::Notice*, bool ease) {
    endTouchDrag();
    if (!ease || !clip) return;
    double sum = 0;
    for (double r : scroll_records_) sum += r;
    // The divisor of at least 1 covers a release before the first monitored cycle, when there are
    // no records.
    const double average = sum / std::max<double>(1, static_cast<double>(scroll_records_.size()));
    const double direction = average > 0 ? 1 : -1;
    scroll_ease_ = std::min(100.0, std::fabs(average)) * direction;
    // Started even when the speed is 0, because the stopping branch of doScrollEase is what fades
    // the bar out.
    Listen::addCycle(clip.get(), Function::bind(this, &UnitBase::doScrollEase));
}

// The stop test comes before the move, so an inertia that starts at either
// end of the range stops at once.
void UnitBase::doScrollEase() {
    scroll_ease_ *= 0.98;
    const double range = content_size() - unit_size();
    const double position = scrollPosition();
    const bool hasWindow = pScrollObject && pScrollObject->scrollRect();
    // A range of 0 or less also ends here, whatever the position, so the clamp below always gets a
    // positive upper limit.
    if (!hasWindow || std::fabs(scroll_ease_) < 0.05 || position <= 0 || position >= range) {
        if (clip) Listen::killCycle(clip.get(), Function::bind(this, &UnitBase::doScrollEase));
        if (pScrollbar && pScrollbar->clip() && pScrollbar->clip()->visible())
            helpers::Animate::fade(pScrollbar->clip(), 0, nullptr, 0.25, "linear", true);
        return;
    }
    // Inertia keeps the drag's sign, hence the subtraction: an average of -12 becomes -11.76 after
    // damping and moves position 130 to 141.76.
    const double next = helpers::Numbers::clamp(position - scroll_ease_, 0, range);
    setScrollPosition(next);
    if (pScrollbar) pScrollbar->setScrollRatio(range > 0 ? next / range : 0, true, false);
}

// A resize shows the content from its start again; the bar keeps its place
// beside the unit and runs along the unit's own axis.
void UnitBase::updateScrollRectDimensions(double width, double height) {
    if (!pScrollObject) return;
    // -1 stands for the unit's own size, separately for each dimension.
    const double w = width == -1 ? pWidth : width, h = height == -1 ? pHeight : height;
    pScrollObject->setScrollRect(platform::Rectangle::of(0, 0, w, h));
    // Reset together with the window; otherwise the next pan step would jump back to the old
    // position.
    pCurrentScroll = 0;
    if (!pScrollbar || !pScrollbar->clip()) return;
    DisplayObject* bar = pScrollbar->clip();
    const double fraction = scroll_dynamic_ ? unit_size() / std::max(unit_size(), content_size()) : -1;
    pScrollbar->setHeight(vertical() ? h : w, 0, fraction);
    if (vertical()) {
        bar->setX(pWidth + scrollbar_x_offset);
    } else {
        DisplayObject* arrowUp = pScrollbar->arrowUp();
        bar->setY(pHeight + scrollbar_y_offset + (arrowUp ? arrowUp->width() : 0));
    }
    if (pScrollBehaviour == "touch") bar->setVisible(false);
}

void UnitBase::destroyScrolling() {
    // Comes first because it needs the clip to take the drag monitor off, and it reaches the
    // release listener through touch_stage_.
    endTouchDrag();
    if (clip) {
        Listen::killCycle(clip.get(), Function::bind(this, &UnitBase::doScrollEase));
        Listen::killCycle(clip.get(), Function::bind(this, &UnitBase::mousePan));
    }
    if (scroll_) scroll_->destroy();
    scroll_ = nullptr;
    if (pScrollbar) pScrollbar->destroy();
    pScrollbar = nullptr;
    if (no_scroll_items_) no_scroll_items_->clear();
    pScrollObject = nullptr;
}

}  // namespace units
