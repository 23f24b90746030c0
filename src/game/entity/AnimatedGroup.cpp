/*
 * Plays recorded frames on a group's children, choosing each frame by what the group's own display
 * is showing. The display's current index picks a number from its sequence, that number picks a
 * timeline frame, and update applies the frame to the group. With do_timeline off, update falls
 * back to the plain group behaviour. Objects come from take() and return through pool(), both
 * using the pool filed under CLASS_NAME().
 */
#include "game/entity/AnimatedGroup.h"

#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>

namespace game::entity {

using platform::Ref;

PLATFORM_DEFINE_CLASS(AnimatedGroup, "com.trevalon.game.entity")

void AnimatedGroup::bindMembers(platform::ClassBuilder<AnimatedGroup>& b) {
    b.field<&AnimatedGroup::fps_ratio>("fps_ratio");
    b.field<&AnimatedGroup::time_step>("time_step");
    b.field<&AnimatedGroup::fps>("fps");
    // The private member is published with the underscore in front, so a bag must spell it that
    // way.
    b.field<&AnimatedGroup::last_time_>("_last_time");
    b.field<&AnimatedGroup::dir>("dir");
    b.field<&AnimatedGroup::current_frame_index>("current_frame_index");
    b.field<&AnimatedGroup::incremental_index_>("_incremental_index");
    b.field<&AnimatedGroup::_loop_index>("_loop_index");
    b.field<&AnimatedGroup::dispatch_loop>("dispatch_loop");
    b.field<&AnimatedGroup::do_cycle>("do_cycle");
    b.field<&AnimatedGroup::do_timeline>("do_timeline");
    b.field<&AnimatedGroup::animated>("animated");
}

const std::string& AnimatedGroup::CLASS_NAME() { return staticQualifiedName(); }

Ref<AnimatedGroup> AnimatedGroup::create() { return MultiEvent::create<AnimatedGroup>(); }

Ref<AnimatedGroup> AnimatedGroup::take() {
    Ref<AnimatedGroup> g = helpers::Pool::getCustom(CLASS_NAME()).ref<AnimatedGroup>();
    if (!g) return create();
    // The constructor, which normally draws the id, does not run for a reused object, so identity
    // and creation time are renewed here.
    g->id = helpers::Numbers::getDynamicId();
    g->id_string = std::to_string(g->id);
    g->creation = platform::FrameLoop::instance().millisecondsSinceStart();
    return g;
}

void AnimatedGroup::update(bool thisForce) {
    if (!control_entities) return;
    // On the timeline path thisForce plays no part, and an empty timeline passes a null frame to
    // applyRecord.
    if (do_timeline)
        applyRecord(current_frame(), this);
    else
        EntityGroup::update(thisForce);
}

void AnimatedGroup::cycle(double thisSeconds, bool thisUpdatePosition, bool thisOffsetRotation, bool thisAnimate) {
    if (do_cycle) EntityGroup::cycle(thisSeconds, thisUpdatePosition, thisOffsetRotation, thisAnimate);
}

TimelineFrame* AnimatedGroup::current_frame() const {
    if (timeline.empty()) return nullptr;
    int32_t number = 1;
    if (display_texture) {
        const auto sequence = display_texture->sequence();
        const int32_t index = display_texture->current_frame_index;
        if (sequence && index >= 0 && index < static_cast<int32_t>(sequence->size()))
            number = (*sequence)[static_cast<size_t>(index)];
    }
    // Sequence numbers count from 1. With sequence 3, 4, 5 and index 1 the number is 4, giving
    // timeline[3]; a timeline of two frames clamps it to 2, giving timeline[1].
    const int32_t last = static_cast<int32_t>(timeline.size());
    return timeline[static_cast<size_t>(std::clamp(number, 1, last) - 1)].get();
}

void AnimatedGroup::pool(const std::string&) {
    // The given pool name is ignored because take() looks only under CLASS_NAME().
    EntityGroup::pool(CLASS_NAME());
    fps_ratio = 1;
    time_step = false;
    fps = 40;
    last_time_ = 0;
    dir = 1;
    current_frame_index = 0;
    incremental_index_ = 0;
    _loop_index = -1;
    dispatch_loop = false;
    do_cycle = true;
    do_timeline = true;
    animated = true;
}

}  // namespace game::entity
