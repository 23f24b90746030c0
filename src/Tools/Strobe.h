#pragma once
// Makes one display object flash: fade in, hold, fade out, hold, and again,
// endlessly or a given number of times. The fades and holds are the
// animation facade's; a strobe runs while its owner holds it.
//
// "complete" is a plain notice of that name: a strobe has no generic channel.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <string>

namespace Tools {

class Strobe : public platform::Notifier {
    PLATFORM_CLASS(Strobe, platform::Notifier)
public:
    static constexpr const char* COMPLETE = "complete";

    // Props set any of the accessors below by name. The object starts at
    // alpha 0 and the first fade in begins at once.
    explicit Strobe(platform::DisplayObject* clip, const platform::Ref<platform::Bag>& props = nullptr);

    platform::Ref<platform::DisplayObject> clip;
    platform::Ref<platform::Bag> props;
    double length_on = 0.5;
    double length_off = 0.25;
    double fade_off = 0.1;
    double fade_on = 0.1;
    // Flashes to run; 0 or less is endless.
    int32_t strobe_quota = 0;
    bool auto_destroy = true;
    // Give the object its alpha from before the strobe back on destroy.
    bool return_alpha = false;
    std::string state = "off";
    // Handle of the pending hold.
    platform::Ref<platform::Object> wait;

    bool on() const { return state == "on"; }
    int32_t strobeCount() const { return strobe_count_; }
    double storedAlpha() const { return stored_alpha_; }
    bool destroyed() const { return destroyed_; }
    void destroy();

private:
    void step();
    void fadeDone();

    int32_t strobe_count_ = 0;
    double stored_alpha_ = 1;
    bool destroyed_ = false;
};

}  // namespace Tools
