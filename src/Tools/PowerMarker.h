#pragma once
// One thin marker of a progress bar: a plain rectangle at a fraction of the
// bar, with the fill colour that marker tinting applies once the fill passes it.

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"

namespace Tools {

class PowerMarker : public platform::Object {
    PLATFORM_CLASS(PowerMarker, platform::Object)
public:
    static constexpr double NaN = __builtin_nan("");

    // The bag sets public members by name (the plain rule), then the clip is drawn.
    static platform::Ref<PowerMarker> create(double position, const platform::Ref<platform::Bag>& props = nullptr);

    double position = 0;
    platform::Ref<platform::Clip> clip;
    double colour = 0xFFFFFF;
    double height = 30;
    double width = 2;
    double alpha = 1;
    // NaN: passing this marker clears the fill's tint.
    double power_colour = NaN;

    void destroy();

protected:
    PowerMarker(double position, platform::Ref<platform::Bag> props);

private:
    platform::Ref<platform::Bag> props_;
};

}  // namespace Tools
