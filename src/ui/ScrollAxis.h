#pragma once
// The scroll position of one axis, as a ratio of the scrollable range: 0 is
// the start, 1 the end, and values past either end are over-drag, shown as a
// rubber band that grows along a quarter sine up to `over_drag_allowance`.
//
// For a drag the axis turns drag positions (pointer travel in ratio units)
// into a requested position, adds up the drag mileage that decides when the
// drag counts as a scroll, and keeps the last ten per-frame movements; on
// release they become an inertia that decays frame by frame. The axis knows
// nothing of pixels or pointers: ScrollCore and Scroll drive it.

#include "platform/core/Containers.h"
#include "platform/display/DisplayObject.h"

#include <deque>

namespace ui {

class ScrollAxis : public platform::Object {
    PLATFORM_CLASS(ScrollAxis, platform::Object)
public:
    static constexpr int SCROLL_RECORD_LENGTH = 10;
    static constexpr double NaN = __builtin_nan("");

    // The bag is shared with the owner, not copied; its keys set the public
    // members of the same name.
    explicit ScrollAxis(const platform::Ref<platform::Bag>& props = nullptr);

    double over_drag_allowance = 0.25;
    bool auto_scroll = false;
    double pan_speed = 0;
    double scroll_threshold = 0;
    double scale = 1;
    double scroll_value = 0;

    // Moves the shown position by the speed (NaN: pan_speed), not forced.
    void applyScrollSpeed(double speed = NaN, double allowance = 0);

    // The drag and inertia steps, for the scrolling classes.
    void initDragValues();
    void updateDragOrigin(double start = NaN);
    // True only on the step at which the mileage first reaches the threshold.
    bool updateDrag(double position, bool follow = true, double offset = 0);
    // Allowance NaN: over_drag_allowance.
    void setScroll(double value, double allowance = NaN, bool force = false, bool clamp = true);
    void setEase();
    void updateEase();

    bool over_drag() const { return scroll_value < 0 || scroll_value > 1; }
    double requested_scroll() const { return requested_scroll_; }
    void setRequestedScroll(double v) { requested_scroll_ = v; }
    double last_scroll() const { return last_scroll_; }
    void setLastScroll(double v) { last_scroll_ = v; }
    double scroll_ease() const { return scroll_ease_; }
    // Sets the inertia directly (a model that hands one over, and tests).
    void setScrollEase(double v) { scroll_ease_ = v; }
    double contained_value() const;
    double cumulative_scroll_mileage() const { return cumulative_scroll_mileage_; }
    bool scroll_threshold_passed() const { return scroll_threshold_passed_; }
    const std::deque<double>& scrollRecords() const { return scroll_records_; }
    double scroll_start() const { return scroll_start_; }

    void destroy();

private:
    platform::Ref<platform::Bag> props_;
    double cumulative_scroll_mileage_ = 0;
    double drag_last_pos_ = 0;
    double scroll_ease_ = 0;
    double last_scroll_ = 0;
    double scroll_start_ = 0;
    double requested_scroll_ = 0;
    bool scroll_threshold_passed_ = false;
    platform::Ref<platform::DisplayObject> cycle_;
    std::deque<double> scroll_records_;
};

}  // namespace ui
