#pragma once
// A group that plays its clip's animation: while do_timeline is set, its
// update applies the timeline frame its own display component is showing,
// so the children follow the recorded frames at the display's frame rate.
// The other fields are carried for property bags and the XML form only.

#include "game/entity/EntityGroup.h"

namespace game::entity {

class AnimatedGroup : public EntityGroup {
    PLATFORM_CLASS(AnimatedGroup, EntityGroup)
public:
    static const std::string& CLASS_NAME();
    static platform::Ref<AnimatedGroup> create();
    static platform::Ref<AnimatedGroup> take();

    double fps_ratio = 1;
    bool time_step = false;
    double fps = 40;
    int32_t dir = 1;
    int32_t current_frame_index = 0;
    int32_t _loop_index = 0;
    bool dispatch_loop = false;
    bool do_cycle = true;
    bool do_timeline = true;
    bool animated = true;

    using EntityGroup::update;
    void update(bool thisForce) override;
    TimelineFrame* applied_frame() const override { return do_timeline ? current_frame() : offsets(); }
    void cycle(double thisSeconds = 0, bool thisUpdatePosition = true, bool thisOffsetRotation = false,
               bool thisAnimate = true) override;
    // The frame whose number the display shows; past the end, the last frame.
    TimelineFrame* current_frame() const;
    std::string class_name() const override { return "AnimatedGroup"; }
    void pool(const std::string& thisPoolName = "") override;

protected:
    AnimatedGroup() = default;

private:
    friend class tool::MultiEvent;
    double last_time_ = 0;
    double incremental_index_ = 0;
};

}  // namespace game::entity
