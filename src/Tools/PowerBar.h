#pragma once
// A horizontal progress bar drawn in code: a rounded, stroked background and
// a masked fill, both turned into bitmap copies once per clip, so progress
// only stretches the fill and changes its colour transform. The fill colour
// is blended from a first to a second colour as it grows, or switched at
// markers; optional thin markers sit at chosen fractions; an optional label
// shows the bar's name; eased slides end with "slide_complete", sent on the
// plain dispatcher under its own name.
//
// Construction is two-phase so that the overridable steps (init, initClip and
// the rest) reach a subclass: make the bar through create().
//
// The label is a simple text unit showing the bar's name; updateName gives it
// a new text, also when the label is a bitmap copy of its text (name_cache).

#include "Tools/PowerMarker.h"
#include "tool/NamedArrayFast.h"
#include "units/UnitTextSimple.h"

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <string>
#include <vector>

namespace Tools {

class PowerBar : public platform::Notifier {
    PLATFORM_CLASS(PowerBar, platform::Notifier)
public:
    static constexpr const char* SLIDE_COMPLETE = "slide_complete";
    static constexpr double NaN = __builtin_nan("");

    using Fn = platform::Ref<platform::Function>;
    using BagRef = platform::Ref<platform::Bag>;
    using ObjectRef = platform::Ref<platform::DisplayObject>;

    // Builds the bar at once; the caller adds `clip` to the display tree.
    static platform::Ref<PowerBar> create(const std::string& name, double max = 100, double percent = 1,
                                          double width = 280, double height = 30, const BagRef& props = nullptr);

    // Settings, all settable by the construction bag.
    double width = 280;
    double height = 30;
    double max = 100;
    double bg_colour = 0x000000;
    double bg_alpha = 0.7;
    double bg_stroke_colour = 0xFFFFFF;
    double bg_stroke_width = 4;
    double bg_corner_radius = 10;
    double radius = -1;
    double power_corner_radius = 8;
    double border_width = 0;
    double power_colour_1 = 0xFF0000;
    double power_colour_2 = 0xFFFF00;
    bool do_tinting = true;
    bool marker_tinting = false;
    bool marker_over = false;
    bool overshoot = false;
    double slide_time = 0.5;
    std::string standard_ease = "easeOutSine";
    bool show_name = true;
    std::string font = "Arial";
    bool text_embed = false;
    double font_colour = 0x000000;
    double font_size = -1;
    double title_x_offset = 0;
    double title_y_offset = 0;
    bool name_cache = true;
    bool name_cache_as_bitmap = false;
    double target_percent = 0;
    bool is_sliding = false;

    // The target fraction.
    double percent() const { return percent_; }
    void setPercentMember(double fraction) { percent_ = fraction; }
    double power_width_full() const { return width - 2 * border_width; }
    double power_width() const { return percent_ * power_width_full(); }
    // The fill's current width as a fraction; differs from percent during a slide.
    double display_percent() const;
    double value() const { return max * percent_; }
    const std::string& name() const { return name_; }
    platform::DisplayObject* bg() const { return bg_.get(); }
    platform::DisplayObject* power() const { return power_.get(); }
    void setPower(const ObjectRef& power) { power_ = power; }
    platform::DisplayObject* power_mask() const { return power_mask_.get(); }
    units::UnitTextSimple* name_field() const { return name_field_.get(); }
    platform::DisplayContainer* clip() const { return clip_.get(); }
    void setClip(const platform::Ref<platform::DisplayContainer>& clip) { clip_ = clip; }
    double value_and_display() const { return value(); }
    void setValueAndDisplay(double v) { setValue(v); }
    double percent_and_display() const { return percent(); }
    void setPercentAndDisplay(double fraction) { setPercent(fraction); }

    // The time has no effect: both show the fraction at once.
    void setPercent(double fraction, double time = NaN);
    void setValue(double value, double time = NaN);
    void slidePercent(double fraction, double time = NaN, const Fn& complete = nullptr, const std::string& ease = "");
    void slideValue(double value, double time = NaN, const Fn& complete = nullptr, const std::string& ease = "");
    void stopSlide();
    double addToPercent(double delta);
    double addToValue(double delta);
    // Both return the clamped target fraction.
    double addToPercentAndSlide(double delta, double time = NaN, const std::string& ease = "");
    double addToValueAndSlide(double delta, double time = NaN, const std::string& ease = "");

    platform::DisplayObject* addMarker(double position, const BagRef& props = nullptr);
    // Null for an index outside the markers.
    platform::DisplayObject* getMarkerAt(int32_t index) const;
    // Does nothing on a bar without a label.
    void updateName(const std::string& text);
    void rebuildClip(bool replace = true);

    // New shapes of (w - 2 margin) x (h - 2 margin) at (0, 0), not on a parent.
    ObjectRef buildBGClip();
    ObjectRef buildMask(double cornerRadius, double margin, double strokeWidth = 0);
    ObjectRef buildBarClip(double colour, double alpha, double cornerRadius, double strokeWidth = 0,
                           double strokeColour = 0x000000, double margin = 0);

    void destroy();

    // The marker positions, sorted as the markers pass them.
    const std::vector<double>& markerPositions() const { return marker_positions_; }
    int32_t lastMarkerIndex() const { return last_marker_index_; }

    // Overridable steps.
    virtual void init();
    virtual void initClip();
    virtual void updateSlide();
    virtual void updatePowerColour(bool useDisplayed = false, bool force = false);
    virtual void slideComplete();
    virtual double powerWidthAtPercent(double fraction = NaN) const;

protected:
    PowerBar(std::string name, double max, double percent, double width, double height, const BagRef& props);

private:
    void tintPower(double colour);
    void startSlide(double time, const Fn& complete, const std::string& ease);
    void killPowerTweens();

    std::string name_;
    double percent_ = 1;
    platform::Ref<platform::DisplayContainer> clip_;
    ObjectRef bg_;
    ObjectRef power_;
    ObjectRef power_mask_;
    ObjectRef marker_mask_;
    platform::Ref<platform::Sprite> marker_holder_;
    platform::Ref<units::UnitTextSimple> name_field_;
    platform::Ref<tool::NamedArrayFast> markers_;
    std::vector<double> marker_positions_;
    int32_t last_marker_index_ = -1;
    double last_position_ = 0;
};

}  // namespace Tools
