#pragma once
// What the scene needs of a group of entities: its name in the scene's
// collection of groups, its members, and its per-frame update from its
// timeline. Groups are entities as well, so the scene stores, steps and
// draws them as it does any other entity; this is only the extra part.

#include "game/entity/Entity.h"

#include <string>
#include <vector>

namespace game::entity {

class ISceneGroup {
public:
    virtual ~ISceneGroup() = default;

    // The group's key in the collection of groups and in its type store.
    virtual std::string group_name() const = 0;
    // The member entities, in member order.
    virtual std::vector<platform::Ref<Entity>> group_members() const = 0;
    // Forgets every member (the scene has removed them).
    virtual void clearGroupMembers() = 0;
    // Places the members from the timeline, as the group's settings decide.
    virtual void update() = 0;
    // When true, the scene puts the members of the untyped store in the
    // order of the record ids of the current timeline frame after `update`.
    virtual bool reorders_depths() const { return false; }
    virtual std::vector<std::string> currentRecordIds() const { return {}; }
};

}  // namespace game::entity
