#pragma once
// A named stretch of an atlas's frames: the order they play in, where
// playing continues after the last one, and the hit rectangle.
//
// The sequence is shared and never changed after capture: a display keeps
// playing the list it took even after the cycle is torn down.

#include "platform/core/ClassInfo.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XML.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::display {

class AnimationCycle : public platform::Object {
    PLATFORM_CLASS(AnimationCycle, platform::Object)
public:
    using Sequence = std::shared_ptr<const std::vector<int32_t>>;

    AnimationCycle() = default;
    AnimationCycle(std::string name, std::vector<int32_t> sequence, int32_t loopIndex,
                   platform::Ref<platform::Rectangle> hitter)
        : name(std::move(name)),
          sequence(std::make_shared<const std::vector<int32_t>>(std::move(sequence))),
          loop_index(loopIndex),
          hitter(std::move(hitter)) {}

    // The frame label that starts the stretch, or "default"; the cycle's key in its atlas.
    std::string name;
    // 1-based frame numbers of the atlas, in playing order; null once torn down.
    Sequence sequence;
    // 0-based position in the sequence that follows its last frame.
    int32_t loop_index = 0;
    // About the clip's registration point, in captured pixels.
    platform::Ref<platform::Rectangle> hitter;

    int32_t length() const { return sequence ? static_cast<int32_t>(sequence->size()) : 0; }

    // <AnimationCycle name loop_index><hitter/><sequence>1,2,3</sequence>
    platform::Ref<platform::XML> xml() const;
    // Lets go of the sequence and the hit rectangle; their holders keep them whole.
    void destroy();
};

}  // namespace game::display
