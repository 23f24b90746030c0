#pragma once
// What a group's timeline and the scene may call on any display component:
// step its animation and start a cycle by name.

#include <string>

namespace game::entity::components::interfaces {

class ITimeline {
public:
    virtual ~ITimeline() = default;

    virtual void animate(bool thisAnimate = true, bool thisOffsetRotation = false, bool thisPlace = true) = 0;
    virtual void play(const std::string& thisName, bool thisRebuildHitter = false) = 0;
    // The name of the cycle last asked for.
    virtual std::string animation() const = 0;
};

}  // namespace game::entity::components::interfaces
