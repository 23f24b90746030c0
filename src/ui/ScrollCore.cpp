/*
 * Turns drag steps and inertia frames into positions on two ScrollAxis objects and reports the
 * outcome. A drag runs from initDragValues through repeated updateDrag calls, which either send an
 * opposite-scroll event or pass the axes' requested positions to setScroll. startEase hooks
 * doScrollEase to the cycle object, where it repeats until both eases are at zero, then unhooks
 * itself and springs over-dragged axes back. The queries at the end pick the main and the opposite
 * axis from scroll_orientation, and have no such axis to offer when it is "both".
 */
#include "ui/ScrollCore.h"

#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"

#include <cmath>

namespace ui {

using helpers::Animate;
using helpers::Listen;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(ScrollCore, "com.trevalon.ui")

void ScrollCore::bindMembers(platform::ClassBuilder<ScrollCore>& b) {
    b.field<&ScrollCore::auto_scroll>("auto_scroll");
    b.field<&ScrollCore::scroll_orientation>("scroll_orientation");
    b.field<&ScrollCore::lock_scroll_if_opposite_movement>("lock_scroll_if_opposite_movement");
    b.field<&ScrollCore::allow_opp_over_drag>("allow_opp_over_drag");
    b.field<&ScrollCore::update_style>("update_style");
    b.field<&ScrollCore::update_callback>("update_callback");
    b.field<&ScrollCore::scroll_threshold_x>("scroll_threshold_x");
    b.field<&ScrollCore::scroll_threshold_y>("scroll_threshold_y");
    b.field<&ScrollCore::scroll_behaviour>("scroll_behaviour");
    b.field<&ScrollCore::start_x>("start_x");
    b.field<&ScrollCore::start_y>("start_y");
    b.property<&ScrollCore::send_update_event>("send_update_event");
    b.property<&ScrollCore::send_update_callback>("send_update_callback");
    b.property<&ScrollCore::has_orientation>("has_orientation");
    b.property<&ScrollCore::no_orientation>("no_orientation");
    b.property<&ScrollCore::over_drag>("over_drag");
    b.property<&ScrollCore::axis>("axis");
    b.property<&ScrollCore::axis_opp>("axis_opp");
    b.property<&ScrollCore::opposite_scroll_detected>("opposite_scroll_detected");
    b.property<&ScrollCore::scroll_detected>("scroll_detected");
    b.property<&ScrollCore::no_threshold_passed>("no_threshold_passed");
    b.property<&ScrollCore::scroll_ratio>("scroll_ratio");
    b.property<&ScrollCore::scroll_ratio_opp>("scroll_ratio_opp");
    b.property<&ScrollCore::scroll_ratio_x>("scroll_ratio_x");
    b.property<&ScrollCore::scroll_ratio_y>("scroll_ratio_y");
    b.method<&ScrollCore::broadcastUpdate>("broadcastUpdate");
    b.method<&ScrollCore::resetDragOrigin>("resetDragOrigin");
    b.method<&ScrollCore::contain>("contain");
}

Ref<ScrollCore> ScrollCore::create(const BagRef& props) {
    return MultiEvent::create<ScrollCore>(nullptr, nullptr, props);
}

// The event base gets neither handler nor bag: the bag is applied by the
// plain rule once the base stands, and then init runs, so a subclass's init
// sees the bag's values.
ScrollCore::ScrollCore(BagRef props)
    : props_(props ? std::move(props) : platform::make<Bag>()), cycle_(platform::make<platform::DisplayObject>()) {}

void ScrollCore::afterBase() {
    MultiEvent::afterBase();
    helpers::Objects::addProps(this, props_.get());
    init();
}

void ScrollCore::init() { initAxis(); }

// The thresholds are stored straight into the axes, so both must exist first. Whatever
// scroll_threshold an axis holds from construction is replaced by this object's value, which is 0
// by default, unless that value is NaN.
void ScrollCore::initAxis() {
    axis_x_ = platform::make<ScrollAxis>(props_);
    axis_y_ = platform::make<ScrollAxis>(props_);
    updateAxisThresholds(scroll_threshold_x, scroll_threshold_y);
}

// NaN means "leave this axis as it is": (NaN, 12) changes y alone.
void ScrollCore::updateAxisThresholds(double x, double y) {
    if (!std::isnan(x)) updateAxisThreshold("x", x);
    if (!std::isnan(y)) updateAxisThreshold("y", y);
}

void ScrollCore::updateAxisThreshold(const std::string& axisName, double value) {
    ScrollAxis* a = axisName == "x" ? axis_x_.get() : axisName == "y" ? axis_y_.get() : nullptr;
    if (a) a->scroll_threshold = value;
}

void ScrollCore::applyScrollSpeed(double x, double y) {
    axis_x_->applyScrollSpeed(x, 0);
    axis_y_->applyScrollSpeed(y, 0);
    broadcastUpdate();
}

// With UPDATE_NONE, or a style text that matches neither constant, nobody is told. The callback
// style without a callback is silent too and does not fall back to the event.
void ScrollCore::broadcastUpdate() {
    if (update_style == UPDATE_CALLBACK) {
        if (update_callback) update_callback->call();
    } else if (update_style == UPDATE_EVENT) {
        sendEvent(EVENT_UPDATE);
    }
}

void ScrollCore::initDragValues() {
    axis_x_->initDragValues();
    axis_y_->initDragValues();
    // A containment tween writes to these same axis objects, so left running it would pull against
    // the new drag.
    Animate::killAllTweens(axis_x_.get());
    Animate::killAllTweens(axis_y_.get());
}

// An axis follows the pointer freely unless it lies across the orientation and allow_opp_over_drag
// is off. For example "vertical" with the flag off gives followX false and followY true, while
// "both" gives true for each.
void ScrollCore::updateDrag(double x, double y, double offsetX, double offsetY) {
    const bool followX = !(scroll_orientation == "vertical" && !allow_opp_over_drag);
    const bool followY = !(scroll_orientation == "horizontal" && !allow_opp_over_drag);
    // Both results are stored before they are tested. Written inside the || below, the y call
    // would be skipped whenever x returned true, and y would miss that drag step.
    const bool crossedX = axis_x_->updateDrag(x, followX, offsetX);
    const bool crossedY = axis_y_->updateDrag(y, followY, offsetY);
    // The event needs a true result from an axis in this very step, so a later step without one
    // does not send it again. The early return leaves the scroll position unset for this step.
    if (has_orientation() && (crossedX || crossedY) && opposite_scroll_detected()) {
        sendEvent(EVENT_OPP_SCROLL);
        return;
    }
    // One passed threshold is enough to move both axes. Until then no position is set or broadcast
    // from here.
    if (axis_x_->scroll_threshold_passed() || axis_y_->scroll_threshold_passed())
        setScroll(axis_x_->requested_scroll(), axis_y_->requested_scroll());
}

void ScrollCore::resetDragOrigin() {
    axis_x_->updateDragOrigin(axis_x_->scroll_value);
    axis_y_->updateDragOrigin(axis_y_->scroll_value);
}

// Both axes are set before the single broadcast, so a listener reads an x and a y that belong
// together.
void ScrollCore::setScroll(double x, double y, bool broadcast, bool force, bool clamp) {
    axis_x_->setScroll(x, NaN, force, clamp);
    axis_y_->setScroll(y, NaN, force, clamp);
    if (broadcast) broadcastUpdate();
}

void ScrollCore::startEase() {
    if (scroll_orientation != "vertical") axis_x_->setEase();
    if (scroll_orientation != "horizontal") axis_y_->setEase();
    Listen::addCycle(cycle_.get(), Function::bind(this, &ScrollCore::doScrollEase));
}

// The last positions are applied before the test for zero, so the final step is not lost. The ease
// is killed before the event goes out, so a handler that starts a new ease does not have it
// removed straight afterwards.
void ScrollCore::doScrollEase() {
    axis_x_->updateEase();
    axis_y_->updateEase();
    setScroll(axis_x_->requested_scroll(), axis_y_->requested_scroll());
    if (axis_x_->scroll_ease() == 0 && axis_y_->scroll_ease() == 0) {
        killEase(true);
        sendEvent(EVENT_EASE_COMPLETE);
    }
}

// The listener is named by the same cycle object and method that startEase registered, so the two
// calls must change together.
void ScrollCore::killEase(bool doContain) {
    if (cycle_) Listen::killCycle(cycle_.get(), Function::bind(this, &ScrollCore::doScrollEase));
    if (doContain && over_drag()) contain();
}

void ScrollCore::contain() {
    containAxis(axis_x_.get());
    containAxis(axis_y_.get());
}

// Both the shown and the requested position go to the end, so the inertia
// frames that may still run re-band a position that is already coming home.
void ScrollCore::containAxis(ScrollAxis* a) {
    if (!a || !a->over_drag()) return;
    const double end = a->contained_value();
    // The tween writes the axis fields directly and bypasses setScroll, so its steps have to be
    // broadcast through onUpdate.
    auto props = Bag::of({{"scroll_value", end},
                          {"requested_scroll", end},
                          {"onUpdate", Value(Function::bind(this, &ScrollCore::broadcastUpdate))}});
    // Each axis has its own tween and completion function. With both axes over-dragged, an
    // override of containComplete must cope with two calls.
    Animate::tween(a, props, 0.2, "EaseInOutSine", Function::bind(this, &ScrollCore::containComplete), false);
}

// The frame listener goes before the axes do, so no inertia frame can reach a destroyed axis.
void ScrollCore::destroy() {
    update_callback = nullptr;
    if (cycle_) Listen::destroy(Value(cycle_));
    cycle_ = nullptr;
    if (axis_x_) axis_x_->destroy();
    if (axis_y_) axis_y_->destroy();
    MultiEvent::destroy();
}

bool ScrollCore::over_drag() const { return (axis_x_ && axis_x_->over_drag()) || (axis_y_ && axis_y_->over_drag()); }

// An orientation other than "both" and "horizontal" counts as vertical, a misspelt one included.
std::string ScrollCore::axis() const {
    if (no_orientation()) return "both";
    return scroll_orientation == "horizontal" ? "x" : "y";
}

std::string ScrollCore::axis_opp() const {
    if (no_orientation()) return "both";
    return axis() == "x" ? "y" : "x";
}

ScrollAxis* ScrollCore::axis_object() const {
    if (no_orientation()) return nullptr;
    return axis() == "x" ? axis_x_.get() : axis_y_.get();
}

ScrollAxis* ScrollCore::axis_object_opp() const {
    if (no_orientation()) return nullptr;
    return axis() == "x" ? axis_y_.get() : axis_x_.get();
}

// For "horizontal" this is true when y has passed its threshold and x has not. Once x has passed
// too, it turns false.
bool ScrollCore::opposite_scroll_detected() const {
    if (no_orientation()) return false;
    return axis_object_opp()->scroll_threshold_passed() && !axis_object()->scroll_threshold_passed();
}

bool ScrollCore::scroll_detected() const {
    ScrollAxis* a = axis_object();
    return a && a->scroll_threshold_passed();
}

// True when neither axis has passed. It is not the reverse of scroll_detected(): with "both" the
// two are false together.
bool ScrollCore::no_threshold_passed() const {
    if (no_orientation()) return false;
    return !opposite_scroll_detected() && !axis_object()->scroll_threshold_passed();
}

// NaN for "both", so test it with std::isnan; a comparison with == fails even against NaN itself.
double ScrollCore::scroll_ratio() const {
    ScrollAxis* a = axis_object();
    return a ? a->scroll_value : NaN;
}

double ScrollCore::scroll_ratio_opp() const {
    ScrollAxis* a = axis_object_opp();
    return a ? a->scroll_value : NaN;
}

}  // namespace ui
