#pragma once
// The scroller: the two-axis model bound to the display tree. It shows a
// window of display_width by display_height pixels onto content of
// content_width by content_height, either through the content's scroll
// rectangle or by moving the content, and takes pointer input on a surface
// (the content unless another is given): under "scroll" and "touch" a drag
// scrolls with thresholds, inertia and rubber-band over-drag; under "pan" the
// content moves while the pointer rests near an edge. Two Scrollbar drivers
// show the position, appear with every display update and fade out when an
// inertia ends; input on a bar (its drag bar, its arrows, the wheel) scrolls
// that bar's axis. scrollTo animates to a pixel position.
//
// Every public member may be set by the construction bag, which also carries
// the model's settings and the axes' allowance. The scroller owns its bars;
// the content, the surface and the objects registered with addNoScrollItem
// stay their owners': teardown takes off only the scroller's own listeners.

#include "Tools/Scrollbar.h"
#include "tool/NamedArrayFast.h"
#include "ui/ScrollCore.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

#include <string>

namespace ui {

class Scroll : public ScrollCore {
    PLATFORM_CLASS(Scroll, ScrollCore)
public:
    using ObjectRef = platform::Ref<platform::DisplayObject>;

    static constexpr const char* POSITION_STYLE_SCROLLRECT = "position_style_scrollrect";
    static constexpr const char* POSITION_STYLE_XY = "position_style_xy";

    // The content is required; without a surface the content takes the pointer.
    static platform::Ref<Scroll> create(platform::Stage* stage, const ObjectRef& content,
                                        const ObjectRef& surface = nullptr, const BagRef& props = nullptr);

    platform::Ref<Tools::Scrollbar> scrollbar_object_horizontal;
    platform::Ref<Tools::Scrollbar> scrollbar_object_vertical;
    ObjectRef interaction_object;
    ObjectRef display_object;
    BagRef scrollbar_props;
    double scrollbar_alpha = 1;
    double scrollbar_offset = NaN;
    // A registered class whose instances are the bar clips.
    std::string scrollbar_class;
    bool scroll_dynamic = true;
    bool force_scrollbars = false;
    bool never_hide_scroll_bars = false;
    std::string prevent_scroll_axis = "none";
    double pan_percent_min = 0.45;
    double pan_percent_max = 0.55;
    double max_pan_speed = 15;
    bool scroll_active = true;
    std::string position_style = POSITION_STYLE_SCROLLRECT;
    bool auto_display_offset = true;
    double offset_x = 0;
    double offset_y = 0;
    double display_width = 100;
    double display_height = 100;
    double content_width = 200;
    double content_height = 200;
    double scroll_activation_distance = 50;
    bool kill_drag_on_opposite = false;
    double scroll_scale_x = 1;
    double scroll_scale_y = 1;

    // Pixels from the start of each axis, offsets not included; NaN keeps an axis.
    void scrollTo(double x = NaN, double y = NaN, double time = 0, const std::string& curve = "easeInOutSine");
    // Sets the shown ratios directly (no limit, no band) and updates the display.
    void applyScroll(double x = NaN, double y = NaN);
    void updateContentSize(double width = NaN, double height = NaN);
    void updateScrollRange();
    void updateDisplayHeight(double height = NaN);
    void hideScrollbars(double time = 0.25);
    void addNoScrollItem(const std::string& name, const ObjectRef& object);
    bool no_scroll_item() const;
    void resetDrag();
    void updateScrollRectDimensions(double width = -1, double height = -1) { (void)width, (void)height; }
    // A bar's report: its ratio for one axis ("x" or "y").
    void doScroll(const std::string& axisName, double ratio);
    void doAnimatedScrollUpdate();
    void doAnimatedScrollComplete();
    double distanceAsRatioX(double d) const { return d / range_x(); }
    double distanceAsRatioY(double d) const { return d / range_y(); }
    double distanceAsRatio(double d, const std::string& axisName) const;
    double distanceAsRatioOrientation(double d) const;
    static double convertOppositeOverRatio(double r) { return r > 0 ? r - 1 : r; }
    void setInside() { inside_ = true; }
    void setOutside() { inside_ = false; }
    void mousePan();
    void setPanSpeed(const std::string& axisName, double coordinate = 0);
    void initDragValues() override;
    void destroy() override;

    double range_x() const { return content_width - display_width; }
    double range_y() const { return content_height - display_height; }
    double range_x_sanitised() const { return range_x() == 0 ? 1 : range_x(); }
    double range_y_sanitised() const { return range_y() == 0 ? 1 : range_y(); }
    double range() const;
    double range_opp() const;
    double offset() const;
    double offset_opp() const;
    double mouse_x() const;
    double mouse_y() const;
    double scroll_x() const;
    double scroll_y() const;
    bool scroll_required_x() const;
    bool scroll_required_y() const;
    bool scroll_required() const { return scroll_required_x() || scroll_required_y(); }
    bool pan_active() const;
    double threshold_range_x() const { return range_x() > 0 ? range_x() : display_width; }
    double threshold_range_y() const { return range_y() > 0 ? range_y() : display_height; }
    double scroll_value() const;
    double scroll_value_opp() const;
    platform::Stage* stage() const;
    double animate_axis_x() const { return scroll_ratio_x(); }
    void setAnimateAxisX(double v);
    double animate_axis_y() const { return scroll_ratio_y(); }
    void setAnimateAxisY(double v);
    // Whether a press is being followed.
    bool dragging() const { return dragging_; }
    bool inside() const { return inside_; }
    bool manual_pan() const { return manual_pan_; }

protected:
    Scroll(platform::Stage* stage, ObjectRef content, ObjectRef surface, const BagRef& props);
    void init() override;
    void initDisplayObject();
    void initInteractionObject();
    void initScrollBars();
    platform::Ref<Tools::Scrollbar> initScrollbar(const std::string& axisName);
    void updateScrollThresholds();
    void doEvent();

private:
    void updateScrollDisplay();
    void startTouchScroll();
    void monitorTouchScroll();
    void doDragComplete(platform::Notice* notice);
    // Ends the followed press: stage release listener and drag monitor off.
    void endDrag();
    ObjectRef makeBarClip();
    void doScrollX(double ratio) { doScroll("x", ratio); }
    void doScrollY(double ratio) { doScroll("y", ratio); }

    platform::Weak<platform::Stage> stage_;
    platform::Weak<platform::Stage> drag_stage_;
    double mouse_down_x_ = 0;
    double mouse_down_y_ = 0;
    bool pan_active_ = false;
    bool manual_pan_ = false;
    bool inside_ = false;
    bool dragging_ = false;
    platform::Ref<tool::NamedArrayFast> no_scroll_items_;
};

}  // namespace ui
