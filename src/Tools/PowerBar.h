#pragma once
// A horizontal progress bar drawn in code: a rounded, stroked background and
// a fill stretched to a fraction of the width inside it. A plain dispatcher.
//
// This is the part of the bar that the chrome's loading bar needs: the clip
// "power_bar_" + name with "power_bar_bg" and "power_bar_power", and the
// fraction set at once. Markers, the name label, the masked bitmap fill,
// colour blending and slides are not built yet.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/DisplayObject.h"

#include <string>

namespace Tools {

class PowerBar : public platform::Notifier {
    PLATFORM_CLASS(PowerBar, platform::Notifier)
public:
    static constexpr const char* SLIDE_COMPLETE = "slide_complete";

    // The four numbers are stored first, so bag keys of the same name win.
    PowerBar(std::string name = "", double max = 100, double percent = 1, double width = 280, double height = 30,
             const platform::Ref<platform::Bag>& bag = nullptr);

    double width = 280;
    double height = 30;
    double max = 100;
    double bg_colour = 0x000000;
    double bg_alpha = 0.7;
    double bg_stroke_colour = 0xFFFFFF;
    double bg_stroke_width = 4;
    double bg_corner_radius = 10;
    double border_width = 0;
    double power_colour_1 = 0xFF0000;
    bool show_name = true;
    double font_colour = 0x000000;
    double font_size = -1;

    double percent() const { return _percent; }
    double power_width_full() const { return width - 2 * border_width; }
    double power_width() const { return _percent * power_width_full(); }
    double value() const { return max * _percent; }
    const std::string& name() const { return _name; }
    platform::Sprite* clip() const { return _clip.get(); }
    platform::DisplayObject* bg() const { return _bg.get(); }
    platform::DisplayObject* power() const { return _power.get(); }

    // Shows the fraction at once; negative fractions show an empty bar.
    void setPercent(double fraction);
    void setValue(double v) { setPercent(v / max); }

private:
    void build();
    std::string _name;
    double _percent = 1;
    platform::Ref<platform::Sprite> _clip;
    platform::Ref<platform::DisplayObject> _bg;
    platform::Ref<platform::DisplayObject> _power;
};

}  // namespace Tools
