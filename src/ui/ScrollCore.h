#pragma once
// The display-free model of a scroller: an x and a y ScrollAxis under an
// orientation ("horizontal", "vertical" or "both"). It decides from the drag
// mileage when a drag becomes a scroll and whether the pointer went across
// the orientation first (an opposite scroll), runs the inertia after release,
// springs over-dragged axes back to their ends with a short tween, and tells
// of every change of position by calling `update_callback` or by sending
// "update", as `update_style` says.
//
// The construction bag is applied by the plain rule (every key that names a
// public member is assigned, converted to its type) and handed to both axes,
// so axis keys such as `over_drag_allowance` set both. Make it through
// create(); Scroll derives from it and binds it to the display tree.

#include "tool/MultiEvent.h"
#include "ui/ScrollAxis.h"

#include "platform/core/Containers.h"
#include "platform/display/DisplayObject.h"

#include <string>

namespace ui {

class ScrollCore : public tool::MultiEvent {
    PLATFORM_CLASS(ScrollCore, tool::MultiEvent)
public:
    using Fn = platform::Ref<platform::Function>;
    using BagRef = platform::Ref<platform::Bag>;
    static constexpr double NaN = __builtin_nan("");

    static constexpr const char* BEHAVIOUR_PAN = "pan";
    static constexpr const char* BEHAVIOUR_SCROLL = "scroll";
    static constexpr const char* BEHAVIOUR_TOUCH = "touch";
    static constexpr const char* BEHAVIOUR_NONE = "none";
    static constexpr const char* UPDATE_EVENT = "update_event";
    static constexpr const char* UPDATE_CALLBACK = "update_callback";
    static constexpr const char* UPDATE_NONE = "update_none";
    static constexpr const char* EVENT_UPDATE = "update";
    static constexpr const char* EVENT_EASE_COMPLETE = "ease_complete";
    static constexpr const char* EVENT_OPP_SCROLL = "opp_scroll";
    static constexpr const char* EVENT_NO_SCROLL = "no_scroll";
    static constexpr const char* EVENT_ANIMATED_SCROLL_COMPLETE = "animated_scroll_complete";
    static constexpr const char* EVENT_DRAG_STARTED = "event_drag_started";

    static platform::Ref<ScrollCore> create(const BagRef& props = nullptr);

    bool auto_scroll = false;
    std::string scroll_orientation = "both";
    bool lock_scroll_if_opposite_movement = false;
    bool allow_opp_over_drag = true;
    std::string update_style = UPDATE_NONE;
    Fn update_callback;
    double scroll_threshold_x = 0;
    double scroll_threshold_y = 0;
    std::string scroll_behaviour = BEHAVIOUR_TOUCH;
    double start_x = 0;
    double start_y = 0;

    // Each axis applies its speed (NaN: its own pan_speed) and stops at its ends.
    void applyScrollSpeed(double x = NaN, double y = NaN);
    void broadcastUpdate();
    // Both axes start a drag; a containment in progress stops where it is.
    virtual void initDragValues();
    void resetDragOrigin();
    void setScroll(double x, double y, bool broadcast = true, bool force = false, bool clamp = true);
    void killEase(bool contain = true);
    // Springs every over-dragged axis back to its end in 0.2 s.
    void contain();
    virtual void containComplete() {}
    void destroy() override;

    bool send_update_event() const { return update_style == UPDATE_EVENT; }
    bool send_update_callback() const { return update_style == UPDATE_CALLBACK; }
    bool has_orientation() const { return scroll_orientation != "both"; }
    bool no_orientation() const { return !has_orientation(); }
    bool over_drag() const;
    std::string axis() const;
    std::string axis_opp() const;
    ScrollAxis* axis_object() const;
    ScrollAxis* axis_object_opp() const;
    bool opposite_scroll_detected() const;
    bool scroll_detected() const;
    bool no_threshold_passed() const;
    double scroll_ratio() const;
    double scroll_ratio_opp() const;
    double scroll_ratio_x() const { return axis_x_ ? axis_x_->scroll_value : 0; }
    double scroll_ratio_y() const { return axis_y_ ? axis_y_->scroll_value : 0; }

    ScrollAxis* axisX() const { return axis_x_.get(); }
    ScrollAxis* axisY() const { return axis_y_.get(); }
    // The source of the per-frame notices of the inertia (and of a
    // subclass's drag monitor and edge pan).
    platform::DisplayObject* cycle() const { return cycle_.get(); }
    const BagRef& props() const { return props_; }

protected:
    explicit ScrollCore(BagRef props);
    void afterBase() override;

    virtual void init();
    void initAxis();
    void updateAxisThresholds(double x, double y);
    void updateAxisThreshold(const std::string& axisName, double value);
    // One drag step of both axes, with threshold and opposite-scroll handling.
    void updateDrag(double x, double y, double offsetX = 0, double offsetY = 0);
    void startEase();
    void doScrollEase();

private:
    void containAxis(ScrollAxis* axis);

    BagRef props_;
    platform::Ref<ScrollAxis> axis_x_;
    platform::Ref<ScrollAxis> axis_y_;
    platform::Ref<platform::DisplayObject> cycle_;
};

}  // namespace ui
