#pragma once
// A scene's export files and their re-creation: the entity list
// ("entities_<name>.xml", root "dynamic_elements": one "NamedArrayFast" per
// type store holding one "Entity" per entity or group) and the group file
// ("groups_<name>.xml", root "entity_groups": one "EntityGroup" per group),
// both written through the file facade into the scene's export folder.
//
// A list read back is outside input: only the simple members listed in
// ENTITY_KEYS reach a re-created entity (converted to their kinds), names
// and types come from the attributes, and every entity and group gets a
// fresh id, so a list of an earlier run cannot collide in the id map.

#include "game/scene/EntityManager.h"
#include "game/scene/GroupBuilder.h"

#include "platform/xml/XML.h"

#include <string>

namespace game::scene {

class SceneExport {
public:
    SceneExport(EntityManager& thisScene, GroupBuilder& thisBuilder) : scene_(thisScene), builder_(thisBuilder) {}

    // A new XML value on each call.
    platform::Ref<platform::XML> entities_xml() const;
    platform::Ref<platform::XML> groups_xml() const;
    platform::Ref<platform::XML> exportEntities(const std::string& thisFileName = "") const;
    platform::Ref<platform::XML> exportGroups(const std::string& thisFileName = "") const;
    void createEntitiesFromXML(const platform::XML& thisEntityList, double thisScaleMultiplier = 1);

    // The file name's part after the prefix: the name given, else the
    // scene's name, else its id; separators and ".." never reach the path.
    std::string saveName(const std::string& thisFileName) const;

private:
    EntityManager& scene_;
    GroupBuilder& builder_;
};

}  // namespace game::scene
