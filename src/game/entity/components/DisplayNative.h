#pragma once
// The second display component: it wraps an ordinary display object,
// normally a vector clip with numbered frames, instead of a texture atlas.
// An entity positions it, plays its frames by label, steps them by elapsed
// time at `fps` frames a second, and finds its hit object among the wrapped
// object's named children ("myHitter", else "mc_hitter"). The renderer draws
// only textured displays, so the wrapped object shows only where its owner
// puts it on the display tree; this component never adds it there.

#include "game/entity/components/interfaces/IEntityDisplay.h"

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"

#include <limits>
#include <string>

namespace game::entity::components {

class DisplayNative : public platform::Notifier, public interfaces::IEntityDisplay {
    PLATFORM_CLASS(DisplayNative, platform::Notifier)
public:
    static constexpr const char* LOOP_COMPLETE = "loop_complete";
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // No object gives a new empty clip. The bag sets the writable accessors.
    explicit DisplayNative(platform::Ref<platform::DisplayObject> thisDisplay = nullptr,
                           const platform::Ref<platform::Bag>& thisProps = nullptr);

    std::string _animation = "default";
    bool reverse = false;
    bool use_z = false;
    bool dispatch_loop = false;
    bool time_step = false;
    double fps = 30;
    double last_time = 0;
    int32_t current_frame_index = 0;
    double fps_ratio = 1;
    double rotation = 0;

    // IEntityDisplay.
    void animate(bool thisAnimate = true, bool thisOffsetRotation = false, bool thisPlace = true) override;
    void place(double thisX = NaN, double thisY = NaN, double thisZ = NaN, bool thisOffsetRotation = true) override;
    void play(const std::string& thisName, bool thisRebuildHitter = false) override;
    void setScale(double thisScaleX, double thisScaleY = NaN, bool thisRebuildHitter = true,
                  bool thisForce = false) override;
    void updateHitter() {}
    void pool() override {}
    void destroy() override;
    std::string animation() const override { return _animation; }
    void setAnimation(const std::string& v) { _animation = v; }
    platform::Ref<platform::DisplayObject> display() const override { return display_; }
    platform::Ref<platform::DisplayObject> hitter() override { return hitterOf(); }
    // The same, for reading by name: the first look finds and keeps the named child.
    platform::Ref<platform::DisplayObject> hitterOf() const;
    void setHitter(const platform::Ref<platform::DisplayObject>& h) { hitter_ = h; }
    platform::Ref<platform::Point> offset() const override { return offset_; }
    platform::Ref<platform::Point> offset_scale() const override { return offset_scale_; }
    bool end_frame_reached() const override { return false; }
    platform::Notifier& notifier() override { return *this; }

    // The next position; reading it advances the step clock and may send "loop_complete".
    int32_t next_index();
    double scale_x() const;
    void setScale_x(double v);
    double scale_y() const;
    void setScale_y(double v);
    // The clip's frame numbers, 1 to its frame count (empty without frames).
    platform::Ref<platform::Array> frames() const;
    int32_t loop() const { return 0; }
    platform::Ref<platform::Rectangle> hitter_offset_bounds() const { return nullptr; }

private:
    // The wrapped object as a clip with frames, or null.
    platform::Clip* framedClip() const;
    platform::Ref<platform::DisplayObject> display_;
    mutable platform::Ref<platform::DisplayObject> hitter_;
    platform::Ref<platform::Point> offset_;
    platform::Ref<platform::Point> offset_scale_;
};

}  // namespace game::entity::components
