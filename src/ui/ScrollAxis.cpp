/*
 * Turns drag travel on one axis into a requested ratio, and that ratio into the shown one. A drag
 * begins with initDragValues, then updateDrag runs per step and changes only the requested
 * position and the records; the shown scroll_value moves when that request is passed to setScroll.
 * On release setEase averages the recorded movements into an inertia, which updateEase spends
 * through setScroll until it reads zero. setEase has to run before the next updateDragOrigin,
 * which empties the records.
 */
#include "ui/ScrollAxis.h"

#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Trig.h"

#include <algorithm>
#include <cmath>

namespace ui {

using helpers::Listen;
using platform::Value;

PLATFORM_DEFINE_CLASS(ScrollAxis, "com.trevalon.ui")

void ScrollAxis::bindMembers(platform::ClassBuilder<ScrollAxis>& b) {
    b.field<&ScrollAxis::over_drag_allowance>("over_drag_allowance");
    b.field<&ScrollAxis::auto_scroll>("auto_scroll");
    b.field<&ScrollAxis::pan_speed>("pan_speed");
    b.field<&ScrollAxis::scroll_threshold>("scroll_threshold");
    b.field<&ScrollAxis::scale>("scale");
    b.field<&ScrollAxis::scroll_value>("scroll_value");
    b.property<&ScrollAxis::over_drag>("over_drag");
    b.property<&ScrollAxis::requested_scroll, &ScrollAxis::setRequestedScroll>("requested_scroll");
    b.property<&ScrollAxis::last_scroll, &ScrollAxis::setLastScroll>("last_scroll");
    b.property<&ScrollAxis::scroll_ease>("scroll_ease");
    b.property<&ScrollAxis::contained_value>("contained_value");
    b.property<&ScrollAxis::cumulative_scroll_mileage>("cumulative_scroll_mileage");
    b.property<&ScrollAxis::scroll_threshold_passed>("scroll_threshold_passed");
    b.method<&ScrollAxis::applyScrollSpeed>("applyScrollSpeed");
    b.method<&ScrollAxis::destroy>("destroy");
}

ScrollAxis::ScrollAxis(const platform::Ref<platform::Bag>& props)
    : props_(props), cycle_(platform::make<platform::DisplayObject>()) {
    // Runs after the member initialisers, so a key in the bag wins over the default in the header.
    helpers::Objects::addProps(this, props_.get());
}

// Steps from the shown position, not the requested one. With allowance 0 the move stops at the
// ends: 0.98 plus 0.05 gives 1.
void ScrollAxis::applyScrollSpeed(double speed, double allowance) {
    setScroll(scroll_value + (std::isnan(speed) ? pan_speed : speed), allowance);
}

void ScrollAxis::initDragValues() {
    cumulative_scroll_mileage_ = 0;
    scroll_threshold_passed_ = false;
    // Must precede updateDragOrigin, which takes the requested position as the drag's start when
    // given none.
    requested_scroll_ = scroll_value;
    updateDragOrigin();
}

// The threshold flag survives a re-base: a drag that counts as a scroll goes on counting.
void ScrollAxis::updateDragOrigin(double start) {
    scroll_records_.clear();
    drag_last_pos_ = 0;
    cumulative_scroll_mileage_ = 0;
    scroll_start_ = std::isnan(start) ? requested_scroll_ : start;
}

// The offset counts as travel-free: it enters the movement but not the
// requested position, so a caller can shift the position by a whole unit
// without that shift adding to the mileage.
bool ScrollAxis::updateDrag(double position, bool follow, double offset) {
    const double movement = position + offset - drag_last_pos_;
    scroll_records_.push_back(movement);
    while (scroll_records_.size() > static_cast<size_t>(SCROLL_RECORD_LENGTH)) scroll_records_.pop_front();
    cumulative_scroll_mileage_ += std::fabs(movement);
    bool crossed = false;
    // A threshold of 0 is crossed on the first step, even one without movement.
    if (!scroll_threshold_passed_ && cumulative_scroll_mileage_ >= scroll_threshold) {
        scroll_threshold_passed_ = true;
        crossed = true;
    }
    requested_scroll_ = follow ? scroll_start_ - position : scroll_start_;
    drag_last_pos_ = position + offset;
    return crossed;
}

void ScrollAxis::setScroll(double value, double allowance, bool force, bool clamp) {
    requested_scroll_ = value;
    // Taken before scroll_value changes, so it holds the position shown before this call.
    last_scroll_ = scroll_value;
    if (force) {
        scroll_value = clamp ? helpers::Numbers::clamp(value, 0, 1) : value;
        return;
    }
    const double a = std::isnan(allowance) ? over_drag_allowance : allowance;
    if (value >= 0 && value <= 1) {
        scroll_value = value;
    } else if (a == 0) {
        scroll_value = value < 0 ? 0 : 1;
    } else {
        const double over = value < 0 ? value : value - 1;
        // The band is full once the overshoot reaches ten times the allowance. With a = 0.25 and
        // value 1.5, p is 0.5 / 2.5 = 0.2, the sine of 162 degrees is about 0.309, and 1.077 is
        // shown.
        const double p = std::min(1.0, std::fabs(over) / (10 * a));
        const double shown = a * std::sin(helpers::Trig::degreesToRadians(180 - 90 * p));
        scroll_value = value < 0 ? -shown : 1 + shown;
    }
}

void ScrollAxis::setEase() {
    double sum = 0;
    for (double r : scroll_records_) sum += r;
    // The divisor is at least 1, so empty records give no inertia.
    const double average = sum / std::max<double>(1, static_cast<double>(scroll_records_.size()));
    const double size = std::min(100.0, std::fabs(average));
    scroll_ease_ = average > 0 ? size : average < 0 ? -size : 0;
}

// The factor is chosen on the position before the move, the stop limit on the one after it.
void ScrollAxis::updateEase() {
    scroll_ease_ *= over_drag() ? 0.5 : 0.95;
    // Continues from the requested position, since scroll_value may already be compressed by the
    // band. A positive ease lowers the position, matching updateDrag.
    setScroll(requested_scroll_ - scroll_ease_);
    if (std::fabs(scroll_ease_) <= (over_drag() ? 0.002 : 0.0005)) scroll_ease_ = 0;
}

double ScrollAxis::contained_value() const { return helpers::Numbers::clamp(scroll_value, 0, 1); }

// A containment tween in progress stops where it is, without its completion.
void ScrollAxis::destroy() {
    if (cycle_) Listen::destroy(Value(cycle_));
    cycle_ = nullptr;
    Listen::destroy(Value(this));
    props_ = nullptr;
}

}  // namespace ui
