#pragma once
// One entity or group to be placed in a layered scene: where it stands, at
// what depth (which decides its type store), how fast a group moves, and the
// atlas or library class it is drawn from. A plain value: made, filled by
// init, read by the scene's two record builders below.

#include "game/entity/Entity.h"
#include "game/entity/EntityGroup.h"

#include "platform/core/Containers.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace game::scene {
class EntityManager;
class GroupBuilder;
}  // namespace game::scene

namespace game::parallax {

class EntityRecord {
public:
    static constexpr const char* STRING_DELIMITER = "_";
    static constexpr const char* DEFAULT_ATLAS_NAME = "default_atlas_name";
    static constexpr const char* CLASS_NAME = "EntityRecord";
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    using BagRef = platform::Ref<platform::Bag>;

    // The cache of getAtlasNameFromClass, by registered class name.
    static std::map<std::string, std::string>& class_to_name();
    // The cached atlas name of a class, else its qualified name (cached when asked).
    static std::string getAtlasNameFromClass(const platform::ClassInfo& thisClass, bool thisAddToStore = true);

    EntityRecord();

    double x = 0;
    double y = 0;
    double z = 0.5;
    double rotation = 0;
    double dx = 0, dy = 0, dz = 0, dr = 0;
    std::string name;
    // The registered name of a group's library class.
    std::string clip_class;
    BagRef special_props;
    bool alive = true;
    bool show = true;
    bool use_physics = false;
    bool use_gravity = false;
    bool animating = true;
    bool do_timeline = true;
    std::string atlas;
    std::string layer;
    std::string type;
    bool is_group = false;
    std::string override_clip_class_with_this_atlas;
    int32_t id = 0;

    std::string id_string() const { return std::to_string(id); }

    // An entity gives id and position; then the bag's values of a matching
    // kind; then the arguments that are given (an id only while id is -1).
    void init(const BagRef& thisProps = nullptr, const entity::Entity* thisEntity = nullptr,
              const std::string& thisAtlas = "", int32_t thisId = -1, double thisX = NaN, double thisY = NaN,
              double thisZ = NaN, double thisRotation = NaN);
};

// The scene's builders from records. The entity builder reuses the last
// entity pooled under the record's atlas and answers null when neither the
// pool nor the textures hold that atlas; the group builder answers null
// when no structure and no class gives a group.
platform::Ref<entity::Entity> createEntityByRecord(scene::EntityManager& thisScene, const EntityRecord& thisRecord,
                                                   const EntityRecord::BagRef& thisProps = nullptr);
platform::Ref<entity::EntityGroup> createGroupByRecord(scene::EntityManager& thisScene,
                                                       scene::GroupBuilder& thisBuilder, const EntityRecord& thisRecord,
                                                       const EntityRecord::BagRef& thisProps = nullptr);

}  // namespace game::parallax
