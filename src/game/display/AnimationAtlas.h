#pragma once
// Everything one captured clip produced: its frames in clip order and its
// cycles by name, under the clip's name and the id of the texture manager
// whose sheets hold the pixels. The texture manager owns its atlases; an
// atlas owns its frames and cycles. Displays, entities and groups only read.

#include "game/display/AnimationCycle.h"
#include "game/display/AnimationFrame.h"
#include "tool/NamedArrayFast.h"

#include "platform/core/ClassInfo.h"
#include "platform/xml/XML.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::display {

class AnimationAtlas : public platform::Object {
    PLATFORM_CLASS(AnimationAtlas, platform::Object)
public:
    using Frames = std::vector<platform::Ref<AnimationFrame>>;

    AnimationAtlas() = default;
    AnimationAtlas(std::string character, int32_t managerId, Frames frames = {},
                   platform::Ref<tool::NamedArrayFast> cycles = nullptr)
        : character(std::move(character)),
          frames(std::move(frames)),
          cycles(std::move(cycles)),
          manager_id(managerId) {}

    // A collection for an atlas's cycles: its items are AnimationCycle records.
    static platform::Ref<tool::NamedArrayFast> makeCycles();

    // The name its texture manager keeps it under and entities are made from.
    std::string character;
    // Frame number n (1-based, as cycles count) is frames[n - 1].
    Frames frames;
    // AnimationCycle records keyed by their names, in the clip's label order.
    platform::Ref<tool::NamedArrayFast> cycles;
    int32_t manager_id = 0;

    // The cycle of that name, or null.
    platform::Ref<AnimationCycle> cycle(const std::string& name) const;
    // The distinct sheet indexes of the frames, in order of first appearance.
    std::vector<int32_t> getTextures() const;

    // <AnimationAtlas manager_id character><cycles>...</cycles><frames>...</frames>
    platform::Ref<platform::XML> xml() const;
    platform::Ref<platform::XML> xml_cycles() const;
    platform::Ref<platform::XML> xml_frames() const;

    // Last frame first, then the list is emptied.
    void destroyFrames();
    // Frames, then cycles; safe to call again.
    void destroy();
};

}  // namespace game::display
