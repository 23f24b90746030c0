#pragma once
// The scene of one page or screen: its entities stored by type and then by
// key, the map from entity id to entity, its groups, its pool of removed
// entities and, when asked for, its proximity grid. The renderer draws it
// through ITexturedLayout: type stores first to last, each store's entities
// first to last, so what comes later is drawn over what comes earlier.
//
// Type stores are inserted at the length of the type-order list; that list
// stays empty unless an entity is added with its update-order flag, so new
// type stores normally go to the front. Keys may repeat: adding never
// replaces, and a lookup by name gives the first of that name.
//
// The frame step walks both levels last to first and gathers removals,
// making them only after every group has been updated, so the stores do not
// change while they are walked.

#include "game/display/ITexturedLayout.h"
#include "game/display/TextureManager.h"
#include "game/entity/Entity.h"
#include "game/entity/ISceneGroup.h"
#include "game/entity/components/DisplayTexture.h"
#include "tool/NamedArrayFast.h"

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace game::scene {

class EntityManager : public platform::Notifier, public display::ITexturedLayout {
    PLATFORM_CLASS(EntityManager, platform::Notifier)
public:
    static constexpr const char* TYPE_STRING_UNTYPED = "untyped";
    static constexpr const char* TYPE_STRING_PREFIX = "background_depth_";
    static constexpr const char* TYPE_STRING_DEFAULT = "background_depth_5000";
    static constexpr const char* TYPE_STRING_GROUP = "group";
    static constexpr const char* STRING_DIVIDER = "_";
    static constexpr const char* TIMELINEFRAME_NAME = "TimelineFrame";
    static constexpr const char* TIMELINEFRAME_NAME_SECONDARY = "TimelineFrame_";
    static constexpr const char* TIMELINERECORD_NAME = "TimelineRecord";
    static constexpr const char* TIMELINERECORD_NAME_SECONDARY = "TimelineRecord_";
    // The pool key of an entity removed with destroy that has no atlas.
    static constexpr const char* POOL_KEY_WITHOUT_ATLAS = "none";
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    using EntityRef = platform::Ref<entity::Entity>;
    using BagRef = platform::Ref<platform::Bag>;

    // The kinds of display object that creation tells apart.
    enum class Kind { VectorClip, SimpleButton, Shape, TextField, StaticText, Sprite, Bitmap };
    static Kind kindOf(const platform::DisplayObject& object);

    // The type name of a depth: the prefix and z * 10000 cut toward zero,
    // wrapped to 32 bits (a NaN gives 0); made once per key for all scenes.
    static const std::string& getEntityTypeFromZ(double z);
    // The integer key behind getEntityTypeFromZ.
    static int32_t depthKey(double z);

    // Keeps the texture manager and the bag, applies the bag to the public
    // members, then calls init when auto_init is (still) true.
    explicit EntityManager(const platform::Ref<display::TextureManager>& thisTextures,
                           const BagRef& thisProps = nullptr);
    ~EntityManager() override;

    // --- Settings ---
    bool auto_init = true;
    bool pre_scale = true;
    bool pre_rotate = false;
    bool reuse_atlases = true;
    bool favour_instance_name_over_class = false;
    bool append_scale_to_names = false;
    bool append_scene_name_to_atlases = false;
    bool append_scene_id_to_atlases = false;
    bool append_scene_id_to_duplicate_atlases = false;
    double default_z = 0.5;
    double default_anim_rate = 60;
    bool default_time_step = false;
    bool native_time_step = false;
    bool use_physics_default = false;
    std::string export_directory = "elements";
    double proximity_x = NaN;  // NaN or 0: the scene's x
    double proximity_y = NaN;
    double proximity_width = 0;  // the screen's size at construction
    double proximity_height = 0;
    double scale_x = 1;
    double scale_y = 1;
    std::string name;
    std::map<std::string, double> custom_depths;
    std::vector<int32_t> destroy_if_zero_alpha;
    // Entities removed with destroy, by atlas name, waiting for teardown.
    std::map<std::string, std::vector<EntityRef>> entity_pool;
    // Capture instances by class name, kept for the capture pipeline.
    BagRef clip_pool = platform::make<platform::Bag>();
    BagRef default_display_props;
    BagRef default_physics_props;
    BagRef default_entity_props;
    BagRef interaction_props;
    int32_t pooled_count = 0;
    int32_t new_count = 0;
    int32_t remove_count = 0;
    int32_t create_count = 0;

    // The texts the creation steps report; nothing reads them.
    std::vector<std::string> report;

    // --- Set-up ---
    virtual void init();
    // The pointer monitor on the stage held by E, over this scene, with the
    // grid's offsets and interaction_props over them.
    virtual void initInteraction();
    virtual std::string getOfficialAtlasName(platform::DisplayObject* thisObject,
                                             const std::string& thisNameOverride = "");

    // --- Creation (each answers the new entity) ---
    virtual EntityRef initEntityFromInstance(platform::DisplayObject* thisObject, bool thisInit = false,
                                             int32_t thisIndex = -1, bool thisDestroy = true,
                                             bool thisException = false, const BagRef& thisProps = nullptr,
                                             const std::string& thisAtlasName = "",
                                             const std::string& thisEntityName = "");
    virtual EntityRef initEntityFromInstanceWithName(platform::DisplayObject* thisObject, const std::string& thisName,
                                                     bool thisInit = false, int32_t thisIndex = -1,
                                                     bool thisDestroy = true, bool thisException = false,
                                                     const BagRef& thisProps = nullptr);
    // Makes the instance by its class's registered name.
    virtual EntityRef initEntityFromClass(const platform::ClassInfo& thisClass, bool thisInit = false,
                                          int32_t thisIndex = -1, bool thisDestroy = true, bool thisException = false,
                                          const BagRef& thisProps = nullptr, const std::string& thisAtlasName = "",
                                          const std::string& thisEntityName = "");
    virtual EntityRef initEntityFromClassWithName(const platform::ClassInfo& thisClass,
                                                  const std::string& thisEntityName,
                                                  const std::string& thisAtlasName = "", bool thisInit = false,
                                                  int32_t thisIndex = -1, bool thisDestroy = true,
                                                  bool thisException = false, const BagRef& thisProps = nullptr);
    virtual EntityRef initTileEntityFromInstance(platform::DisplayObject* thisObject, const BagRef& thisProps = nullptr,
                                                 const std::string& thisAtlasName = "",
                                                 const std::string& thisEntityName = "");
    virtual EntityRef initFontFromInstance(platform::DisplayObject* thisObject, bool thisInit = false,
                                           int32_t thisIndex = -1, bool thisDestroy = true, bool thisException = false,
                                           const BagRef& thisProps = nullptr, const std::string& thisAtlasName = "",
                                           const std::string& thisEntityName = "");
    virtual EntityRef initEntityFromAtlas(const std::string& thisAtlasName, const std::string& thisName = "",
                                          int32_t thisIndex = -1, const BagRef& thisProps = nullptr,
                                          const std::string& thisType = "", const std::string& thisChar = "none",
                                          const BagRef& thisDisplayProps = nullptr);
    virtual platform::Ref<entity::components::DisplayTexture> getNewDisplayTexture(
        const std::string& thisAtlasName = "", const BagRef& thisProps = nullptr);

    // --- Store ---
    virtual void addEntity(const EntityRef& thisEntity, int32_t thisTypeIndex = -1, const std::string& thisName = "",
                           const std::string& thisType = TYPE_STRING_UNTYPED, bool thisUpdateOrder = false,
                           int32_t thisItemIndex = -1);
    // Makes the type store when missing; answers whether it existed.
    virtual bool createEntityType(const std::string& thisType, int32_t thisIndex = -1);
    // `thisGroup` must also be an ISceneGroup.
    virtual void addGroup(const std::string& thisName, const EntityRef& thisGroup);
    // Walks the chars listed for the type; creates nothing (no caller lists any).
    virtual void createInitialEntitesByType(const std::string& thisType);

    // --- Per frame ---
    void cycle(double thisSeconds = 0, bool thisUpdatePosition = true) override;
    virtual void updateGroups(double thisSeconds = 0, bool thisUpdatePosition = true);

    // --- Removal and order ---
    virtual EntityRef removeEntity(const EntityRef& thisEntity, bool thisDestroy = false);
    virtual bool removeEntityByIdAndType(int32_t thisId, const std::string& thisType = TYPE_STRING_UNTYPED,
                                         bool thisDestroy = false);
    virtual bool removeEntityByNameAndType(const std::string& thisName,
                                           const std::string& thisType = TYPE_STRING_UNTYPED, bool thisDestroy = false);
    virtual bool removeEntityById(int32_t thisId, const std::string& thisType = "", bool thisDestroy = false);
    virtual bool removeEntityByName(const std::string& thisName, const std::string& thisType = "",
                                    bool thisDestroy = false);
    virtual void removeEntitiesByType(const std::string& thisType);
    virtual void removeGroup(const EntityRef& thisGroup, bool thisDestroy = true);
    virtual void killAllEntities();
    virtual void refreshEntities(const std::vector<std::string>* thisTypes = nullptr);
    virtual void refreshEntitiesByType(const std::string& thisType);
    // A completion handler: unregisters itself from the notifier and removes that entity.
    void entityAnimationCompleteAutoKill(platform::Notice* thisNotice);
    platform::Ref<platform::Function> autoKillHandler();
    virtual void moveToFront(const EntityRef& thisEntity);
    virtual void moveToBack(const EntityRef& thisEntity);
    virtual void moveGroupToFront(const std::string& thisGroupName);

    // --- Lookups ---
    EntityRef get(int32_t thisId) const;
    virtual EntityRef getEntityByName(const std::string& thisName,
                                      const std::string& thisType = TYPE_STRING_UNTYPED) const;
    platform::Ref<tool::NamedArrayFast> getEntityTypeStore(const std::string& thisType) const;
    // A pooled list of the type's entities of that char, in store order.
    virtual platform::Ref<platform::Array> getEntitiesByChar(const std::string& thisChar,
                                                             const std::string& thisType = TYPE_STRING_UNTYPED) const;
    virtual EntityRef entity(const std::string& thisChar, const std::string& thisType = TYPE_STRING_UNTYPED) const;
    virtual EntityRef getGroup(const std::string& thisName) const;
    // Every entity, stores in store order; a pooled list the caller owns.
    platform::Ref<platform::Array> entity_dump() const;
    // The same as a typed list; empty when the scene holds no entity.
    std::vector<EntityRef> entity_dump_vector() const;
    const std::unordered_map<int32_t, EntityRef>& entity_by_id() const { return entity_by_id_; }
    platform::Ref<display::TextureManager> textures() const { return textures_; }
    int32_t scene_id() const { return id; }
    double scaleX() const { return scale_x; }
    void setScaleX(double v) { scale_x = v; }
    double scaleY() const { return scale_y; }
    void setScaleY(double v) { scale_y = v; }
    double width() const;
    double height() const;
    const platform::Ref<tool::NamedArrayFast>& groups() const { return groups_; }
    const platform::Ref<tool::NamedArrayFast>& initial_entities() const { return initial_entities_; }

    // --- Reports ---
    virtual void reportTitle1(const std::string& thisTitle);
    virtual void reportTitle2(const std::string& thisTitle);
    virtual void reportTitle3(const std::string& thisTitle);
    virtual void reportAlert(const std::string& thisAlert);
    virtual void reportEntry(const std::string& thisEntry);

    // --- Teardown ---
    virtual void destroy(bool thisDestroyTextureManager = true);
    virtual void destroyEntityPool();

private:
    // The store key for a name: the name, or the name and a new dynamic id
    // when the type store already holds an entity of that name.
    std::string uniqueKey(const std::string& thisName, const std::string& thisType) const;
    // Refreshes the interface's entity_count from the stores.
    void countEntities();
    static entity::ISceneGroup* asGroup(const EntityRef& e);
    static entity::Entity* entityAt(const tool::NamedArrayFast& store, int32_t i);

    platform::Ref<display::TextureManager> textures_;
    BagRef props_;
    platform::Ref<tool::NamedArrayFast> initial_entities_;
    platform::Ref<tool::NamedArrayFast> groups_;
    std::unordered_map<int32_t, EntityRef> entity_by_id_;
    platform::Ref<platform::Function> auto_kill_;
    bool destroyed_ = false;
};

}  // namespace game::scene
