#pragma once
// The recorder app's application: near-instant page changes, the design
// (1080 by 1920) scaled to the stage's height and centred across it, the
// context page first and the home page after it, and a pink loading ring in
// the middle of the screen from each page request until the new page is in.

#include "application/ApplicationGPU.h"

#include "platform/display/Clip.h"

class ApplicationCustom : public application::ApplicationGPU {
    PLATFORM_CLASS(ApplicationCustom, application::ApplicationGPU)
public:
    static constexpr double TRANSITION_SPEED = 0.00125;
    static constexpr double RING_RADIUS = 72;
    static constexpr double RING_THICKNESS = 10;
    static constexpr double RING_COLOUR = 0xFA3975;
    static constexpr double RING_SPIN = 8;
    static constexpr double SLIDE_ON = 0.01;

    ApplicationCustom();
    platform::Clip* loader() const { return loader_.get(); }

    void transitionTo(const platform::ClassInfo* location, bool recordPath = true,
                      const std::string& query = "") override;

protected:
    void setVariables() override;
    void init() override;
    void transOn() override;

    platform::Ref<platform::Clip> loader_;
};
