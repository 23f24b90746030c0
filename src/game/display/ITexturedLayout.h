#pragma once
// What the batched renderer draws: a scene of entities grouped by type, with
// its offset, its alpha and the proximity grid its render fills. The scene
// manager implements it; tests use small scenes of their own.
//
// The members the renderer reads every frame are plain fields, so a render
// reads them without a call; only the frame step is an operation.

#include "game/proximity/Proximity.h"
#include "tool/NamedArrayFast.h"

#include "platform/core/ClassInfo.h"

#include <cstdint>

namespace game::display {

class ITexturedLayout {
public:
    virtual ~ITexturedLayout() = default;

    // One frame step of the scene: `seconds` of time, and a flag whose
    // meaning belongs to the implementing scene.
    virtual void cycle(double seconds = 0, bool flag = false) = 0;

    int32_t id = 0;
    // Items named by entity type, each holding a NamedArrayFast of that
    // type's entities; drawn in this order.
    platform::Ref<tool::NamedArrayFast> entities;
    platform::Ref<tool::NamedArrayFast> entity_types_order;
    // Entities over all types: once this many quads are written on one sheet
    // the render of the scene ends.
    int32_t entity_count = 0;
    double x = 0;
    double y = 0;
    double alpha = 1;
    bool monitor_entity_proximity = false;
    bool monitor_interaction = false;
    platform::Ref<proximity::Proximity> proximity;
    // The pointer monitor; the renderer does not read it.
    platform::Ref<platform::Object> interaction;
    // Depth-shifted drawing; only the scene manager sets these (both off).
    bool parallax = false;
    bool parallax_ignore_zone_width = false;
};

}  // namespace game::display
